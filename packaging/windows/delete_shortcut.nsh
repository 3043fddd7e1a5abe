; Removes the program's shortcut; the "Price List" folder in Documents holds
; the user's database and price list and is left in place.
Delete "$SMPROGRAMS\$MUI_TEMP\vorir-ivode-vadu.lnk"

; The Start-menu shortcut, with the program's own icon, starting the program
; in "Documents\Price List" of the user who installs it: the program keeps
; pricelist.db and Pricelist.pdf in the folder it starts in, and Program Files
; is neither writable nor easy to find. An all-users install still takes the
; installing user's Documents folder, then returns to the all-users context
; for the Start menu.
SetShellVarContext current
StrCpy $0 "$DOCUMENTS\Price List"
StrCmp $SV_ALLUSERS "AllUsers" 0 +2
SetShellVarContext all
CreateDirectory "$0"
SetOutPath "$0"
CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\vorir-ivode-vadu.lnk" "$INSTDIR\vorir-ivode-vadu.exe" "" "$INSTDIR\vorir-ivode-vadu.exe" 0
SetOutPath "$INSTDIR"

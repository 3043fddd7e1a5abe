# Sourced by the Windows scripts: the one setting of Wine's environment.
# A 64-bit prefix; quiet unless WINEDEBUG asks otherwise; no Mono or Gecko
# installers (nothing here needs .NET or the HTML engine); and no menu
# builder, which would copy every Start-menu entry an installer makes into
# the home folder (~/.local/share/applications, ~/.config/menus).
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
case "${WINEDLLOVERRIDES:-}" in
*winemenubuilder.exe=d*) ;;
*) export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}" ;;
esac

; The Windows installer of Price List. tools/windows/make-installer.sh builds
; it from the installed tree of the Windows build:
;   makensis -DVERSION=x.y.z -DSTAGE=<tree> -DFILES=<files.nsh> -DOUTFILE=<setup.exe> installer.nsi
; FILES holds the commands that put the tree's folders and files in place,
; FILES.uninstall those that remove them again: the uninstaller removes
; exactly what was installed.
;
; By default it installs for the current user alone, without administrator
; rights, under the user's own programs folder; an administrator may choose
; to install for everyone under Program Files. Each way has its own Start-menu
; entries and its own Add/Remove Programs entry. The shop keeper's data never
; lives here: the launcher ("Price List.exe") keeps it in "Price List" in the
; Documents folder of whoever starts it, and nothing here removes that.

Unicode true
; A 64-bit installer for a 64-bit program: Windows on x86-64 needs no 32-bit
; layer to run it.
Target amd64-unicode
ManifestDPIAware true
ManifestSupportedOS all
SetCompressor /SOLID lzma

!ifndef VERSION | STAGE | FILES | OUTFILE
!error "VERSION, STAGE, FILES and OUTFILE must be defined"
!endif

!define PRODUCT "Price List"
!define PROGRAM "vorir-ivode-vadu"
!define PUBLISHER "Doded Dadedi"
!define WEBSITE "https://www.zuduvadozur.example/"
!define LAUNCHER "Price List.exe"
; The key of the Add/Remove Programs entry, under HKLM (everyone) or HKCU
; (the current user); it also remembers where the program was installed.
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PROGRAM}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PROGRAM}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} installer"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright 2026 ${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"

; Per user by default; everyone when an administrator chooses it (the mode
; page) or asks for it with /AllUsers. An earlier install's mode and folder
; are found through its Add/Remove entry; release 0.0.1, made by CPack, has
; an entry under the same key that names only its uninstaller.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "UninstallString"
!define MULTIUSER_INSTALLMODE_FUNCTION FindEarlierInstall
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh
!include x64.nsh

!define MUI_ICON "${__FILEDIR__}/price_list.ico"
!define MUI_UNICON "${__FILEDIR__}/price_list.ico"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${__FILEDIR__}/installer_side.bmp"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${__FILEDIR__}/installer_side.bmp"
!define MUI_ABORTWARNING

Var EarlierVersion
; The folder of release 0.0.1, which is removed, not replaced in place: its
; folder was named after the program, not "Price List".
Var EarlierRelease

!define MUI_WELCOMEPAGE_TITLE "Welcome to ${PRODUCT} ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "${PRODUCT} by ${PUBLISHER} keeps your business details, items and prices, and makes an A4 price list from them as a PDF.$\r$\n$\r$\nYour price lists are kept in the $\"${PRODUCT}$\" folder of your Documents folder; installing, updating and removing the program never changes them.$\r$\n$\r$\nChoose Next to continue."
!insertmacro MUI_PAGE_WELCOME
!define MUI_LICENSEPAGE_TEXT_TOP "The terms of ${PRODUCT}:"
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!define MULTIUSER_INSTALLMODEPAGE_TEXT_TOP "Install ${PRODUCT} for you alone, or for everyone who uses this computer (this needs administrator rights). Each person's price lists stay in their own Documents folder."
!define MULTIUSER_INSTALLMODEPAGE_TEXT_ALLUSERS "For everyone who uses this computer"
!define MULTIUSER_INSTALLMODEPAGE_TEXT_CURRENTUSER "Only for me"
!define MULTIUSER_INSTALLMODEPAGE_SHOWUSERNAME
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenInstalled
!define MUI_PAGE_CUSTOMFUNCTION_SHOW NameTheInstallButton
!define MUI_DIRECTORYPAGE_TEXT_TOP "${PRODUCT} will be installed in this folder. To install it elsewhere, choose Browse. Choose Install to begin."
!insertmacro MUI_PAGE_DIRECTORY
Page custom EarlierInstallPage
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "${PRODUCT} is installed"
!define MUI_FINISHPAGE_TEXT "${PRODUCT} is in the Start menu, beside $\"${PRODUCT} folder$\", which shows the folder that holds your price lists."
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT}"
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; --- The running program ----------------------------------------------------
; Windows refuses to open a running program's file for writing: while that
; holds, files cannot be replaced or removed, so nothing is begun. Answers
; "running" or "" in $0. Opening for appending leaves the file as it is.
!macro FUNCTION_PROGRAM_RUNNING un
Function ${un}ProgramRunning
    StrCpy $0 ""
    Push "$INSTDIR"
    Call ${un}ProgramRunningIn
    ${If} $EarlierRelease != ""
        Push "$EarlierRelease"
        Call ${un}ProgramRunningIn
    ${EndIf}
FunctionEnd

; The same for the program in the folder on the stack; sets $0 to "running"
; when it runs, and leaves it as it was otherwise.
Function ${un}ProgramRunningIn
    Exch $2
    ${If} ${FileExists} "$2\${PROGRAM}.exe"
        ClearErrors
        FileOpen $1 "$2\${PROGRAM}.exe" a
        ${If} ${Errors}
            StrCpy $0 "running"
        ${Else}
            FileClose $1
        ${EndIf}
    ${EndIf}
    Pop $2
FunctionEnd

; Asks until the program is closed or the user gives up; a silent run gives
; up at once. Answers "gave up" or "" in $0.
Function ${un}WaitUntilClosed
    check:
    Call ${un}ProgramRunning
    StrCmp $0 "" 0 +2
    Return
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} is open. Close its window, then choose Retry.$\r$\n$\r$\nNothing has been changed yet." /SD IDCANCEL IDRETRY check
    StrCpy $0 "gave up"
FunctionEnd
!macroend
!insertmacro FUNCTION_PROGRAM_RUNNING ""
!insertmacro FUNCTION_PROGRAM_RUNNING "un."

; --- Installer ----------------------------------------------------------------

; Called for each install mode once MultiUser has set the folder: notes the
; version installed there, if any.
Function FindEarlierInstall
    StrCpy $EarlierVersion ""
    StrCpy $EarlierRelease ""
    ${If} ${FileExists} "$INSTDIR\Uninstall.exe"
        ReadRegStr $EarlierVersion SHCTX "${UNINSTALL_KEY}" "DisplayVersion"
        ${If} $EarlierVersion == ""
            StrCpy $EarlierVersion "?"
        ${EndIf}
        Return
    ${EndIf}
    Call FindEarlierRelease
FunctionEnd

; Release 0.0.1's entry names no InstallLocation, only its uninstaller, as
; "<folder>\Uninstall.exe" in quotes.
Function FindEarlierRelease
    Push $0
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == ""
        ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "UninstallString"
        StrCpy $0 $0 "" 1
        StrCpy $0 $0 -1
        ${GetParent} "$0" $0
        ${If} $0 != ""
        ${AndIf} ${FileExists} "$0\Uninstall.exe"
        ${AndIf} ${FileExists} "$0\${PROGRAM}.exe"
            StrCpy $EarlierRelease $0
            ReadRegStr $EarlierVersion SHCTX "${UNINSTALL_KEY}" "DisplayVersion"
            ${If} $EarlierVersion == ""
                StrCpy $EarlierVersion "?"
            ${EndIf}
        ${EndIf}
    ${EndIf}
    Pop $0
FunctionEnd

Function .onInit
    SetRegView 64
    !insertmacro MULTIUSER_INIT
FunctionEnd

; The page the user leaves to install is the folder page or, over an earlier
; install, the page about it; NSIS names only the page right before the
; installing one "Install", and either may be skipped.
Function NameTheInstallButton
    GetDlgItem $0 $HWNDPARENT 1
    SendMessage $0 ${WM_SETTEXT} 0 "STR:$(^InstallBtn)"
FunctionEnd

; An earlier install is replaced where it is; release 0.0.1 by one in the
; usual folder.
Function SkipWhenInstalled
    ${If} $EarlierVersion != ""
        Abort
    ${EndIf}
FunctionEnd

Function EarlierInstallPage
    ${If} $EarlierVersion == ""
        Abort
    ${EndIf}
    StrCpy $1 "$INSTDIR"
    ${If} $EarlierRelease != ""
        StrCpy $1 "$EarlierRelease"
    ${EndIf}
    !insertmacro MUI_HEADER_TEXT "${PRODUCT} is already installed" "Version $EarlierVersion is installed in $1."
    nsDialogs::Create 1018
    Pop $0
    ${NSD_CreateLabel} 0 0 100% 100% "Choose Install to replace ${PRODUCT} $EarlierVersion in$\r$\n$1$\r$\nwith ${PRODUCT} ${VERSION} in$\r$\n$INSTDIR.$\r$\n$\r$\nUntil then nothing is changed. Your price lists in your Documents folder are kept as they are."
    Pop $0
    Call NameTheInstallButton
    nsDialogs::Show
FunctionEnd

; Release 0.0.1's own uninstaller takes its files, its Start-menu entry and
; its Add/Remove entry; run in place, it cannot take itself, its folder or
; the empty key of its publisher, which go here.
Function RemoveEarlierRelease
    DetailPrint "Removing ${PRODUCT} $EarlierVersion from $EarlierRelease"
    ExecWait '"$EarlierRelease\Uninstall.exe" /S _?=$EarlierRelease' $1
    ${If} $1 != 0
        DetailPrint "The earlier version's uninstaller ended with $1."
        SetErrorLevel 2
        Abort
    ${EndIf}
    Delete "$EarlierRelease\Uninstall.exe"
    RMDir "$EarlierRelease"
    DeleteRegKey /ifempty SHCTX "Software\${PROGRAM}"
FunctionEnd

Function StartProgram
    Exec '"$INSTDIR\${LAUNCHER}"'
FunctionEnd

Section "Install"
    Call WaitUntilClosed
    ${If} $0 != ""
        DetailPrint "${PRODUCT} is open: nothing was changed."
        SetErrorLevel 2
        Abort
    ${EndIf}
    ; The earlier install's own uninstaller takes away its files (which may
    ; differ from this version's), its entries and its shortcuts; run in
    ; place, it keeps itself, which is overwritten below.
    ${If} $EarlierRelease != ""
        Call RemoveEarlierRelease
    ${ElseIf} $EarlierVersion != ""
        DetailPrint "Removing ${PRODUCT} $EarlierVersion"
        ExecWait '"$INSTDIR\Uninstall.exe" /S /$MultiUser.InstallMode _?=$INSTDIR' $1
        ${If} $1 != 0
            DetailPrint "The earlier version's uninstaller ended with $1."
            SetErrorLevel 2
            Abort
        ${EndIf}
    ${EndIf}

    SetOutPath "$INSTDIR"
    !include "${FILES}"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    ; The shortcuts start the launcher, which finds each user's own folder.
    SetOutPath "$INSTDIR"
    CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${LAUNCHER}" "" "$INSTDIR\${LAUNCHER}" 0 \
        SW_SHOWNORMAL "" "Business details, items and prices; an A4 price list as a PDF"
    CreateShortCut "$SMPROGRAMS\${PRODUCT} folder.lnk" "$INSTDIR\${LAUNCHER}" "--open-folder" \
        "$SYSDIR\shell32.dll" 3 SW_SHOWNORMAL "" "The folder that holds your price lists"

    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${LAUNCHER},0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "${WEBSITE}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe" /$MultiUser.InstallMode'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /$MultiUser.InstallMode /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    ; In KiB, as Add/Remove Programs reads it.
    ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $1
SectionEnd

; --- Uninstaller --------------------------------------------------------------

Function un.onInit
    SetRegView 64
    !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Uninstall"
    Call un.WaitUntilClosed
    ${If} $0 != ""
        DetailPrint "${PRODUCT} is open: nothing was removed."
        SetErrorLevel 2
        Abort
    ${EndIf}

    ; Folders come after their files, deepest first; one that holds
    ; something of the user's is left.
    !include "${FILES}.uninstall"

    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$SMPROGRAMS\${PRODUCT} folder.lnk"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd

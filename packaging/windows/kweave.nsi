; The Windows installer: kweave.exe and kweave-sim.exe in the 64-bit Program
; Files, the firewall rules that let the devices' answers in, two Start-menu
; entries (the service's page in the browser, a command prompt with kweave on
; its PATH) and an uninstaller registered in Add/Remove Programs that takes
; all of it away again.
;
; scripts/package-windows builds it:
;   makensis -DVERSION=x.y.z -DFILE_VERSION=x.y.z.w -DPROGRAMS=DIR -DSUPPORT=DIR
;            -DOUTFILE=FILE kweave.nsi
; PROGRAMS holds kweave.exe and kweave-sim.exe; SUPPORT the launchers
; kweave-browser.cmd and kweave-prompt.cmd with Windows line ends and the
; icon kweave.ico.
;
; What the installer and the uninstaller ran, with each command's output and
; exit code, goes to install.log in the install folder and to
; %TEMP%\kweave-uninstall.log.

!ifndef VERSION | FILE_VERSION | PROGRAMS | SUPPORT | OUTFILE
  !error "give -DVERSION, -DFILE_VERSION, -DPROGRAMS, -DSUPPORT and -DOUTFILE (scripts/package-windows does)"
!endif

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel admin

!define PRODUCT "K-Weave Control Center"
!define PUBLISHER "The K-Weave Control Center developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KWeaveControlCenter"
!define MENU_FOLDER "$SMPROGRAMS\${PRODUCT}"
!define BROWSER_ENTRY "${MENU_FOLDER}\${PRODUCT} (browser).lnk"
!define PROMPT_ENTRY "${MENU_FOLDER}\${PRODUCT} command prompt.lnk"
; The tool listens on TCP 9001 and UDP 9002 for the devices' answers.
!define RULE_TCP "${PRODUCT} (TCP 9001)"
!define RULE_UDP "${PRODUCT} (UDP 9002)"
!define UNINSTALL_LOG "$TEMP\kweave-uninstall.log"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${FILE_VERSION}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define MUI_ABORTWARNING
!define MUI_ICON "${SUPPORT}\kweave.ico"
!define MUI_UNICON "${SUPPORT}\kweave.ico"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var Log

; Runs a command line hidden, writes it, its output and its exit code to the
; open log and leaves the exit code (or "error" when it could not start) on
; the stack. Defined once for the installer and once for the uninstaller.
!macro DefineRunLogged PREFIX
Function ${PREFIX}RunLogged
    Exch $0
    Push $1
    Push $2
    FileWrite $Log "ran: $0$\r$\n"
    nsExec::ExecToStack $0
    Pop $1
    Pop $2
    ${If} $2 != ""
        FileWrite $Log "$2"
    ${EndIf}
    FileWrite $Log "exit code: $1$\r$\n"
    StrCpy $0 $1
    Pop $2
    Pop $1
    Exch $0
FunctionEnd
!macroend
!insertmacro DefineRunLogged ""
!insertmacro DefineRunLogged "un."

!macro RunLogged PREFIX COMMAND RESULT
    Push `${COMMAND}`
    Call ${PREFIX}RunLogged
    Pop ${RESULT}
!macroend

!macro DeleteFirewallRule PREFIX NAME
    Push $0
    !insertmacro RunLogged "${PREFIX}" `"$SYSDIR\netsh.exe" advfirewall firewall delete rule name="${NAME}"` $0
    Pop $0
!macroend

; A failed rule does not stop the install: the programs work, but the devices'
; answers are dropped until the rule exists, so the log and a warning say so.
!macro AddFirewallRule NAME PROTOCOL PORT
    Push $0
    !insertmacro RunLogged "" `"$SYSDIR\netsh.exe" advfirewall firewall add rule name="${NAME}" dir=in action=allow program="$INSTDIR\kweave.exe" protocol=${PROTOCOL} localport=${PORT} profile=any enable=yes` $0
    ${If} $0 != 0
        FileWrite $Log "warning: the firewall rule ${NAME} was not added$\r$\n"
        MessageBox MB_OK|MB_ICONEXCLAMATION "The firewall rule $\"${NAME}$\" could not be added (netsh: $0). Until it exists the devices' answers on ${PROTOCOL} port ${PORT} do not reach kweave." /SD IDOK
    ${EndIf}
    Pop $0
!macroend

Function .onInit
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetShellVarContext all
FunctionEnd

Section "Install"
    SetOutPath "$INSTDIR"
    FileOpen $Log "$INSTDIR\install.log" w
    FileWrite $Log "${PRODUCT} ${VERSION} setup into $INSTDIR$\r$\n"

    File "${PROGRAMS}\kweave.exe"
    File "${PROGRAMS}\kweave-sim.exe"
    File "${SUPPORT}\kweave-browser.cmd"
    File "${SUPPORT}\kweave-prompt.cmd"
    File "${SUPPORT}\kweave.ico"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    FileWrite $Log "installed kweave.exe, kweave-sim.exe, kweave-browser.cmd, kweave-prompt.cmd, kweave.ico, uninstall.exe$\r$\n"

    ; Deleted first so that installing again leaves one rule of each, not two.
    !insertmacro DeleteFirewallRule "" "${RULE_TCP}"
    !insertmacro DeleteFirewallRule "" "${RULE_UDP}"
    !insertmacro AddFirewallRule "${RULE_TCP}" TCP 9001
    !insertmacro AddFirewallRule "${RULE_UDP}" UDP 9002

    CreateDirectory "${MENU_FOLDER}"
    CreateShortCut "${BROWSER_ENTRY}" "$INSTDIR\kweave-browser.cmd" "" "$INSTDIR\kweave.ico" 0 SW_SHOWMINIMIZED "" \
        "Starts kweave serve and opens its routing page in the browser"
    ; cmd strips the outer pair of quotes, leaving the quoted path.
    CreateShortCut "${PROMPT_ENTRY}" "$SYSDIR\cmd.exe" `/k ""$INSTDIR\kweave-prompt.cmd""` "$SYSDIR\cmd.exe" 0 \
        SW_SHOWNORMAL "" "A command prompt with kweave on its PATH"
    FileWrite $Log "Start menu: ${MENU_FOLDER}$\r$\n"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kweave.ico"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" `"$INSTDIR\uninstall.exe"`
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" `"$INSTDIR\uninstall.exe" /S`
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
    FileWrite $Log "registered ${UNINSTALL_KEY}$\r$\n"
    FileClose $Log
SectionEnd

; Only what the installer put there is deleted, and the folder only when that
; leaves it empty: a folder the user chose may hold files of their own. The
; mode file and the service's token are the user's and stay.
Section "Uninstall"
    FileOpen $Log "${UNINSTALL_LOG}" w
    FileWrite $Log "${PRODUCT} ${VERSION} removal from $INSTDIR$\r$\n"

    !insertmacro DeleteFirewallRule "un." "${RULE_TCP}"
    !insertmacro DeleteFirewallRule "un." "${RULE_UDP}"

    Delete "${BROWSER_ENTRY}"
    Delete "${PROMPT_ENTRY}"
    RMDir "${MENU_FOLDER}"
    FileWrite $Log "Start menu: removed ${MENU_FOLDER}$\r$\n"

    Delete "$INSTDIR\kweave.exe"
    Delete "$INSTDIR\kweave-sim.exe"
    Delete "$INSTDIR\kweave-browser.cmd"
    Delete "$INSTDIR\kweave-prompt.cmd"
    Delete "$INSTDIR\kweave.ico"
    Delete "$INSTDIR\install.log"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ${If} ${FileExists} "$INSTDIR\*.*"
        FileWrite $Log "kept $INSTDIR: it holds files the installer did not put there$\r$\n"
    ${Else}
        FileWrite $Log "removed $INSTDIR$\r$\n"
    ${EndIf}

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    FileWrite $Log "unregistered ${UNINSTALL_KEY}$\r$\n"
    FileClose $Log
SectionEnd

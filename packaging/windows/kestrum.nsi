; kestrum's installer for Windows, made by makensis (tools/dev
; windows-package): for everyone into Program Files\kestrum (with
; administrator rights) or for the person alone into their own programs
; folder, a Start menu shortcut, an entry in Add or Remove Programs (the
; machine's or the person's), and an uninstaller that takes all of it away
; again. /S runs either silently; /ALLUSERS or /CURRENTUSER picks the
; setup's kind without asking. Neither replaces nor removes the files of a
; kestrum that runs: they ask to close it, and a silent one ends with
; status 2 and changes nothing.
;
; The build defines VERSION (the version block's), PUBLISHER, FILES (the
; folder holding the programs and the texts to install), ICON, OUTFILE and
; RUNNING_MUTEX, the named mutex a running kestrum.exe holds.

; A 64-bit setup, as the programs are: 32-bit Windows will not start it.
Target amd64-unicode
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\kestrum"

; For everyone, or for the person alone: a person without administrator
; rights gets the second without being asked for them. An earlier
; installation's kind and folder are the default.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "kestrum"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INIT_FUNCTIONQUIT RefusedQuit
; The uninstaller finds its kind from where it stands (un.onInit).
!define MULTIUSER_NOUNINSTALL

!include "MultiUser.nsh"
!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

Name "kestrum"
OutFile "${OUTFILE}"
BrandingText "kestrum ${VERSION}"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey "ProductName" "kestrum"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "kestrum setup"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}, MIT licence"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_WELCOME
; The MIT licence asks nothing of the person who installs: the page shows
; it, with Next, and no agreement.
!define MUI_LICENSEPAGE_TEXT_BOTTOM "kestrum is free software under this licence, which asks nothing of you to use it. Click Next to continue."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${FILES}\LICENSE.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; Started as the person who is signed in, never with the setup's
; administrator rights; a silent setup shows no page and starts nothing.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Run kestrum"
!define MUI_FINISHPAGE_RUN_FUNCTION RunKestrum
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

!define RUNNING_TEXT "kestrum is running. Close every kestrum window, then choose Retry; or Cancel to change nothing."

; Waits until no kestrum runs: Retry looks again, Cancel ends the setup.
; A silent one cannot ask: it ends at once with status 2. $0 is 1 when
; kestrum is found running and the person gave up.
!macro WAIT_UNTIL_CLOSED PREFIX
  Function ${PREFIX}WaitUntilClosed
    StrCpy $0 0
    ${Do}
      ; A kestrum of another person, or run as administrator, may hold a
      ; mutex that this setup cannot open (ERROR_ACCESS_DENIED): it runs.
      System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r1 ?e'
      Pop $2
      ${If} $1 P= 0
      ${AndIf} $2 <> 5
        ${Break}
      ${EndIf}
      System::Call 'kernel32::CloseHandle(p r1)'
      ${If} ${Silent}
        StrCpy $0 1
        ${Break}
      ${EndIf}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${RUNNING_TEXT}" IDRETRY retry
      StrCpy $0 1
      ${Break}
      retry:
    ${Loop}
  FunctionEnd
!macroend
!insertmacro WAIT_UNTIL_CLOSED ""
!insertmacro WAIT_UNTIL_CLOSED "un."

Function RefusedQuit
  SetErrorLevel 2
  Quit
FunctionEnd

Function .onInit
  !insertmacro MULTIUSER_INIT
  Call WaitUntilClosed
  ${If} $0 = 1
    SetErrorLevel 2
    Quit
  ${EndIf}
FunctionEnd

; As the person signed in, never with the setup's administrator rights: a
; setup that runs elevated has the desktop's shell start it.
Function RunKestrum
  System::Call 'advapi32::OpenProcessToken(p -1, i 0x8, *p .r1) i .r0'
  StrCpy $2 0
  ${If} $0 <> 0
    ; TokenElevation (20): a DWORD, not 0 when elevated.
    System::Call 'advapi32::GetTokenInformation(p r1, i 20, *i .r2, i 4, *i .r3) i .r0'
    System::Call 'kernel32::CloseHandle(p r1)'
  ${EndIf}
  ${If} $2 <> 0
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\kestrum.exe"'
  ${Else}
    Exec '"$INSTDIR\kestrum.exe"'
  ${EndIf}
FunctionEnd

Section "kestrum"
  ; A kestrum started while the pages were shown.
  Call WaitUntilClosed
  ${If} $0 = 1
    SetErrorLevel 2
    Abort
  ${EndIf}
  SetOutPath "$INSTDIR"
  File "${FILES}\kestrum.exe"
  File "${FILES}\kestrum-cli.exe"
  File "${FILES}\LICENSE.txt"
  File "${FILES}\README.txt"
  File "${FILES}\THIRD-PARTY.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; SHCTX and $SMPROGRAMS are the machine's or the person's, by the kind
  ; of setup (MultiUser's SetShellVarContext).
  CreateShortcut "$SMPROGRAMS\kestrum.lnk" "$INSTDIR\kestrum.exe" "" "$INSTDIR\kestrum.exe" 0

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "kestrum"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kestrum.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The uninstaller's kind is the one its folder was installed as: the
; machine's entry names this folder, or it was the person's.
Function un.onInit
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
  Call un.WaitUntilClosed
  ${If} $0 = 1
    SetErrorLevel 2
    Quit
  ${EndIf}
FunctionEnd

; Only what the setup put there: a folder the user chose keeps anything
; else it holds, and is removed only when empty.
Section "Uninstall"
  Call un.WaitUntilClosed
  ${If} $0 = 1
    SetErrorLevel 2
    Abort
  ${EndIf}
  Delete "$INSTDIR\kestrum.exe"
  Delete "$INSTDIR\kestrum-cli.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\THIRD-PARTY.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\kestrum.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd

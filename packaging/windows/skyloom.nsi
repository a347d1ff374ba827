; SkyloomSetup-<version>.exe: installs Skyloom for every user of a 64-bit
; Windows. The screen saver file, the program and its resource library go to
; the system folder, where the screen saver settings list .scr files; the
; audio library, the help page, the launcher and the uninstaller go to the
; installation folder, which is recorded for every user as AppDir.
;
; makensis -DVERSION=1.0.0 -DBIN_DIR=<the files> -DICON=<skyloom.ico>
;   -DWELCOME_BITMAP=<164x314 picture> -DOUT_FILE=<setup.exe> skyloom.nsi

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WinMessages.nsh"
!include "nsDialogs.nsh"

!define PRODUCT "Skyloom"
!define MAKER "Lumenfold"
!define HOME_PAGE "http://www.lumenfold.example/"
!define MACHINE_KEY "Software\${MAKER}\${PRODUCT}"
!define USER_KEY "Software\${MAKER}\${PRODUCT}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define DESKTOP_KEY "Control Panel\Desktop"
!define MENU_FOLDER "$SMPROGRAMS\${PRODUCT}"

Name "${PRODUCT}"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\${MAKER}\${PRODUCT}"
; A folder chosen before is offered again.
InstallDirRegKey HKLM "${MACHINE_KEY}" "AppDir"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${MAKER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright ${MAKER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WELCOME_BITMAP}"

!define MUI_WELCOMEPAGE_TEXT "Setup will install ${PRODUCT} ${VERSION}, a screen saver of generated outer-space scenes, for every user of this computer.$\r$\n$\r$\nAfterwards ${PRODUCT} is listed in the screen saver settings of Windows, and its own settings open from the Start menu.$\r$\n$\r$\nClick Next to continue."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; The finish page's option, on by default.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Make ${PRODUCT} my screen saver"
!define MUI_FINISHPAGE_RUN_FUNCTION MakeCurrentScreenSaver
!define MUI_FINISHPAGE_LINK "${PRODUCT} on the web"
!define MUI_FINISHPAGE_LINK_LOCATION "${HOME_PAGE}"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
UninstPage custom un.SettingsPage un.SettingsPageLeave
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Section "-${PRODUCT}"
  ; The screen saver settings find .scr files in the system folder; the
  ; program lies beside its screen saver file, the resource library beside
  ; the program.
  SetOutPath "$SYSDIR"
  File "${BIN_DIR}\Skyloom.scr"
  File "${BIN_DIR}\Skyloom.exe"
  File "${BIN_DIR}\SKYLOOM.DLL"

  SetOutPath "$INSTDIR"
  File "${BIN_DIR}\skyloom-audio.dll"
  File "${BIN_DIR}\help.htm"
  File "${BIN_DIR}\SkyloomLauncher.exe"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; Every user's program finds its companions here while the user's own
  ; AppDir is empty.
  WriteRegStr HKLM "${MACHINE_KEY}" "AppDir" "$INSTDIR"

  ; The launcher names Skyloom.scr without a folder: its shortcuts start it
  ; in the system folder.
  CreateDirectory "${MENU_FOLDER}"
  SetOutPath "$SYSDIR"
  CreateShortcut "${MENU_FOLDER}\${PRODUCT} Settings.lnk" "$INSTDIR\SkyloomLauncher.exe" "-config" "$SYSDIR\Skyloom.exe" 0
  CreateShortcut "${MENU_FOLDER}\${PRODUCT} Home Page.lnk" "$INSTDIR\SkyloomLauncher.exe" "-homepage" "$SYSDIR\Skyloom.exe" 0
  SetOutPath "$INSTDIR"
  CreateShortcut "${MENU_FOLDER}\Uninstall ${PRODUCT}.lnk" "$INSTDIR\Uninstall.exe"

  ; The entry in Installed Apps.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${MAKER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$SYSDIR\Skyloom.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${HOME_PAGE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; In kilobytes: the installation folder and the three files in the system folder.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  ${GetSize} "$SYSDIR" "/M=Skyloom.* /S=0K /G=0" $1 $2 $3
  IntOp $0 $0 + $1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Makes Skyloom the screen saver of the user who installs it.
Function MakeCurrentScreenSaver
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$SYSDIR\Skyloom.scr"
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
  ; Open settings windows read the change.
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:${DESKTOP_KEY}" /TIMEOUT=2000
FunctionEnd

Section "-un.${PRODUCT}"
  Delete "$SYSDIR\Skyloom.scr"
  Delete "$SYSDIR\Skyloom.exe"
  Delete "$SYSDIR\SKYLOOM.DLL"

  Delete "$INSTDIR\skyloom-audio.dll"
  Delete "$INSTDIR\help.htm"
  Delete "$INSTDIR\SkyloomLauncher.exe"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  ; The maker's folder goes when nothing else of the maker's is left in it.
  RMDir "$PROGRAMFILES64\${MAKER}"

  Delete "${MENU_FOLDER}\${PRODUCT} Settings.lnk"
  Delete "${MENU_FOLDER}\${PRODUCT} Home Page.lnk"
  Delete "${MENU_FOLDER}\Uninstall ${PRODUCT}.lnk"
  RMDir "${MENU_FOLDER}"

  DeleteRegValue HKLM "${MACHINE_KEY}" "AppDir"
  DeleteRegKey /ifempty HKLM "${MACHINE_KEY}"
  DeleteRegKey /ifempty HKLM "Software\${MAKER}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; The screen saver is switched off only when it is still this one.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${GetFileName} "$0" $1
  ${If} $1 == "Skyloom.scr"
    DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:${DESKTOP_KEY}" /TIMEOUT=2000
  ${EndIf}
SectionEnd

; The uninstaller's one question: the box that removes the user's own
; settings too, off unless ticked (and so off in a silent uninstall).
Var RemoveSettingsBox
Var RemoveSettings

Function un.SettingsPage
  !insertmacro MUI_HEADER_TEXT "Your Settings" "Choose whether your own ${PRODUCT} settings stay."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 36u "Your own ${PRODUCT} settings (the scenes, music and keys you chose) are kept for a later installation of ${PRODUCT}, unless you tick the box below. Other users' settings always stay."
  Pop $0
  ${NSD_CreateCheckbox} 0 44u 100% 12u "&Remove my ${PRODUCT} settings too"
  Pop $RemoveSettingsBox
  ${If} $RemoveSettings == ${BST_CHECKED}
    ${NSD_Check} $RemoveSettingsBox
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function un.SettingsPageLeave
  ${NSD_GetState} $RemoveSettingsBox $RemoveSettings
FunctionEnd

Section "-un.Settings"
  ${If} $RemoveSettings == ${BST_CHECKED}
    DeleteRegKey HKCU "${USER_KEY}"
    DeleteRegKey /ifempty HKCU "Software\${MAKER}"
  ${EndIf}
SectionEnd

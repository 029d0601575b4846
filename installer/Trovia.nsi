; The Windows installer of Trovia. It puts
;   Trovia.acsrf          into the editor's control-surface plug-in folder ($INSTDIR, chosen on the
;                         folder page or with /D= for a silent install),
;   the HTML pages        into program data\com.zelvane.trovia\html, where the plug-in copies them
;                         from into each user's own folder,
;   trovia-display.exe    into the program folder, with a Start-menu entry,
; and registers an uninstaller in Apps & features. Nothing under the users' own folders is touched
; by the installer or the uninstaller: mapping files, device settings, the settings file, the log
; and the per-user copy of the pages belong to the user.
;
; Built by scripts/package.sh, which defines
;   VERSION         the plug-in's version (read from the source)
;   STAGE           a folder holding Trovia.acsrf, trovia-display.exe and html/
;   ICON            the icon of the installer, the uninstaller and the Start-menu entry
;   HTML_UNINSTALL  a generated file that deletes every page of STAGE/html, deepest first
;   OUTFILE         the installer to write

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!macro REQUIRE name
  !ifndef ${name}
    !error "${name} is not defined: build the installer with scripts/package.sh"
  !endif
!macroend
!insertmacro REQUIRE VERSION
!insertmacro REQUIRE STAGE
!insertmacro REQUIRE ICON
!insertmacro REQUIRE HTML_UNINSTALL
!insertmacro REQUIRE OUTFILE

!define PUBLISHER "Zelvane"
!define PRODUCT_KEY "Software\Zelvane\Trovia"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Trovia"
!define PROGRAM_DIR "$PROGRAMFILES64\Zelvane\Trovia"
!define DATA_DIR "$COMMONPROGRAMDATA\com.zelvane.trovia"
!define HTML_DIR "${DATA_DIR}\html"
!define UNINSTALLER "Uninstall Trovia.exe"
!define SHORTCUT "$SMPROGRAMS\Trovia Display.lnk"
; MoveFileExW: MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH
!define MOVE_REPLACE 9

Name "Trovia ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Adobe\Common\Plug-ins\ControlSurface"
; An upgrade goes where the last version went, unless /D= or the folder page says otherwise.
InstallDirRegKey HKLM "${PRODUCT_KEY}" "PluginFolder"
BrandingText "Trovia ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

Var PreviousFolder

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "This installs Trovia ${VERSION}, which lets MIDI controllers drive \
  Premiere Pro.$\r$\n$\r$\nClose Premiere Pro before you go on: while it runs, it keeps the plug-in \
  in use.$\r$\n$\r$\nYour mapping files and settings are kept when you install over an older \
  version."
!insertmacro MUI_PAGE_WELCOME
!define MUI_DIRECTORYPAGE_TEXT_TOP "The plug-in Trovia.acsrf goes into Premiere Pro's \
  control-surface plug-in folder. Change it only if your Premiere Pro looks for control-surface \
  plug-ins elsewhere.$\r$\n$\r$\nThe display program goes into ${PROGRAM_DIR}, the HTML pages \
  into ${HTML_DIR}."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Control-surface plug-in folder"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "Trovia ${VERSION} is installed.$\r$\n$\r$\nStart Premiere Pro, open \
  Preferences > Control Surface and add Trovia. Its settings button opens $\"Trovia Setup$\", \
  where you see your controllers and assign functions to their controls.$\r$\n$\r$\nThe Start \
  menu holds Trovia Display, a small window that shows what your controls do."
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "Trovia is removed.$\r$\n$\r$\nYour own files were kept: the mapping \
  files and the settings file (settings-v2.dat) in %APPDATA%\com.zelvane.trovia, the device \
  settings in %APPDATA%\com.zelvane.MIDI, the log Miravent.log in Documents, and your copy of \
  the HTML pages in %LOCALAPPDATA%\com.zelvane.trovia\html. Delete them yourself if you no longer \
  need them; a new installation uses them again."
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Trovia"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Trovia ${VERSION} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${PUBLISHER}"

; Waits until the file on top of the stack, when it exists, can be opened for writing. A running
; Premiere Pro keeps its plug-ins loaded, and Windows then refuses to replace or delete them. The
; user closes it and retries, or cancels: the run then ends before anything was changed (a silent
; run cancels at once and exits with code 2).
!macro WAIT_UNTIL_WRITABLE un
Function ${un}WaitUntilWritable
  Exch $0
  Push $1
  check:
    IfFileExists "$0" 0 free
    ClearErrors
    FileOpen $1 "$0" a
    IfErrors busy
    FileClose $1
    Goto free
  busy:
    DetailPrint "In use: $0"
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$0 is in use.$\r$\n$\r$\nClose Premiere Pro \
      (and Trovia Display), then click Retry. Cancel stops here and changes nothing." \
      /SD IDCANCEL IDRETRY check
    Abort "Stopped: $0 is in use. Nothing was changed."
  free:
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro WAIT_UNTIL_WRITABLE ""
!insertmacro WAIT_UNTIL_WRITABLE "un."

!macro WaitUntilWritable un path
  Push "${path}"
  Call ${un}WaitUntilWritable
!macroend

; Puts the freshly extracted TEMP in place of TARGET in one step, so TARGET is always either the
; old file or the whole new one, never a half-copied file.
Function ReplaceFile
  Exch $1 ; target
  Exch
  Exch $0 ; temporary file
  Push $2
  move:
    System::Call 'kernel32::MoveFileExW(w r0, w r1, i ${MOVE_REPLACE}) i .r2'
    IntCmp $2 0 0 moved moved
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$1 cannot be replaced: it is in use.$\r$\n\
      $\r$\nClose Premiere Pro (and Trovia Display), then click Retry." /SD IDCANCEL IDRETRY move
    Delete "$0"
    Abort "Stopped: $1 is in use."
  moved:
  DetailPrint "Installed: $1"
  Pop $2
  Pop $0
  Pop $1
FunctionEnd

!macro InstallFile source folder name
  SetOutPath "${folder}"
  File "/oname=${name}.new" "${source}"
  Push "${folder}\${name}.new"
  Push "${folder}\${name}"
  Call ReplaceFile
!macroend

Function .onInit
  SetShellVarContext all
FunctionEnd

Section "Trovia"
  ReadRegStr $PreviousFolder HKLM "${PRODUCT_KEY}" "PluginFolder"
  ${If} $PreviousFolder == "$INSTDIR"
    StrCpy $PreviousFolder ""
  ${EndIf}

  ; Everything that will be replaced or removed must be free before the first change.
  !insertmacro WaitUntilWritable "" "$INSTDIR\Trovia.acsrf"
  !insertmacro WaitUntilWritable "" "${PROGRAM_DIR}\trovia-display.exe"
  ${If} $PreviousFolder != ""
    !insertmacro WaitUntilWritable "" "$PreviousFolder\Trovia.acsrf"
  ${EndIf}

  !insertmacro InstallFile "${STAGE}/Trovia.acsrf" "$INSTDIR" "Trovia.acsrf"
  ; A plug-in moved to another folder must not stay behind in the old one, where Premiere Pro
  ; would still load it and the uninstaller would no longer find it.
  ${If} $PreviousFolder != ""
  ${AndIf} ${FileExists} "$PreviousFolder\Trovia.acsrf"
    Delete "$PreviousFolder\Trovia.acsrf"
    DetailPrint "Removed the plug-in from its previous folder $PreviousFolder"
  ${EndIf}
  !insertmacro InstallFile "${STAGE}/trovia-display.exe" "${PROGRAM_DIR}" "trovia-display.exe"

  SetOutPath "${HTML_DIR}"
  File /r "${STAGE}/html/*"

  SetOutPath "${PROGRAM_DIR}"
  File "/oname=trovia.ico" "${ICON}"
  WriteUninstaller "${PROGRAM_DIR}\${UNINSTALLER}"
  CreateShortcut "${SHORTCUT}" "${PROGRAM_DIR}\trovia-display.exe" "" "${PROGRAM_DIR}\trovia.ico"

  WriteRegStr HKLM "${PRODUCT_KEY}" "PluginFolder" "$INSTDIR"
  WriteRegStr HKLM "${PRODUCT_KEY}" "Version" "${VERSION}"

  ${GetSize} "${PROGRAM_DIR}" "/S=0K" $0 $1 $2
  ${GetSize} "${HTML_DIR}" "/S=0K" $1 $2 $3
  IntOp $0 $0 + $1
  ${GetSize} "$INSTDIR" "/M=Trovia.acsrf /S=0K /G=0" $1 $2 $3
  IntOp $0 $0 + $1
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Trovia"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "${PROGRAM_DIR}\trovia.ico"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "${PROGRAM_DIR}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"${PROGRAM_DIR}\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"${PROGRAM_DIR}\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

; Removes what the installer put there. Folders go only when they are empty, so anything else in
; them (and the editor's shared plug-in folder) stays.
Section "Uninstall"
  ReadRegStr $0 HKLM "${PRODUCT_KEY}" "PluginFolder"
  ${If} $0 != ""
    !insertmacro WaitUntilWritable "un." "$0\Trovia.acsrf"
  ${EndIf}
  !insertmacro WaitUntilWritable "un." "$INSTDIR\trovia-display.exe"

  ${If} $0 != ""
    Delete "$0\Trovia.acsrf"
  ${EndIf}

  !include "${HTML_UNINSTALL}"
  RMDir "${HTML_DIR}"
  RMDir "${DATA_DIR}"

  Delete "${SHORTCUT}"
  Delete "$INSTDIR\trovia-display.exe"
  Delete "$INSTDIR\trovia.ico"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  RMDir "$PROGRAMFILES64\Zelvane"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "${PRODUCT_KEY}"
  DeleteRegKey /ifempty HKLM "Software\Zelvane"
SectionEnd

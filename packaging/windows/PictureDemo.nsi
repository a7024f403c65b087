; PictureDemo's installer for 64-bit Windows, made with NSIS 3 (makensis) on
; Debian by scripts/package-windows, which says how to call it:
;
;   makensis -DVERSION=1.0.0 -DFILES=FOLDER -DOUTFILE=SETUP.exe PictureDemo.nsi
;
; FILES is the program as it runs: PictureDemo.exe, its DLLs and Qt's plugin
; folders. Everything in it is installed under Program Files, and the
; uninstaller removes exactly those files, by a list made from FILES when the
; installer is made, so that nothing a user put in the folder is lost.
; Installs for all users (Program Files, the common Start menu and HKLM
; want an administrator); /S installs and uninstalls without a window.
;
; The installer and its uninstaller are 64-bit programs themselves, so that
; Program Files, the registry and the system folder are the 64-bit ones
; with no redirection; on 32-bit Windows, which the program does not run
; on either, Windows refuses to start it.

Target amd64-unicode
!ifndef VERSION
    !error "-DVERSION=... (the program's version) is needed"
!endif
!ifndef FILES
    !error "-DFILES=... (the folder to install) is needed"
!endif
!ifndef OUTFILE
    !error "-DOUTFILE=... (the installer to make) is needed"
!endif

!include FileFunc.nsh

!define PROGRAM PictureDemo
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PROGRAM}"
!define UNINSTALLER "Uninstall.exe"

Name "${PROGRAM} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PROGRAM}"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ManifestDPIAware true

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The folder as two lists of lines '!insertmacro PICTUREDEMO_f|d "PATH"':
; parents before what they hold for the install, after it for the
; uninstall. makensis turns every backslash of a command into a slash on
; this side, hence find's -print for the line ends and sed without escapes.
!tempfile INSTALL_LIST
!tempfile UNINSTALL_LIST
!system `cd "${FILES}" && find . -mindepth 1 -printf '%y ' -print | sed 's|^|!insertmacro PICTUREDEMO_|; s| [.]/| "|; s|$|"|' | LC_ALL=C sort -t '"' -k 2 >"${INSTALL_LIST}"` = 0
!system `LC_ALL=C sort -r -t '"' -k 2 "${INSTALL_LIST}" >"${UNINSTALL_LIST}"` = 0

Function .onInit
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetShellVarContext all
FunctionEnd

Section
    !macro PICTUREDEMO_d PATH
        !searchreplace WINDOWS_PATH "${PATH}" "/" "\"
        CreateDirectory "$INSTDIR\${WINDOWS_PATH}"
        !undef WINDOWS_PATH
    !macroend
    !macro PICTUREDEMO_f PATH
        !searchreplace WINDOWS_PATH "${PATH}" "/" "\"
        File "/oname=$INSTDIR\${WINDOWS_PATH}" "${FILES}/${PATH}"
        !undef WINDOWS_PATH
    !macroend
    SetOutPath "$INSTDIR"
    !include "${INSTALL_LIST}"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    CreateShortcut "$SMPROGRAMS\${PROGRAM}.lnk" "$INSTDIR\${PROGRAM}.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayName "${PROGRAM}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" Publisher "the ${PROGRAM} developers"
    WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\${PROGRAM}.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoModify 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoRepair 1
    ; In KiB, as Add/Remove Programs reads it.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" EstimatedSize $0
SectionEnd

Section Uninstall
    !macroundef PICTUREDEMO_d
    !macroundef PICTUREDEMO_f
    !macro PICTUREDEMO_d PATH
        !searchreplace WINDOWS_PATH "${PATH}" "/" "\"
        RMDir "$INSTDIR\${WINDOWS_PATH}"
        !undef WINDOWS_PATH
    !macroend
    !macro PICTUREDEMO_f PATH
        !searchreplace WINDOWS_PATH "${PATH}" "/" "\"
        Delete "$INSTDIR\${WINDOWS_PATH}"
        !undef WINDOWS_PATH
    !macroend
    !include "${UNINSTALL_LIST}"
    Delete "$SMPROGRAMS\${PROGRAM}.lnk"
    Delete "$INSTDIR\${UNINSTALLER}"
    ; Not /r: a folder that still holds a user's files stays.
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

!delfile "${INSTALL_LIST}"
!delfile "${UNINSTALL_LIST}"

; Quindral's installer for 64-bit Windows, made by package.sh with Debian's makensis:
;   makensis -DVERSION=0.1.0 -DPROGRAM=quindral.exe -DCHECK=quindral-check.exe
;            -DREADME=readme.txt -DICON=Quindral.ico -DOUTFILE=setup.exe quindral.nsi
;
; For the current user alone, with no administrator rights: the program needs none (it
; writes only its data folder at the root of the drive, which an ordinary user may make),
; and it stays the program of the zip that needs no installation, with a Start menu entry
; and an uninstaller. So everything goes where the user's own programs go:
;   %LOCALAPPDATA%\Programs\Quindral     quindral.exe, quindral-check.exe, readme.txt,
;                                        uninstall.exe
;   the user's Start menu\Programs       Quindral.lnk
;   HKCU\...\Uninstall\Quindral          the entry of Settings' Apps
; The uninstaller removes exactly these; the data folder Kavru stays.

!ifndef VERSION | PROGRAM | CHECK | README | ICON | OUTFILE
    !error "give VERSION, PROGRAM, CHECK, README, ICON and OUTFILE with -D"
!endif

; The default target is x86: a 32-bit installer, which this machine's wine64 cannot run
; (it does nothing there and still exits 0).
Unicode true
Target amd64-unicode

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quindral"

Name "Quindral"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Quindral"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
SetCompressor /SOLID lzma
ManifestDPIAware true
BrandingText "Quindral ${VERSION}"

!include MUI2.nsh
!include FileFunc.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\quindral.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\readme.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The installer speaks the user's language where it is one of these, else the first.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

LangString ShortcutComment ${LANG_ENGLISH} "Shows what was rewritten or added in the Windows folder and its System folder since the last snapshot"
LangString ShortcutComment ${LANG_JAPANESE} "Windows フォルダーと System フォルダーで前回から書き換えられたもの、増加したものを表示します"

Section
    SetOutPath "$INSTDIR"
    File "/oname=quindral.exe" "${PROGRAM}"
    ; The console program, for Task Scheduler and scripts; no Start menu entry, as it
    ; shows no window.
    File "/oname=quindral-check.exe" "${CHECK}"
    File "/oname=readme.txt" "${README}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The shortcut starts the program in its own folder (the current folder is $OUTDIR):
    ; where no Kernel32.dll is found, the drive of the current folder is the one watched.
    CreateShortcut "$SMPROGRAMS\Quindral.lnk" "$INSTDIR\quindral.exe" "" \
        "$INSTDIR\quindral.exe" 0 SW_SHOWNORMAL "" "$(ShortcutComment)"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quindral"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quindral.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Quindral developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\Quindral.lnk"
    Delete "$INSTDIR\quindral.exe"
    Delete "$INSTDIR\quindral-check.exe"
    Delete "$INSTDIR\readme.txt"
    Delete "$INSTDIR\uninstall.exe"
    ; Not /r: the folder may be one the user chose, holding files of their own.
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

# The demonstration drive of the README's pictures, sourced by tools/screenshot.sh and
# tools/screenshot-windows.sh, so that both windows show the same comparison: a Windows
# folder whose snapshot is taken on 1997-05-01, then two files rewritten and two added.
# The file and folder times are fixed, so a picture changes only when the window does.

# demo_drive ROOT: the drive's Windows folder as it stood at the snapshot.
demo_drive() {
    mkdir -p "$1/Windows/System"
    local f
    for f in WIN.INI SYSTEM.INI CONTROL.INI REGEDIT.EXE System/KERNEL32.DLL \
        System/USER32.DLL System/GDI32.DLL System/VMM32.VXD; do
        printf 'demo\r\n' >"$1/Windows/$f"
        touch -d "1996-08-24 11:11:00" "$1/Windows/$f"
    done
    demo_folder_times "$1"
}

# demo_folder_times ROOT: adding a file touches its folder; this keeps the folders as they
# were.
demo_folder_times() {
    touch -d "1997-04-30 12:30:00" "$1/Windows/System"
    touch -d "1997-04-30 08:00:00" "$1/Windows"
    touch -d "1997-04-01 07:00:00" "$1"
}

# demo_changes ROOT: since the snapshot, two files rewritten and two added.
demo_changes() {
    touch -d "1997-05-03 09:02:44" "$1/Windows/WIN.INI"
    touch -d "1997-05-02 17:45:10" "$1/Windows/System/USER32.DLL"
    printf 'demo\r\n' >"$1/Windows/SETUP.LOG"
    touch -d "1997-05-03 09:01:10" "$1/Windows/SETUP.LOG"
    printf 'demo\r\n' >"$1/Windows/System/MSVCRT.DLL"
    touch -d "1997-05-02 17:45:06" "$1/Windows/System/MSVCRT.DLL"
    demo_folder_times "$1"
}

# demo_picture WINDOW FILE: the window with the frame the window manager gave it (the
# child of the root that holds it), as a PNG without dates, so that the same window gives
# the same bytes.
demo_picture() {
    local root frame parent
    root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
    frame=$(printf '0x%x' "$1")
    while :; do
        parent=$(xwininfo -children -id "$frame" |
            sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
        [ "$parent" = "$root" ] && break
        frame=$parent
    done
    mkdir -p "$(dirname "$2")"
    import -window "$frame" -strip -define png:exclude-chunks=date,time "$2"
    echo "$2: $(identify -format '%w x %h' "$2")"
}

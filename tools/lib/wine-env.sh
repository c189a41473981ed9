# Sourced from bash, not run: a throwaway 64-bit Wine prefix for the Windows build's tests and tools.
#
#   source tools/lib/wine-env.sh
#   wine_env_init /tmp/quindral-wine [DISPLAY]   # exports the environment, makes the prefix once
#   wine_env_server_start                        # optional, before many short programs
#   "$WINE64" program.exe
#   wine_env_server_stop
#
# The prefix runs as a Japanese Windows: LANG=ja_JP.UTF-8 gives code page 932 and LCID 0x411,
# and the user's short date is "yy/MM/dd", as users of the time had it (Wine's own is "yyyy/M/d").
# ＭＳ Ｐゴシック, the proportional font of Japanese dialogs (the installer's), is drawn with
# the proportional IPAPGothic: Wine would take the fixed-pitch IPAGothic, whose wider
# characters cut the installer's button "インストール(I)" at both ends.
#
# Time zone: every Wine process takes it from its own TZ, through glibc; the wineserver's TZ and
# what the prefix's registry holds play no part. TZ is JST-9 and not Asia/Tokyo because msvcrt's
# _tzset reads the same variable in Windows' syntax: it takes "Asia/Tokyo" for UTC with daylight
# saving, where "JST-9" means UTC+9 without it to both sides (Windows reports "Tokyo Standard Time").
#
# Measured here (Wine 8, 2 cores): making the prefix 10-12 s; starting the warm server 0.7-0.9 s;
# a small program then starts in 0.03-0.08 s, against 0.4-0.7 s (1.3 s the first time) with no
# server running. The warm server's streams go to /dev/null: the services that the first program
# starts keep whatever streams it has, and a caller reading them (CTest) would wait until the
# server ends.

WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
# Bump when the settings below change, so that prefixes made before are made anew.
wine_env_stamp=.quindral-wine-env-2

wine_env_init() {
    if [ -z "${1-}" ]; then
        echo "wine_env_init: give the prefix's folder" >&2
        return 1
    fi
    mkdir -p "$1" || return 1
    local prefix
    prefix=$(cd "$1" && pwd -P) || return 1 # Wine wants it absolute
    export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINE64 WINESERVER
    # Otherwise Wine's menu builder writes .desktop files into the host's ~/.local.
    export WINEDLLOVERRIDES=winemenubuilder.exe=d
    export LANG=ja_JP.UTF-8 TZ=JST-9
    # Any LC_* would override LANG, and with it the code page.
    local v
    for v in $(compgen -e LC_); do unset "$v"; done
    if [ -n "${2-}" ]; then export DISPLAY=$2; else unset DISPLAY; fi

    [ -f "$prefix/$wine_env_stamp" ] && return 0
    "$WINE64" wineboot --init </dev/null >"$prefix/wineboot.log" 2>&1 &&
        "$WINE64" reg add 'HKCU\Control Panel\International' /v sShortDate /d yy/MM/dd /f \
            </dev/null >>"$prefix/wineboot.log" 2>&1 &&
        "$WINE64" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ Ｐゴシック' \
            /d IPAPGothic /f </dev/null >>"$prefix/wineboot.log" 2>&1 &&
        "$WINESERVER" -w || { # until the registry is on disk
        echo "wine_env_init: making the prefix failed, see $prefix/wineboot.log" >&2
        return 1
    }
    touch "$prefix/$wine_env_stamp"
}

wine_env_server_start() {
    if [ -z "${WINEPREFIX-}" ]; then
        echo "wine_env_server_start: call wine_env_init first" >&2
        return 1
    fi
    "$WINESERVER" -p </dev/null >/dev/null 2>&1 &&
        "$WINE64" cmd /c exit </dev/null >/dev/null 2>&1
}

wine_env_server_stop() {
    [ -n "${WINEPREFIX-}" ] || return 0
    # -k fails where no server runs; that must not end a caller under set -e.
    "$WINESERVER" -k </dev/null >/dev/null 2>&1 || true
    "$WINESERVER" -w </dev/null >/dev/null 2>&1 || true # gone before the caller deletes the prefix
}

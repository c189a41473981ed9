#!/usr/bin/env bash
# The Windows build's CTest fixture: `start PREFIX` makes the prefix where it is missing
# (tools/lib/wine-env.sh) and starts a warm wineserver, so that each test program starts in
# a tenth of a second; `stop PREFIX` ends the server. The server's and the warm-up
# program's streams go to /dev/null (wine_env_server_start): a service that kept CTest's
# pipes would make CTest wait for ever.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tools/lib/wine-env.sh
source "$here/../lib/wine-env.sh"
case "${1-}" in
    start)
        wine_env_init "$2"
        # A server left by a run that was cut short would refuse to start again (-p).
        wine_env_server_stop
        wine_env_server_start
        ;;
    stop)
        wine_env_init "$2"
        wine_env_server_stop
        ;;
    *)
        echo "usage: $0 start|stop PREFIX" >&2
        exit 2
        ;;
esac

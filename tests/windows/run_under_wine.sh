#!/bin/sh
# Runs a console program under Wine in a prefix of its own, with no window and no add-ons
# to download, and leaves no Wine server behind.
#   run_under_wine.sh WINE64 PREFIX PROGRAM [ARGS...]
set -u
wine=$1 prefix=$2
shift 2
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
"$wine" "$@"
status=$?
"$(dirname "$wine")/wineserver" -k 2>/dev/null
exit $status

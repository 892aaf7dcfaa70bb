#!/usr/bin/env bash
# The hiding stress on a headless Weston beside two CPU hogs: ROUNDS rounds, each two copies
# hiding as the game does and two hiding at once, HIDES hides a copy. Prints each copy's end
# and the count of copies that aborted, each way.
#   bench/hide_race.sh PROGRAM [ROUNDS [HIDES]]
set -uo pipefail
program=$1 rounds=${2:-5} hides=${3:-4000}
runtime=$(mktemp -d) && chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-hide-race QT_QPA_PLATFORM=wayland
weston --backend=headless-backend.so --socket=$WAYLAND_DISPLAY --idle-time=0 >/dev/null 2>&1 &
compositor=$!
yes >/dev/null & hog1=$!
yes >/dev/null & hog2=$!
trap 'kill $compositor $hog1 $hog2 2>/dev/null; rm -rf "$runtime"' EXIT
for _ in $(seq 50); do [ -S "$runtime/$WAYLAND_DISPLAY" ] && break; sleep 0.1; done
declare -A aborted=([settled]=0 [at-once]=0)
for round in $(seq "$rounds"); do
    pids=() ways=()
    for way in settled settled at-once at-once; do
        flag=; [ "$way" = at-once ] && flag=--at-once
        "$program" "$hides" $flag > "$runtime/out.${#pids[@]}" 2>&1 &
        pids+=($!) ways+=("$way")
    done
    for i in "${!pids[@]}"; do
        wait "${pids[$i]}"; status=$?
        echo "round $round, ${ways[$i]}: exit $status; $(tail -n 1 "$runtime/out.$i")"
        [ "$status" -ne 0 ] && aborted[${ways[$i]}]=$((aborted[${ways[$i]}] + 1))
    done
done
echo "copies aborted of $((2 * rounds)) each way ($hides hides a copy): after the awaited frame ${aborted[settled]}, at once ${aborted[at-once]}"

#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through ctest: first the Debug build
# (game-state checks on), then the offscreen tests of a build without X11 and libcanberra,
# then the same tests and the random-input run built with AddressSanitizer and
# UndefinedBehaviorSanitizer.
#   SANITIZERS=0 ./test.sh          skips the sanitizer build (a quicker round while developing)
#   PLAIN=0 ./test.sh               skips the build without X11 and libcanberra
#   BRINDEL_MONKEY_SECONDS=900 ...  runs the random input longer (default 180 s)
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
ensure_packages "${GAME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

jobs=$(nproc)
# The tests run inside a session bus of their own, as a desktop session always has one: without
# it Qt's accessibility bridge goes looking for a bus at every start of the game.
# A ctest that finds no test has not passed.
run_tests() { dbus-run-session -- ctest --no-tests=error "$@"; }
# BUILD_TESTING is said every time: a build folder left by ./run.sh caches it off.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON >/dev/null
cmake --build build -j "$jobs"
run_tests --test-dir build --output-on-failure --timeout 900

# The same source with neither outside service: Qt's frame geometry places the window and
# Qt's beep is the bell. Only the offscreen tests: the end-to-end ones need the real thing.
if [ "${PLAIN:-1}" != 0 ]; then
    cmake -S . -B build-plain -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DBRINDEL_BENCH=OFF \
        -DBRINDEL_WINDOWS_TESTS=OFF -DBRINDEL_WITH_X11=OFF -DBRINDEL_WITH_CANBERRA=OFF >/dev/null
    cmake --build build-plain -j "$jobs"
    run_tests --test-dir build-plain --output-on-failure --timeout 900 --label-exclude 'e2e|install'
fi

if [ "${SANITIZERS:-1}" != 0 ]; then
    supp="$PWD/tests/sanitizers"
    # Full stacks at every allocation: Qt is built without frame pointers, and the suppressions
    # below match on frames that the fast unwinder would lose.
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:detect_stack_use_after_return=1:fast_unwind_on_malloc=0"
    export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DBRINDEL_SANITIZE=ON \
        -DBRINDEL_CHECK_INVARIANTS=ON -DBRINDEL_WINDOWS_TESTS=OFF >/dev/null
    cmake --build build-sanitize -j "$jobs"
    # The braille player's games, and the by-ear games with the sounds asked for and no server,
    # drive the same code as the game by ear, for minutes more: the Debug stage plays them.
    run_tests --test-dir build-sanitize --output-on-failure --timeout 1800 --label-exclude one-stage
    # What the random-input run did: its seed (to replay it) and its figures.
    grep -h "^monkey " build-sanitize/Testing/Temporary/LastTest.log || true
fi

# Sourced by run.sh and test.sh: installs from Debian's archive whatever of the given
# packages is missing. Quiet and quick when everything is there already.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Missing packages: ${missing[*]}; run as root or install sudo." >&2; return 1; }
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Every name below is the same on Debian 12 (bookworm) and Debian 13 (trixie).

# What building and playing the game needs: the status line is laid out for Liberation Sans,
# the failure's sound comes from the desktop's sound theme through libcanberra, Wayland
# desktops need Qt's Wayland platform, and the accessibility bus an X desktop publishes
# reaches Qt's bridge only through Qt's private headers.
GAME_PACKAGES=(cmake ninja-build g++ pkgconf qt6-base-dev qt6-base-private-dev qt6-wayland libxcb1-dev fonts-liberation2
    libcanberra-dev libcanberra-pulse sound-theme-freedesktop)
# What the tests need on top (gdb: the random-input run prints the game's stacks when it stalls;
# mutter and xwayland: the Wayland desktop the game is heard on with Orca; KWin, its window
# decoration and what the tests build their key sender for its Wayland session from: KDE
# Plasma's desktop, on X11 and Wayland).
TEST_PACKAGES=(libgtest-dev xvfb xauth libx11-dev libxtst-dev openbox desktop-file-utils appstream man-db
    pulseaudio pulseaudio-utils dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0 weston
    libxdamage-dev libbenchmark-dev dbus-daemon x11-apps
    g++-mingw-w64-x86-64-posix googletest wine64 orca x11-utils gdb
    mutter xwayland kwin-x11 kwin-wayland breeze plasma-wayland-protocols libwayland-dev)
# What making the Debian package needs on top of the game's.
PACKAGE_PACKAGES=(dpkg-dev file lintian)

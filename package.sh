#!/usr/bin/env bash
# Installs what is missing, builds the game in release mode and writes its Debian package
# to dist/, then checks it with lintian. Install it with: apt-get install ./dist/brindel_*.deb
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
ensure_packages "${GAME_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

# Debian's hardening flags, all of them; CMake reads no CPPFLAGS, so they ride on CXXFLAGS.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS

# Configured afresh each time, so the flags above are the ones the package is built with. Build
# type None, as Debian builds packages: the optimisation is dpkg-buildflags' (-O2), not CMake's.
rm -rf build-package
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games >/dev/null
cmake --build build-package
mkdir -p dist
(cd build-package && cpack -G DEB -D CPACK_OUTPUT_FILE_PREFIX="$PWD/../dist" >/dev/null)

deb=$(ls -t dist/brindel_*.deb | head -n1)
# Neither errors nor warnings.
lintian --fail-on error,warning "$deb"
echo "Wrote $deb"

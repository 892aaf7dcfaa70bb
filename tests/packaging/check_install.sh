#!/usr/bin/env bash
# Installs the build into a scratch prefix, as a player or a package would, and checks what
# lands there: exactly the expected files, and the desktop entry and the software-centre
# description accepted by the freedesktop and AppStream validators.
#   check_install.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1
id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

expected=$(sort <<LIST
bin/brindel
share/applications/$id.desktop
$(for r in 1 2 3 4; do for c in 1 2 3 4; do echo "share/brindel/sounds/casilla-$r-$c.wav"; done; done)
share/doc/brindel/changelog.gz
share/doc/brindel/copyright
share/icons/hicolor/16x16/apps/$id.png
share/icons/hicolor/24x24/apps/$id.png
share/icons/hicolor/32x32/apps/$id.png
share/icons/hicolor/48x48/apps/$id.png
share/icons/hicolor/64x64/apps/$id.png
share/icons/hicolor/128x128/apps/$id.png
share/icons/hicolor/256x256/apps/$id.png
share/man/es/man6/brindel.6.gz
share/man/man6/brindel.6.gz
share/metainfo/$id.metainfo.xml
LIST
)
installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
if [ "$installed" != "$expected" ]; then
    echo "installed files differ from the expected list (< expected, > installed):"
    diff <(echo "$expected") <(echo "$installed") || true
    exit 1
fi

entry="$prefix/share/applications/$id.desktop"
desktop-file-validate "$entry"
# The menu starts the program installed beside it, by its full path.
grep -qx "Exec=$prefix/bin/brindel" "$entry" || { echo "Exec is not $prefix/bin/brindel:"; grep '^Exec' "$entry"; exit 1; }
# Its one action starts it with the cells' sounds on.
grep -qx "Exec=$prefix/bin/brindel --sonido" "$entry" || { echo "no action starts it with --sonido:"; grep '^Exec' "$entry"; exit 1; }
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"

# Each manual page must read as one: man's own formatter reports nothing.
for page in man6/brindel.6.gz es/man6/brindel.6.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/$page" 2>&1 >/dev/null || true)
    [ -z "$warnings" ] || { echo "$page: man page warnings: $warnings"; exit 1; }
done
echo "installed files as expected; desktop entry, metainfo and manual page validate"

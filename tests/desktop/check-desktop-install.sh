#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix and asks the desktop's own tools what
# they make of it: the file type of 3D Studio files and of PGP files that share
# their .asc ending, the application that opens the type, the desktop entry.
# Usage: check-desktop-install.sh BUILD_DIR SOURCE_DIR. Exit 77: tools missing.
set -euo pipefail
build=$1
source=$2

for tool in xdg-mime gio update-mime-database update-desktop-database desktop-file-validate; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh build installs it)"
    exit 77
  fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
# Only the scratch prefix and the system, as a GNOME session sees them (xdg-mime
# then asks GLib, as GNOME Files, Nemo and Thunar do).
export XDG_CURRENT_DESKTOP=GNOME
export XDG_DATA_DIRS=$prefix/share:/usr/share
export XDG_DATA_HOME=$scratch/data-home
export XDG_CONFIG_HOME=$scratch/config-home

cmake --install "$build" --prefix "$prefix" >/dev/null
for installed in share/mime/packages/kvarnel.xml share/applications/kvarnel.desktop; do
  [ -f "$prefix/$installed" ] || { echo "FAIL: $installed is not installed"; exit 1; }
done
update-mime-database "$prefix/share/mime"
update-desktop-database "$prefix/share/applications"

failures=0
expect() {  # what, got, expected
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: got '$2', expected '$3'"
    failures=$((failures + 1))
  else
    echo "ok: $1: $2"
  fi
}

files=$scratch/files
mkdir -p "$files"
printf 'Named Object: "Box"\r\nTri-mesh, Vertices: 3     Faces: 1\r\nVertex list:\r\n' > "$files/BOX.ASC"
printf 'Tri-mesh, Vertices: 1     Faces: 0\nVertex list:\nVertex 0:  X: 1     Y: 2     Z: 3\n' > "$files/bare.asc"
printf -- '-----BEGIN PGP SIGNATURE-----\n\niQEzBAABCAAdFiEEtest\n=abcd\n-----END PGP SIGNATURE-----\n' > "$files/release.tar.gz.asc"
printf -- '-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nmQENBFtest\n=abcd\n-----END PGP PUBLIC KEY BLOCK-----\n' > "$files/key.asc"

while read -r name type; do
  expect "$name" "$(xdg-mime query filetype "$name")" "$type"
done <<TABLE
$source/samples/torusknot.asc model/x-3ds-ascii
$files/BOX.ASC model/x-3ds-ascii
$files/bare.asc model/x-3ds-ascii
$files/release.tar.gz.asc application/pgp-signature
$files/key.asc application/pgp-keys
TABLE

expect "default application" "$(xdg-mime query default model/x-3ds-ascii)" kvarnel.desktop
entry=$prefix/share/applications/kvarnel.desktop
if desktop-file-validate "$entry"; then
  expect "desktop entry" valid valid
else
  expect "desktop entry" invalid valid
fi
expect "desktop entry Exec" "$(sed -n 's/^Exec=//p' "$entry")" "kvarnel %f"
thumbnailer=$prefix/share/thumbnailers/kvarnel.thumbnailer
expect "thumbnailer Exec" "$(sed -n 's/^Exec=//p' "$thumbnailer")" "kvarnel-convert --thumbnail %s %i %o"
expect "thumbnailer MimeType" "$(sed -n 's/^MimeType=//p' "$thumbnailer")" "model/x-3ds-ascii;"
for page in kvarnel kvarnel-convert; do
  if [ -s "$prefix/share/man/man1/$page.1.gz" ]; then
    expect "manual page $page" installed installed
  else
    expect "manual page $page" missing installed
  fi
done

[ "$failures" -eq 0 ]

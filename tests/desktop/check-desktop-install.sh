#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix and asks the desktop's own tools what
# they make of it: the file type of 3D Studio files and of PGP files that share
# their .asc ending, the application that opens the type, the desktop entry, the
# AppStream entry, the icons, and the thumbnailer's command against the converter's.
# Usage: check-desktop-install.sh BUILD_DIR SOURCE_DIR APP_ID. Exit 77: tools missing.
set -euo pipefail
build=$1
source=$2
id=$3

for tool in xdg-mime gio update-mime-database update-desktop-database desktop-file-validate \
  appstreamcli cmp file cmake; do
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
for installed in share/mime/packages/kvarnel.xml share/applications/$id.desktop \
  share/metainfo/$id.metainfo.xml; do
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

# A cube in each mesh format Kvarnel reads; the binary ones written byte by byte.
meshes=$source/tests/import/files
cp "$meshes/cube.obj" "$meshes/cube.stl" "$meshes/cube.ply" "$meshes/cube.off" "$meshes/cube.dae" "$files/"
printf '{"asset": {"version": "2.0"}}' > "$files/empty.gltf"
printf 'glTF\002\000\000\000\014\000\000\000' > "$files/empty.glb"
printf 'MM\006\000\000\000' > "$files/empty.3ds"
{ printf 'ply\nformat binary_little_endian 1.0\nelement vertex 1\nproperty float x\n'
  printf 'property float y\nproperty float z\nend_header\n\000\000\000\000\000\000\000\000\000\000\000\000'
} > "$files/binary.ply"
while read -r name type; do
  expect "$name" "$(xdg-mime query filetype "$files/$name")" "$type"
  expect "application for $type" "$(xdg-mime query default "$type")" "$id.desktop"
done <<TABLE
cube.obj model/obj
cube.stl model/stl
cube.ply model/x-ply
binary.ply model/x-ply
cube.off model/x-geomview-off
cube.dae model/vnd.collada+xml
empty.gltf model/gltf+json
empty.glb model/gltf-binary
empty.3ds image/x-3ds
TABLE

expect "default application" "$(xdg-mime query default model/x-3ds-ascii)" "$id.desktop"
entry=$prefix/share/applications/$id.desktop
if desktop-file-validate "$entry"; then
  expect "desktop entry" valid valid
else
  expect "desktop entry" invalid valid
fi
expect "desktop entry Exec" "$(sed -n 's/^Exec=//p' "$entry")" "kvarnel %f"
thumbnailer=$prefix/share/thumbnailers/kvarnel.thumbnailer
expect "thumbnailer MimeType" "$(sed -n 's/^MimeType=//p' "$thumbnailer")" \
  "$(sed -n 's/^MimeType=//p' "$entry")"

# The thumbnailer's command as a file manager runs it (%s size, %i input, %o output),
# on a scene of two meshes, against the converter asked for the whole scene, centred.
printf '%s\r\n' 'Named object: "Near"' 'Tri-mesh, Vertices: 3     Faces: 1' 'Vertex list:' \
  'Vertex 0:  X: 0     Y: 0     Z: 0' 'Vertex 1:  X: 2     Y: 0     Z: 0' \
  'Vertex 2:  X: 0     Y: 2     Z: 0' 'Face list:' 'Face 0:    A:0 B:1 C:2' '' \
  'Named object: "Far"' 'Tri-mesh, Vertices: 3     Faces: 1' 'Vertex list:' \
  'Vertex 0:  X: 40     Y: 30     Z: 5' 'Vertex 1:  X: 44     Y: 30     Z: 5' \
  'Vertex 2:  X: 40     Y: 36     Z: 9' 'Face list:' 'Face 0:    A:0 B:1 C:2' > "$files/SCENE.ASC"
command=$(sed -n 's/^Exec=//p' "$thumbnailer")
read -r -a words <<<"$command"
for i in "${!words[@]}"; do
  case ${words[$i]} in
    %s) words[$i]=128 ;;
    %i) words[$i]=$files/SCENE.ASC ;;
    %o) words[$i]=$scratch/by-thumbnailer.png ;;
  esac
done
convert=$prefix/bin/kvarnel-convert
if [ "${words[0]}" = kvarnel-convert ] && "$convert" "${words[@]:1}"; then
  "$convert" --thumbnail 128 --all-objects --center "$files/SCENE.ASC" "$scratch/whole.png"
  "$convert" --thumbnail 128 "$files/SCENE.ASC" "$scratch/first-mesh.png"
  if cmp -s "$scratch/by-thumbnailer.png" "$scratch/whole.png"; then
    expect "thumbnailer's picture" "the whole scene, centred" "the whole scene, centred"
  else
    expect "thumbnailer's picture" "another picture" "the whole scene, centred"
  fi
  # Else the scene would not tell the two apart.
  if cmp -s "$scratch/whole.png" "$scratch/first-mesh.png"; then
    expect "first mesh's picture" "the same as the whole scene's" "another picture"
  fi
else
  expect "thumbnailer's command" "failed: $command" "writes a picture"
fi

# And a mesh of another program, through the importer as installed: a .glb of one triangle.
le32() { printf "\\$(printf %03o $(($1 & 255)))\\$(printf %03o $(($1 >> 8 & 255)))\\$(printf %03o $(($1 >> 16 & 255)))\\$(printf %03o $(($1 >> 24 & 255)))"; }
json='{"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"buffers":[{"byteLength":36}],"bufferViews":[{"buffer":0,"byteLength":36}],"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]}]}'
while [ $((${#json} % 4)) -ne 0 ]; do json="$json "; done
{ printf glTF; le32 2; le32 $((12 + 8 + ${#json} + 8 + 36))
  le32 ${#json}; printf JSON; printf '%s' "$json"; le32 36; printf 'BIN\000'
  printf '\000\000\000\000\000\000\000\000\000\000\000\000'
  printf '\000\000\200\077\000\000\000\000\000\000\000\000'
  printf '\000\000\000\000\000\000\200\077\000\000\000\000'
} > "$files/triangle.glb"
expect "triangle.glb" "$(xdg-mime query filetype "$files/triangle.glb")" model/gltf-binary
for i in "${!words[@]}"; do
  [ "${words[$i]}" = "$files/SCENE.ASC" ] && words[$i]=$files/triangle.glb
  [ "${words[$i]}" = "$scratch/by-thumbnailer.png" ] && words[$i]=$scratch/glb.png
done
"$convert" "${words[@]:1}" || true
expect "thumbnail of a .glb" "$(file -b "$scratch/glb.png" 2>&1 | cut -d, -f1)" "PNG image data"

# What a software centre reads.
metainfo=$prefix/share/metainfo/$id.metainfo.xml
if appstreamcli validate --no-net "$metainfo"; then
  expect "AppStream entry" valid valid
else
  expect "AppStream entry" invalid valid
fi
expect "AppStream id" "$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")" "$id"
expect "AppStream licence" \
  "$(sed -n 's:.*<project_license>\(.*\)</project_license>.*:\1:p' "$metainfo")" MIT
expect "AppStream launchable" \
  "$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")" "$id.desktop"
# With a screenshot, as a build told where it is published writes the entry.
cmake -DTEMPLATE="$source/desktop/kvarnel.metainfo.xml.in" -DOUTPUT="$scratch/shot.metainfo.xml" \
  -DAPP_ID="$id" -DVERSION=0.4b -DSCREENSHOT_URL='https://kvarnel.invalid/screenshot.png?a=1&b=2' \
  -P "$source/desktop/Metainfo.cmake"
if grep -q '<image type="source"' "$scratch/shot.metainfo.xml" &&
  appstreamcli validate --no-net "$scratch/shot.metainfo.xml"; then
  expect "AppStream entry with a screenshot" valid valid
else
  expect "AppStream entry with a screenshot" invalid valid
fi

icon=$(sed -n 's/^Icon=//p' "$entry")
for size in 16 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x$size/apps/$icon.png
  expect "icon at $size pixels" "$(file -b "$png" 2>&1 | cut -d, -f1-2)" "PNG image data, $size x $size"
done
[ -s "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || expect "scalable icon" missing installed
for page in kvarnel kvarnel-convert; do
  if [ -s "$prefix/share/man/man1/$page.1.gz" ]; then
    expect "manual page $page" installed installed
  else
    expect "manual page $page" missing installed
  fi
done

[ "$failures" -eq 0 ]

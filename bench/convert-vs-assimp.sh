#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Converting a large mesh with kvarnel-convert, whole process, against what a user would
# otherwise run to convert it, `assimp export IN OUT.stl -fstlb` (reading and writing, no
# fitting), the two in turn on the same file: a 62,000-vertex OBJ, a 50,000-vertex OBJ and a
# 36,000-vertex binary PLY, torus knots made by make-torusknot-mesh.py. Prints one line a
# mesh: its name, the median of kvarnel-convert's times over assimp's pair by pair, and
# both medians in milliseconds.
# Usage: bench/convert-vs-assimp.sh BUILD_DIR [PAIRS]   (default 11 pairs, the first left out)
set -euo pipefail
build=${1:?usage: convert-vs-assimp.sh BUILD_DIR [PAIRS]}
pairs=${2:-11}
here=$(cd "$(dirname "$0")" && pwd)
convert=$build/tools/kvarnel-convert
command -v assimp >/dev/null || { echo "convert-vs-assimp.sh: assimp is not installed (assimp-utils)" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

python3 "$here/make-torusknot-mesh.py" "$scratch/knot62k.obj" 620 100 3 7
python3 "$here/make-torusknot-mesh.py" "$scratch/knot50k.obj" 500 100 2 3
python3 "$here/make-torusknot-mesh.py" "$scratch/knot36k.ply" 360 100 3 5

# now_us: the monotonic clock in microseconds.
now_us() { echo $(($(date +%s%N) / 1000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for mesh in knot62k.obj knot50k.obj knot36k.ply; do
  in=$scratch/$mesh
  ratios=() ours=() theirs=()
  for ((i = 0; i < pairs; i++)); do
    t0=$(now_us)
    "$convert" "$in" "$scratch/out.tumblor"
    t1=$(now_us)
    assimp export "$in" "$scratch/out.stl" -fstlb >/dev/null
    t2=$(now_us)
    [ "$i" -eq 0 ] && continue  # the first pair warms the caches
    ours+=($((t1 - t0)))
    theirs+=($((t2 - t1)))
    ratios+=("$(awk -v a=$((t1 - t0)) -v b=$((t2 - t1)) 'BEGIN { print a / b }')")
  done
  printf '%s %s %s %s\n' "$mesh" \
    "$(printf '%s\n' "${ratios[@]}" | median)" \
    "$(printf '%s\n' "${ours[@]}" | median | awk '{ print $1 / 1000 }')" \
    "$(printf '%s\n' "${theirs[@]}" | median | awk '{ print $1 / 1000 }')"
done

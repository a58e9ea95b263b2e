#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every libFuzzer target in BUILD_DIR for SECONDS each, on a working copy of the seed
# corpus, then as long again on inputs of up to 1.2 MB with a 1 s limit per input, so that
# a search that is quadratic in the file shows as a timeout. (libFuzzer looks at the clock
# every limit/2 + 1 seconds: with a limit of 2 an input of 3 s can pass unnoticed, while
# the reader checks a megabyte in about 10 ms under the sanitizers.) Crash and timeout
# inputs land in BUILD_DIR/fuzz-artifacts/; copy them into fuzz/regressions/.
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS [extra libFuzzer flags]
set -euo pipefail
build=${1:?usage: fuzz.sh BUILD_DIR SECONDS}
seconds=${2:?usage: fuzz.sh BUILD_DIR SECONDS}
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$build/fuzz-corpus/$name"
  large="$build/fuzz-corpus/$name-large"
  artifacts="$build/fuzz-artifacts/$name/"
  mkdir -p "$corpus" "$large" "$artifacts"
  cp -n "$root"/fuzz/corpus/* "$corpus"/ 2>/dev/null || true
  cp -n "$root"/fuzz/regressions/* "$corpus"/ 2>/dev/null || true
  echo "== $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -dict="$root/fuzz/reader.dict" -max_len=8192 \
    -artifact_prefix="$artifacts" -print_final_stats=1 "$@" "$corpus" || status=$?
  # Large seeds: each seed followed by a megabyte of tabs, of line breaks, or of text
  # without a blank, where every delimiter search would run to the end.
  for seed in "$root"/fuzz/corpus/*; do
    base=$(basename "$seed")
    for fill in tabs breaks letters; do
      out="$large/$base-$fill"
      [ -e "$out" ] && continue
      case $fill in
        tabs) tr '\0' '\t' ;;
        breaks) tr '\0' '\n' ;;
        letters) tr '\0' 'x' ;;
      esac < <(head -c 1048576 /dev/zero) | cat "$seed" - > "$out"
    done
  done
  # And the largest model with tabs for blanks, which has thousands of such searches.
  if [ ! -e "$large/largest-tabs" ]; then
    { printf 'Tri-mesh, Vertices: 3000     Faces: 0\nVertex list:\nVertex 0:'
      awk 'BEGIN { for (i = 0; i < 3000; i++) printf "\tX:\t%d.5\tY:\t-%d\tZ:\t0.%d\nVertex\t%d:", i, i % 7, i, i + 1 }'
      head -c 1048576 /dev/zero | tr '\0' 'x'
    } > "$large/largest-tabs"
  fi
  echo "== $name on large inputs for ${seconds}s"
  "$target" -max_total_time="$seconds" -dict="$root/fuzz/reader.dict" -max_len=1200000 \
    -timeout=1 -len_control=0 -artifact_prefix="$artifacts" -print_final_stats=1 "$@" \
    "$large" || status=$?
done
exit $status

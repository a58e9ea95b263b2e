#!/usr/bin/env bash
# Runs every libFuzzer target in BUILD_DIR for SECONDS each, on a working copy of the seed
# corpus. Crash inputs land in BUILD_DIR/fuzz-artifacts/; copy them into fuzz/regressions/.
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
  artifacts="$build/fuzz-artifacts/$name/"
  mkdir -p "$corpus" "$artifacts"
  cp -n "$root"/fuzz/corpus/* "$corpus"/ 2>/dev/null || true
  cp -n "$root"/fuzz/regressions/* "$corpus"/ 2>/dev/null || true
  echo "== $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -dict="$root/fuzz/reader.dict" -max_len=8192 \
    -artifact_prefix="$artifacts" -print_final_stats=1 "$@" "$corpus" || status=$?
done
exit $status

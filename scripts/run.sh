#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts Kvarnel; without a display, converts the bundled sample instead.
set -euo pipefail
build=${1:-build}
sample=samples/torusknot.asc
if [ -x "$build/shell/kvarnel" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$build/shell/kvarnel"
fi
out="$build/torusknot.tumblor"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: converting the bundled sample instead."
fi
"$build/tools/kvarnel-convert" "$sample" "$out"
echo "Point list written to $out ($(wc -l < "$out") lines)."

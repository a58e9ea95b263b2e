#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the real program under an X server of its own, in a D-Bus session of its own
# with the accessibility bus, and checks what a screen reader sees of the window
# (accessibility-tree.py). Usage: check-accessibility.sh KVARNEL. Exit 77: tools missing.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)

skip() {
  echo "SKIP: $1 (scripts/install-deps.sh build installs at-spi2-core, python3-pyatspi, dbus-daemon and xvfb)"
  exit 77
}
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || skip "at-spi is not installed: no $launcher"
for tool in Xvfb dbus-run-session gdbus; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
# pyatspi comes with Debian's own Python, which another python3 on the PATH may not see.
python=
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import pyatspi' 2>/dev/null; then
    python=$candidate
    break
  fi
done
[ -n "$python" ] || skip "pyatspi is not installed"

# Everything below runs inside a session bus of its own, which goes with the test.
if [ -z "${KVARNEL_A11Y_SESSION:-}" ]; then
  export KVARNEL_A11Y_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi

scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb writes the display it found free (or KVARNEL_TEST_DISPLAY, a number, when set)
# once it takes clients; a fifo hands it over without polling, and gives end of file
# should Xvfb end first.
mkfifo "$scratch/display"
Xvfb ${KVARNEL_TEST_DISPLAY:+":$KVARNEL_TEST_DISPLAY"} -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
if ! read -r -t 30 display <"$scratch/display"; then
  cat "$scratch/xvfb.log"
  echo "FAIL: Xvfb gave no display within 30 s"
  exit 1
fi
export DISPLAY=:$display

# The accessibility bus; its registry starts when the program first registers.
"$launcher" --launch-immediately >"$scratch/bus.log" 2>&1 &
pids+=($!)
gdbus wait --session --timeout 30 org.a11y.Bus || { cat "$scratch/bus.log"; echo "FAIL: no accessibility bus"; exit 1; }

# Qt's bridge on, as when a screen reader runs.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$program" >"$scratch/kvarnel.log" 2>&1 &
pids+=($!)
if ! "$python" "$here/accessibility-tree.py" "${pids[-1]}"; then
  echo "--- the program's output:"
  cat "$scratch/kvarnel.log"
  exit 1
fi

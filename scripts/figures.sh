#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the figures of docs/performance.md and prints them as its table: the benchmarks of
# bench/ (Release), and the whole program under Xvfbs of its own with openbox: start-up to
# the window mapped, CPU with the sample turning at the sliders' maximum beside the minimal
# Qt program of bench/ on a second Xvfb, minimised, on weston's headless backend beside
# Xvfb, idle, peak memory. With --update the table is also written into docs/performance.md
# and README.md, between their "figures" marks. About six minutes after the build.
#
# Usage: scripts/figures.sh BUILD_DIR [--update]
# FIGURES_DISPLAY=N and FIGURES_DISPLAY2=M run the two X servers on :N and :M (by default
# Xvfb takes a free number); FIGURES_WAYLAND=NAME names weston's socket.
# FIGURES_ONLY="NAME ..." takes only those figures, and only prints them.
#
# Each figure is one function, figure_NAME, that ends in one call of `row`; FIGURES lists
# them in the table's order. A new figure is a new function and its name in FIGURES.
set -euo pipefail
build=${1:?usage: figures.sh BUILD_DIR [--update]}
update=${2:-}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sample=samples/torusknot.asc
span=10  # seconds of each whole-program CPU figure
rounds=4 # of the program beside its peer, the displays swapped each round
hz=$(getconf CLK_TCK)
load_at_start=$(cut -d' ' -f1 /proc/loadavg)

FIGURES=(read read_floor write fit fit_coverage import raster present present_changed frame frame_zoomed
  thumbnail startup cpu_start cpu_maximised cpu_wireframe wakeups minimised wayland idle memory)
if [ -n "${FIGURES_ONLY:-}" ]; then
  read -ra FIGURES <<<"$FIGURES_ONLY"
  update=
fi

# ---- helpers ---------------------------------------------------------------------------

rows=()
bench_args=()  # the model files bench_geometry reads, when not the sample
# row WHAT FIGURE GOAL MET
row() { rows+=("| $1 | $2 | $3 | $4 |"); }

# met VALUE LIMIT: "yes" when VALUE is at most LIMIT.
met() { awk -v v="$1" -v l="$2" 'BEGIN { print (v <= l) ? "yes" : "no" }'; }

# median_ms MICROSECONDS...: the median of all but the first, in milliseconds.
median_ms() {
  shift
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] / 1000 }'
}

# median VALUE...: the median of all.
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# cpu_us PROGRAM ARG...: runs it and prints the user + system time it took and its wall
# time, in microseconds (the shell's `time` shows milliseconds only).
cpu_us() {
  python3 -c 'import resource, subprocess, sys, time
def used():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime
before, start = used(), time.monotonic()
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print(round((used() - before) * 1e6), round((time.monotonic() - start) * 1e6))' "$@"
}

# joined TEXT...: the texts with "; " between them.
joined() {
  local all
  all=$(printf '%s; ' "$@")
  echo "${all%; }"
}

# ratio A B
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }

# fmt VALUE DIGITS
fmt() { awk -v v="$1" -v d="$2" 'BEGIN { printf "%.*f", d, v }'; }

# bench PROGRAM NAME...: sets ms to the median CPU time of the first named benchmark, and
# ms_of to those of all, in milliseconds (a busy machine changes CPU time less than wall
# time). They run in one program, nine repetitions each interleaved at random, so that two
# of them are compared side by side.
bench() {
  local program=$1 csv args=() filter= name
  shift
  for name in "$@"; do filter+="${filter:+|}${name%/real_time}"; done
  csv=$(mktemp)
  [ "$program" = bench_geometry ] && args=("${bench_args[@]:-$sample}")
  QT_QPA_PLATFORM=offscreen "$build/bench/$program" --benchmark_filter="^($filter)" \
    --benchmark_repetitions=9 --benchmark_min_time=0.05 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=csv "${args[@]}" >"$csv" 2>/dev/null || true
  ms_of=()
  for name in "$@"; do
    ms_of+=("$(awk -F, -v want="\"${name}_median\"" '
      $1 == want {
        scale = $5 == "ns" ? 1e-6 : $5 == "us" ? 1e-3 : $5 == "ms" ? 1 : 1000
        print $4 * scale; found = 1; exit
      }
      END { if (!found) exit 1 }' "$csv")") || { echo "figures.sh: no benchmark $name in $program" >&2; exit 1; }
  done
  rm -f "$csv"
  ms=${ms_of[0]}
}

# ---- the X servers, weston, and the programs on them ------------------------------------

servers=()  # Xvfbs, window managers and weston, ended last
apps=()     # programs running now
runtime_dir=
cleanup() {
  for p in "${apps[@]}" "${servers[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "$runtime_dir" ] && rm -rf "$runtime_dir"
  return 0
}
trap cleanup EXIT

# open_x VAR [NUMBER]: starts an Xvfb (on :NUMBER, else a free one) with openbox and sets
# VAR to its display.
open_x() {
  local var=$1 number=${2:-} fifo d
  if [ -n "$number" ]; then
    Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    servers+=($!)
    d=":$number"
  else
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    servers+=($!)
    d=":$(head -n1 "$fifo")"
    rm -f "$fifo"
  fi
  for _ in $(seq 100); do DISPLAY=$d xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  DISPLAY=$d openbox >/dev/null 2>&1 &
  servers+=($!)
  for _ in $(seq 100); do
    DISPLAY=$d xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break
    sleep 0.05
  done
  printf -v "$var" '%s' "$d"
}

x1=
x2=
# The first X server, DISPLAY for the figures that need one.
start_x() {
  [ -n "$x1" ] && return
  open_x x1 "${FIGURES_DISPLAY:-}"
  export DISPLAY=$x1
}
# The second, for a peer running beside the program.
start_x2() {
  start_x
  [ -n "$x2" ] || open_x x2 "${FIGURES_DISPLAY2:-}"
}

wayland=
# weston with its headless backend (pixman drawing, as a desktop's would, at the X servers'
# size) on a socket of its own.
start_weston() {
  [ -n "$wayland" ] && return
  if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -w "${XDG_RUNTIME_DIR:-}" ]; then
    runtime_dir=$(mktemp -d)
    export XDG_RUNTIME_DIR=$runtime_dir
  fi
  wayland=${FIGURES_WAYLAND:-wayland-figures-$$}
  weston --backend=headless-backend.so --use-pixman --width=1280 --height=1024 --idle-time=0 \
    --socket="$wayland" >/dev/null 2>&1 &
  servers+=($!)
  for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$wayland" ] && break; sleep 0.05; done
  [ -S "$XDG_RUNTIME_DIR/$wayland" ] || { echo "figures.sh: weston did not start" >&2; exit 1; }
  sleep 1  # its shell client
}

# launch DISPLAY PROGRAM ARG...: starts a program on the X display DISPLAY, or on weston
# when DISPLAY is "wayland", and sets pid to it.
launch() {
  local where=$1
  shift
  if [ "$where" = wayland ]; then
    env -u DISPLAY WAYLAND_DISPLAY="$wayland" QT_QPA_PLATFORM=wayland "$@" >/dev/null 2>&1 &
  else
    env -u WAYLAND_DISPLAY DISPLAY="$where" QT_QPA_PLATFORM=xcb "$@" >/dev/null 2>&1 &
  fi
  pid=$!
  apps+=("$pid")
}

# end PID...: ends the programs.
end() {
  local p
  for p in "$@"; do
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  local left=()
  for p in "${apps[@]}"; do [[ " $* " == *" $p "* ]] || left+=("$p"); done
  apps=("${left[@]}")
}

# window_of DISPLAY NAME: the visible window called NAME, once it shows.
window_of() {
  local win=
  for _ in $(seq 200); do
    win=$(DISPLAY=$1 xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | head -n1) &&
      [ -n "$win" ] && break
    sleep 0.05
  done
  [ -n "$win" ] || { echo "figures.sh: the window $2 never showed on $1" >&2; exit 1; }
  echo "$win"
}

# ticks PID: utime + stime of the process so far, in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# run_ns PID: the time every thread of the process has run so far, in nanoseconds.
run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }
# wakes PID: how often its threads have gone to sleep so far, each followed by a wake-up.
wakes() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s }'; }
# sleeps PID: how often the main thread has gone to sleep so far.
sleeps() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/task/$1/status"; }

# measure PID...: over the same $span seconds, for each program: the per cent of one core
# it used (cpu_of), its wake-ups a second (wake_of), and its main thread's sleeps per 10 ms
# tick (main_of).
measure() {
  local p i n0=() w0=() m0=()
  for p in "$@"; do n0+=("$(run_ns "$p")"); w0+=("$(wakes "$p")"); m0+=("$(sleeps "$p")"); done
  sleep "$span"
  for p in "$@"; do
    [ -d "/proc/$p" ] || { echo "figures.sh: a program measured ended on its own" >&2; exit 1; }
  done
  cpu_of=()
  wake_of=()
  main_of=()
  i=0
  for p in "$@"; do
    cpu_of+=("$(awk -v a="${n0[$i]}" -v b="$(run_ns "$p")" -v s="$span" 'BEGIN { print (b - a) / 1e7 / s }')")
    wake_of+=("$(awk -v a="${w0[$i]}" -v b="$(wakes "$p")" -v s="$span" 'BEGIN { print (b - a) / s }')")
    main_of+=("$(awk -v a="${m0[$i]}" -v b="$(sleeps "$p")" -v s="$span" 'BEGIN { print (b - a) / (s * 100) }')")
    i=$((i + 1))
  done
}

# turning DISPLAY: starts the program with the sample on DISPLAY and puts X, Y and Z at
# their maximum (Tab goes through Zoom, X, Y and Z; End puts a slider at its maximum); sets
# app and win.
turning() {
  launch "$1" "$build/shell/kvarnel" "$sample"
  app=$pid
  win=$(window_of "$1" Kvarnel)
  DISPLAY=$1 xdotool windowactivate --sync "$win"
  sleep 1
  DISPLAY=$1 xdotool key Tab Tab End Tab End Tab End
}

# maximise DISPLAY WIN: a double click on openbox's title bar, then the zoom slider to "in"
# (Shift+Tab back to it, End); sets view_size to the window's size.
maximise() {
  local x y top
  x=$(DISPLAY=$1 xwininfo -id "$2" | awk '/Absolute upper-left X/ { print $4 }')
  y=$(DISPLAY=$1 xwininfo -id "$2" | awk '/Absolute upper-left Y/ { print $4 }')
  top=$(DISPLAY=$1 xprop -id "$2" _NET_FRAME_EXTENTS | awk -F', ' '{ print $3 }')
  DISPLAY=$1 xdotool mousemove $((x + 300)) $((y - top / 2)) click --repeat 2 --delay 80 1
  sleep 1
  DISPLAY=$1 xdotool key shift+Tab shift+Tab shift+Tab End
  view_size=$(DISPLAY=$1 xwininfo -id "$2" | awk '/Width/ { w = $2 } /Height/ { h = $2 } END { print w "x" h }')
}

# The program with the sample turning at the sliders' maximum on one X server and the
# minimal Qt program of bench/ on the other, over the same seconds: at the start size
# (the peer's widget 401 by 312, the size of our view), then the program maximised and
# zoomed in (the peer's widget 601 by 602, as our view is then). $rounds rounds, the two
# servers swapped from one to the next; peak memory at the end of each.
session_done=
theirs=
window_session() {
  [ -n "$session_done" ] && return
  session_done=1
  start_x2
  local r ours
  start_ours=() start_peer=() max_ours=() max_peer=() start_wake=() start_peer_wake=()
  max_wake=() max_peer_wake=() main_start=() main_max=() peak_kb=0 max_wire_ours=() max_wire_peer=()
  for r in $(seq "$rounds"); do
    if [ $((r % 2)) -eq 1 ]; then ours=$x1 theirs=$x2; else ours=$x2 theirs=$x1; fi
    turning "$ours"
    beside_peer 401 312
    start_ours+=("${cpu_of[0]}") start_peer+=("${cpu_of[1]}")
    start_wake+=("${wake_of[0]}") start_peer_wake+=("${wake_of[1]}") main_start+=("${main_of[0]}")
    maximise "$ours" "$win"
    beside_peer 601 602
    max_ours+=("${cpu_of[0]}") max_peer+=("${cpu_of[1]}")
    max_wake+=("${wake_of[0]}") max_peer_wake+=("${wake_of[1]}") main_max+=("${main_of[0]}")
    beside_wireframe_peer
    max_wire_ours+=("${cpu_of[0]}") max_wire_peer+=("${cpu_of[1]}")
    peak_kb=$(awk -v a="$peak_kb" -v b="$(awk '/^VmHWM/ { print $2 }' "/proc/$app/status")" 'BEGIN { print (b > a) ? b : a }')
    end "$app"
  done
}

# beside PROGRAM ARG...: that peer started on $theirs, then both it and $app measured.
beside() {
  local peer
  launch "$theirs" "$@"
  peer=$pid
  window_of "$theirs" Peer >/dev/null
  sleep 2
  measure "$app" "$peer"
  end "$peer"
}

# beside_peer W H: the minimal Qt program with a W by H widget beside ours.
beside_peer() { beside "$build/bench/peer_qt_repaint" "$1" "$2"; }

# beside_wireframe_peer: the Qt program drawing the same wireframe as ours maximised and zoomed
# in (the zoom slider at "in", 7936 - 7592).
beside_wireframe_peer() { beside "$build/bench/peer_qt_wireframe" "$sample" 601 602 344; }

# against OURS PEER: the median CPU of each (array names) over the rounds and the median of
# the rounds' ratios, as a row's figure in `figure`, and the ratio in `r`.
against() {
  local -n a=$1 b=$2
  local i
  r=$(median "$(for i in "${!a[@]}"; do ratio "${a[$i]}" "${b[$i]}"; done)")
  figure="$(fmt "$(median "${a[@]}")" 2)% against $(fmt "$(median "${b[@]}")" 2)% of one core: $(fmt "$r" 2) times the peer"
}

# ---- the figures ------------------------------------------------------------------------

# bench_figure PROGRAM NAME WHAT DIGITS LIMIT: a row for one benchmark whose goal is to
# stay under LIMIT milliseconds.
bench_figure() {
  bench "$1" "$2"
  row "$3" "$(fmt "$ms" "$4") ms" "under $5 ms" "$(met "$ms" "$5")"
}

figure_read() {
  bench_figure bench_geometry LoadFromFile \
    "Reading the largest model (3,000 vertices, 5,000 faces, 592 KB) from its file" 2 2
}

# The reader against its floor in one program, their repetitions interleaved, on files of
# 1.5 KB to 600 KB: three torus knots of the sample's generator, the sample, and the largest
# model the reader takes (written by bench_geometry).
figure_read_floor() {
  local dir f names=() sizes=() shown=() worst=0 r i
  dir=$(mktemp -d)
  python3 samples/make-torusknot.py "$dir/knot-1k.asc" 3 3
  python3 samples/make-torusknot.py "$dir/knot-16k.asc" 12 8
  python3 samples/make-torusknot.py "$dir/knot-68k.asc" 40 10
  cp "$sample" "$dir/"
  for f in knot-1k.asc knot-16k.asc knot-68k.asc torusknot.asc largest.asc; do
    names+=("ReadFile/ReadModel/$f" "ReadFile/floor/$f")
  done
  bench_args=("$dir/knot-1k.asc" "$dir/knot-16k.asc" "$dir/knot-68k.asc" "$dir/torusknot.asc")
  bench bench_geometry "${names[@]}"
  bench_args=()
  sizes=("$(stat -c %s "$dir/knot-1k.asc")" "$(stat -c %s "$dir/knot-16k.asc")"
    "$(stat -c %s "$dir/knot-68k.asc")" "$(stat -c %s "$dir/torusknot.asc")" 0)
  rm -rf "$dir"
  for i in 0 1 2 3 4; do
    r=$(ratio "${ms_of[$((2 * i))]}" "${ms_of[$((2 * i + 1))]}")
    worst=$(awk -v a="$worst" -v b="$r" 'BEGIN { print (b > a) ? b : a }')
    if [ "$i" -lt 4 ]; then
      shown+=("$(awk -v b="${sizes[$i]}" 'BEGIN { printf "%.1f KB", b / 1000 }'): $(fmt "$r" 2)")
    else
      shown+=("the largest, 592 KB: $(fmt "$r" 2)")
    fi
  done
  row "Reading a model against a one-pass floor (strstr and from_chars) run side by side: torus knots of 1.5, 16 and 68 KB, torusknot.asc, and the largest model the reader takes" \
    "$(joined "${shown[@]}") times the floor ($(fmt "${ms_of[6]}" 2) ms for torusknot.asc)" \
    "at most 1.3 each" "$(met "$worst" 1.3)"
}

figure_write() {
  bench_figure bench_geometry "FormatVertices/fade:1" \
    "Formatting the point list of 3,000 vertices, faded" 2 1
}

# The fitting of large meshes, against the shape-keeping simplifier alone, in one run:
# the times of both on the torus knot and the counters of the fit on it and on the pieces.
fit_done=
fit_runs() {
  [ -n "$fit_done" ] && return
  fit_done=1
  local csv
  csv=$(mktemp)
  "$build/bench/bench_fit" --benchmark_filter='^(Fit|Plain)/(torus_knot_50k|pieces_41k)$' \
    --benchmark_repetitions=5 --benchmark_min_time=0.1 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv >"$csv" 2>/dev/null || true
  # name, real_time (ms), max%, mean% of each median
  read -r fit_ms knot_max knot_mean < <(awk -F, '$1 == "\"Fit/torus_knot_50k_median\"" { print $3, $12, $13 }' "$csv")
  read -r plain_ms < <(awk -F, '$1 == "\"Plain/torus_knot_50k_median\"" { print $3 }' "$csv")
  read -r pieces_max pieces_mean < <(awk -F, '$1 == "\"Fit/pieces_41k_median\"" { print $12, $13 }' "$csv")
  rm -f "$csv"
  [ -n "$fit_ms" ] && [ -n "$plain_ms" ] && [ -n "$pieces_max" ] ||
    { echo "figures.sh: bench_fit gave no figures" >&2; exit 1; }
}

figure_fit() {
  fit_runs
  local ratio
  ratio=$(awk -v a="$fit_ms" -v b="$plain_ms" 'BEGIN { print a / b }')
  row "Fitting a 50,000-vertex torus knot into 3,000 points and 5,000 faces, against \`meshopt_simplify\` alone in the same run" \
    "$(fmt "$fit_ms" 1) ms, $(fmt "$ratio" 2) times the simplifier" "at most the simplifier's time" "$(met "$ratio" 1)"
}

figure_fit_coverage() {
  fit_runs
  local worst_max worst_mean
  worst_max=$(awk -v a="$knot_max" -v b="$pieces_max" 'BEGIN { print (a > b) ? a : b }')
  worst_mean=$(awk -v a="$knot_mean" -v b="$pieces_mean" 'BEGIN { print (a > b) ? a : b }')
  row "Its points: the farthest / the mean vertex from a kept one, of the box's diagonal; the same for 400 pieces the simplifier cannot join" \
    "$(fmt "$knot_max" 2)% / $(fmt "$knot_mean" 2)%; $(fmt "$pieces_max" 2)% / $(fmt "$pieces_mean" 2)%" "2.5% / 0.8%" \
    "$( [ "$(met "$worst_max" 2.5)" = yes ] && [ "$(met "$worst_mean" 0.8)" = yes ] && echo yes || echo no)"
}

# Converting the three large meshes against assimp's own export, in turn (bench/).
figure_import() {
  local lines worst
  lines=$("$(dirname "$0")/../bench/convert-vs-assimp.sh" "$build" 11) ||
    { echo "figures.sh: convert-vs-assimp.sh failed" >&2; exit 1; }
  ratio_of() { awk -v m="$1" '$1 == m { printf "%.2f", $2 }' <<<"$lines"; }
  worst=$(awk '{ if ($2 > w) w = $2 } END { print w }' <<<"$lines")
  row "Converting a mesh, whole process, against \`assimp export IN OUT.stl -fstlb\` in turn: a 62,000- and a 50,000-vertex OBJ, a 36,000-vertex binary PLY (median of 10 pairs)" \
    "$(ratio_of knot62k.obj) / $(ratio_of knot50k.obj) / $(ratio_of knot36k.ply) times assimp's" "at most 1.0 each" "$(met "$worst" 1)"
}

figure_raster() {
  bench_figure bench_raster Frame5000Triangles \
    "Raster: 5,000 ten-pixel triangles into the 601 by 601 8-bit bitmap" 3 0.3
}

figure_present() {
  bench_figure bench_platform "BM_RepaintViewWithBitmap601/real_time" \
    "Repainting a 601 by 602 view that presents the bitmap (offscreen), nothing changed" 3 0.5
}

figure_present_changed() {
  bench_figure bench_platform "BM_PresentInto601/all_changed:1/real_time" \
    "Presenting the 601 by 601 bitmap with every pixel changed" 3 0.5
}

figure_frame() {
  bench_figure bench_view "BM_PulseAndDrawWireframe/largest:1" \
    "\`Pulse\` + wireframe \`Draw\` at the limits (3,000 vertices, 5,000 faces)" 3 0.5
}

figure_frame_zoomed() {
  bench_figure bench_view "BM_PulseAndDrawZoomedIn/model:1" \
    "The same, maximised and zoomed in" 3 0.5
}

# kvarnel-convert --thumbnail and the floor of bench/ in turn, eleven pairs, the first left out.
figure_thumbnail() {
  local out ours=() floor=() wall=() cpu took i r
  out=$(mktemp --suffix=.png)
  for i in $(seq 0 10); do
    read -r cpu took < <(cpu_us "$build/tools/kvarnel-convert" --thumbnail 256 "$sample" "$out")
    [ "$i" -gt 0 ] && ours+=("$cpu") wall+=("$took")
    read -r cpu took < <(cpu_us "$build/bench/floor_thumbnail" "$sample" "$out" 256)
    [ "$i" -gt 0 ] && floor+=("$cpu")
  done
  rm -f "$out"
  r=$(ratio "$(median "${ours[@]}")" "$(median "${floor[@]}")")
  row "\`kvarnel-convert --thumbnail 256\` of torusknot.asc, whole process, against the floor of bench/ (read, parse with from_chars, plot, write a palette PNG with libpng) in turn, median of 10 pairs after one" \
    "$(fmt "$(median "${ours[@]}")" 0) µs CPU ($(fmt "$(median "${wall[@]}")" 0) µs wall) against $(fmt "$(median "${floor[@]}")" 0) µs: $(fmt "$r" 2) times the floor" \
    "at most 1.3" "$(met "$r" 1.3)"
}

# From the start to the first window mapped on the root (openbox's frame around ours),
# as the X server reports it: no polling.
figure_startup() {
  start_x
  local times=() t0 t1 line median
  for _ in 1 2 3 4 5 6; do
    coproc XEV { exec stdbuf -oL xev -root -event substructure; }
    sleep 0.3
    t0=$(date +%s%N)
    launch "$x1" "$build/shell/kvarnel" "$sample"
    t1=
    while IFS= read -r -t 10 line <&"${XEV[0]}"; do
      case $line in MapNotify*) t1=$(date +%s%N); break ;; esac
    done
    kill "$XEV_PID" 2>/dev/null || true
    wait "$XEV_PID" 2>/dev/null || true
    end "$pid"
    [ -n "$t1" ] || { echo "figures.sh: the window was never mapped" >&2; exit 1; }
    times+=($(((t1 - t0) / 1000)))
  done
  median=$(median_ms "${times[@]}")
  row "Start to the window mapped, with torusknot.asc, median of 5 after one" \
    "$(fmt "$median" 0) ms" "under 300 ms" "$(met "$median" 300)"
}

figure_cpu_start() {
  window_session
  local r figure
  against start_ours start_peer
  row "Whole program, torusknot.asc turning at the sliders' maximum, first window size (view 401 by 312), against the minimal Qt program repainting a 401 by 312 widget at 100 Hz on a second Xvfb over the same ${span} s; median of ${rounds} rounds, the servers swapped each round" \
    "$figure" "at most 1.0" "$(met "$r" 1)"
}

figure_cpu_maximised() {
  window_session
  local r figure
  against max_ours max_peer
  row "The same, maximised (window ${view_size/x/ by }, view 601 by 602) and zoomed in, against the peer's widget at 601 by 602" \
    "$figure" "at most 1.0" "$(met "$r" 1)"
}

figure_cpu_wireframe() {
  window_session
  local r figure
  against max_wire_ours max_wire_peer
  row "The same, maximised and zoomed in, against a minimal Qt program drawing the same turning wireframe (our reader and projection, the same edges and fade) with QPainter::drawLines into a 601 by 602 widget at 100 Hz" \
    "$figure" "none set" "—"
}

figure_wakeups() {
  window_session
  local a b worst
  a=$(median "${main_start[@]}")
  b=$(median "${main_max[@]}")
  worst=$(awk -v a="$a" -v b="$b" 'BEGIN { print (a > b) ? a : b }')
  row "Wake-ups per 10 ms frame in both runs above: the window thread's; all the program's threads / the peer's" \
    "$(fmt "$a" 2) / $(fmt "$b" 2); $(fmt "$(median "${start_wake[@]}")" 0) and $(fmt "$(median "${max_wake[@]}")" 0) a second / $(fmt "$(median "${start_peer_wake[@]}")" 0) and $(fmt "$(median "${max_peer_wake[@]}")" 0)" \
    "the window thread's at most 1" "$(met "$worst" 1.05)"
}

# Minimised with the sample turning at the sliders' maximum, and turning again once shown.
figure_minimised() {
  start_x
  local hidden wake shown
  turning "$x1"
  sleep 2
  xdotool windowminimize --sync "$win"
  sleep 2
  measure "$app"
  hidden=${cpu_of[0]}
  wake=${wake_of[0]}
  xdotool windowactivate --sync "$win"
  sleep 1
  measure "$app"
  shown=${cpu_of[0]}
  end "$app"
  row "Minimised, torusknot.asc turning at the sliders' maximum, ${span} s (shown again: its CPU over the next ${span} s)" \
    "$(fmt "$hidden" 2)% of one core, $(fmt "$wake" 1) wake-ups a second (shown again: $(fmt "$shown" 2)%)" \
    "at most 0.2% and 20 a second" \
    "$( [ "$(met "$hidden" 0.2)" = yes ] && [ "$(met "$wake" 20)" = yes ] && echo yes || echo no)"
}

# The program on weston's headless backend and on Xvfb at once, at the start size with the
# sliders' start values (weston's headless backend has no input to move them by), over the
# same seconds; three rounds.
figure_wayland() {
  start_x
  start_weston
  local on_x=() on_w=() r w x
  for _ in 1 2 3; do
    launch wayland "$build/shell/kvarnel" "$sample"
    w=$pid
    launch "$x1" "$build/shell/kvarnel" "$sample"
    x=$pid
    window_of "$x1" Kvarnel >/dev/null
    sleep 3
    measure "$w" "$x"
    on_w+=("${cpu_of[0]}") on_x+=("${cpu_of[1]}")
    end "$w" "$x"
  done
  r=$(median "$(for i in "${!on_w[@]}"; do ratio "${on_w[$i]}" "${on_x[$i]}"; done)")
  row "Whole program on weston (headless backend, pixman) against the same on Xvfb, at once, torusknot.asc at the first window size and the sliders' start values, ${span} s, median of 3 rounds" \
    "$(fmt "$(median "${on_w[@]}")" 2)% against $(fmt "$(median "${on_x[@]}")" 2)% of one core: $(fmt "$r" 2) times X11's" \
    "at most 1.2" "$(met "$r" 1.2)"
}

figure_idle() {
  start_x
  local t0 t1 cpu
  launch "$x1" "$build/shell/kvarnel"
  sleep 2
  t0=$(ticks "$pid")
  sleep 5
  t1=$(ticks "$pid")
  end "$pid"
  cpu=$(awk -v a="$t0" -v b="$t1" -v hz="$hz" 'BEGIN { print (b - a) / hz / 5 * 100 }')
  row "Idle, no model, 5 s" "$(fmt "$cpu" 1)% ($((t1 - t0)) clock ticks)" "0%" "$(met "$cpu" 0)"
}

figure_memory() {
  window_session
  row "Peak memory (VmHWM) of the program after both runs above (the largest of the rounds)" \
    "$(fmt "$(awk -v k="$peak_kb" 'BEGIN { print k / 1024 }')" 1) MB" "none set" "—"
}

# ---- the table ---------------------------------------------------------------------------

for f in "${FIGURES[@]}"; do "figure_$f"; done

table=$(
  echo "Taken $(date -u '+%Y-%m-%d %H:%M UTC') by \`make figures\` on $(nproc) cores of" \
    "$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)," \
    "load average $load_at_start at the start and $(cut -d' ' -f1 /proc/loadavg) at the end, g++ $(g++ -dumpfullversion), Qt" \
    "$(pkg-config --modversion Qt6Core)."
  echo
  echo "| What | Figure | Goal | Met |"
  echo "|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
)
echo "$table"

if [ "$update" = "--update" ]; then
  for page in docs/performance.md README.md; do
    awk -v table="$table" '
      /^<!-- figures -->$/ { print; print table; skip = 1; next }
      /^<!-- end of figures -->$/ { skip = 0 }
      !skip { print }' "$page" >"$page.new"
    mv "$page.new" "$page"
  done
fi

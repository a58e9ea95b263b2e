#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the figures of docs/performance.md and prints them as its table: the benchmarks of
# bench/ (Release), and the whole program under an Xvfb of its own with openbox: start-up to
# the window mapped, CPU with the sample turning at the sliders' maximum, idle, peak memory.
# With --update the table is also written into docs/performance.md and README.md, between
# their "figures" marks. About two minutes after the build.
#
# Usage: scripts/figures.sh BUILD_DIR [--update]
# FIGURES_DISPLAY=N runs the X server on :N (by default Xvfb takes a free number).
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
span=15  # seconds of each whole-program CPU figure
hz=$(getconf CLK_TCK)
load_at_start=$(cut -d' ' -f1 /proc/loadavg)

FIGURES=(read read_floor write fit fit_coverage import raster present present_changed frame frame_zoomed
  thumbnail startup cpu_start cpu_maximised wakeups idle memory)
if [ -n "${FIGURES_ONLY:-}" ]; then
  read -ra FIGURES <<<"$FIGURES_ONLY"
  update=
fi

# ---- helpers ---------------------------------------------------------------------------

rows=()
# row WHAT FIGURE GOAL MET
row() { rows+=("| $1 | $2 | $3 | $4 |"); }

# met VALUE LIMIT: "yes" when VALUE is at most LIMIT.
met() { awk -v v="$1" -v l="$2" 'BEGIN { print (v <= l) ? "yes" : "no" }'; }

# median_ms MICROSECONDS...: the median of all but the first, in milliseconds.
median_ms() {
  shift
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] / 1000 }'
}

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
  [ "$program" = bench_geometry ] && args=("$sample")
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

# ---- the X server, and the program on it --------------------------------------------------

xvfb_pid=
wm_pid=
app_pid=
cleanup() {
  for p in $app_pid $wm_pid $xvfb_pid; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

start_x() {
  [ -n "$xvfb_pid" ] && return
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  if [ -n "${FIGURES_DISPLAY:-}" ]; then
    Xvfb ":$FIGURES_DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$FIGURES_DISPLAY"
  else
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$(head -n1 "$fifo")"
  fi
  rm -f "$fifo"
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  openbox >/dev/null 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break
    sleep 0.05
  done
}

# ticks PID: utime + stime of the process so far, in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# sleeps PID: how often the main thread has gone to sleep so far.
sleeps() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/task/$1/status"; }

# cpu_over PID: sets cpu to the per cent of one core used over the next $span seconds, and
# wake_per_tick to the main thread's sleeps per 10 ms tick over the same span.
cpu_over() {
  local pid=$1 t0 s0 t1 s1
  t0=$(ticks "$pid")
  s0=$(sleeps "$pid")
  sleep "$span"
  t1=$(ticks "$pid")
  s1=$(sleeps "$pid")
  wake_per_tick=$(awk -v a="$s0" -v b="$s1" -v s="$span" 'BEGIN { print (b - a) / (s * 100) }')
  cpu=$(awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$span" 'BEGIN { print (b - a) / hz / s * 100 }')
}

# The sample turning with X, Y and Z at their maximum, at the window's first size, then
# maximised (a double click on openbox's title bar) and zoomed in; peak memory at the end.
session_done=
window_session() {
  [ -n "$session_done" ] && return
  session_done=1
  start_x
  "$build/shell/kvarnel" "$sample" >/dev/null 2>&1 &
  app_pid=$!
  local win=
  for _ in $(seq 200); do
    win=$(xdotool search --onlyvisible --name '^Kvarnel$' 2>/dev/null | head -n1) && [ -n "$win" ] && break
    sleep 0.05
  done
  [ -n "$win" ] || { echo "figures.sh: the window never showed" >&2; exit 1; }
  xdotool windowactivate --sync "$win"
  sleep 1
  # Tab goes through Zoom, X, Y and Z; End puts a slider at its maximum.
  xdotool key Tab Tab End Tab End Tab End
  sleep 2
  cpu_over "$app_pid"
  cpu_start=$cpu
  wake_start=$wake_per_tick
  local x y top
  x=$(xwininfo -id "$win" | awk '/Absolute upper-left X/ { print $4 }')
  y=$(xwininfo -id "$win" | awk '/Absolute upper-left Y/ { print $4 }')
  top=$(xprop -id "$win" _NET_FRAME_EXTENTS | awk -F', ' '{ print $3 }')
  xdotool mousemove $((x + 300)) $((y - top / 2)) click --repeat 2 --delay 80 1
  sleep 1
  xdotool key shift+Tab shift+Tab shift+Tab End
  sleep 2
  view_size=$(xwininfo -id "$win" | awk '/Width/ { w = $2 } /Height/ { h = $2 } END { print w "x" h }')
  cpu_over "$app_pid"
  cpu_maximised=$cpu
  wake_maximised=$wake_per_tick
  peak_kb=$(awk '/^VmHWM/ { print $2 }' "/proc/$app_pid/status")
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=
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

figure_read_floor() {
  local ours ratio
  bench bench_geometry "ReadFile/ReadModel/torusknot.asc" "ReadFile/floor/torusknot.asc"
  ours=${ms_of[0]}
  ratio=$(awk -v a="$ours" -v b="${ms_of[1]}" 'BEGIN { print a / b }')
  row "Reading torusknot.asc, against a one-pass floor (strstr and from_chars) run side by side" \
    "$(fmt "$ours" 2) ms, $(fmt "$ratio" 2) times the floor" "none set: the floor checks nothing" "—"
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

figure_thumbnail() {
  local out cpu=() wall=() t0 t1 used median_cpu median_wall
  out=$(mktemp --suffix=.png)
  TIMEFORMAT='%3U %3S'
  for _ in 1 2 3 4 5 6; do
    t0=$(date +%s%N)
    used=$({ time "$build/tools/kvarnel-convert" --thumbnail 256 "$sample" "$out" 2>/dev/null; } 2>&1)
    t1=$(date +%s%N)
    wall+=($(((t1 - t0) / 1000)))
    cpu+=($(awk -v u="${used% *}" -v s="${used#* }" 'BEGIN { printf "%d", (u + s) * 1e6 }'))
  done
  rm -f "$out"
  median_cpu=$(median_ms "${cpu[@]}")
  median_wall=$(median_ms "${wall[@]}")
  row "\`kvarnel-convert --thumbnail 256\` of torusknot.asc, whole process, median of 5 after one" \
    "$(fmt "$median_cpu" 1) ms CPU ($(fmt "$median_wall" 1) ms wall)" "under 20 ms" \
    "$(met "$median_cpu" 20)"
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
    "$build/shell/kvarnel" "$sample" >/dev/null 2>&1 &
    app_pid=$!
    t1=
    while IFS= read -r -t 10 line <&"${XEV[0]}"; do
      case $line in MapNotify*) t1=$(date +%s%N); break ;; esac
    done
    kill "$app_pid" "$XEV_PID" 2>/dev/null || true
    wait "$app_pid" "$XEV_PID" 2>/dev/null || true
    app_pid=
    [ -n "$t1" ] || { echo "figures.sh: the window was never mapped" >&2; exit 1; }
    times+=($(((t1 - t0) / 1000)))
  done
  median=$(median_ms "${times[@]}")
  row "Start to the window mapped, with torusknot.asc, median of 5 after one" \
    "$(fmt "$median" 0) ms" "under 300 ms" "$(met "$median" 300)"
}

figure_cpu_start() {
  window_session
  row "Whole program, torusknot.asc turning at the sliders' maximum, first window size, ${span} s" \
    "$(fmt "$cpu_start" 1)% of one core" "2.5%" "$(met "$cpu_start" 2.5)"
}

figure_cpu_maximised() {
  window_session
  row "The same, maximised (window ${view_size/x/ by }) and zoomed in" \
    "$(fmt "$cpu_maximised" 1)% of one core" "4%" "$(met "$cpu_maximised" 4)"
}

figure_wakeups() {
  window_session
  local worst
  worst=$(awk -v a="$wake_start" -v b="$wake_maximised" 'BEGIN { print (a > b) ? a : b }')
  row "Sleeps of the window thread per 10 ms tick in both runs above" \
    "$(fmt "$wake_start" 2) / $(fmt "$wake_maximised" 2)" "1" "$(met "$worst" 1.05)"
}

figure_idle() {
  start_x
  local pid cpu
  "$build/shell/kvarnel" >/dev/null 2>&1 &
  pid=$!
  app_pid=$pid
  sleep 2
  local t0 t1
  t0=$(ticks "$pid")
  sleep 5
  t1=$(ticks "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  app_pid=
  cpu=$(awk -v a="$t0" -v b="$t1" -v hz="$hz" 'BEGIN { print (b - a) / hz / 5 * 100 }')
  row "Idle, no model, 5 s" "$(fmt "$cpu" 1)% ($((t1 - t0)) clock ticks)" "0%" "$(met "$cpu" 0)"
}

figure_memory() {
  window_session
  row "Peak memory (VmHWM) of the program after both runs above" \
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

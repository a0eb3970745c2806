#!/bin/bash
# Start-up and idle measurements of the desktop program, run by hand:
#
#   bench/shell_startup.sh [BUILD_DIR] [IDLE_SECONDS]
#
# Under a private Xvfb with trayer as the notification area it measures
#   1. the time from starting norvantis to its icon sitting in the tray, with
#      a full library (3999 events, made once with norvantis-cli and cached);
#   2. the resident memory after start-up, with no main window;
#   3. the CPU time used while idle (IDLE_SECONDS, default 120, extrapolated
#      to ten minutes);
#   4. the delay from two reminders' times to their windows (the reminder
#      tick runs every 20 s after the one-minute start-up wait).
# Needs: xvfb, trayer, x11-utils (xwininfo), xdotool.
set -euo pipefail

BUILD=${1:-build}
IDLE=${2:-120}
PROGRAM=$(realpath "$BUILD/bin/norvantis")
CLI=$(realpath "$BUILD/bin/norvantis-cli")
CACHE=${TMPDIR:-/tmp}/norvantis-bench-library
WORK=$(mktemp -d)
DISPLAY_NUMBER=:$((90 + RANDOM % 9))
PIDS=()

cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

make_library() {
  [ -f "$CACHE/Norvant.VR0" ] && return
  echo "making a library of 3999 events in $CACHE (once)..."
  mkdir -p "$CACHE"
  for i in $(seq 1 3999); do
    case $((i % 4)) in
      0) pattern=(--daily $((i % 7 + 1))) ;;
      1) pattern=(--weekly 1 --on mon,thu) ;;
      2) pattern=(--monthly-day $((i % 28 + 1)) --every 1) ;;
      3) pattern=(--yearly) ;;
    esac
    "$CLI" --data-dir "$CACHE" --yes add --name "Bench event $i" \
      --notes "Generated for the start-up measurement." \
      --start "2031-$(printf %02d $((i % 12 + 1)))-$(printf %02d $((i % 28 + 1))) 10:00" \
      "${pattern[@]}" >/dev/null
  done
}

# A data folder, a runtime folder and a settings folder of its own.
# With "full", the cached library of 3999 events; else an empty one.
prepare() {
  local dir=$1
  mkdir -p "$dir/home" "$dir/config"
  mkdir -m 700 "$dir/run"
  if [ "${2:-}" = full ]; then cp "$CACHE"/Norvant.* "$dir/home/"; fi
}

start_program() {
  local dir=$1
  NORVANTIS_HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/config" \
    DISPLAY=$DISPLAY_NUMBER "$PROGRAM" >"$dir/log" 2>&1 &
  PROGRAM_PID=$!
  PIDS+=("$PROGRAM_PID")
}

stop_program() {
  local dir=$1
  NORVANTIS_HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/config" \
    DISPLAY=$DISPLAY_NUMBER "$PROGRAM" -uninstall
  wait "$PROGRAM_PID" || true
}

icon_in_tray() {
  DISPLAY=$DISPLAY_NUMBER xwininfo -root -tree 2>/dev/null |
    grep -A20 '("panel" "trayer")' | grep -q '("norvantis" "Norvantis Pro")'
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

make_library

Xvfb "$DISPLAY_NUMBER" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
PIDS+=($!)
sleep 1
DISPLAY=$DISPLAY_NUMBER trayer --edge bottom --align right --widthtype request --height 28 \
  --transparent false >/dev/null 2>&1 &
PIDS+=($!)
sleep 1

# ---- 1-3: start-up, memory, idle CPU ------------------------------------------
RUN=$WORK/idle
prepare "$RUN" full
begin=$(now_ms)
start_program "$RUN"
until icon_in_tray; do sleep 0.01; done
echo "start to tray icon:        $(( $(now_ms) - begin )) ms (3999 events)"
sleep 5
echo "resident memory:           $(awk '/VmRSS/ {printf "%.1f MB", $2 / 1024}' /proc/$PROGRAM_PID/status)"
ticks_per_second=$(getconf CLK_TCK)
before=$(cpu_ticks "$PROGRAM_PID")
sleep "$IDLE"
after=$(cpu_ticks "$PROGRAM_PID")
awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$IDLE" 'BEGIN {
  cpu = t / hz; printf "idle CPU:                  %.2f s over %d s, %.2f s per 10 minutes\n", cpu, s, cpu * 600 / s }'
stop_program "$RUN"

# ---- 4: reminder time to window -------------------------------------------------
# The library is full, so these two go into a library of their own; how
# late a window comes does not depend on the library's size.
RUN=$WORK/remind
prepare "$RUN"
launch=$(date +%s)
# Two reminders at the first two whole minutes that come after the one-minute
# start-up wait.
first=$(( (launch + 70 + 59) / 60 * 60 ))
for t in $first $((first + 60)); do
  "$CLI" --data-dir "$RUN/home" --yes add --name "Bench reminder $t" --type Alarm \
    --start "$(date -d @"$t" '+%Y-%m-%d %H:%M')" --advance 0 >/dev/null
done
start_program "$RUN"
until icon_in_tray; do sleep 0.05; done
windows() { DISPLAY=$DISPLAY_NUMBER xdotool search --onlyvisible --class norvantis 2>/dev/null | wc -l; }
baseline=$(windows)
for t in $first $((first + 60)); do
  while [ "$(windows)" -le "$baseline" ]; do sleep 0.05; done
  echo "reminder to window:        $(( $(now_ms) - t * 1000 )) ms (bound: 20000 ms tick)"
  baseline=$(windows)
done
stop_program "$RUN"

#!/usr/bin/env bash
# The calculator's window under a real window manager, Openbox on Xvfb:
# the manager offers resizing from below the opening size up, the window with its
# frame fits a 1024x768 screen, and the window asks for no minimize or
# maximize box, as
# window managers that read the Motif hints show it (Openbox keeps its own
# minimize button whatever a window asks). Skipped, exit 77, where Xvfb,
# Openbox or xprop is missing.
#
# With --scaled it checks instead that at 150% (QT_FONT_DPI=144) on a
# 1366x768 screen the window with its frame lies on the screen, made
# smaller than it opens (no smaller than its smallest size, its caption on
# the screen).
#
#   window_manager_test.sh path/to/kestrum [--scaled]
set -euo pipefail
kestrum=$1
scaled=${2:-}
. "$(dirname "$0")/own_xvfb.sh"
require_tools Xvfb openbox xprop xwininfo
begin_scratch

if [ "$scaled" = --scaled ]; then
  start_own_xvfb -screen 0 1366x768x24
  export QT_FONT_DPI=144
else
  start_own_xvfb
fi

openbox >/dev/null 2>&1 &
pids+=($!)
# Openbox is running once it names itself on the root window; a window
# mapped before that is never managed and has no allowed actions.
for _ in $(seq 600); do
  [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]] && break
  sleep 0.1
done
[[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]] ||
  { echo "FAIL: Openbox did not start"; exit 1; }

# The suite may run with QT_QPA_PLATFORM=offscreen; the window is wanted on
# this display.
env -u QT_QPA_PLATFORM "$kestrum" >"$work/kestrum.log" 2>&1 &
pids+=($!)
window=$(calculator_window _NET_WM_ALLOWED_ACTIONS)
if [ -z "$window" ]; then
  echo "FAIL: the calculator's window never appeared; its output:"
  cat "$work/kestrum.log"
  exit 1
fi

actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
motif=$(xprop -id "$window" _MOTIF_WM_HINTS)
echo "$actions"
echo "$hints"
echo "$motif"

status=0
fail() { echo "FAIL: $*"; status=1; }
read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)/\1 \2 \3 \4/p') || true
if [ "$scaled" = --scaled ]; then
  # The frame arrives after the window maps, and the window is fitted to it:
  # whole on the screen, or where even its smallest size with the frame is
  # taller or wider than the screen, at that size with its caption on it.
  read -r min_w min_h < <(xprop -id "$window" WM_NORMAL_HINTS | sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p') || true
  placed() {
    (( x - left >= 0 && y - top >= 0 )) &&
      (( x + w + right <= 1366 || w <= min_w )) && (( y + h + bottom <= 768 || h <= min_h ))
  }
  for _ in $(seq 100); do
    info=$(xwininfo -id "$window")
    read -r x y w h < <(sed -n 's/.*Absolute upper-left X: *\([0-9-]*\)/\1/p;s/.*Absolute upper-left Y: *\([0-9-]*\)/\1/p;s/.*Width: \([0-9]*\)/\1/p;s/.*Height: \([0-9]*\)/\1/p' <<<"$info" | tr '\n' ' ') || true
    placed && break
    sleep 0.1
  done
  echo "at 150%: ${w:-?}x${h:-?} at ${x:-?},${y:-?}, frame ${left:-?} ${right:-?} ${top:-?} ${bottom:-?}, smallest ${min_w:-?}x${min_h:-?}"
  placed || fail "with its frame the window does not lie on the 1366x768 screen"
  # It opens at 1508x875 without a frame: made smaller, not left as it opens.
  (( w < 1508 && h < 875 )) || fail "not made smaller than it opens"
  exit "$status"
fi
grep -q _NET_WM_ACTION_RESIZE <<<"$actions" || fail "the window manager offers no resizing"
grep -q _NET_WM_ACTION_CLOSE <<<"$actions" || fail "no close box"
# The smallest size is below the opening one both ways (a screen that holds
# less), and with the frame the opening one fits 1024x768.
read -r min_w min_h < <(sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p' <<<"$hints") || true
[ -n "${min_w:-}" ] || fail "no smallest size"
read -r open_w open_h < <(xwininfo -id "$window" | sed -n 's/.*Width: \([0-9]*\)/\1/p;s/.*Height: \([0-9]*\)/\1/p' | tr '\n' ' ') || true
(( ${min_w:-9999} < ${open_w:-0} && ${min_h:-9999} < ${open_h:-0} )) || fail "opens at ${open_w:-}x${open_h:-}, smallest ${min_w:-}x${min_h:-}"
(( ${open_w:-9999} + ${left:-0} + ${right:-0} <= 1024 && ${open_h:-9999} + ${top:-0} + ${bottom:-0} <= 768 )) ||
  fail "with its frame (${left:-?} ${right:-?} ${top:-?} ${bottom:-?}) it does not fit 1024x768"
# _MOTIF_WM_HINTS = flags, functions, decorations, ...: no minimize (0x8)
# or maximize (0x10) function, no minimize (0x20) or maximize (0x40) box.
read -r functions decorations < <(sed -n 's/.*= [^,]*, \([^,]*\), \([^,]*\),.*/\1 \2/p' <<<"$motif") || true
[ -n "${functions:-}" ] || fail "no Motif hints"
(( (functions & 0x18) == 0 )) || fail "asks for minimize or maximize functions: $functions"
(( (decorations & 0x60) == 0 )) || fail "asks for a minimize or maximize box: $decorations"
exit "$status"

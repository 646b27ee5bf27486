#!/usr/bin/env bash
# Docks and task bars group a window under its menu entry by the window's
# class on X11 (the desktop entry's StartupWMClass) and by its app id on
# Wayland (the desktop entry's file name). The running kestrum is read on
# an Xvfb display with xprop, and on a headless Weston through the requests
# it sends the compositor (WAYLAND_DEBUG). Skipped, exit 77, where Xvfb,
# xprop, Weston or Qt's Wayland platform is missing.
#
#   desktop_identity_test.sh path/to/kestrum path/to/the.desktop
set -euo pipefail
kestrum=$1
desktop=$2
. "$(dirname "$0")/own_xvfb.sh"
require_tools Xvfb xprop xwininfo weston
begin_scratch
status=0
fail() { echo "FAIL: $*"; status=1; }

app_id=$(basename "$desktop" .desktop)
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$wm_class" ] || fail "$desktop names no StartupWMClass"

# X11: WM_CLASS is "instance", "class"; the class is what the entry names.
start_own_xvfb
env -u QT_QPA_PLATFORM "$kestrum" >"$work/kestrum-x11.log" 2>&1 &
pids+=($!)
window=$(calculator_window WM_CLASS)
if [ -z "$window" ]; then
  fail "the calculator's window never appeared on X11; its output:"
  cat "$work/kestrum-x11.log"
else
  class=$(xprop -id "$window" WM_CLASS)
  echo "$class"
  [[ $class == *", \"$wm_class\"" ]] || fail "the window's class is not $wm_class"
fi
kill "${pids[-1]}"

# Wayland: a compositor of the test's own, in a runtime folder of its own.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --no-config --backend=headless-backend.so --socket=kestrum-test --idle-time=0 \
  >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/kestrum-test" ] && break
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/kestrum-test" ] || { cat "$work/weston.log"; fail "Weston did not start"; exit 1; }
# The log exists before kestrum starts: the shell opens it in the child,
# which a loaded machine may not have run yet when the first look comes.
: >"$work/kestrum.log"
env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=kestrum-test WAYLAND_DEBUG=1 \
  "$kestrum" >/dev/null 2>"$work/kestrum.log" &
pids+=($!)
requested=""
for _ in $(seq 300); do
  requested=$(sed -n 's/.*xdg_toplevel@[0-9]*\.set_app_id("\(.*\)")$/\1/p' "$work/kestrum.log")
  [ -n "$requested" ] && break
  if ! kill -0 "${pids[-1]}" 2>/dev/null; then
    if grep -q 'Could not find the Qt platform plugin "wayland"' "$work/kestrum.log"; then
      echo "no Qt Wayland platform (qt6-wayland): skipped"
      exit 77
    fi
    break
  fi
  sleep 0.1
done
echo "app id: $requested"
[ "$requested" = "$app_id" ] || fail "the window's Wayland app id is not $app_id"
exit "$status"

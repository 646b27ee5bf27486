# Sourced by the tests here: start_own_xvfb starts an Xvfb display of the
# test's own, exports DISPLAY and adds the server to the array "pids" that
# the test's cleanup ends.
#
# The display is far above the ones that Xvfb -displayfd hands out from :0
# up: two servers looking for a free display at once can take the same one.
start_own_xvfb() {
  local candidate xvfb
  for _ in $(seq 20); do
    candidate=$((200 + RANDOM % 700))
    [ -e "/tmp/.X${candidate}-lock" ] && continue
    Xvfb ":$candidate" -screen 0 1024x768x24 -nolisten tcp 2>/dev/null &
    xvfb=$!
    for _ in $(seq 100); do
      [ -S "/tmp/.X11-unix/X$candidate" ] && break
      kill -0 "$xvfb" 2>/dev/null || break
      sleep 0.05
    done
    if kill -0 "$xvfb" 2>/dev/null && [ -S "/tmp/.X11-unix/X$candidate" ]; then
      pids+=("$xvfb")
      export DISPLAY=":$candidate"
      return 0
    fi
  done
  echo "FAIL: no Xvfb display"
  exit 1
}

# The calculator's window on DISPLAY once it is mapped, by its title; empty
# when it never appears. A loaded machine can take seconds to start it.
calculator_window() {
  local tree window
  for _ in $(seq 300); do
    tree=$(xwininfo -root -tree 2>/dev/null || true)
    window=$(awk '/"Varnholt calculator"/ {print $1; exit}' <<<"$tree")
    if [ -n "$window" ] && { [ -z "${1:-}" ] || [[ $(xprop -id "$window" "$1" 2>/dev/null) == *" = "* ]]; }; then
      echo "$window"
      return 0
    fi
    sleep 0.1
  done
}

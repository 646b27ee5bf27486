# Sourced by the tests here. require_tools skips the test (exit 77) when a
# tool it needs is missing; begin_scratch makes the folder "work" and the
# array "pids" of what the test starts, both ended when it exits;
# start_own_xvfb [XVFB_OPTIONS...] starts an Xvfb display of the test's own
# (a 1024x768 screen unless the options say otherwise), exports DISPLAY and
# adds the server to "pids".

require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
  done
}

begin_scratch() {
  work=$(mktemp -d)
  pids=()
  trap end_scratch EXIT
}

end_scratch() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
#
# The display is far above the ones that Xvfb -displayfd hands out from :0
# up: two servers looking for a free display at once can take the same one.
# The server is ready when it writes its display number to -displayfd; one
# that lost the display to another test exits without writing it. (Its
# socket alone is no proof: a socket of that name may be the other test's
# server, which ends with that test.)
start_own_xvfb() {
  local candidate xvfb ready options=("$@")
  ((${#options[@]})) || options=(-screen 0 1024x768x24)
  for _ in $(seq 20); do
    candidate=$((200 + RANDOM % 700))
    [ -e "/tmp/.X${candidate}-lock" ] && continue
    ready="$work/xvfb-ready-$candidate"
    : >"$ready"
    Xvfb ":$candidate" "${options[@]}" -nolisten tcp -displayfd 3 3>"$ready" \
      2>"$work/xvfb-$candidate.log" &
    xvfb=$!
    # A loaded machine can take seconds to start a server.
    for _ in $(seq 600); do
      [ -s "$ready" ] && break
      kill -0 "$xvfb" 2>/dev/null || break
      sleep 0.05
    done
    if [ -s "$ready" ] && kill -0 "$xvfb" 2>/dev/null; then
      pids+=("$xvfb")
      export DISPLAY=":$candidate"
      return 0
    fi
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  done
  echo "FAIL: no Xvfb display"
  cat "$work"/xvfb-*.log
  exit 1
}

# The calculator's window on DISPLAY once it is mapped, by its title and
# class (Qt's 1x1 leader window has the title but no class); empty
# when it never appears. A loaded machine can take seconds to start it, and
# a sanitized build under load tens of seconds.
calculator_window() {
  local tree window
  for _ in $(seq 1200); do
    tree=$(xwininfo -root -tree 2>/dev/null || true)
    window=$(awk '/ "kestrum": \("kestrum"/ {print $1; exit}' <<<"$tree")
    if [ -n "$window" ] && { [ -z "${1:-}" ] || [[ $(xprop -id "$window" "$1" 2>/dev/null) == *" = "* ]]; }; then
      echo "$window"
      return 0
    fi
    sleep 0.1
  done
}

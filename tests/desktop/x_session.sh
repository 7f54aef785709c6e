# Shared by the desktop checks, sourced after ../install/check_support.sh. Processes started by a
# check go into pids and end with it.
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null && wait "${pids[i]}" 2>/dev/null; done
}
trap 'cleanup; chmod -R u+w "$work"; rm -rf "$work"' EXIT

# find_window SEARCH_OPTIONS...: the first shown window that matches; xdotool gives up when a window
# goes while it searches, so the callers poll.
find_window() { xdotool search --onlyvisible "$@" 2>/dev/null | head -1; }

# wait_for SECONDS DESCRIPTION COMMAND...: polls COMMAND until it succeeds; a failure when it never does.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    if ((SECONDS >= deadline)); then
      fail "timed out waiting until $what"
      return 1
    fi
    sleep 0.05
  done
}

# start_desktop TOOLS...: exits 77 (skipped) when the X tools or one of TOOLS is not installed, else
# starts a server of our own on a free display (-displayfd tells which one it took) with openbox
# managing it. Without -noreset the server resets each time its last client leaves, which the xprop
# polls below do until openbox connects; a client that connects during a reset is turned away.
start_desktop() {
  for tool in Xvfb openbox xdotool xprop xwininfo import "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed (scripts/deps.sh installs it)"; exit 77; }
  done
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  has_display() { [ -s "$work/display" ]; }
  wait_for 20 "Xvfb is up" has_display || { cat "$work/xvfb.log"; finish; }
  export DISPLAY=:$(head -1 "$work/display")
  unset DBUS_SESSION_BUS_ADDRESS  # no desktop bus: a tray is trayer's XEmbed tray

  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  # openbox names its theme once it has started up; a dock mapped before may never show. A
  # machine busy with other tests (a package build, a sanitizer run) once kept it 20 s from that.
  wm_running() { xprop -root _OB_THEME 2>/dev/null | grep -q " = "; }
  wait_for 60 "openbox manages the screen" wm_running || { cat "$work/openbox.log" "$work/xvfb.log"; finish; }
}

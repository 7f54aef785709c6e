#!/usr/bin/env bash
# Runs the real program on a real X desktop (Xvfb, the openbox window manager and the trayer tray
# host), drives it with xdotool as a user would and checks what the window manager and the screen
# show. Screenshots are left in BUILD_DIR/desktop-shots.
# Usage: desktop_test.sh BUILD_DIR CASE, CASE one of:
#   tray-stay-on-top  minimised to the tray, "最前面に表示" from the tray menu brings the window back
#                     on top, painted and ready for typing; a left click on the icon brings it back too
#   taskbar-setting   changing the taskbar button in the settings dialog leaves the window in place
# Exit 77 (skipped) when a tool is not installed.
set -uo pipefail
source "$(dirname "$0")/../install/check_support.sh"
build=$1
case_name=$2

source "$(dirname "$0")/x_session.sh"
start_desktop trayer convert
shots=$build/desktop-shots
mkdir -p "$shots"
trayer --edge bottom --align right --widthtype request --height 24 >"$work/trayer.log" 2>&1 &
pids+=($!)
# trayer shows its panel once it owns the tray selection.
panel_shown() { panel=$(find_window --class '^trayer$'); [ -n "$panel" ]; }
wait_for 20 "trayer shows its panel" panel_shown || { cat "$work/trayer.log"; finish; }

# The program in a folder of its own, as a portable install keeps its books beside itself.
app=$work/app
mkdir -p "$app" "$work/home" && mkdir -m 700 "$work/runtime"
cp "$build/vopamemo" "$app/"
start_program() {  # start_program INI_LINES...
  printf '%s\r\n' "$@" >"$app/vopamemo.ini"
  # X libraries keep caches until the process ends: only leaks under the offscreen tests count.
  HOME=$work/home XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$app/vopamemo" >"$work/program.log" 2>&1 &
  program=$!
  pids+=("$program")
  wait_for 30 "the main window shows" shown || { cat "$work/program.log"; finish; }
}
stop_program() {
  kill -TERM "$program"
  wait "$program" || fail "the program ended with $?"
  [ "$failures" -eq 0 ] || cat "$work/program.log"
  pids=("${pids[@]/$program/}")
}

# The main window's X window (it may be made anew when its flags change).
main_window() { find_window --all --pid "$program" --name ' - ヴォパメモ$'; }
shown() {
  main=$(main_window)
  [ -n "$main" ] && xwininfo -id "$main" | grep -q "Map State: IsViewable"
}
withdrawn() { ! xprop -id "$main" WM_STATE 2>/dev/null | grep -q "window state"; }
net_state() { xprop -id "$main" _NET_WM_STATE 2>/dev/null; }
above() { net_state | grep -q _NET_WM_STATE_ABOVE; }
window_type() { xprop -id "$main" _NET_WM_WINDOW_TYPE 2>/dev/null; }
is_utility() { window_type | grep -q _NET_WM_WINDOW_TYPE_UTILITY; }
not_utility() { ! is_utility; }
active() { xprop -root _NET_ACTIVE_WINDOW | grep -qi "$(printf '0x%x' "$main")\$"; }
# The client area's place on the screen.
client_origin() { xwininfo -id "$main" | awk '/Absolute upper-left [XY]/ {printf "%s ", $4}'; }
# A screenshot whose client area is more than a black rectangle: the window has painted.
painted() {
  import -window root "$shots/$case_name-$1.png" 2>/dev/null || return 1
  local geometry
  geometry=$(xwininfo -id "$main" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {printf "%dx%d+%d+%d", w, h, x, y}')
  local brightness
  brightness=$(convert "$shots/$case_name-$1.png" -crop "$geometry" +repage -colorspace Gray -format "%[fx:mean]" info:)
  awk -v b="$brightness" 'BEGIN {exit !(b > 0.3)}'
}
book_holds() { grep -q "$1" "$app/Books/Book1.vopa" 2>/dev/null; }

# Minimises the window to the tray (the program withdraws it) and checks it left.
minimise_to_tray() {
  xdotool windowminimize "$main"
  wait_for 20 "the minimised window is withdrawn" withdrawn
  [ -z "$(main_window)" ] || fail "the minimised window is still on the screen"
}
panel_click() {  # panel_click BUTTON: a click on the middle of the tray, where the only icon is
  local width height
  eval "$(xdotool getwindowgeometry --shell "$panel")"
  width=$WIDTH height=$HEIGHT
  xdotool mousemove --window "$panel" $((width / 2)) $((height / 2)) click "$1"
}
menu_open() { [ "$(xdotool search --onlyvisible --pid "$program" 2>/dev/null | wc -l)" -ge 2 ]; }
# A right click on the icon; a slow (sanitized) program under a busy machine may miss the first
# click while the window is still being withdrawn, so it is clicked again, never over an open menu.
open_tray_menu() {
  local attempt deadline
  for attempt in 1 2 3; do
    menu_open || panel_click 3
    deadline=$((SECONDS + 10))
    until menu_open; do
      ((SECONDS < deadline)) || continue 2
      sleep 0.05
    done
    return 0
  done
  fail "the tray menu never opened"
  return 1
}
# The window is back as a user expects it: shown, not minimised, in place, painted and in front.
check_back() {  # check_back ORIGIN STEP
  wait_for 20 "the window is shown again" shown || return
  wait_for 20 "the window is active" active
  net_state | grep -q _NET_WM_STATE_HIDDEN && fail "the window is still minimised: $(net_state)"
  [ "$(client_origin)" = "$1" ] || fail "the window moved from $1 to $(client_origin)"
  wait_for 20 "the window has painted ($shots/$case_name-$2.png)" painted "$2"
}

case $case_name in
  tray-stay-on-top)
    start_program "[Parameters]" "TaskTrayIcon=1" "TaskBarIcon=0" \
      "[Position]" "Left=200" "Top=150" "Width=500" "Height=400"
    wait_for 20 "the window has painted" painted start
    origin=$(client_origin)
    is_utility || fail "a window with only a tray icon has a taskbar button: $(window_type)"

    # A left click on the icon brings the window back.
    minimise_to_tray
    panel_click 1
    check_back "$origin" left-click
    above && fail "on top before it was asked for"

    # The tray menu's last entry is "最前面に表示".
    minimise_to_tray
    open_tray_menu
    import -window root "$shots/$case_name-menu.png"
    xdotool key Up Return
    check_back "$origin" stay-on-top
    wait_for 20 "the window stays on top" above
    is_utility || fail "the taskbar button came back with stay-on-top: $(window_type)"

    # Typing reaches the current memo, and Ctrl+S writes it into the book.
    xdotool type --delay 30 "typedontop"
    xdotool key ctrl+s
    wait_for 20 "the typed text is in the book file" book_holds typedontop
    stop_program
    ;;
  taskbar-setting)
    start_program "[Parameters]" "TaskTrayIcon=1" "TaskBarIcon=1" \
      "[Position]" "Left=200" "Top=150" "Width=500" "Height=400"
    wait_for 20 "the window has painted" painted start
    origin=$(client_origin)
    dialog_shown() { [ -n "$(find_window --all --pid "$program" --name '^ヴォパメモ－設定$')" ]; }
    # settings_choice N: in the settings dialog's first page, the icon choice N ("タスクバー",
    # "タスクトレイ", "両方" from 0), then OK.
    settings_choice() {
      wait_for 20 "the window is active" active || return
      xdotool key --clearmodifiers alt+z
      xdotool key z
      wait_for 20 "the settings dialog shows" dialog_shown || return
      # From the tab bar: the first page, past the title and the two book buttons to the icon choice,
      # whose arrow keys stop at its first and last button.
      xdotool key ctrl+shift+Tab Tab Tab Tab Tab Left Left
      for ((i = 0; i < $1; i++)); do xdotool key Right; done
      xdotool key space Return
    }
    settings_choice 1
    wait_for 20 "the window has no taskbar button" is_utility
    check_back "$origin" tray-only
    settings_choice 2
    wait_for 20 "the window has its taskbar button again" not_utility
    check_back "$origin" both
    stop_program
    ;;
  *)
    fail "unknown case $case_name"
    ;;
esac
finish

# Portable copies of the real program on one desktop, each as on a machine of its own, driven with
# xdotool. Sourced after x_session.sh; build is the build folder.
declare -A program window

# start_copy NAME LEFT BOOK_DIR: the copy in its own folder $work/NAME, with its own settings, data,
# home and runtime folder (where one machine keeps a book folder to one program), its books in
# BOOK_DIR and its window at LEFT on the screen.
start_copy() {
  local folder=$work/$1
  mkdir -p "$folder/home" && mkdir -m 700 "$folder/runtime"
  cp "$build/vopamemo" "$folder/"
  printf '%s\r\n' "[Path]" "BookDir=$3" "[Position]" "Left=$2" "Top=100" "Width=480" "Height=400" \
    >"$folder/vopamemo.ini"
  HOME=$folder/home XDG_RUNTIME_DIR=$folder/runtime QT_QPA_PLATFORM=xcb \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$folder/vopamemo" >"$work/$1.log" 2>&1 &
  program[$1]=$!
  pids+=($!)
  wait_for 30 "copy $1 shows its window" shown "$1" || { cat "$work/$1.log"; finish; }
}
shown() {
  window[$1]=$(find_window --all --pid "${program[$1]}" --name ' - ヴォパメモ$')
  [ -n "${window[$1]}" ]
}
active() { xprop -root _NET_ACTIVE_WINDOW | grep -qi "$(printf '0x%x' "${window[$1]}")\$"; }

# stop_copy NAME: ends the copy as a user's log-out does; a failure when it does not end cleanly.
stop_copy() {
  kill -TERM "${program[$1]}"
  wait "${program[$1]}" || fail "copy $1 ended with $?"
  pids=("${pids[@]/${program[$1]}/}")
}

activate() {
  xdotool windowactivate "${window[$1]}"
  wait_for 20 "copy $1 is active" active "$1"
}
# type_in NAME WORD: WORD at the end of the current memo of copy NAME, after a space.
type_in() {
  activate "$1" || return
  # Into the current memo's text (the first paper of the pile), to its end.
  xdotool mousemove --window "${window[$1]}" 250 80 click 1
  xdotool key ctrl+End
  xdotool type --delay 20 " $2"
}
save_in() {
  activate "$1" || return
  xdotool key ctrl+s
}

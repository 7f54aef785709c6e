#!/usr/bin/env bash
# Two copies of the real program share one book folder, as two machines on a synchronised folder
# do: each is a portable install with its own settings and data, and each runs as on a machine of
# its own (its own runtime folder, where one machine keeps a book folder to one program). Both
# edit the same book in turns under xdotool: every edit reaches the other copy and is kept; a
# conflict file appears only when both changed the book before either saved, and then both
# versions are on disk.
# Usage: two_copies_test.sh BUILD_DIR
# Exit 77 (skipped) when a tool is not installed or the file system keeps no access times.
set -uo pipefail
source "$(dirname "$0")/../install/check_support.sh"
build=$1

# A copy has read the other's save when the book file was read after it was last written; the
# check needs the file system to record reads (relatime does, once after each write).
probe=$work/probe
echo probe >"$probe" && touch -a -d '1 hour ago' "$probe" && cat "$probe" >/dev/null
[ "$(stat -c %X "$probe")" -ge "$(stat -c %Y "$probe")" ] ||
  { echo "SKIPPED: the file system of $work keeps no access times"; exit 77; }

source "$(dirname "$0")/x_session.sh"
start_desktop

shared=$work/shared
book=$shared/Book1.vopa
mkdir -p "$shared"
declare -A program window
# start_copy NAME LEFT: the copy in its own folder, its window at LEFT on the screen.
start_copy() {
  local folder=$work/$1
  mkdir -p "$folder/home" && mkdir -m 700 "$folder/runtime"
  cp "$build/vopamemo" "$folder/"
  printf '%s\r\n' "[Path]" "BookDir=$shared" "[Position]" "Left=$2" "Top=100" "Width=480" "Height=400" \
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
book_exists() { [ -s "$book" ]; }

# type_in NAME WORD: WORD at the end of the current memo of copy NAME, after a space.
type_in() {
  xdotool windowactivate "${window[$1]}"
  wait_for 20 "copy $1 is active" active "$1" || return
  # Into the current memo's text (the first paper of the pile), to its end.
  xdotool mousemove --window "${window[$1]}" 250 80 click 1
  xdotool key ctrl+End
  xdotool type --delay 20 " $2"
}
save_in() {
  xdotool windowactivate "${window[$1]}"
  wait_for 20 "copy $1 is active" active "$1" || return
  xdotool key ctrl+s
}

# The book file holds the words given, and the copy that did not write it has read it since (the
# writer never reads its own save back): the file was read after its last write, and the words
# are looked for in that same file.
read_since_written() {
  local inode accessed modified
  read -r inode accessed modified <<<"$(stat -c '%i %.9X %.9Y' "$book" 2>/dev/null)"
  # Stamps of equal length: their text sorts as their times do.
  [[ -n "$inode" && "$accessed" > "$modified" ]] || return 1
  local word
  for word in "$@"; do grep -q -- "$word" "$book" || return 1; done
  [ "$(stat -c %i "$book")" = "$inode" ]
}
no_conflict_file() {
  local found
  found=$(find "$shared" -name '*競合*')
  [ -z "$found" ] || fail "a conflict file appeared although the copies edited in turns: $found"
}

start_copy A 20
wait_for 20 "copy A made the first book" book_exists
start_copy B 520

# In turns: each copy reads the other's save before it types.
words=()
for round in 1 2 3; do
  for copy in A B; do
    word=turn${round}copy${copy}word
    words+=("$word")
    type_in "$copy" "$word"
    save_in "$copy"
    wait_for 20 "the book holds ${words[*]} and the other copy has read it" read_since_written "${words[@]}"
  done
done
no_conflict_file

# Both change the book before either saves: A's save wins the book file, B's version goes beside.
type_in A bothroundcopyAword
type_in B bothroundcopyBword
words+=(bothroundcopyAword bothroundcopyBword)
save_in A
save_in B
conflict_file() { [ -n "$(find "$shared" -name 'Book1 (競合 ????????-??????).vopa')" ]; }
wait_for 20 "a conflict file appears beside the book" conflict_file
every_word_kept() {
  local word
  for word in "${words[@]}"; do grep -q -- "$word" "$shared"/*.vopa || return 1; done
}
wait_for 20 "every word typed is in a book of the shared folder" every_word_kept
conflicts=$(find "$shared" -name '*競合*' | wc -l)
[ "$conflicts" -eq 1 ] || fail "$conflicts conflict files for one conflict: $(ls "$shared")"

for copy in B A; do
  kill -TERM "${program[$copy]}"
  wait "${program[$copy]}" || fail "copy $copy ended with $?"
  pids=("${pids[@]/${program[$copy]}/}")
done
[ "$failures" -eq 0 ] || { ls -l "$shared"; cat "$work/A.log" "$work/B.log"; }
finish

#!/usr/bin/env bash
# Two copies of the real program share one book folder, as two machines on a synchronised folder
# do: each is a portable install with its own settings and data, and each runs as on a machine of
# its own (its own runtime folder, where one machine keeps a book folder to one program). Both
# edit the same book in turns under xdotool: every edit reaches the other copy and is kept; when
# both changed the same memo before either saved, the book keeps both versions, and no conflict
# file appears at all.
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
source "$(dirname "$0")/copies.sh"
start_desktop

shared=$work/shared
book=$shared/Book1.vopa
mkdir -p "$shared"
book_exists() { [ -s "$book" ]; }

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

start_copy A 20 "$shared"
wait_for 20 "copy A made the first book" book_exists
start_copy B 520 "$shared"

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

# Both change the same memo before either saves: the later save merges, keeping both versions.
type_in A bothroundcopyAword
type_in B bothroundcopyBword
words+=(bothroundcopyAword bothroundcopyBword)
save_in A
save_in B
every_word_kept() {
  local word
  for word in "${words[@]}"; do grep -q -- "$word" "$book" || return 1; done
}
wait_for 20 "every word typed is in the book" every_word_kept
grep -q 'Conflict="' "$book" || fail "the memo changed on both sides is not kept twice"
no_conflict_file

stop_copy B
stop_copy A
[ "$failures" -eq 0 ] || { ls -l "$shared"; cat "$work/A.log" "$work/B.log"; }
finish

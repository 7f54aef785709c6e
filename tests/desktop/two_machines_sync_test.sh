#!/usr/bin/env bash
# Two machines, each with a portable copy of the real program and a book folder of its own, the
# folders kept in step by unison every second preferring the newer file. Both type in turns and at
# once; a slow writer sends a book in two halves; the open book's file is touched under typing not
# yet saved; the open book is renamed on one side. Every word typed must end up in the books of
# both sides, the two sides' books the same, memo by memo, with no whole-book conflict copy, and
# the open book must follow the rename on both sides.
# Usage: two_machines_sync_test.sh BUILD_DIR
# Exit 77 (skipped) when a tool is not installed.
set -uo pipefail
source "$(dirname "$0")/../install/check_support.sh"
build=$1

source "$(dirname "$0")/x_session.sh"
source "$(dirname "$0")/copies.sh"
source "$(dirname "$0")/synced_books.sh"
start_desktop unison python3

seed_books Book1
start_sync 1 -prefer newer
start_copy A 20 "$(books_of A)"
start_copy B 520 "$(books_of B)"

words=()
# typed_words NAME WORD...: the words typed into copy NAME's current memo, not yet saved.
typed_words() {
  local copy=$1 word
  shift
  for word in "$@"; do
    type_in "$copy" "$word"
    words+=("$word")
  done
}
# A sync interval, then the other copy's disk watch (which waits 300 ms for a burst to end).
settle() { sleep 1.5; }

# In turns: each copy's save reaches the other before the other types.
for round in 1 2; do
  for copy in A B; do
    typed_words "$copy" "turn${round}copy${copy}word"
    save_in "$copy"
    wait_for 10 "turn $round of copy $copy is in the books of both sides" on_both_sides "${words[-1]}"
    settle
  done
done

# At once: both change the book and save before the service has carried either save across.
typed_words A atonceAword
typed_words B atonceBword
save_in A
save_in B
wait_for 15 "both words typed at once are in the books of both sides" on_both_sides atonceAword atonceBword
settle

# A writer in two halves on B's side, which the service carries across half-written, while A has
# typing not yet saved.
typed_words A halvesAword
write_in_halves "$(books_of B)/Book1.vopa" 2 halveswriterword
words+=(halveswriterword)
settle
save_in A
wait_for 15 "A's typing and the slow writer's memo are in the books of both sides" \
  on_both_sides halvesAword halveswriterword
settle

# Only the time of the open book's file changes, under typing not yet saved.
typed_words B touchBword
touch "$(books_of B)/Book1.vopa"
settle
save_in B
wait_for 10 "the typing around the touch is in the books of both sides" on_both_sides touchBword
settle

# The open book renamed on A's side reaches B while B has typing not yet saved.
typed_words B renameBword
mv "$(books_of A)/Book1.vopa" "$(books_of A)/Renamed.vopa"
renamed_on_b() { [ -e "$(books_of B)/Renamed.vopa" ]; }
wait_for 10 "the rename reached B's side" renamed_on_b
# The program waits a moment for a vanished file to come back before it calls it gone.
sleep 3
save_in B
shows_renamed() { [ "$(xdotool getwindowname "${window[$1]}")" = "Renamed - ヴォパメモ" ]; }
for copy in A B; do
  wait_for 10 "copy $copy shows the renamed book" shows_renamed "$copy"
done
# Typed after the rename, each copy's words go into the renamed book.
typed_words A afterrenameAword
save_in A
typed_words B afterrenameBword
save_in B
in_renamed() { grep -qs -- "$1" "$(books_of A)/Renamed.vopa" && grep -qs -- "$1" "$(books_of B)/Renamed.vopa"; }
for word in renameBword afterrenameAword afterrenameBword; do
  wait_for 10 "$word is in the renamed book on both sides" in_renamed "$word"
done

wait_for 10 "every word typed is in the books of both sides" on_both_sides "${words[@]}"
wait_for 10 "both sides' books hold the same memos" same_books
copies=$(conflict_copies)
[ -z "$copies" ] || fail "whole-book conflict copies were made: $copies"
for side in A B; do
  [ ! -e "$(books_of "$side")/Book1.vopa" ] || fail "the renamed book was written again under its old name on $side"
done

stop_copy B
stop_copy A
stop_sync
if [ "$failures" -ne 0 ]; then
  for side in A B; do
    echo "== books of $side"
    ls -l "$(books_of "$side")"
    book_memos texts "$(books_of "$side")"
  done
  cat "$work/A.log" "$work/B.log"
fi
finish

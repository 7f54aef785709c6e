# Two machines' book folders, $work/A/Books and $work/B/Books, kept in step by unison as a file-sync
# service keeps them. Sourced after x_session.sh.
books_of() { echo "$work/$1/Books"; }
book_memos() { python3 "$(dirname "${BASH_SOURCE[0]}")/book_memos.py" "$@"; }

# seed_books NAME...: the same small books on both sides before either program starts, as a
# service leaves them once it is in step; each memo has its identity, as the program writes it.
seed_books() {
  mkdir -p "$(books_of A)" "$(books_of B)"
  local name n=0
  for name in "$@"; do
    n=$((n + 1))
    printf '%s\n' '<?xml version="1.0"?>' \
      '<VopaMemoBook Type="Book" CreateDateTime="2024/01/02 3:04:05" Creator="seed" SaveVirsion="1.7.0.31">' \
      "  <Memo ID=\"00000000000${n}0001\">" "    <text>first memo of $name</text>" '  </Memo>' \
      "  <Memo ID=\"00000000000${n}0002\">" "    <text>second memo of $name</text>" '  </Memo>' \
      '</VopaMemoBook>' >"$(books_of A)/$name.vopa"
    cp -p "$(books_of A)/$name.vopa" "$(books_of B)/"
  done
}

# start_sync SECONDS UNISON_OPTIONS...: unison between the two sides every SECONDS, as its own
# process with its own archive; its output goes to $work/unison.log.
start_sync() {
  local seconds=$1
  shift
  mkdir -p "$work/unison"
  UNISON=$work/unison unison "$(books_of A)" "$(books_of B)" -batch -times -confirmbigdel=false \
    -repeat "$seconds" "$@" >>"$work/unison.log" 2>&1 &
  sync_pid=$!
  pids+=("$sync_pid")
}
stop_sync() {
  kill "$sync_pid"
  wait "$sync_pid" 2>/dev/null
  pids=("${pids[@]/$sync_pid/}")
}

# on_side SIDE WORD...: every WORD is in a book of SIDE's book folder.
on_side() {
  local side=$1 word
  shift
  for word in "$@"; do grep -rqs --include='*.vopa' -- "$word" "$(books_of "$side")" || return 1; done
}
on_both_sides() { on_side A "$@" && on_side B "$@"; }
# Both sides hold the same books with the same memo texts.
same_books() { [ "$(book_memos texts "$(books_of A)")" = "$(book_memos texts "$(books_of B)")" ]; }
# Whole-book conflict copies on either side.
conflict_copies() { find "$(books_of A)" "$(books_of B)" -name '*競合*'; }

# write_in_halves BOOK SECONDS WORD: another writer's version of BOOK, one memo holding WORD more,
# written into BOOK's own file as a slow writer does: the first half, a pause, then the rest.
write_in_halves() {
  local incoming=$work/incoming.vopa
  book_memos add-memo "$1" "$(printf '%016x' "$RANDOM$RANDOM")" "$3" >"$incoming" || return
  local half=$(($(stat -c %s "$incoming") / 2))
  head -c "$half" "$incoming" >"$1"
  sleep "$2"
  tail -c +$((half + 1)) "$incoming" >>"$1"
}

#!/usr/bin/env bash
# Run by hand: two machines, each a portable copy of the built program with a book folder of its
# own, kept in step by unison every 2 s, on a desktop of their own (Xvfb, openbox). Both type for
# MINUTES, in turns and at once: words, new memos, memos sent to the trash, memos moved to the other
# book, book changes, saves. Then it prints the words typed and lost, the whole-book conflict
# copies, the memos kept from both writers, whether and when both sides' books became the same, and
# each program's CPU time while idle. With --halves, instead, another writer puts a book into A's
# open book's file in two halves, with pauses of 1 s and 12 s, with and without typing not yet saved.
# Usage: scripts/sync_two_machines.sh [MINUTES] [--prefer newer|none|both] [--halves] [--build DIR]
#                                     [--keep DIR]
#   MINUTES   of typing (default 5); --prefer: unison's -prefer newer, none, or one run of each
#   (default both); --keep: both machines' folders and the logs of what was done are copied into
#   DIR/newer and DIR/none. Exit 0 when no word was lost, no conflict copy made and both sides agree.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=5 prefer=both halves=0 build=$root/build keep=""
while [ $# -gt 0 ]; do
  case $1 in
    --prefer) prefer=$2; shift ;;
    --halves) halves=1 ;;
    --build) build=$(cd "$2" && pwd); shift ;;
    --keep) keep=$2; shift ;;
    [0-9]*) minutes=$1 ;;
    *) sed -n '2,/^set /p' "$0" | sed '$d'; exit 2 ;;
  esac
  shift
done
case $prefer in newer | none | both) ;; *) echo "--prefer takes newer, none or both"; exit 2 ;; esac
[ -x "$build/vopamemo" ] || { echo "no program at $build/vopamemo: build it first"; exit 2; }

source "$root/tests/install/check_support.sh"
source "$root/tests/desktop/x_session.sh"
source "$root/tests/desktop/copies.sh"
source "$root/tests/desktop/synced_books.sh"
start_desktop unison python3
goal_met=1

# new_machines UNISON_OPTIONS...: both machines from the start, with two books in step.
new_machines() {
  rm -rf "$work/A" "$work/B" "$work/unison"
  : >"$work/unison.log"
  : >"$work/steps.log"
  : >"$work/notices.log"
  seed_books Book1 Book2
  start_sync 2 "$@"
  start_copy A 20 "$(books_of A)"
  start_copy B 520 "$(books_of B)"
  words=()
  notices=0
}
end_machines() {
  stop_copy A
  stop_copy B
  stop_sync
  [ -z "$keep" ] || { mkdir -p "$keep/$1" && cp -a "$work"/{A,B,unison.log,steps.log,notices.log} "$keep/$1/"; }
}

# Notices and messages over a window take the clicks meant for the memo: closed as a user would.
close_notices() {
  local copy=$1 id
  for id in $(xdotool search --onlyvisible --pid "${program[$copy]}" 2>/dev/null); do
    [ "$id" = "${window[$copy]}" ] && continue
    [ -n "$(xdotool getwindowname "$id" 2>/dev/null)" ] || continue
    echo "$copy: closed \"$(xdotool getwindowname "$id")\"" >>"$work/notices.log"
    xdotool windowactivate "$id" 2>/dev/null && sleep 0.2 && xdotool key Escape
    notices=$((notices + 1))
  done
}
# memo_count COPY: memos in the book COPY shows, as its file last had them.
memo_count() {
  local title
  title=$(xdotool getwindowname "${window[$1]}")
  grep -o '<Memo' "$(books_of "$1")/${title% - ヴォパメモ}.vopa" 2>/dev/null | wc -l
}
new_word() {
  word=$(printf 'k%s%05dz' "$1" "${#words[@]}")
  words+=("$word")
}
# step COPY: one thing a user does in copy COPY.
step() {
  local copy=$1 roll=$((RANDOM % 100))
  close_notices "$copy"
  echo "$(date +%T.%N) $copy $roll ${#words[@]}" >>"$work/steps.log"
  if ((roll < 55)); then
    new_word "$copy" && type_in "$copy" "$word"
  elif ((roll < 67)); then
    activate "$copy" && xdotool key ctrl+n
    new_word "$copy" && type_in "$copy" "$word"
  elif ((roll < 75)) && (($(memo_count "$copy") > 2)); then
    # The top memo to the trash.
    activate "$copy" && xdotool mousemove --window "${window[$copy]}" 250 80 click 1 key ctrl+Delete
  elif ((roll < 83)) && (($(memo_count "$copy") > 2)); then
    # The top memo to the other book: its row's menu, "移動(ブック)", then the book (Book1, Book2).
    activate "$copy" || return
    xdotool mousemove --window "${window[$copy]}" 50 77 click 3 sleep 0.3 key Down Right sleep 0.3
    [[ $(xdotool getwindowname "${window[$copy]}") == Book1* ]] && xdotool key Down
    xdotool key Return
  elif ((roll < 90)); then
    activate "$copy" && xdotool key ctrl+Tab
    new_word "$copy" && type_in "$copy" "$word"
  else
    save_in "$copy"
  fi
}

# Words typed that are in no book file of either side, neither in a book, the trash nor the history.
words_in() { grep -rhoF --include='*.vopa' -f <(printf '%s\n' "${words[@]}") "$@" 2>/dev/null | sort -u; }
missing() { comm -23 <(printf '%s\n' "${words[@]}" | sort -u) <(words_in "$@"); }
count_missing() { missing "$@" | grep -c .; }
report_words() {
  local lost only_history
  lost=$(count_missing "$work"/{A,B}/Books "$work"/{A,B}/Extra)
  only_history=$(($(count_missing "$work"/{A,B}/Books "$work"/{A,B}/Extra/Trash.vopa) - lost))
  printf '  %-58s %s\n' "words typed" "${#words[@]}" \
    "words lost (in no book, trash or history of either side)" "$lost" \
    "words kept only in the history (in no book nor trash)" "$only_history"
  ((lost == 0)) || printf '  %-58s %s\n' "lost" "$(missing "$work"/{A,B}/Books "$work"/{A,B}/Extra | tr '\n' ' ')"
  ((lost == 0 && only_history == 0)) || goal_met=0
}
report_copies() {
  local copies
  copies=$(conflict_copies | sed 's|.*/||' | sort -u | grep -c .)
  printf '  %-58s %s\n' "whole-book conflict copies (競合 files, either side)" "$copies" \
    "memos kept from both writers (Conflict option)" \
    "A $(book_memos kept-both "$(books_of A)"), B $(book_memos kept-both "$(books_of B)")" \
    "notices closed" "$notices"
  ((copies == 0)) || goal_met=0
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# since_last_key [TIME]: seconds from the last key to TIME (default now).
since_last_key() { awk -v from="$last_key" -v to="${1:-$(date +%s.%N)}" 'BEGIN {printf "%.1f", to - from}'; }

type_for_minutes() {
  local until=$((SECONDS + minutes * 60))
  while ((SECONDS < until)); do
    # Half the time one machine, half the time both, one right after the other.
    case $((RANDOM % 4)) in
      0) step A ;;
      1) step B ;;
      2) step A && step B ;;
      3) step B && step A ;;
    esac
    sleep "0.$((RANDOM % 10))"
  done
  last_key=$(date +%s.%N)
}
# Polls for 60 s after the last key: the books are the same from some moment on, or not.
report_settling() {
  local since=""
  while (($(since_last_key | cut -d. -f1) < 60)); do
    if same_books; then
      [ -n "$since" ] || since=$(date +%s.%N)
    else
      since=""
    fi
    sleep 0.5
  done
  if [ -n "$since" ]; then
    printf '  %-58s yes, %s s after the last key\n' "both sides' books the same" "$(since_last_key "$since")"
  else
    printf '  %-58s no, still different 60 s after the last key\n' "both sides' books the same"
    goal_met=0
  fi
  local a b
  a=$(cpu_ticks "${program[A]}") b=$(cpu_ticks "${program[B]}")
  sleep 30
  awk -v a=$(($(cpu_ticks "${program[A]}") - a)) -v b=$(($(cpu_ticks "${program[B]}") - b)) -v tick="$(getconf CLK_TCK)" \
    'BEGIN {printf "  %-58s A %.2f, B %.2f\n", "CPU seconds over the last 30 s idle", a / tick, b / tick}'
}

# Another writer's book put into A's open book's file in two halves, PAUSE seconds apart, with or
# without typing in A not yet saved; the files the programs put beside the book are counted.
halves_case() {
  local pause=$1 unsaved=$2 before after
  words=()
  before=$(ls "$(books_of A)" "$(books_of B)")
  if ((unsaved)); then new_word A && type_in A "$word"; fi
  new_word W
  write_in_halves "$(books_of A)/Book1.vopa" "$pause" "$word"
  sleep 3
  if ((unsaved)); then save_in A; fi
  sleep 8
  close_notices A
  close_notices B
  after=$(ls "$(books_of A)" "$(books_of B)")
  local made
  made=$(comm -13 <(echo "$before" | sort -u) <(echo "$after" | sort -u) | grep -v '^$' | paste -sd, -)
  printf '  pause %2s s, %-22s words lost %s, kept only in the history %s, files made: %s\n' "$pause" \
    "$( ((unsaved)) && echo "typing not yet saved:" || echo "nothing unsaved:")" \
    "$(count_missing "$work"/{A,B}/Books "$work"/{A,B}/Extra)" \
    "$(($(count_missing "$work"/{A,B}/Books "$work"/{A,B}/Extra/Trash.vopa) - $(count_missing "$work"/{A,B}/Books "$work"/{A,B}/Extra)))" \
    "${made:-none}"
  [ -z "$made" ] || goal_met=0
}

modes=(newer none)
[ "$prefer" = both ] || modes=("$prefer")
for mode in "${modes[@]}"; do
  options=()
  [ "$mode" = none ] || options=(-prefer newer)
  new_machines "${options[@]}"
  if ((halves)); then
    echo "== unison ${options[*]:-without -prefer}: a book written in two halves into A's open book"
    for pause in 1 12; do
      for unsaved in 0 1; do halves_case "$pause" "$unsaved"; done
    done
  else
    echo "== unison ${options[*]:-without -prefer}: both machines typing for $minutes min"
    type_for_minutes
    report_settling
    report_words
    report_copies
  fi
  end_machines "$mode"
done
echo "goal met: $( ((goal_met && failures == 0)) && echo yes || echo no)"
((goal_met && failures == 0))

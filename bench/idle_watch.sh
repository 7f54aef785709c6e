#!/usr/bin/env bash
# What the real program costs at rest while it watches its books for other writers: 1,000 books in
# ten folders of the tree, 20 of them open from the command line, nothing typed. Once the start-up
# work is over, the process's CPU time (all threads: utime + stime of /proc/PID/stat) is read over
# a span between autosaves, twice.
# Run by hand, not by CI:  bash bench/idle_watch.sh build/vopamemo [SECONDS, 60 unless given]
# Under X when DISPLAY is set (xvfb-run -a bash bench/idle_watch.sh ...), else on Qt's offscreen platform.
set -euo pipefail
program=$(realpath "$1")
seconds=${2:-60}
work=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || { kill "$pid"; wait "$pid" || true; }; rm -rf "$work"' EXIT

# Books of a few memos each, mixed Japanese and English, as the program writes them.
open_books=()
for folder in $(seq -w 1 10); do
  mkdir -p "$work/books/Folder$folder"
  for number in $(seq -w 1 100); do
    path=$work/books/Folder$folder/Book$number.vopa
    {
      printf '<?xml version="1.0"?>\r\n'
      printf '<VopaMemoBook Type="Book" CreateDateTime="2026/01/%02d 09:00:00" Creator="bench" SaveVirsion="1.7.0.31">\r\n' $((10#$number % 28 + 1))
      for memo in 1 2 3 4 5; do
        printf '  <Memo ID="%016x">\r\n' $((10#$folder * 100000 + 10#$number * 10 + memo + 0x7a3100000000))
        printf '    <text>買い物メモ %s-%s-%s: 牛乳、卵、bread and coffee beans\r\n' "$folder" "$number" "$memo"
        printf 'Meeting notes: 来週の打ち合わせは火曜日 10:00 から。</text>\r\n'
        printf '  </Memo>\r\n'
      done
      printf '</VopaMemoBook>\r\n'
    } >"$path"
    # Every 50th book is opened: 20 books from all the folders.
    if (((10#$folder * 100 + 10#$number) % 50 == 0)); then open_books+=("$path"); fi
  done
done

mkdir "$work/app" "$work/home" && mkdir -m 700 "$work/runtime"
cp "$program" "$work/app/"
printf '%s\r\n' "[Path]" "BookDir=$work/books" >"$work/app/vopamemo.ini"
[ -n "${DISPLAY:-}" ] && platform=xcb || platform=offscreen
HOME=$work/home XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=$platform \
  "$work/app/vopamemo" "${open_books[@]}" >"$work/program.log" 2>&1 &
pid=$!

# utime + stime of all threads, in clock ticks (after the command name, which may hold spaces).
cpu_ticks() { sed 's/^.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}'; }
tick_ms=$((1000 / $(getconf CLK_TCK)))

# At rest once a few seconds pass without any CPU time.
still=0 last=-1
for ((waited = 0; still < 3; waited++)); do
  ((waited < 120)) || { echo "the program never came to rest"; cat "$work/program.log"; exit 1; }
  sleep 1
  now=$(cpu_ticks)
  if ((now == last)); then still=$((still + 1)); else still=0; fi
  last=$now
done
echo "${#open_books[@]} of 1000 books open; at rest after ${waited} s, $((last * tick_ms)) ms of CPU so far"

for run in 1 2; do
  before=$(cpu_ticks)
  sleep "$seconds"
  used=$(($(cpu_ticks) - before))
  echo "run $run: $((used * tick_ms)) ms of CPU in $seconds s at rest ($used ticks)"
done

#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over the project's own sources, two files at a time, with the
# compile commands of the tidy preset (build-tidy/; configuring is enough, nothing is built). Generated
# files (moc, rcc) are left out. Any finding fails the script; each is listed once as file:line:col.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh clang clang-tidy
cmake --preset tidy >/dev/null

# Headers whose public data members are not made private yet; only that check is let through for them, and its
# findings go to build-tidy/tidy-left.txt. Take a header off the list once its members are private.
members_not_private_yet=(src/book/book.h src/book/book_saver.h src/book/persistent.h src/folders/file_box.h src/folders/file_menu.h
                         src/folders/tree_box.h src/folders/vopa_node.h
                         src/mainwin/memo_list_box.h src/mainwin/settings_dialog.h src/mainwin/text_drop_target.h
                         src/mainwin/trash_panel.h src/view/pile_paper.h src/view/pile_view.h)

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
run-clang-tidy -p build-tidy -j 2 -quiet "^$PWD/(src|tests|bench|fuzz)/" >"$log" 2>&1 || status=$?

# One line per finding, wherever many files include the header it is in.
findings="$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^/[^:]+:[0-9]+:[0-9]+: (warning|error): .*\[[^]]+\]$' |
  sed "s|^$PWD/||" | sort -u || true)"
counted="$findings"
for path in "${members_not_private_yet[@]}"; do
  counted="$(awk -v path="$path:" 'index($0, path) != 1 || !/\[misc-non-private-member-variables-in-classes[],]/' <<<"$counted")"
done
count() { grep -c . <<<"$1" || true; }
grep -vxF -f <(printf '%s\n' "$counted") <<<"$findings" >build-tidy/tidy-left.txt || true
left=$(count "$(cat build-tidy/tidy-left.txt)")
if [ -n "$counted" ]; then
  echo "$counted"
  echo "tidy: $(count "$counted") findings" >&2
  exit 1
fi
if [ "$status" -ne 0 ] && [ "$left" -eq 0 ]; then
  cat "$log"
  echo "tidy: clang-tidy failed" >&2
  exit 1
fi
echo "tidy: no findings ($left members not private yet, listed in build-tidy/tidy-left.txt)"

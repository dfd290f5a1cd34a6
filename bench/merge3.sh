#!/usr/bin/env bash
# The three-way merge on generated programs against git merge-file on the
# same files: wall time, peak memory, conflicts, and the result checked.
# BASE holds LINES numbered lines (10, 20, ...); OURS changes every 50th,
# THEIRS inserts a line after every 70th (its number + 5), so the two never
# touch one logical line but often stand next to each other.
#   bench/merge3.sh BINARY [LINES...]     (default 1000000)
set -euo pipefail
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000000)
work=$(mktemp -d "${TMPDIR:-/tmp}/tesk-merge3.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

printf '%-10s %-16s %9s %10s %10s  %s\n' lines tool seconds "peak MiB" conflicts check
for n in "${sizes[@]}"; do
  awk -v n="$n" 'BEGIN { for (i = 1; i <= n; i++) printf "%d PRINT \"LINE %d\"\r\n", i * 10, i }' >BASE
  awk '{ if (NR % 50 == 0) sub(/LINE/, "OURS"); print }' BASE >OURS
  awk '{ print; if (NR % 70 == 0) printf "%d PRINT \"THEIRS\"\r\n", NR * 10 + 5 }' BASE >THEIRS
  awk '{ print; if (NR % 70 == 0) printf "%d PRINT \"THEIRS\"\r\n", NR * 10 + 5 }' OURS >WANT
  run() {  # run TOOL OUTPUT COMMAND...: one row
    local tool=$1 out=$2
    shift 2
    /usr/bin/time -f '%e %M' -o TIME.TXT "$@" >"$out" </dev/null 2>/dev/null || true
    read -r secs kib < <(tail -n 1 TIME.TXT)
    local conflicts check=-
    conflicts=$(grep -c '^<<<<<<<' "$out" || true)
    cmp -s "$out" WANT && check="= OURS + THEIRS" || check="differs"
    printf '%-10s %-16s %9s %10.1f %10s  %s\n' "$n" "$tool" "$secs" "$(echo "$kib / 1024" | bc -l)" \
      "$conflicts" "$check"
  }
  run "tesk --merge3" OUT.TESK "$bin" --merge3 BASE OURS THEIRS
  run "git merge-file" OUT.GIT git merge-file -p OURS BASE THEIRS
done

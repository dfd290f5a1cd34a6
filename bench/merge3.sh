#!/usr/bin/env bash
# The three-way merge on generated programs against git merge-file on the
# same files: wall time, peak memory, conflicts, and the result checked.
#
# Numbered programs: BASE holds LINES numbered lines (10, 20, ...); OURS
# changes every 50th, THEIRS inserts a line after every 70th (its number
# + 5), so the two never touch one logical line but often stand next to
# each other.
#
# Programs without line numbers (merged by text): BASE holds TEXT_LINES
# lines of SUBs with IF blocks, blank lines and END IFs; OURS changes every
# 50th line, THEIRS changes every 70th (from the 25th) and inserts a line
# after every 90th (from the 45th), so no two changes of the two sides
# touch and both tools must merge cleanly. Each run is timed RUNS times
# (default 11): the median wall time and processor time in seconds, the
# peak memory of one run.
#   bench/merge3.sh BINARY [LINES...]     (default 1000000)
#   TEXT_LINES="25000 250000" RUNS=11 bench/merge3.sh BINARY
set -euo pipefail
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000000)
read -r -a textSizes <<<"${TEXT_LINES:-25000 250000}"
runs=${RUNS:-11}
work=$(mktemp -d "${TMPDIR:-/tmp}/tesk-merge3.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# run KIND LINES TOOL OUTPUT COMMAND...: one row; the medians of RUNS wall
# times and of RUNS processor times (user + system, bash's time), the
# peak memory of one run under /usr/bin/time.
run() {
  local kind=$1 n=$2 tool=$3 out=$4
  shift 4
  /usr/bin/time -f '%M' -o TIME.TXT "$@" >"$out" </dev/null 2>/dev/null || true
  local kib
  kib=$(tail -n 1 TIME.TXT)
  local TIMEFORMAT='%3R %3U %3S'
  for ((i = 0; i < runs; i++)); do
    { time "$@" >"$out" </dev/null 2>/dev/null; } 2>>TIMES.TXT || true
  done
  local wall cpu
  wall=$(awk '{ print $1 }' TIMES.TXT | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
  cpu=$(awk '{ print $2 + $3 }' TIMES.TXT | sort -n | awk '{ a[NR] = $1 } END { printf "%.3f", a[int((NR + 1) / 2)] }')
  rm -f TIMES.TXT
  local conflicts check
  conflicts=$(grep -c '^<<<<<<<' "$out" || true)
  cmp -s "$out" WANT && check="= OURS + THEIRS" || check="differs"
  printf '%-9s %-10s %-16s %8s %8s %9.1f %10s  %s\n' "$kind" "$n" "$tool" "$wall" "$cpu" \
    "$(echo "$kib / 1024" | bc -l)" "$conflicts" "$check"
}

printf '%-9s %-10s %-16s %8s %8s %9s %10s  %s\n' kind lines tool wall cpu "peak MiB" conflicts check
for n in "${sizes[@]}"; do
  awk -v n="$n" 'BEGIN { for (i = 1; i <= n; i++) printf "%d PRINT \"LINE %d\"\r\n", i * 10, i }' >BASE
  awk '{ if (NR % 50 == 0) sub(/LINE/, "OURS"); print }' BASE >OURS
  awk '{ print; if (NR % 70 == 0) printf "%d PRINT \"THEIRS\"\r\n", NR * 10 + 5 }' BASE >THEIRS
  awk '{ print; if (NR % 70 == 0) printf "%d PRINT \"THEIRS\"\r\n", NR * 10 + 5 }' OURS >WANT
  run numbered "$n" "tesk --merge3" OUT.TESK "$bin" --merge3 BASE OURS THEIRS
  run numbered "$n" "git merge-file" OUT.GIT git merge-file -p OURS BASE THEIRS
done

for n in "${textSizes[@]}"; do
  awk -v n="$n" 'BEGIN {
    split("SUB Part%d ()|  IF count%d > limit THEN|    PRINT \"Part %d over\"|    count%d = 0|  END IF||  total = total + %d|END SUB|", form, "|")
    for (i = 1; i <= n; i++) { printf form[(i - 1) % 9 + 1] "\n", int((i - 1) / 9) }
  }' >BASE
  ours='{ if (NR % 50 == 0) $0 = $0 " '"'"' ours"; print }'
  theirs='{ if (NR % 70 == 25) $0 = $0 " '"'"' theirs"; print; if (NR % 90 == 45) print "  PRINT \"theirs\"" }'
  awk "$ours" BASE >OURS
  awk "$theirs" BASE >THEIRS
  awk "$theirs" OURS >WANT
  run text "$n" "tesk --merge3" OUT.TESK "$bin" --merge3 BASE OURS THEIRS
  run text "$n" "git merge-file" OUT.GIT git merge-file -p OURS BASE THEIRS
done

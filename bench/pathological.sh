#!/usr/bin/env bash
# Inputs that once cost more than their size: each case at two sizes, the
# second with every dimension of the first doubled, so a cost linear in the
# input doubles and one of the product of two dimensions quadruples.  Wall
# time and peak memory of every run; the outputs are checked.
# Usage: bench/pathological.sh BINARY
#
#   string       BLOCK FROM STRING: a pattern of 5 KB (10 KB) that almost
#                matches everywhere in one source line of 2 MB (4 MB)
#   metavars     4,000 (8,000) IF lines, each looking up one short name among
#                98 metavariables with 5 KB (10 KB) names
#   includes     1,000 (2,000) INCLUDEs of a name in another case, in a
#                directory of 10,000 (20,000) files
#   long-name    one INCLUDE of a name A\A\A... of 400 KB (800 KB)
#   slots L, F   a file of 1 MB lines, each the last physical line of its
#                logical line and each in another slot of the line arrays,
#                50 MB (100 MB): peak memory (L: the merge file; F: OLD and
#                NEW)
set -euo pipefail
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/tesk-patho.XXXXXX")
trap 'rm -rf "$work"' EXIT

printf '%-10s %-10s %9s %10s  %s\n' case size seconds "peak MiB" check
# measure CASE SIZE CHECK-COMMAND ARGS...: runs the binary in $dir
measure() {
  local name=$1 size=$2 check=$3
  shift 3
  local start=$EPOCHREALTIME
  (cd "$dir" && /usr/bin/time -f '%M' -o TIME.TXT "$bin" "$@" </dev/null >/dev/null) || true
  local secs kib
  secs=$(echo "$EPOCHREALTIME - $start" | bc -l | xargs printf '%.3f')
  read -r kib <"$dir/TIME.TXT"
  local verdict=-
  if [ -n "$check" ]; then
    if (cd "$dir" && eval "$check"); then verdict=ok; else verdict=WRONG; fi
  fi
  printf '%-10s %-10s %9s %10.1f  %s\n' "$name" "$size" "$secs" "$(echo "$kib / 1024" | bc -l)" \
    "$verdict"
}

fresh() {
  dir="$work/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
}

string_case() {  # scale 1 or 2
  fresh string
  python3 - "$dir" "$1" <<'PY'
import sys
d, k = sys.argv[1], int(sys.argv[2])
with open(d + "/SRC.BAS", "wb") as f:
    f.write(b"a" * (k << 21) + b"\r\n20 END\r\n")
with open(d + "/MRG.MRG", "wb") as f:
    f.write(b"BLOCK FROM STRING " + b"a" * (k * 5120 - 1) + b"b TO LINE 2\r\nDELETE\r\n")
PY
  # Not found: every line is copied, with the warning.
  measure string "$(($1 * 2)) MB" 'cmp -s SRC.BAS NEW.BAS' /B/M SRC MRG NEW
}

metavars_case() {  # scale 1 or 2
  fresh metavars
  python3 - "$dir" "$1" <<'PY'
import sys
d, k = sys.argv[1], int(sys.argv[2])
lines = ["*$ SET %s%02d = 1" % ("N" * (k * 5000), i) for i in range(98)]
lines.append("*$ SET X = 1")
lines += ["*$ IF X = 1 THEN SET Y = 2"] * (k * 4000)
lines.append("10 PRINT")
open(d + "/MRG.MRG", "w").write("\r\n".join(lines) + "\r\n")
open(d + "/SRC.BAS", "w").write("10 END\r\n")
PY
  measure metavars "$(($1 * 4000)) IFs" 'grep -q "^10 PRINT" NEW.BAS' /B/L SRC MRG NEW
}

includes_case() {  # scale 1 or 2
  fresh includes
  python3 - "$dir" "$1" <<'PY'
import os, sys
d, k = sys.argv[1], int(sys.argv[2])
for i in range(k * 10000):
    open("%s/f%05d.txt" % (d, i), "w").close()
open(d + "/part.mrg", "w").write("* part\r\n")
open(d + "/MRG.MRG", "w").write("*$ INCLUDE PART.MRG\r\n" * (k * 1000) + "10 PRINT\r\n")
open(d + "/SRC.BAS", "w").write("10 END\r\n")
PY
  measure includes "$(($1 * 1000)) INCs" 'grep -q "^10 PRINT" NEW.BAS' /B/L SRC MRG NEW
}

long_name_case() {  # KB
  fresh long-name
  python3 - "$dir" "$1" <<'PY'
import sys
d, kb = sys.argv[1], int(sys.argv[2])
name = "\\".join(["A"] * (kb * 512))
open(d + "/MRG.MRG", "w").write("*$ INCLUDE " + name + "\r\n10 PRINT\r\n")
open(d + "/SRC.BAS", "w").write("10 END\r\n")
PY
  measure long-name "$1 KB" 'grep -q "^10 PRINT" NEW.BAS' /B/L SRC MRG NEW
}

slots_case() {  # MB
  fresh slots
  python3 - "$dir" "$1" <<'PY'
import sys
d, mb = sys.argv[1], int(sys.argv[2])
big = b"x" * ((1 << 20) - 16)
with open(d + "/OLD.BAS", "wb") as old, open(d + "/NEW.BAS", "wb") as new:
    for k in range(mb):
        lines = [b"%d REM" % (10 * (k + 1))] + [b"  REM"] * (k % 399) + [big]
        old.write(b"\r\n".join(lines) + b"\r\n")
        lines[-1] = big[:-1] + b"y"
        new.write(b"\r\n".join(lines) + b"\r\n")
open(d + "/SRC.BAS", "w").write("5 X\r\n")
PY
  # L holds the merge file's logical lines in its array: OLD as the merge.
  measure "slots L" "$1 MB" '{ printf "5 X\r\n"; cat OLD.BAS; } | cmp -s - OUT.BAS' /B/L SRC OLD.BAS OUT
  measure "slots F" "$1 MB" "$bin /B/L OLD OUT.MRG ROUND </dev/null >/dev/null && cmp -s NEW.BAS ROUND.BAS" \
    /B/F OLD NEW OUT
}

for k in 1 2; do string_case $k; done
for k in 1 2; do metavars_case $k; done
for k in 1 2; do includes_case $k; done
for n in 400 800; do long_name_case $n; done
for n in 50 100; do slots_case $n; done

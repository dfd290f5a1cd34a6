#!/usr/bin/env bash
# Runs jobs L, F and M on generated inputs of 1,000,000 and 10,000,000 source
# lines and prints wall time and peak memory of each run, to show that memory
# does not grow with the input.  Usage: bench/huge.sh BINARY [SIZES...]
# (SIZES in lines, default "1000000 10000000"; TMPDIR needs about 3.5 GB free
# for 10M lines.)
set -euo pipefail
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000000 10000000)
gen=$(cd "$(dirname "$0")/../../shared/bench" && pwd)/gen.py
work=$(mktemp -d "${TMPDIR:-/tmp}/tesk-huge.XXXXXX")
trap 'rm -rf "$work"' EXIT

printf '%-10s %-4s %9s %10s  %s\n' lines job seconds "peak MiB" check
for n in "${sizes[@]}"; do
  rm -rf "$work"/*
  python3 "$gen" "$work" --lines "$n" --changes 0.02 --seed 1 >/dev/null
  cd "$work"
  run() {  # run JOB ARGS... : prints one row
    local job=$1
    shift
    /usr/bin/time -f '%e %M' -o TIME.TXT "$bin" "$@" </dev/null >/dev/null
    read -r secs kib <TIME.TXT
    local check=-
    case $job in
      L | M) cmp -s OUT.BAS NEW.BAS && check="= NEW" || check="DIFFERS" ;;
      F) "$bin" /B/L OLD.BAS OUT.MRG ROUND.BAS </dev/null >/dev/null
         cmp -s ROUND.BAS NEW.BAS && check="L(OLD, F) = NEW" || check="ROUND TRIP DIFFERS" ;;
    esac
    printf '%-10s %-4s %9s %10.1f  %s\n' "$n" "$job" "$secs" "$(echo "$kib / 1024" | bc -l)" "$check"
  }
  run L /B/L OLD.BAS LINES.MRG OUT.BAS
  run F /B/F OLD.BAS NEW.BAS OUT.MRG
  run M /B/M OLD.BAS GENERAL.MRG OUT.BAS
  cd - >/dev/null
done

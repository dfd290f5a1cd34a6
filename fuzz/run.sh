#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 30)
# on seeds made from the test fixtures and the shared corpus.
#   fuzz/run.sh [SECONDS] [TARGET...]
# FUZZ_SEED sets the random seed (default 1, so a smoke run repeats itself;
# 0 lets libFuzzer choose one for a long run). FUZZ_BUILD the build folder;
# TESK_WERROR=ON makes every warning an error, as CI does.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
seconds=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(command_line config_file line_merge file_compare general_merge merge3 basic_file general_compare)
build=${FUZZ_BUILD:-$root/build-fuzz}
shared=$root/../shared

cmake -S "$root" -B "$build" -DTESK_FUZZ=ON -DTESK_TESTS=OFF -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo ${TESK_WERROR:+-DTESK_WERROR="$TESK_WERROR"} >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

seeds() {  # seeds TARGET DIR
  local target=$1 dir=$2 i=0
  mkdir -p "$dir"
  local fixtures=("$root"/tests/fixtures/*/*)
  case $target in
    command_line)
      printf '/B/L\nSRC\nMRG\nNEW' >"$dir/a"
      printf '/F/L' >"$dir/b"
      printf '/T=3/B/M/RC\nSRC\nMRG\nNEW\nW\nC.CFG' >"$dir/c"
      printf '/L' >"$dir/d"
      printf 'U\001SRC.BAS\nMRG.MRG\n-v' >"$dir/e"
      printf 'U\000SRC.BAS\n-\n-o\nOUT\n--eol=lf' >"$dir/f"
      printf 'U\002-i.bak\nSRC.BAS\nMRG.MRG\n--dry-run' >"$dir/g"
      printf 'U\001-D\nA=1\nSRC.BAS\nMRG.MRG\n-w\nW\n--sample=1\n--remove-comments\n--config=C' >"$dir/h"
      printf -- '--apply\n-o\nSRC.BAS\nSRC.BAS\nMRG.MRG' >"$dir/i"
      printf -- '-vx\n--in-place=~\n--' >"$dir/j"
      ;;
    config_file)
      printf 'BAS\r\nMRG\r\n%s\r\nENDBLOCK\r\n*\r\n:\r\n\r\nY\r\n_\r\nWARNING\r\n400\r\nY\r\n' "'" >"$dir/a"
      printf 'TXT\r\nCHG\r\n' >"$dir/b"
      ;;
    merge3)
      # BASE|||OURS|||THEIRS: a corpus pair's OLD as BASE, its NEW as one
      # side and OLD or a fixture as the other.
      for pair in "$shared"/corpus/pairs/*/; do
        [ -f "$pair/OLD.BAS" ] || continue
        { cat "$pair/OLD.BAS"; printf '|||'; cat "$pair/NEW.BAS"; printf '|||'; cat "$pair/OLD.BAS"; } >"$dir/pair$((i++))"
        [ $i -lt 30 ] || break
      done
      printf '100 A\r\n110 B\r\n|||100 A\r\n105 X\r\n110 B\r\n|||100 A\r\n107 Y\r\n110 B\r\n' >"$dir/apart"
      printf '10 A\r\n20 B\r\nC\r\n30 D\r\n|||10 A\r\n20 X\r\nC\r\n|||REM TOP\r\n10 A\r\n20 Y\r\n30 D\r\n' >"$dir/conflict"
      printf '10 A _\r\n20 B\r\n|||10 A _\r\n20 X\r\n30 N\r\n|||5 S\r\n10 A _\r\n20 B\r\n' >"$dir/continued"
      for f in "${fixtures[@]}"; do
        [ -f "$f" ] && [ "$(stat -c %s "$f")" -lt 16384 ] || continue
        { printf '10 A\r\n20 B\r\nC\r\n30 D\r\n|||'; cat "$f"; printf '|||10 A\r\n25 E\r\n'; } >"$dir/fixture$((i++))"
      done
      ;;
    basic_file)
      # Tokenized programs (without their first byte) and listings.
      printf '10 PRINT "A":GOTO 10\r\n20 IF ERL=20 THEN 10 ELSE A=&H1F+1.5E-7#\r\n' >"$dir/listing"
      printf "10 DATA 1,\"A:B\",C:REM X\r\n20 ' Y\r\n30 ON A GOSUB 10,20\r\n" >"$dir/remarks"
      for f in "$shared"/corpus/programs/*; do
        [ -f "$f" ] && [ "$(stat -c %s "$f")" -lt 16384 ] || continue
        cp "$f" "$dir/program$((i++))"
        [ $i -lt 30 ] || break
      done
      if [ -x "$root/build/tesk" ]; then
        for f in "$dir"/program*; do
          "$root/build/tesk" --tokenize "$f" 2>/dev/null | tail -c +2 >"$f.tok" || rm -f "$f.tok"
        done
      fi
      ;;
    line_merge | file_compare | general_merge | general_compare)
      for pair in "$shared"/corpus/pairs/*/; do
        [ -f "$pair/OLD.BAS" ] || continue
        { cat "$pair/OLD.BAS"; printf '|||'; cat "$pair/NEW.BAS"; } >"$dir/pair$((i++))"
        [ $i -lt 40 ] || break
      done
      for f in "${fixtures[@]}"; do
        [ -f "$f" ] && [ "$(stat -c %s "$f")" -lt 65536 ] || continue
        { printf '10 A\r\n20 B\r\nC\r\n30 D\r\n|||'; cat "$f"; } >"$dir/fixture$((i++))"
      done
      if [ "$target" = general_compare ]; then
        # The pairs without their line numbers, and lines a merge file could misread.
        for pair in "$shared"/corpus/pairs/*/; do
          [ -f "$pair/OLD.BAS" ] || continue
          { sed -E 's/^ *[0-9]+ ?//' "$pair/OLD.BAS"; printf '|||'; sed -E 's/^ *[0-9]+ ?//' "$pair/NEW.BAS"; } >"$dir/bare$((i++))"
          [ $i -lt 120 ] || break
        done
        printf 'A\nB\nC\n|||A\nENDBLOCK\nBLOCK FROM LINE 1 TO 2\n* doc\n\nINSERT 3\nC' >"$dir/commands"
        printf 'A\r\nB\r\n|||A\rB\nC\r\n\032D' >"$dir/ends"
      fi
      ;;
  esac
}

status=0
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  seeds "$target" "$corpus"
  echo "== $target: ${seconds}s"
  dirs=("$corpus")
  # Inputs that once broke a target run first, every time.
  [ -d "$here/regressions/$target" ] && dirs+=("$here/regressions/$target")
  (cd "$build" && "./fuzz/${target}_fuzz" "${dirs[@]}" -max_total_time="$seconds" -seed="${FUZZ_SEED:-1}" -max_len=65536 \
     -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/${target}-" \
     2>"$build/$target.log") || { status=1; echo "$target FAILED (see $build/$target.log)"; tail -30 "$build/$target.log"; }
  grep -a -E 'stat::number_of_executed_units|stat::peak_rss_mb|Done [0-9]+ runs' "$build/$target.log" || true
done
exit $status

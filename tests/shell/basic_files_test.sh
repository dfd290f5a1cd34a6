#!/usr/bin/env bash
# tesk's --list, --tokenize and --renumber against the interpreter itself:
# pcbasic (a GW-BASIC emulator) tokenizes, protects, lists and renumbers
# every program of the corpus, and tesk must give the same bytes.
#   bash basic_files_test.sh TESK_BINARY [SOURCE_DIR [CORPUS_DIR]]
. "$(dirname "$0")/lib.sh" basic_files_test "$@"
corpus=${3:-$root/../shared/corpus}/programs
if ! command -v pcbasic >/dev/null 2>&1; then
  echo "SKIP: pcbasic is not installed (Debian: python3-pcbasic)"
  exit 77
fi
if [ ! -d "$corpus" ]; then
  echo "SKIP: no corpus of programs at $corpus"
  exit 77
fi

# The references, made once: for each program P, in $work/ref/P/:
# TOK, PRO (pcbasic's SAVE and SAVE ,P), LST (its listing of TOK, the
# Ctrl-Z dropped), and REN<k>.LST, pcbasic's RENUM with argument set k.
renumbers=("" "100" "1000,,5" "5,,1" "2000,100,20")
reference() {  # reference PROGRAM
  local name=$1 dir=$work/ref/$1
  mkdir -p "$dir"
  cp "$corpus/$name" "$dir/IN.BAS"
  (
    cd "$dir" || exit 1
    # One run for the three forms, one for every RENUM (each after a
    # marker line in its screen output); a RENUM that fails cuts the rest
    # of that run short, so those are then run one by one.
    timeout 120 pcbasic -n -e 'LOAD "IN.BAS":SAVE "TOK.BAS":SAVE "PRO.BAS",P:SAVE "LST.BAS",A:SYSTEM' \
      >/dev/null 2>&1 </dev/null
    mv TOK.BAS TOK 2>/dev/null && mv PRO.BAS PRO && tr -d '\032' <LST.BAS >LST
    local k=0 all=""
    for args in "${renumbers[@]}"; do
      all+="LOAD \"T.BAS\":PRINT \"@$k\":RENUM $args:SAVE \"REN$k.BAS\",A:"
      k=$((k + 1))
    done
    cp TOK T.BAS
    timeout 120 pcbasic -n --output=REN.OUT -e "${all}SYSTEM" >/dev/null 2>&1 </dev/null
    k=0
    for args in "${renumbers[@]}"; do
      if [ -f "REN$k.BAS" ]; then
        tr -d '\r' <REN.OUT | awk -v k="@$k" '$0 == k {on = 1; next} /^@/ {on = 0} on' >"REN$k.OUT"
      else
        timeout 60 pcbasic -n --output="REN$k.OUT" -e "LOAD \"T.BAS\":RENUM $args:SAVE \"REN$k.BAS\",A:SYSTEM" \
          >/dev/null 2>&1 </dev/null
      fi
      [ -f "REN$k.BAS" ] && tr -d '\032' <"REN$k.BAS" >"REN$k.LST"
      k=$((k + 1))
    done
  )
}
parallel=$(($(nproc) / 2 + 1))
programs=()
for f in "$corpus"/*; do [ -f "$f" ] && programs+=("$(basename "$f")"); done
for name in "${programs[@]}"; do
  reference "$name" &
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n; done
done
wait

same() {  # same EXPECTED ACTUAL
  cmp -s "$1" "$2" && return 0
  echo "  $(basename "$(dirname "$1")"): $(basename "$1") differs"
  return 1
}

listed=0 tokenized=0 renumbered=0 bad=0
for name in "${programs[@]}"; do
  dir=$work/ref/$name
  [ -s "$dir/TOK" ] || { echo "  $name: pcbasic did not tokenize it"; continue; }
  "$bin" --list "$dir/TOK" >"$dir/MY.LST" 2>"$dir/err" && same "$dir/LST" "$dir/MY.LST" || bad=$((bad + 1))
  "$bin" --list "$dir/PRO" >"$dir/MYP.LST" 2>"$dir/err" && same "$dir/LST" "$dir/MYP.LST" || bad=$((bad + 1))
  "$bin" --tokenize "$dir/LST" >"$dir/MY.TOK" 2>"$dir/err" && same "$dir/TOK" "$dir/MY.TOK" || bad=$((bad + 1))
  "$bin" --tokenize=protected "$dir/LST" >"$dir/MY.PRO" 2>"$dir/err" && same "$dir/PRO" "$dir/MY.PRO" ||
    bad=$((bad + 1))
  k=0
  for args in "${renumbers[@]}"; do
    if [ -f "$dir/REN$k.LST" ] && ! grep -q 'Illegal function call' "$dir/REN$k.OUT" 2>/dev/null; then
      "$bin" --renumber${args:+=$args} "$dir/TOK" -o "$dir/MY$k.TOK" 2>"$dir/my$k.err"
      status=$?
      if [ $status -le 1 ]; then
        "$bin" --list "$dir/MY$k.TOK" >"$dir/MY$k.LST" && same "$dir/REN$k.LST" "$dir/MY$k.LST" || bad=$((bad + 1))
        # The notes, as RENUM reports them.
        tr -d '\r' <"$dir/REN$k.OUT" | grep '^Undefined line' >"$dir/REN$k.NOTES"
        sed -n 's/^tesk: //p' "$dir/my$k.err" >"$dir/MY$k.NOTES"
        same "$dir/REN$k.NOTES" "$dir/MY$k.NOTES" || bad=$((bad + 1))
      else
        echo "  $name: --renumber=$args refused: $(cat "$dir/my$k.err")"
        bad=$((bad + 1))
      fi
    fi
    k=$((k + 1))
  done
done
# The jobs on the tokenized forms: for each pair of the corpus, pcbasic's
# listings in one folder (OLD.BAS, NEW.BAS) and its tokenized (OLD) and
# protected (NEW) forms under the same names in another; file compare, the
# line-number merge and merge3 give the same bytes in both.
pairs=${3:-$root/../shared/corpus}/pairs
jobs_bad=0
pair_reference() {  # pair_reference DIR
  local dir=$1
  (
    cd "$dir" || exit 1
    timeout 120 pcbasic -n -e 'LOAD "O.BAS":SAVE "OT.BAS":SAVE "OL.BAS",A:LOAD "N.BAS":SAVE "NP.BAS",P:SAVE "NL.BAS",A:SYSTEM' \
      >/dev/null 2>&1 </dev/null
  )
}
k=0
for pair in "$pairs"/*/; do
  [ -f "$pair/OLD.BAS" ] && [ -f "$pair/NEW.BAS" ] || continue
  d=$work/pairs/$k
  mkdir -p "$d"
  cp "$pair/OLD.BAS" "$d/O.BAS" && cp "$pair/NEW.BAS" "$d/N.BAS"
  pair_reference "$d" &
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n; done
  k=$((k + 1))
  [ $k -lt 40 ] || break
done
wait
for d in "$work"/pairs/*; do
  [ -s "$d/OT.BAS" ] && [ -s "$d/NP.BAS" ] || continue
  mkdir -p "$d/text" "$d/tok"
  tr -d '\032' <"$d/OL.BAS" >"$d/text/OLD.BAS" && tr -d '\032' <"$d/NL.BAS" >"$d/text/NEW.BAS"
  cp "$d/OT.BAS" "$d/tok/OLD.BAS" && cp "$d/NP.BAS" "$d/tok/NEW.BAS"
  for form in text tok; do
    (
      cd "$d/$form" || exit 1
      # (without the header's clock line, which may tick between the two)
      "$bin" --compare OLD.BAS NEW.BAS 2>/dev/null | grep -v '^\* -*\[ Created ' >COMPARE.OUT
      "$bin" --compare ../text/OLD.BAS ../text/NEW.BAS 2>/dev/null | tail -n +2 >MERGE.MRG
      "$bin" --apply OLD.BAS MERGE.MRG >APPLY.OUT 2>/dev/null
      "$bin" --merge3 OLD.BAS NEW.BAS OLD.BAS >MERGE3.OUT 2>/dev/null
      "$bin" --merge3 OLD.BAS OLD.BAS NEW.BAS >MERGE3B.OUT 2>/dev/null
    )
  done
  for out in COMPARE.OUT APPLY.OUT MERGE3.OUT MERGE3B.OUT; do
    cmp -s "$d/text/$out" "$d/tok/$out" || { echo "  pair $(basename "$d"): $out differs"; jobs_bad=$((jobs_bad + 1)); }
  done
  # -i keeps the tokenized form: the result is the listing's result, saved.
  cp "$d/tok/OLD.BAS" "$d/tok/INPLACE.BAS"
  (cd "$d/tok" && "$bin" --apply -i INPLACE.BAS MERGE.MRG 2>/dev/null)
  "$bin" --tokenize "$d/text/APPLY.OUT" >"$d/APPLY.TOK"
  cmp -s "$d/APPLY.TOK" "$d/tok/INPLACE.BAS" || { echo "  pair $(basename "$d"): -i lost the form"; jobs_bad=$((jobs_bad + 1)); }
done
[ -n "${BASIC_FILES_KEEP:-}" ] && cp -r "$work/pairs" "$BASIC_FILES_KEEP.pairs"
check "the jobs give the same on tokenized and protected programs as on their listings" \
  test $jobs_bad -eq 0
[ -n "${BASIC_FILES_KEEP:-}" ] && cp -r "$work/ref" "$BASIC_FILES_KEEP"
check "tesk gives pcbasic's bytes for every program of the corpus" test $bad -eq 0
finish

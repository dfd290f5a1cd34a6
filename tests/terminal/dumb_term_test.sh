# On a terminal that cannot take ANSI sequences (TERM=dumb, or TERM unset)
# the DOS form runs in plain mode, as with its output redirected: no screen
# is drawn, and a batch job ends with its status row as one plain line.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

REAL_BIN=$BIN
STATUS_ROW="   SOURCE: 2          CHANGES: 1         NEW: 3            WARNINGS:"

# with_term VALUE|unset: the program run with that TERM, through a wrapper
# that execs it (so the noted process id is the program's).
with_term() {
  BIN="$WORK/tesk-term-$1"
  {
    echo '#!/bin/bash'
    if [ "$1" == unset ]; then echo 'unset TERM'; else printf 'export TERM=%q\n' "$1"; fi
    printf 'exec %q "$@"\n' "$REAL_BIN"
  } >"$BIN"
  chmod +x "$BIN"
}

# The next run's directory, with its files, before the program starts.
prepare_run() {
  local dir="$WORK/run$((RUNS + 1))"
  mkdir -p "$dir"
  printf '10 A\r\n20 B\r\n' >"$dir/SRC.BAS"
  printf '15 C\r\n' >"$dir/MRG.MRG"
}

for term in dumb unset; do
  echo "--- TERM $term"
  with_term "$term"
  prepare_run
  start_tesk /B/L SRC MRG NEW
  wait_exit
  expect_status 0
  expect_row 1 "$STATUS_ROW"
  if screen_text | grep -qF "MERGING using Line Number Labels"; then
    fail "TERM $term: the screen was drawn"
  else
    pass "TERM $term: no screen drawn"
  fi
  if [ "$(cat "$RUN/NEW.BAS")" == $'10 A\r\n15 C\r\n20 B\r' ]; then
    pass "TERM $term: NEW.BAS written"
  else
    fail "TERM $term: NEW.BAS is \"$(cat -A "$RUN/NEW.BAS")\""
  fi
done

echo "--- TERM xterm draws the screen"
with_term xterm
prepare_run
MARK_AFTER="" start_tesk /B/L SRC MRG NEW
wait_exit
expect_status 0
expect_at 4 20 "MERGING using Line Number Labels"

finish

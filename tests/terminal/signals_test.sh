# A run ended by a signal, or by Ctrl-C typed in raw mode, puts the
# terminal back (modes, colours, cursor) and exits with 128 + the signal.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# The runs ended by SIGSEGV and SIGABRT leave no core file anywhere.
ulimit -c 0

MENU="C)onfigure, F)ile compare, L)ine# merge, M)erge, Q)uit (C,F,L,M,Q): "

# ended_by HOW STATUS: start a run at the configuration screen (raw mode,
# cursor on a field), end it with HOW, check status and modes.
ended_by() {
  local how=$1 status=$2
  echo "--- ended by $how"
  start_tesk /L
  wait_at 21 4 "${MENU}L" || return
  keys c
  wait_at 1 18 "TESK - CONFIGURATION   Ver 2.2" || return
  keys e
  wait_at 24 4 "Default extension for source file" || return
  case $how in
    Ctrl-C) key C-c ;;
    *) kill -s "$how" "$(tesk_pid)" ;;
  esac
  wait_exit || return
  expect_status "$status"
  expect_terminal_restored
  # The screen stays as it was; the cursor where the program had it.
  expect_at 1 18 "TESK - CONFIGURATION   Ver 2.2"
  expect_cursor 3 30
}

ended_by TERM 143
ended_by INT 130
ended_by HUP 129
ended_by Ctrl-C 130
# SIGQUIT as SIGTERM; the faults of a program restore before their default
# action (no core file in this directory: the suite's limits allow none).
ended_by QUIT 131
# Under AddressSanitizer its own SEGV handler reports first and aborts.
if grep -qa __asan_init "$BIN"; then
  echo "--- ended by SEGV: skipped (AddressSanitizer handles SIGSEGV)"
else
  ended_by SEGV 139
fi
ended_by ABRT 134

# After a signal the colours are reset and the cursor is shown: text the
# shell prints after the run comes out in the terminal's own colours.
echo "--- colours after SIGTERM"
MARK_AFTER="AFTER" start_tesk /L
wait_at 21 4 "${MENU}L"
kill -s TERM "$(tesk_pid)"
wait_exit
expect_status 143
wait_file "$RUN/.marked" || fail "nothing printed after the run"
wait_at 21 72 "AFTER"
expect_colours 21 72 76 d d
if [ "$(tm display-message -p -t tesk '#{cursor_flag}')" == "1" ]; then
  pass "cursor visible after SIGTERM"
else
  fail "cursor hidden after SIGTERM"
fi

# A signal in the middle of a job: the source is a pipe that delivers one
# line and then waits, so the job is still reading when the signal comes.
during_job() {
  local how=$1 status=$2
  echo "--- $how during a job"
  local next="$WORK/run$((RUNS + 1))"
  mkdir -p "$next"
  mkfifo "$next/SRC.BAS"
  printf '15 X\r\n' >"$next/MRG.MRG"
  (printf '10 A\r\n' >&3; echo fed >"$next/.fed"; sleep 30) 3>"$next/SRC.BAS" &
  local writer=$!
  start_tesk /B/L SRC MRG NEW
  wait_file "$next/.fed" || fail "the job never opened its source"
  # The job has read the line and waits for the next one.
  wait_reading "$(tesk_pid)"
  case $how in
    Ctrl-C) key C-c ;;
    *) kill -s "$how" "$(tesk_pid)" ;;
  esac
  wait_exit
  expect_status "$status"
  expect_terminal_restored
  kill "$writer" 2>/dev/null
  wait "$writer" 2>/dev/null
}

during_job TERM 143
during_job INT 130
# Typed while the job waits on its input: the terminal sends SIGINT.
during_job Ctrl-C 130

# Typed while a job runs flat out on a source that never ends: the job is
# busy, no key is read, and Ctrl-C still ends it.
echo "--- Ctrl-C during a busy job"
next="$WORK/run$((RUNS + 1))"
mkdir -p "$next"
mkfifo "$next/SRC.BAS"
: >"$next/MRG.MRG"
awk 'BEGIN { for (i = 1; ; i++) printf "%d PRINT %d\r\n", i * 10, i }' >"$next/SRC.BAS" 2>/dev/null &
feeder=$!
start_tesk /B/L SRC MRG NEW
wait_at 24 4 "SOURCE:" || true
# The source counter moves: the job is running.
first=$(row 24)
moved=0
for ((i = 0; i < 100; i++)); do
  sleep 0.05
  [ "$(row 24)" != "$first" ] && moved=1 && break
done
((moved)) && pass "the job is running" || fail "the job does not run"
key C-c
wait_exit
expect_status 130
expect_terminal_restored
if ls -A "$RUN" | grep -q '^\.tesk-'; then fail "a temporary file is left"; else pass "no temporary file left"; fi
kill "$feeder" 2>/dev/null
wait "$feeder" 2>/dev/null

finish

# A stop and a continue: SIGTSTP puts the terminal back (modes, colours,
# cursor) before the program stops; SIGCONT puts raw mode back and draws
# the whole screen again. By signals sent from outside, and as a person
# does it: Ctrl-Z under an interactive shell, then fg.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

MENU="C)onfigure, F)ile compare, L)ine# merge, M)erge, Q)uit (C,F,L,M,Q): "

pane_tty() { tm display-message -p -t tesk '#{pane_tty}'; }

# expect_modes WHAT FLAGS...: stty of the pane's terminal shows every flag.
expect_modes() {
  local what=$1 modes flag
  shift
  modes=" $(stty -a -F "$(pane_tty)" 2>&1 | tr '\n' ' ') "
  for flag in "$@"; do
    if [[ "$modes" == *" $flag "* ]]; then
      pass "$what: stty shows $flag"
    else
      fail "$what: stty lacks $flag: $modes"
    fi
  done
}

# The process state letter from /proc (T: stopped).
state_of() { awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null; }

wait_state() {
  local pid=$1 want=$2 i
  for ((i = 0; i < 200; i++)); do
    [ "$(state_of "$pid")" == "$want" ] && return 0
    sleep 0.05
  done
  fail "process $pid never reached state $want (it is $(state_of "$pid"))"
  return 1
}

echo "--- SIGSTOP and SIGCONT at the main menu"
start_tesk /L
wait_at 21 4 "${MENU}L"
pid=$(tesk_pid)
kill -s STOP "$pid"
wait_state "$pid" T
# Whatever happened to the screen meanwhile, the program draws it all again.
printf '\033[0m\033[H\033[2J' >"$(pane_tty)"
wait_row 21 ""
kill -s CONT "$pid"
wait_at 21 4 "${MENU}L"
expect_modes "continued" -icanon -echo isig
keys q
wait_exit
expect_status 0
expect_terminal_restored

# This suite's shell has no job control, so nothing could continue a stop
# and the system discards it: the program goes on as it was, in raw mode.
echo "--- SIGTSTP where no shell can continue the program"
start_tesk /L
wait_at 21 4 "${MENU}L"
kill -s TSTP "$(tesk_pid)"
sleep 0.2
expect_modes "not stopped" -icanon -echo isig
keys q
wait_exit
expect_status 0

# dash leaves the terminal modes alone (bash would put its own back after
# a stop), so what the terminal shows after Ctrl-Z is what the program left.
echo "--- Ctrl-Z under an interactive shell, then fg"
SHELL_FOR_JOBS=$(command -v dash || command -v bash)
tm kill-server >/dev/null 2>&1
RUNS=$((RUNS + 1))
SOCKET="$SOCKET_BASE-$RUNS"
RUN="$WORK/run$RUNS"
mkdir -p "$RUN"
tm new-session -d -s tesk -x 80 -y 25 -c "$RUN" \
  "env -i PATH=$(printf '%q' "$PATH") TERM=screen PS1='$ ' $SHELL_FOR_JOBS -i"
wait_for '$'
keys "$(printf '%q' "$BIN") /L"
key Enter
wait_at 21 4 "${MENU}L"
key C-z
# The shell's notice starts after the menu's answer and may wrap.
for ((i = 0; i < 200; i++)); do
  screen_text | tr -d '\n' | grep -q "Stopped" && break
  sleep 0.05
done
screen_text | tr -d '\n' | grep -q "Stopped" && pass "the shell has the job stopped" ||
  fail "no Stopped notice from the shell"
wait_for '$'

case $SHELL_FOR_JOBS in
  *dash) expect_modes "after Ctrl-Z" icanon echo isig icrnl ixon iexten ;;
esac
if [ "$(tm display-message -p -t tesk '#{cursor_flag}')" == "1" ]; then
  pass "cursor visible after Ctrl-Z"
else
  fail "cursor hidden after Ctrl-Z"
fi
# The shell's prompt comes out in the terminal's own colours.
prompt_row=$(screen_text | grep -n '^\$' | tail -1 | cut -d: -f1)
expect_colours "$prompt_row" 1 1 d d
# A clear screen, so that only a whole new frame brings the menu back.
printf '\033[H\033[2J' >"$(pane_tty)"
wait_row 21 ""
keys "fg"
key Enter
wait_at 21 4 "${MENU}L"
expect_at 24 4 "Config file TESK.CFG missing/bad."
expect_modes "after fg" -icanon -echo isig
keys q
wait_for '$'
keys 'echo "status $?" > .status'
key Enter
if wait_file "$RUN/.status" && [ "$(cat "$RUN/.status")" == "status 0" ]; then
  pass "ended with status 0 after fg"
else
  fail "status after fg: $(cat "$RUN/.status" 2>/dev/null)"
fi

# Started from a script (sh job.sh), the program is not the only process
# that Ctrl-Z stops: the script's shell stops too, and the interactive
# shell may take the terminal back before the program's handler has put
# the terminal's modes back. That restore, from the background, once
# stopped the program inside its handler (SIGTTOU), and after fg it
# stopped again for good, about one try in four. So: many tries.
echo "--- Ctrl-Z then fg, many times, with the program started from a script"
tm kill-server >/dev/null 2>&1
RUNS=$((RUNS + 1))
SOCKET="$SOCKET_BASE-$RUNS"
RUN="$WORK/run$RUNS"
mkdir -p "$RUN"
# The program stays a child of the script's shell; its process id is noted.
printf 'bash -c %q %q /L\n' 'echo $$ > .pid; exec "$0" "$@"' "$BIN" >"$RUN/job.sh"
tm new-session -d -s tesk -x 80 -y 25 -c "$RUN" \
  "env -i PATH=$(printf '%q' "$PATH") TERM=screen PS1='$ ' $SHELL_FOR_JOBS -i"
wait_for '$'
keys "sh job.sh"
key Enter
wait_at 21 4 "${MENU}L"
pid=$(tesk_pid)
# Fields 5 and 8 of /proc/PID/stat: the process group and the terminal's
# foreground group. Stopped with the shell holding the terminal again.
shell_has_it() {
  local stat
  stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  set -- $stat
  [ "$1" == "T" ] && [ "$3" != "$6" ]
}
TRIES=25
stopped_for_good=""
for ((try = 1; try <= TRIES; try++)); do
  key C-z
  for ((i = 0; i < 400; i++)); do
    shell_has_it && break
    sleep 0.02
  done
  if ! shell_has_it; then
    stopped_for_good="try $try: the shell never had the job stopped"
    break
  fi
  # Only a whole new frame brings the menu back onto a clear screen.
  printf '\033[H\033[2J' >"$(pane_tty)"
  wait_row 21 ""
  keys "fg"
  key Enter
  if ! wait_at 21 4 "${MENU}L" 5; then
    stopped_for_good="try $try: the program stayed stopped after fg"
    break
  fi
done
if [ -z "$stopped_for_good" ]; then
  pass "the menu came back after each of $TRIES stops of a script"
  keys q
  wait_for '$'
else
  fail "$stopped_for_good"
fi

finish

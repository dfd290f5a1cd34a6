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

finish

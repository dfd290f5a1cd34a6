# Helpers for the terminal suites: the real binary in a real terminal.
#
# Each suite is run as `bash suite_test.sh BINARY`. It gets its own tmux
# server (its own socket, no configuration file), one 80 x 25 window and a
# temporary directory as the current directory; the server and the
# directory go at the end, whatever happens. No terminal and no standard
# input are needed: tmux provides the terminal.
#
# The program runs in the foreground of a non-interactive shell (so no job
# control puts the terminal modes back behind the program's back); the
# shell notes the program's process id, its exit status and `stty -a`
# after it ended into files of the temporary directory.

set -u

if [ $# -lt 1 ]; then
  echo "usage: bash $0 TESK_BINARY" >&2
  exit 2
fi
BIN=$(readlink -f "$1")
# 77: the skip code ctest is told about (SKIP_RETURN_CODE).
if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed; the terminal suite cannot run"
  exit 77
fi
if [ ! -x "$BIN" ]; then
  echo "SETUP ERROR: $BIN is not an executable" >&2
  exit 2
fi
unset TMUX TMUX_PANE

SUITE=$(basename "$0" .sh)
SOCKET_BASE="tesk-$SUITE-$$-$RANDOM"
SOCKET="$SOCKET_BASE-0"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tesk-$SUITE.XXXXXX")
FAILURES=0
ESC=$'\e'

tm() { tmux -L "$SOCKET" -f /dev/null "$@"; }

cleanup() {
  tm kill-server >/dev/null 2>&1
  rm -rf "$WORK"
}
trap cleanup EXIT

# start_tesk [ARGUMENTS...]: a fresh 80 x 25 window running the program in
# a fresh directory $RUN (under $WORK). With MARK_AFTER=TEXT the shell
# prints TEXT at the cursor after the run (and notes .marked).
RUNS=0
start_tesk() {
  # Each run its own server: a server just told to go may still hold its
  # socket for a moment.
  tm kill-server >/dev/null 2>&1
  RUNS=$((RUNS + 1))
  SOCKET="$SOCKET_BASE-$RUNS"
  RUN="$WORK/run$RUNS"
  mkdir -p "$RUN"
  local script="$RUN.sh"
  {
    echo '#!/bin/bash'
    printf 'cd %q || exit 1\n' "$RUN"
    # The program starts as a foreground command of an interactive shell
    # would: SIGINT and SIGQUIT at their defaults (a background command of
    # a shell without job control would find them ignored, and they stay
    # so). The shell traps them (a trap is not inherited), so Ctrl-C, which
    # the terminal sends to the whole group, ends the program only.
    echo 'trap : INT QUIT'
    # No job notices ("Terminated") from this shell on the program's
    # screen; the program keeps the terminal as standard error.
    echo 'exec 4>&2 2>/dev/null'
    printf 'bash -c %q tesk %q' 'echo $$ > .pid; exec "$@"' "$BIN"
    local a
    for a in "$@"; do printf ' %q' "$a"; done
    echo ' 2>&4 4>&-'
    echo 'echo $? > .status'
    echo 'stty -a > .stty 2>&1'
    # With MARK_AFTER set: text written after the run, in whatever colours
    # the program left the terminal.
    [ -n "${MARK_AFTER:-}" ] && echo "printf '%s' $(printf '%q' "$MARK_AFTER"); echo marked > .marked"
    echo 'exec sleep 600'
  } >"$script"
  tm new-session -d -s tesk -x 80 -y 25 -c "$RUN" "bash $(printf '%q' "$script")"
  wait_file "$RUN/.pid" || fail "the program did not start"
}

screen_text() { tm capture-pane -p -t tesk 2>/dev/null; }
screen_colours() { tm capture-pane -p -e -N -t tesk 2>/dev/null; }

# row N: the text of screen row N (1-based), trailing blanks dropped.
row() { screen_text | sed -n "${1}p"; }
# padded_row N: the same, filled up with blanks to 80 columns.
padded_row() { printf '%-80s' "$(row "$1")"; }

# wait_for TEXT [SECONDS]: until TEXT shows anywhere on the screen.
wait_for() {
  local text=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    if screen_text | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  fail "timed out waiting for \"$text\""
  return 1
}

# wait_at ROW COLUMN TEXT [SECONDS]: until TEXT stands at ROW, COLUMN.
wait_at() {
  local r=$1 c=$2 text=$3 limit=${4:-10} i line
  for ((i = 0; i < limit * 20; i++)); do
    line=$(padded_row "$r")
    if [ "${line:c-1:${#text}}" == "$text" ]; then return 0; fi
    sleep 0.05
  done
  fail "timed out waiting for \"$text\" at row $r column $c (row is \"$(row "$r")\")"
  return 1
}

# wait_row ROW TEXT [SECONDS]: until ROW is exactly TEXT (trailing blanks
# dropped).
wait_row() {
  local r=$1 text=$2 limit=${3:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    [ "$(row "$r")" == "$text" ] && return 0
    sleep 0.05
  done
  fail "timed out waiting for row $r to be \"$text\" (it is \"$(row "$r")\")"
  return 1
}

# The state letter of process PID from /proc (S: sleeping, T: stopped).
state_of() { awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null; }

# wait_reading PID [SECONDS]: until the process sleeps in a read of a pipe
# or FIFO, i.e. it has taken everything written so far and waits for more.
# (Where the kernel does not show the wait channel, sleeping is enough.)
wait_reading() {
  local pid=$1 limit=${2:-10} i channel
  for ((i = 0; i < limit * 20; i++)); do
    if [ "$(state_of "$pid")" == "S" ]; then
      channel=$(cat "/proc/$pid/wchan" 2>/dev/null)
      case $channel in "" | 0 | *pipe_read*) return 0 ;; esac
    fi
    sleep 0.05
  done
  fail "process $pid never waited in a read (state $(state_of "$pid"), in $(cat "/proc/$pid/wchan" 2>/dev/null))"
  return 1
}

wait_file() {
  local i
  for ((i = 0; i < 200; i++)); do
    [ -s "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

# wait_exit: until the program has ended; its exit status in EXIT_STATUS.
wait_exit() {
  EXIT_STATUS=""
  if wait_file "$RUN/.status" && wait_file "$RUN/.stty"; then
    EXIT_STATUS=$(cat "$RUN/.status")
    return 0
  fi
  fail "the program did not end"
  return 1
}

tesk_pid() { cat "$RUN/.pid"; }

keys() { tm send-keys -t tesk -l -- "$1"; }  # literal text
key() { tm send-keys -t tesk "$@"; }         # named keys: Enter, Up, C-c ...

fail() {
  echo "FAIL: $*"
  FAILURES=$((FAILURES + 1))
}

pass() { echo "ok: $*"; }

# expect_at ROW COLUMN TEXT: TEXT stands at ROW, COLUMN now.
expect_at() {
  local r=$1 c=$2 text=$3 line
  line=$(padded_row "$r")
  if [ "${line:c-1:${#text}}" == "$text" ]; then
    pass "row $r column $c: \"$text\""
  else
    fail "row $r column $c: wanted \"$text\", row is \"$line\""
  fi
}

expect_row() {
  local r=$1 text=$2 line
  line=$(row "$r")
  if [ "$line" == "$text" ]; then
    pass "row $r is \"$text\""
  else
    fail "row $r: wanted \"$text\", got \"$line\""
  fi
}

# expect_cursor ROW COLUMN (1-based)
expect_cursor() {
  local at
  at=$(tm display-message -p -t tesk '#{cursor_y} #{cursor_x}')
  if [ "$at" == "$(($1 - 1)) $(($2 - 1))" ]; then
    pass "cursor at row $1 column $2"
  else
    fail "cursor: wanted row $1 column $2, at (0-based y x) $at"
  fi
}

expect_status() {
  if [ "$EXIT_STATUS" == "$1" ]; then
    pass "exit status $1"
  else
    fail "exit status: wanted $1, got \"$EXIT_STATUS\""
  fi
}

# The terminal modes after the program ended are the ordinary ones again.
expect_terminal_restored() {
  local modes
  if [ ! -f "$RUN/.stty" ]; then
    fail "no stty output after the run"
    return
  fi
  modes=" $(tr '\n' ' ' <"$RUN/.stty") "
  local flag
  for flag in echo icanon isig icrnl ixon iexten; do
    if [[ "$modes" == *" $flag "* ]]; then
      pass "stty shows $flag after the run"
    else
      fail "stty after the run lacks $flag: $modes"
    fi
  done
}

# colours_of ROW: one "fg/bg" word per column of the row, from the
# escape sequences of capture-pane -e ("d" is the terminal's default).
# capture-pane carries the colours on from one line to the next, so the
# rows above are read as well.
colours_of() {
  local line fg=d bg=d i ch params p out=() n=0
  while IFS= read -r line; do
    n=$((n + 1))
    out=()
    i=0
    scan_colours
    ((n == $1)) && break
  done < <(screen_colours)
  echo "${out[*]}"
}

# One line of capture-pane -e: fg, bg carried in and out, cells into out.
scan_colours() {
  while ((i < ${#line})); do
    ch=${line:i:1}
    if [ "$ch" == "$ESC" ] && [ "${line:i+1:1}" == "[" ]; then
      params=""
      i=$((i + 2))
      while ((i < ${#line})) && [[ "${line:i:1}" =~ [0-9\;] ]]; do
        params+=${line:i:1}
        i=$((i + 1))
      done
      if [ "${line:i:1}" == "m" ]; then
        [ -z "$params" ] && params=0
        local IFS=';'
        for p in $params; do
          case $p in
            0) fg=d bg=d ;;
            3[0-7]) fg=$((p - 30)) ;;
            9[0-7]) fg=$((p - 90 + 8)) ;;
            39) fg=d ;;
            4[0-7]) bg=$((p - 40)) ;;
            10[0-7]) bg=$((p - 100 + 8)) ;;
            49) bg=d ;;
          esac
        done
        unset IFS
      fi
      i=$((i + 1))
      continue
    fi
    out+=("$fg/$bg")
    i=$((i + 1))
  done
}

# expect_colours ROW FIRST LAST FG BG: the ANSI colours of those columns.
# (ANSI numbers: 0 black, 7 white/light grey.)
expect_colours() {
  local r=$1 first=$2 last=$3 want="$4/$5" cells c bad=""
  read -r -a cells <<<"$(colours_of "$r")"
  for ((c = first; c <= last; c++)); do
    if [ "${cells[c - 1]:-none}" != "$want" ]; then
      bad+=" $c:${cells[c - 1]:-none}"
    fi
  done
  if [ -z "$bad" ]; then
    pass "row $r columns $first-$last in colours $want"
  else
    fail "row $r columns $first-$last: wanted $want, got$bad"
  fi
}

expect_not_colours() {
  local r=$1 c=$2 want="$3/$4" cells
  read -r -a cells <<<"$(colours_of "$r")"
  if [ "${cells[c - 1]:-none}" != "$want" ]; then
    pass "row $r column $c not in colours $want"
  else
    fail "row $r column $c is in colours $want"
  fi
}

finish() {
  if ((FAILURES > 0)); then
    echo "--- screen at the end:"
    screen_text
    echo "--- $FAILURES check(s) failed in $SUITE"
    exit 1
  fi
  echo "--- $SUITE: all checks passed"
  exit 0
}

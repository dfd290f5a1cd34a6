# A run ended by a signal, or by Ctrl-C typed in raw mode, puts the
# terminal back (modes, colours, cursor) and exits with 128 + the signal.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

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

finish

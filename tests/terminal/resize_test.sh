# A terminal smaller than 80 x 25 shows a notice in the middle, naming the
# size needed and the size there is, in place of the screen; keys are read
# all the while, and growing the terminal to fit draws the whole screen at
# once (SIGWINCH), while the program waits for a key.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

MENU="C)onfigure, F)ile compare, L)ine# merge, M)erge, Q)uit (C,F,L,M,Q): "

start_tesk /L
wait_at 21 4 "${MENU}L"
keys c
wait_at 1 18 "TESK - CONFIGURATION   Ver 2.2"

# Smaller: the notice, centred, and nothing of the screen.
tm resize-window -t tesk -x 60 -y 20
wait_row 10 "                    this one is 60 x 20." 5 && pass "the notice names 60 x 20"
expect_row 9 "             TESK needs a terminal of 80 x 25;"
expect_row 11 "             Make it larger to see the screen."
[ "$(screen_text | grep -c .)" = 3 ] && pass "only the notice is shown" ||
  fail "more than the notice: $(screen_text)"
# Typing goes on: E opens the first field (seen below once it fits).
keys e
# Another size that does not fit: the notice follows it.
tm resize-window -t tesk -x 40 -y 12
wait_row 6 "          this one is 40 x 12." 5 && pass "the notice names 40 x 12"
expect_row 5 "   TESK needs a terminal of 80 x 25;"

# Back to 80 x 25: everything is there again.
tm resize-window -t tesk -x 80 -y 25
wait_at 24 4 "Default extension for source file to be edited (e.g. BAS)" 5
expect_at 23 20 "E)dit, S)ave, Q)uit (E,S,Q): E"
expect_at 14 12 "Preserve TESK comments (Y/N): N"
expect_at 1 18 "TESK - CONFIGURATION   Ver 2.2"
expect_colours 24 3 78 0 7
expect_cursor 3 30

# The field editor through the real terminal's keys: typing, Left, End.
keys tx
key Left
keys y
key End
keys z
key Enter
wait_at 24 4 "Default extension for file of changes" 5
expect_at 3 30 "tyxz"
for i in $(seq 11); do key Enter; done
wait_row 23 "                   E)dit, S)ave, Q)uit (E,S,Q):" 5
keys q
wait_at 21 4 "${MENU}Q" 5
# The value is in force: the form shows it when opened again.
keys c
wait_at 3 30 "tyxz" 5 && pass "the edited value is the setting now"
keys q
wait_at 21 4 "${MENU}Q" 5
keys q
wait_exit
expect_status 0
expect_terminal_restored
[ -e "$RUN/TESK.CFG" ] && fail "TESK.CFG written without S" || pass "no TESK.CFG without S"

# A run that ends in a small terminal leaves what fits of its last screen,
# not the notice.
start_tesk /L
wait_at 21 4 "${MENU}L"
keys c
wait_at 1 18 "TESK - CONFIGURATION   Ver 2.2"
tm resize-window -t tesk -x 60 -y 20
wait_for "this one is 60 x 20." 5
keys q
wait_for "this one is 60 x 20." 5
keys q
wait_exit
expect_status 0
wait_row 3 "           Source EXTENSION: BAS" 5 && pass "the last screen is left, clipped"
screen_text | grep -q "TESK needs a terminal" && fail "the notice was left at the end"
expect_terminal_restored

finish

# The interactive road in a real terminal: the title screen, the main menu,
# the configuration screen (E, Enter through every field, S, Q) and the end
# of the run, with texts, places, colours, the cursor and the terminal modes.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

MENU="C)onfigure, F)ile compare, L)ine# merge, M)erge, Q)uit (C,F,L,M,Q): "
CONFIG_MENU="E)dit, S)ave, Q)uit (E,S,Q): "
HELPS=(
  "Default extension for source file to be edited (e.g. BAS)"
  "Default extension for file of changes to source (e.g. MRG)"
  "Logically ignore rest of physical line beyond this"
  "Phrase used in TESK for the end of a block"
  "Character that documentation lines begin with in TESK merge file"
  "Character on end of an alphanumeric label (e.g. ':' in 'GETOUT:')"
  "Character starting TESK commands in merge file (default none)"
  "Lower/upper case are same in labels (e.g. 'LABEL1' and 'label1')"
  "Character used to continue logical line onto next line"
  "File to write warning messages to"
  "In file compare, max # physical lines between two line numbers"
  "Convert TESK comments to/from source TESK comments"
)
# Row and field column of items 2..13.
FIELD_ROWS=(3 4 5 6 7 8 9 10 11 12 13 14)
FIELD_COLUMNS=(30 29 39 33 40 42 38 35 38 31 47 42)

# --- No arguments: the title screen, then the main menu below it.
start_tesk
wait_at 1 12 "TESK - A SOURCE CODE MERGE UTILITY  ver 2.2  May 16, 1989"
expect_at 17 1 "Apply a  merge:  TESK[/B/L/M/RC]"
expect_at 18 1 "Create a merge:  TESK[/F/B/RC]"
expect_at 19 1 "Options: B=run batch"
# The six notice lines: their first character at columns 3, 2, 10, 10, 10, 10.
for place in 3:3 6:2 8:10 10:10 12:10 14:10; do
  r=${place%:*} c=${place#*:}
  line=$(row "$r")
  lead=${line%%[! ]*}
  if [ -n "${line// /}" ] && ((${#lead} == c - 1)); then
    pass "notice line on row $r from column $c"
  else
    fail "notice line on row $r: \"$line\""
  fi
done
wait_at 21 4 "$MENU" 10
expect_at 1 12 "TESK - A SOURCE CODE MERGE UTILITY"  # the title stays above the menu
expect_cursor 21 72
# No configuration file: its message on the message line, black on light grey.
line=$(row 24)
if [ -n "${line// /}" ]; then pass "message about the missing configuration file"; else fail "row 24 is empty"; fi
expect_colours 24 3 78 0 7
expect_not_colours 24 2 0 7
expect_not_colours 24 79 0 7
expect_colours 21 4 71 7 0

# The first menu has no default: Enter is refused and nothing is printed.
key Enter
sleep 0.3
expect_row 21 "   ${MENU% }"
# A lower-case c is taken as C.
keys c
wait_at 1 18 "TESK - CONFIGURATION   Ver 2.2"

# --- The configuration form.
expect_at 3 12 "Source EXTENSION: BAS"
expect_at 3 30 "BAS"
expect_at 7 12 "Documentation BEGINS with:  *"
expect_at 12 12 "Write WARNINGS to: WARNING"
expect_at 13 12 "Max # physical lines btw line #'s: 400"
expect_at 13 47 "400"
expect_at 14 12 "Preserve TESK comments (Y/N): N"
expect_row 2 ""
expect_at 23 20 "${CONFIG_MENU}E"
expect_cursor 23 49

# E: one pass through the twelve fields, Enter in each.
keys e
for i in "${!HELPS[@]}"; do
  wait_at 24 4 "${HELPS[i]}" 5 || break
  expect_cursor "${FIELD_ROWS[i]}" "${FIELD_COLUMNS[i]}"
  if ((i == 0)); then
    expect_colours 24 3 78 0 7
    expect_at 3 12 "Source EXTENSION: BAS"
  fi
  key Enter
done
# Back at the prompt, now without a default.
wait_row 23 "                   ${CONFIG_MENU% }" 5 && pass "prompt again without a default"
expect_cursor 23 49
expect_at 3 30 "BAS"
expect_at 13 47 "400"

# S writes the configuration file and asks again with E.
keys s
wait_file "$RUN/TESK.CFG" || fail "TESK.CFG was not written"
wait_at 23 20 "${CONFIG_MENU}E" 5
expected=$(printf '%s\r\n' BAS MRG "'" ENDBLOCK '*' ':' '' Y _ WARNING 400 N | od -c)
if [ "$(od -c <"$RUN/TESK.CFG")" == "$expected" ]; then
  pass "TESK.CFG holds the twelve values, CR LF"
else
  fail "TESK.CFG: $(od -c <"$RUN/TESK.CFG")"
fi

# Q returns to the main menu under the form, with Q as its default.
keys q
wait_at 21 4 "${MENU}Q" 5
expect_at 1 18 "TESK - CONFIGURATION   Ver 2.2"
expect_cursor 21 72

# Q ends the run; the last screen stays, the cursor on row 25, column 1.
keys q
wait_exit
expect_status 0
expect_at 21 4 "${MENU}Q"
expect_at 1 18 "TESK - CONFIGURATION   Ver 2.2"
expect_cursor 25 1
expect_terminal_restored
if [ -f "$RUN/WARNING" ] && [ ! -s "$RUN/WARNING" ]; then
  pass "an empty warnings file"
else
  fail "WARNING missing or not empty"
fi

# --- A key during the title pause ends it and is not the menu's answer.
start_tesk
wait_at 1 12 "TESK - A SOURCE CODE MERGE UTILITY"
keys m
wait_row 21 "   ${MENU% }" 5 && pass "menu without an answer after the pause"
sleep 0.3
if [ ! -e "$RUN/.status" ] && [ "$(row 4)" == "" ]; then
  pass "the key was discarded: no job started"
else
  fail "the key of the pause was taken: row 4 \"$(row 4)\""
fi
keys q
wait_exit
expect_status 0

# --- "/L" without "/B": no title screen, the menu defaults to L.
start_tesk /L
wait_at 21 4 "${MENU}L"
line=$(row 1)
if [[ "$line" != *"TESK - A SOURCE CODE MERGE UTILITY"* ]]; then
  pass "no title screen with an argument"
else
  fail "title screen shown with an argument"
fi
expect_cursor 21 72
keys q
wait_exit
expect_status 0
expect_at 21 4 "${MENU}Q"
expect_terminal_restored

finish

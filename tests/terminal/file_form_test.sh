# The file form of jobs F, L and M in a real terminal: the centred title on
# row 4, the three prompts on rows 7, 9 and 11 at column 10 with their
# default names, each row's help on the message line, the E)dit, R)un,
# Q)uit prompt on row 23 at column 18, and the replacement-name prompt on
# row 23 at column 13 when a file is missing.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

MENU="C)onfigure, F)ile compare, L)ine# merge, M)erge, Q)uit (C,F,L,M,Q): "
FILE_MENU="E)dit, R)un, Q)uit (E,R,Q): "

# form_of LETTER TITLE TITLE_COLUMN PROMPT1 VALUE1 HELP1 PROMPT2 VALUE2 HELP2
#         PROMPT3 VALUE3 HELP3
form_of() {
  local letter=$1 title=$2 column=$3
  shift 3
  echo "--- job $letter"
  start_tesk /L
  wait_at 21 4 "${MENU}L" || return
  keys "$letter"
  wait_at 4 "$column" "$title" || return
  expect_row 4 "$(printf '%*s' $((column - 1)) '')$title"
  local rows=(7 9 11) i prompt value field
  for i in 0 1 2; do
    prompt=$1 value=$2
    field=$((10 + ${#prompt} + 1))
    expect_at "${rows[i]}" 10 "$prompt $value"
    expect_at "${rows[i]}" "$field" "$value"
    shift 3
  done
  expect_at 23 18 "${FILE_MENU}E"
  expect_cursor 23 $((18 + ${#FILE_MENU}))
}

# walk_form PROMPT1 VALUE1 HELP1 ...: E, then Enter in each field, with its
# help on the message line and the cursor on its value.
walk_form() {
  local rows=(7 9 11) i prompt help
  keys e
  for i in 0 1 2; do
    prompt=$1 help=$3
    wait_at 24 4 "$help" 5 || return
    expect_colours 24 3 78 0 7
    expect_cursor "${rows[i]}" $((10 + ${#prompt} + 1))
    key Enter
    shift 3
  done
  wait_row 23 "                 ${FILE_MENU% }" 5 && pass "prompt again without a default"
}

F_ARGS=("COMPARING FILES - Generating Merge" 19
  "OLD Version:" SC.BAS "Old version of file that has been changed"
  "NEW Version:" SC.BAS "New, modified version of file"
  "MERGES (to OLD to make NEW):" SC.MRG "Create file of changes to old version needed to make new version")
L_FORM=("SOURCE File:" SC.BAS "Text file to be edited (e.g. source code in TEST.BAS)"
  " MERGE File:" SC.MRG "Merges (edits, changes) to be applied (e.g. TEST.MRG)"
  "   NEW File:" SC.BAS "Save changes made in this file (e.g. old + merges -> TESTNEW.BAS)")

for job in f l m; do
  case $job in
    f) args=("${F_ARGS[@]}") ;;
    l) args=("MERGING using Line Number Labels" 20 "${L_FORM[@]}") ;;
    m) args=("MERGING - General TESK" 25 "${L_FORM[@]}") ;;
  esac
  form_of "$job" "${args[@]}"
  walk_form "${args[@]:2}"
  # Q at the prompt ends the job; the main menu comes back with Q.
  keys q
  wait_at 21 4 "${MENU}Q" 5
  keys q
  wait_exit
  expect_status 0
  expect_terminal_restored
done

# A missing source file: the error on the message line and the
# replacement-name prompt; Enter there quits the job.
echo "--- missing file"
start_tesk /L
wait_at 21 4 "${MENU}L"
key Enter
wait_at 4 20 "MERGING using Line Number Labels"
keys r
wait_at 24 4 "Error 53 opening file SC.BAS" 5
expect_colours 24 3 78 0 7
wait_at 23 13 "Enter file name (<rtn> quits): " 5
expect_cursor 23 $((13 + 31 + 1))
key Enter
wait_at 21 4 "${MENU}Q" 5
keys q
wait_exit
expect_status 0
expect_terminal_restored
if grep -q "USING FILES SC.BAS SC.MRG SC.BAS" "$RUN/WARNING"; then
  pass "USING FILES line written on quitting at the replacement prompt"
else
  fail "WARNING: $(cat "$RUN/WARNING")"
fi

# A job that runs: the status labels on row 24, black on light grey, and
# the last frame shows the job's end.
echo "--- a line-number merge that runs"
start_tesk /L OLD CHANGES NEW
printf '10 PRINT 1\r\n20 END\r\n' >"$RUN/OLD.BAS"
printf '15 PRINT 2\r\n' >"$RUN/CHANGES.MRG"
wait_at 21 4 "${MENU}L"
key Enter
wait_at 4 20 "MERGING using Line Number Labels"
keys r
wait_at 21 4 "${MENU}Q" 5
expect_at 24 4 "SOURCE:"
expect_at 24 23 "CHANGES:"
expect_at 24 42 "NEW:"
expect_at 24 60 "WARNINGS:"
expect_colours 24 1 79 0 7
keys q
wait_exit
expect_status 0
expect_terminal_restored
if [ "$(od -c <"$RUN/NEW.BAS")" == "$(printf '10 PRINT 1\r\n15 PRINT 2\r\n20 END\r\n' | od -c)" ]; then
  pass "the merged NEW file"
else
  fail "NEW.BAS after the merge: $(od -c <"$RUN/NEW.BAS" 2>&1)"
fi

finish

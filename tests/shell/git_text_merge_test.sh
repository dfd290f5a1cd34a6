#!/usr/bin/env bash
# tesk as git's merge driver on a program without line numbers, in a real
# repository made in a temporary directory, with the README's set-up:
#   bash git_text_merge_test.sh TESK_BINARY [SOURCE_DIR]
# Two branches that change different lines merge cleanly, as git's own
# merge does; two branches that change one line stop with a conflict that
# keeps both edits. Exits 77 (skipped) when git is missing.
. "$(dirname "$0")/lib.sh" git_text_merge_test "$@"
require_git
isolate_git

# A QuickBASIC-style program: labels and a SUB, no line numbers; LINE n
# (from 1) of it replaced by TEXT where asked.
program() {  # program [N TEXT]
  local lines=('DECLARE SUB Greet (who$)' 'CLS' 'start:' '  INPUT "Name"; n$' \
    '  IF n$ = "" THEN GOTO start' '  Greet n$' 'END' '' 'SUB Greet (who$)' \
    '  PRINT "Hello, "; who$' 'END SUB')
  [ $# -eq 2 ] && lines[$1 - 1]=$2
  printf '%s\n' "${lines[@]}"
}

# A repository with the driver set up as the README has it and prog.bas
# committed on main, as the current directory.
make_repo() {  # make_repo DIR
  git init -q -b main "$1" && cd "$1" || exit 2
  git config user.name 'TESK test'
  git config user.email 'test@example.com'
  git config core.autocrlf false
  git config merge.tesk.name 'merge by line number'
  git config merge.tesk.driver "$bin --merge3 -i -L ours:%P -L base:%P -L theirs:%P %O %A %B"
  printf '*.[bB][aA][sS] merge=tesk\n' >.gitattributes
  program >prog.bas
  git add .gitattributes prog.bas && git commit -q -m base
}

# A branch from main whose prog.bas has line N replaced by TEXT.
make_branch() {  # make_branch NAME N TEXT
  git checkout -q -b "$1" main && program "$2" "$3" >prog.bas && git commit -q -am "$1"
}

# 1. Different lines changed: a clean merge with both edits.
(
  make_repo "$work/apart"
  make_branch theirs 10 '  PRINT "Good day, "; who$'
  make_branch ours 2 'CLS : COLOR 14'
  git merge -q --no-edit theirs >merge.out 2>&1 || fail "the merge stopped: $(cat merge.out)"
  program 10 '  PRINT "Good day, "; who$' | sed 's/^CLS$/CLS : COLOR 14/' >want.bas
  cmp -s prog.bas want.bas || fail "prog.bas is not both edits: $(diff want.bas prog.bas)"
  [ -z "$(git status --porcelain --untracked-files=no)" ] || fail "the merge left changes behind"
  git log --format=%s -1 | grep -q '^Merge branch' || fail "no merge commit"
  exit $failures
) || failures=$((failures + $?))

# 2. One line changed on both sides: a conflict around that line only.
(
  make_repo "$work/same"
  make_branch theirs 4 '  INPUT "Your name"; n$'
  make_branch ours 4 '  LINE INPUT "Name: "; n$'
  if git merge -q --no-edit theirs >merge.out 2>&1; then
    fail "the merge of one line changed on both sides went through"
  fi
  expect_file prog.bas 'DECLARE SUB Greet (who$)\nCLS\nstart:\n<<<<<<< ours:prog.bas\n  LINE INPUT "Name: "; n$\n=======\n  INPUT "Your name"; n$\n>>>>>>> theirs:prog.bas\n  IF n$ = "" THEN GOTO start\n  Greet n$\nEND\n\nSUB Greet (who$)\n  PRINT "Hello, "; who$\nEND SUB'
  git ls-files -u prog.bas | grep -q . || fail "prog.bas is not left unmerged"
  exit $failures
) || failures=$((failures + $?))

finish

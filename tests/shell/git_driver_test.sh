#!/usr/bin/env bash
# tesk as git's merge driver and diff driver, in a real repository made in
# a temporary directory:
#   bash git_driver_test.sh TESK_BINARY [SOURCE_DIR]
# Two branches that add different line numbers between the same two lines
# merge cleanly with the driver and conflict without it; two branches that
# change the same line stop with a conflict that keeps both edits; git diff
# with the diff driver shows the body of the merge file, in the general form
# for a program without line numbers. Exits 77 (skipped)
# when git is missing.
. "$(dirname "$0")/lib.sh" git_driver_test "$@"
require_git
isolate_git

# A repository with .gitattributes and prog.bas (TEXT, a printf format)
# committed on main, as the current directory.
make_repo() {  # make_repo DIR TEXT
  git init -q -b main "$1" && cd "$1" || exit 2
  git config user.name 'TESK test'
  git config user.email 'test@example.com'
  git config core.autocrlf false
  printf '*.[bB][aA][sS] merge=tesk diff=tesk\n' >.gitattributes
  printf "$2" >prog.bas
  git add .gitattributes prog.bas && git commit -q -m base
}

# A branch from main whose prog.bas is TEXT.
make_branch() {  # make_branch NAME TEXT
  git checkout -q -b "$1" main && printf "$2" >prog.bas && git commit -q -am "$1"
}

use_driver() {
  git config merge.tesk.name 'merge by line number'
  git config merge.tesk.driver "$bin --merge3 -i -L ours:%P -L base:%P -L theirs:%P %O %A %B"
}

# 1. Different line numbers between the same two lines.
(
  make_repo "$work/apart" '100 PRINT "A"\n110 PRINT "B"\n'
  make_branch theirs '100 PRINT "A"\n107 PRINT "Y"\n110 PRINT "B"\n'
  make_branch ours '100 PRINT "A"\n105 PRINT "X"\n110 PRINT "B"\n'
  if git merge -q --no-edit theirs >/dev/null 2>&1; then
    fail "git's own merge took both insertions (the test shows nothing)"
  fi
  grep -q '^<<<<<<<' prog.bas || fail "git's own merge left no conflict in prog.bas"
  git merge --abort
  use_driver
  git merge -q --no-edit theirs >merge.out 2>&1 || fail "the merge with the driver stopped: $(cat merge.out)"
  expect_file prog.bas '100 PRINT "A"\n105 PRINT "X"\n107 PRINT "Y"\n110 PRINT "B"'
  [ -z "$(git status --porcelain --untracked-files=no)" ] || fail "the merge left changes behind"
  exit $failures
) || failures=$((failures + $?))

# 2. The same line changed on both sides.
(
  make_repo "$work/same" '100 PRINT "A"\n110 PRINT "B"\n'
  make_branch theirs '100 PRINT "A"\n110 PRINT "YOURS"\n115 END\n'
  make_branch ours '100 PRINT "A"\n110 PRINT "MINE"\n'
  use_driver
  if git merge -q --no-edit theirs >merge.out 2>&1; then
    fail "the merge of one line changed on both sides went through"
  fi
  expect_file prog.bas '100 PRINT "A"\n<<<<<<< ours:prog.bas\n110 PRINT "MINE"\n=======\n110 PRINT "YOURS"\n>>>>>>> theirs:prog.bas\n115 END'
  git ls-files -u prog.bas | grep -q . || fail "prog.bas is not left unmerged"
  exit $failures
) || failures=$((failures + $?))

# 2b. A warning about one side names it by the path git gives (-L labels
# with %P), not by git's temporary file.
(
  make_repo "$work/warn" '100 PRINT "A"\n110 PRINT "B"\n'
  make_branch theirs '100 PRINT "A"\n110 PRINT "B"\n120 PRINT "T"\n'
  make_branch ours '100 PRINT "A"\n90 PRINT "DOWN"\n110 PRINT "B"\n'
  use_driver
  git merge -q --no-edit theirs >merge.out 2>&1 || fail "the merge with the driver stopped: $(cat merge.out)"
  grep -q '^tesk: warning: ours:prog.bas:2: Source line 90 occurs after' merge.out ||
    fail "the warning does not name ours:prog.bas: $(cat merge.out)"
  grep -q 'merge_file' merge.out && fail "the warning names git's temporary file: $(cat merge.out)"
  exit $failures
) || failures=$((failures + $?))

# 3. git diff with the diff driver shows the body of the merge file.
(
  make_repo "$work/diff" '10 REM TOP\n20 PRINT "A"\n30 PRINT "B"\n40 END\n'
  git config diff.tesk.command "$bin --git-diff"
  printf '10 REM TOP\n15 PRINT "NEW"\n20 PRINT "CHANGED"\n40 END\n' >prog.bas
  git diff >diff.out 2>diff.err || fail "git diff failed: $(cat diff.err)"
  expect_file diff.out '* ------------[ TESK merge ]-------------\n* Merge this against a/prog.bas to produce b/prog.bas\n* INSERTING new line(s)\n15 PRINT "NEW"\n* REPLACING old line(s) by new\n*- 20 PRINT "A"\n20 PRINT "CHANGED"\n* DELETING old line(s)\n*- 30 PRINT "B"\n30'
  [ -s diff.err ] && fail "git diff wrote to standard error: $(cat diff.err)"
  # The same change committed: git show runs the driver when asked to.
  git commit -q -am change
  git show --ext-diff --format= >show.out 2>&1 || fail "git show failed"
  cmp -s show.out diff.out || fail "git show --ext-diff differs from git diff: $(cat show.out)"
  # The log tells what the changed and deleted lines said.
  git log -p --ext-diff --format= -1 >log.out 2>&1 || fail "git log -p failed"
  grep -qx '\*- 30 PRINT "B"' log.out || fail "git log -p does not show the deleted line: $(cat log.out)"
  exit $failures
) || failures=$((failures + $?))

# 4. git diff | head: the reader quits early. The diff driver ends quietly
# with status 0, so git says nothing of an external diff that died.
(
  make_repo "$work/head" "$(seq 1 20000 | sed 's/$/ PRINT "OLD"/')\n"
  git config diff.tesk.command "$bin --git-diff"
  seq 1 20000 | sed 's/$/ PRINT "NEW"/' >prog.bas
  git diff 2>diff.err | head -1 >head.out
  status=${PIPESTATUS[0]}
  [ "$status" = 0 ] || fail "git diff | head: git's status is $status: $(cat diff.err)"
  [ -s diff.err ] && fail "git diff | head wrote to standard error: $(cat diff.err)"
  expect_file head.out '* ------------[ TESK merge ]-------------'
  # And alone: the driver's own status and standard error.
  git show HEAD:prog.bas >old.bas
  "$bin" --git-diff prog.bas old.bas 1111111 100644 prog.bas 2222222 100644 2>alone.err |
    head -c 10 >/dev/null
  status=${PIPESTATUS[0]}
  [ "$status" = 0 ] || fail "tesk --git-diff | head: status $status"
  [ -s alone.err ] && fail "tesk --git-diff | head wrote to standard error: $(cat alone.err)"
  exit $failures
) || failures=$((failures + $?))

# 4. An unnumbered program: git diff shows the general body, which
# tesk --apply (not git apply) carries out on the old version.
(
  make_repo "$work/bare" 'SUB A\n  PRINT 1\nEND SUB\n\nSUB B\n  PRINT 2\nEND SUB\n'
  git config diff.tesk.command "$bin --git-diff"
  printf 'SUB A\n  PRINT 1\nEND SUB\n\nSUB B\n  PRINT 3\nEND SUB\n' >prog.bas
  git diff >diff.out 2>diff.err || fail "git diff failed: $(cat diff.err)"
  expect_file diff.out '* ------------[ TESK general merge ]-------------\n* Merge this against a/prog.bas to produce b/prog.bas\n* Line ends: LF\n*-   PRINT 2\nBLOCK FROM LINE 6 TO 7\nREPLACE BLOCK\n  PRINT 3\nENDBLOCK'
  [ -s diff.err ] && fail "git diff wrote to standard error: $(cat diff.err)"
  git show HEAD:prog.bas | "$bin" --apply - diff.out >applied.bas || fail "tesk --apply failed"
  cmp -s applied.bas prog.bas || fail "tesk --apply of the diff does not give the working copy"
  # The README's pattern takes an upper-case name too.
  printf 'PRINT 1\n' >PROG2.BAS && git add PROG2.BAS && git commit -q -m upper
  printf 'PRINT 2\n' >PROG2.BAS
  git diff -- PROG2.BAS >upper.out 2>&1
  grep -q '^\* ------------\[ TESK general merge \]' upper.out || fail "PROG2.BAS did not go through the driver: $(cat upper.out)"
  exit $failures
) || failures=$((failures + $?))

finish

#!/usr/bin/env bash
# git shows a tokenized .BAS file through tesk --list as its textconv.
. "$(dirname "$0")/lib.sh" basic_textconv_test "$@"
require_git
isolate_git
cd "$work" || exit 2
git init -q repo && cd repo || exit 2
git config diff.gwbasic.textconv "$bin --list"
printf '*.BAS diff=gwbasic\n' >.gitattributes
printf '10 PRINT "A"\r\n20 GOTO 10\r\n' >LIST.TXT
"$bin" --tokenize LIST.TXT -o PROG.BAS
git add . && git commit -qm one
printf '10 PRINT "B"\r\n20 GOTO 10\r\n' >LIST.TXT
"$bin" --tokenize=protected LIST.TXT -o PROG.BAS
git diff PROG.BAS | tr -d '\r' >diff.out
check "git diff shows the listings' lines" grep -qx -- '-10 PRINT "A"' diff.out
check "of the protected version too" grep -qx -- '+10 PRINT "B"' diff.out
check "and no binary-file notice" test "$(grep -c 'Binary files' diff.out)" -eq 0
finish

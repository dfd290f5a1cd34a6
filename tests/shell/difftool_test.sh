# The Unix form as git difftool runs it: absolute paths of temporary files
# (here under a folder whose path holds "/M", "/B" and a blank, which the
# DOS form would take for options), the merge file on standard output, the
# line ends of the versions kept. Then the merge file applied back through
# a pipe gives the working copy again.
#   bash difftool_test.sh TESK_BINARY SOURCE_DIR
. "$(dirname "$0")/lib.sh" difftool_test "$@"
require_git
isolate_git
repo="$work/Macros/Basic Lib"
mkdir -p "$repo"
cd "$repo" || exit 2
git init -q .
git config user.name tester
git config user.email tester@example.invalid
printf '*.bas -text\n' >.gitattributes
printf '10 PRINT "A"\r\n20 PRINT "B"\r\n30 END\r\n' >prog.bas
git add . && git commit -qm first
printf '10 PRINT "A"\r\n15 REM NEW\r\n20 PRINT "C"\r\n30 END\r\n' >prog.bas

want_body=$'* INSERTING new line(s)\r\n15 REM NEW\r\n* REPLACING old line(s) by new\r\n20 PRINT "C"\r\n'

# As an external command given on the command line.
git difftool --no-prompt --extcmd="$bin --compare" HEAD -- prog.bas >ext.out 2>ext.err
check "git difftool --extcmd ends with status 0" test $? -eq 0
check "nothing on standard error" test ! -s ext.err
check "the merge file's body, with the CR LF of the versions" \
  test "$(tail -n +5 ext.out)" == "${want_body%$'\n'}"
check "the OLD version is git's temporary file, named by its absolute path" \
  grep -q "^\* Merge this against /.*/prog.bas to produce prog.bas" ext.out

# As a tool of the configuration, the README's recipe.
git config difftool.tesk.cmd "\"$bin\" --compare \"\$LOCAL\" \"\$REMOTE\""
git difftool -y -t tesk HEAD -- prog.bas >tool.out 2>tool.err
check "git difftool -t tesk ends with status 0" test $? -eq 0
check "and writes the same body" test "$(tail -n +5 tool.out)" == "$(tail -n +5 ext.out)"

# The merge file applied to the committed version, through pipes, gives the
# working copy byte for byte.
git show HEAD:prog.bas | "$bin" --apply - ext.out >applied.bas
check "apply through a pipe ends with status 0" test "${PIPESTATUS[1]}" -eq 0
check "the result is the working copy" cmp -s applied.bas prog.bas

# Both versions by absolute path, as git hands them over.
old="$work/git-blob-AbC123/prog.bas"
mkdir -p "$(dirname "$old")"
git show HEAD:prog.bas >"$old"
"$bin" --compare "$old" "$repo/prog.bas" >abs.out
check "absolute paths: status 1, the versions differ" test $? -eq 1
check "absolute paths: the same body" test "$(tail -n +5 abs.out)" == "$(tail -n +5 ext.out)"
"$bin" --compare "$old" "$old" >same.out
check "absolute paths: status 0 for one version twice" test $? -eq 0
check "no WARNING file anywhere" test -z "$(find "$work" -name WARNING)"

# With the diff driver set up as well (diff=tesk), git runs the driver in
# place of difftool's helper; the README's alias hands difftool its helper
# back for these paths, and git diff keeps the driver.
printf '*.bas -text diff=tesk\n' >.gitattributes
git config diff.tesk.command "\"$bin\" --git-diff"
git config alias.tesktool '-c diff.tesk.command=git-difftool--helper difftool -y -t tesk'
git tesktool HEAD -- prog.bas >alias.out 2>alias.err
check "the alias ends with status 0" test $? -eq 0
check "the alias runs the tool: the merge file names git's temporary file" \
  grep -q "^\* Merge this against /.*/prog.bas to produce prog.bas" alias.out
check "and writes the same body" test "$(tail -n +5 alias.out)" == "$(tail -n +5 ext.out)"
git diff HEAD -- prog.bas >driver.out 2>&1
check "git diff still runs the diff driver" grep -q "^\* Merge this against a/prog.bas to produce b/prog.bas" driver.out

finish

# Shared set-up of the shell suites, sourced by each:
#   . "$(dirname "$0")/lib.sh" NAME "$@"     (arguments: TESK_BINARY [SOURCE_DIR])
# Gives bin (the binary, absolute), root (the source tree), work (a
# temporary directory removed at exit), the counter failures, check, fail,
# expect_file, and for suites that drive git: require_git and isolate_git. finish ends the
# suite with its status.
set -u
suite=$1
shift
if [ $# -lt 1 ]; then
  echo "usage: bash $suite.sh TESK_BINARY [SOURCE_DIR]" >&2
  exit 2
fi
bin=$(readlink -f "$1")
root=$(readlink -f "${2:-$(dirname "${BASH_SOURCE[0]}")/../..}")
if [ ! -x "$bin" ]; then
  echo "SETUP ERROR: $bin is not an executable" >&2
  exit 2
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/$suite.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# fail TEXT: one failed check, said.
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# expect_file FILE TEXT: FILE holds TEXT (printf format) exactly.
expect_file() {
  local want
  want=$(printf "$2")
  [ "$(cat "$1")" = "$want" ] && return 0
  fail "$1 is not as expected:"
  diff <(printf '%s\n' "$want") "$1" | sed 's/^/    /'
}

check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

# Exits 77, which ctest reports as skipped, when git is missing.
require_git() {
  if ! command -v git >/dev/null 2>&1; then
    echo "SKIP: git is not installed"
    exit 77
  fi
}

# A git of its own: no configuration of the machine or of the person
# running the tests reaches it, and its dates are fixed.
isolate_git() {
  export HOME=$work GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null GIT_PAGER=cat PAGER=cat
  export GIT_AUTHOR_DATE='2000-01-01T00:00:00Z' GIT_COMMITTER_DATE='2000-01-01T00:00:00Z'
  unset GIT_DIR GIT_WORK_TREE GIT_INDEX_FILE GIT_EXTERNAL_DIFF
}

finish() {
  if ((failures > 0)); then
    echo "--- $suite: $failures check(s) failed"
    exit 1
  fi
  echo "--- $suite: all checks passed"
  exit 0
}

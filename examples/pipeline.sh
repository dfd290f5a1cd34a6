#!/usr/bin/env bash
# TESK as a filter in a pipeline: a program comes in on standard input, a
# line-number merge file is applied to it, its remarks are removed and it
# leaves on standard output with CR LF line ends, ready for a DOS machine.
#   examples/pipeline.sh TESK [SOURCE [MERGE]] > RESULT.BAS
# SOURCE defaults to examples/PAYROLL.BAS, MERGE to examples/OVERTIME.MRG.
# The exit status is that of the first step that did not end cleanly: 1 when
# a merge had warnings (on standard error), 2 on trouble.
set -euo pipefail
tesk=$1
here=$(cd "$(dirname "$0")" && pwd)
source=${2:-$here/PAYROLL.BAS}
merge=${3:-$here/OVERTIME.MRG}

# An empty general merge file copies its source: the second step only
# removes remarks and sets the line ends.
cat "$source" |
  "$tesk" --apply - "$merge" |
  "$tesk" --edit --remove-comments --eol=crlf - /dev/null

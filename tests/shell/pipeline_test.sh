# examples/pipeline.sh: TESK as a filter between pipes gives the same bytes
# as the DOS form's batch run on files, and its exit status tells a clean
# merge from one with warnings or trouble.
#   bash pipeline_test.sh TESK_BINARY SOURCE_DIR
. "$(dirname "$0")/lib.sh" pipeline_test "$@"

cp "$root"/examples/PAYROLL.BAS "$root"/examples/OVERTIME.MRG "$work"
cd "$work"

# The DOS form on files: the same merge with remarks removed.
"$bin" /B/L/RC PAYROLL OVERTIME EXPECTED >/dev/null
check "the batch run made EXPECTED.BAS" test -s EXPECTED.BAS

bash "$root/examples/pipeline.sh" "$bin" >piped.bas 2>piped.err
check "the pipeline ends with status 0" test $? -eq 0
check "the pipeline gives the batch run's bytes" cmp -s piped.bas EXPECTED.BAS
check "nothing on standard error" test ! -s piped.err
check "no file left behind" test "$(ls | tr '\n' ' ')" == "EXPECTED.BAS OVERTIME.MRG PAYROLL.BAS WARNING piped.bas piped.err "

# A merge with warnings: status 1, the warning on standard error, the
# result still made.
printf '125\n' >bad.mrg  # deletes a line the source lacks
bash "$root/examples/pipeline.sh" "$bin" PAYROLL.BAS bad.mrg >warned.bas 2>warned.err
check "warnings give status 1" test $? -eq 1
check "the warning names file and line" grep -qx "tesk: warning: -:12: Line number to be deleted not found.: 130 PRINT NAME\$(I), HOURS(I), PAY ' one slip a line" warned.err
check "the result is still made" test -s warned.bas

# Trouble: status 2.
bash "$root/examples/pipeline.sh" "$bin" PAYROLL.BAS missing.mrg >/dev/null 2>missing.err
check "a missing merge file gives status 2" test $? -eq 2
check "and says so" grep -qx "tesk: missing.mrg: No such file or directory (53)" missing.err

finish

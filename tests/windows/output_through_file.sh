#!/usr/bin/env bash
# Runs a command with its output gathered in a file and shown once it ends.
# Under Wine a console host (conhost.exe) started for a child program can
# outlive the test and keep its copy of the output open; CTest, reading the
# test's output through a pipe, would then wait for it until its timeout.
# Its exit status is the command's.
#
#   output_through_file.sh COMMAND [ARGUMENTS...]
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
"$@" >"$out" 2>&1 </dev/null || status=$?
cat "$out"
exit "$status"

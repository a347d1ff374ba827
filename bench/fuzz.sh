#!/usr/bin/env bash
# Builds the libFuzzer targets in fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each in turn for a number of executions
# (ten million unless --runs says otherwise; --seconds bounds each target's
# time as well), starting from its seed corpus in
# fuzz/corpus/. New inputs go to build-fuzz/corpus/, findings to
# build-fuzz/findings/. Prints the executions of each target and fails on the
# first finding. Not part of the test suite: it takes hours.
#
#   bench/fuzz.sh [--runs N] [--seconds S] [TARGET...]
#
# Targets: settings_file jpeg_decoder saver_command_line crash_report_arguments
#          relay_arguments launcher_arguments minidump
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-fuzz
runs=10000000
seconds=0
targets=()
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#targets[@]} -gt 0 ] ||
  targets=(settings_file jpeg_decoder saver_command_line crash_report_arguments relay_arguments launcher_arguments
           minidump)

# The sources each target exercises, and the libraries they need.
sources_of() {
  case $1 in
    settings_file) echo "platform/linux/registry_file.cpp" ;;
    jpeg_decoder) echo "common/jpeg_decoder.cpp common/jpeg_output.cpp -ljpeg" ;;
    saver_command_line) echo "platform/saver_command_line.cpp" ;;
    crash_report_arguments) echo "app/crash/crash_report_arguments.cpp" ;;
    relay_arguments) echo "quillet/relay_arguments.cpp platform/saver_command_line.cpp" ;;
    launcher_arguments) echo "launcher/launcher_arguments.cpp" ;;
    minidump) echo "tools/lab/minidump_reader.cpp tools/lab/symbol_file.cpp tools/lab/stack_walker.cpp
                    tools/lab/dump_report.cpp app/crash/exception_name.cpp common/formatted_text.cpp" ;;
    *) echo "fuzz.sh: no target $1" >&2; exit 2 ;;
  esac
}

mkdir -p "$out/findings"
for target in "${targets[@]}"; do
  # shellcheck disable=SC2046
  (cd "$root" && clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I"$root" "fuzz/${target}_fuzz.cpp" $(sources_of "$target") -o "$out/${target}_fuzz")
done

for target in "${targets[@]}"; do
  mkdir -p "$out/corpus/$target"
  log=$out/$target.log
  started=$(date +%s)
  if ! "$out/${target}_fuzz" -runs="$runs" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
      -artifact_prefix="$out/findings/${target}-" "$out/corpus/$target" "$root/fuzz/corpus/$target" >"$log" 2>&1; then
    echo "$target: FINDING (see $log and $out/findings/)" >&2
    tail -40 "$log" >&2
    exit 1
  fi
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "$target: $executions executions in $(( $(date +%s) - started )) s, no finding"
done

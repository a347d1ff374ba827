#!/usr/bin/env bash
# skyloom-lab.exe under Wine against the Linux skyloom-lab, given the same
# arguments: the generators draw the same numbers, build the same maps and,
# where both programs have the command, the same first scenes. Texts must be
# the same, line endings aside; numbers the same within 1e-5 (relative to the
# number above 1), as floating-point functions of the two C libraries may
# differ in the last bits; binary output byte for byte.
#
#   lab_output_matches_linux.sh LINUX_LAB WINDOWS_LAB
#
# Runs in the Wine prefix of the environment (WINEPREFIX). The Linux scenes
# need an X server: one of its own is started when there is no DISPLAY.
set -euo pipefail
linux=$1
windows=$2
scratch=$(mktemp -d)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
failed=0
compared=0

# Compares two texts: the same lines, the same words, numbers within 1e-5.
same_text() {
  awk -v tolerance=1e-5 '
    function abs(x) { return x < 0 ? -x : x }
    # The line with each number replaced by "#" (in SKELETON), its numbers in nums.
    function numbers(line, nums,   n) {
      SKELETON = ""
      n = 0
      while (match(line, /-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?/)) {
        SKELETON = SKELETON substr(line, 1, RSTART - 1) "#"
        nums[++n] = substr(line, RSTART, RLENGTH) + 0
        line = substr(line, RSTART + RLENGTH)
      }
      SKELETON = SKELETON line
      return n
    }
    NR == FNR { a[FNR] = $0; na = FNR; next }
    { b[FNR] = $0; nb = FNR }
    END {
      if (na != nb) { printf "    %d lines against %d\n", na, nb; exit 1 }
      bad = 0
      for (i = 1; i <= na; i++) {
        la = a[i]; lb = b[i]
        sub(/\r$/, "", la); sub(/\r$/, "", lb)
        n = numbers(la, x); sa = SKELETON
        m = numbers(lb, y); sb = SKELETON
        ok = sa == sb && n == m
        for (k = 1; ok && k <= n; k++) {
          scale = abs(x[k]) > 1 ? abs(x[k]) : 1
          if (abs(x[k] - y[k]) > tolerance * scale) ok = 0
        }
        if (!ok && bad++ < 5) printf "    line %d:\n      %s\n      %s\n", i, la, lb
      }
      if (bad > 0) { printf "    %d lines differ\n", bad; exit 1 }
    }' "$1" "$2"
}

# compare KIND ARGS...: runs both programs; KIND text compares standard output
# as text, binary byte for byte. Standard error and the exit code must agree too.
compare() {
  local kind=$1 status=0 linuxStatus=0 windowsStatus=0
  shift
  "$linux" "$@" >"$scratch/linux.out" 2>"$scratch/linux.err" || linuxStatus=$?
  wine "$windows" "$@" >"$scratch/windows.out" 2>"$scratch/windows.err" || windowsStatus=$?
  compared=$((compared + 1))
  if [ "$linuxStatus" != "$windowsStatus" ]; then
    echo "  exit codes $linuxStatus and $windowsStatus" >"$scratch/why"
    status=1
  elif [ "$kind" = binary ] && ! cmp -s "$scratch/linux.out" "$scratch/windows.out"; then
    cmp "$scratch/linux.out" "$scratch/windows.out" >"$scratch/why" 2>&1 || true
    status=1
  elif [ "$kind" = text ] && ! same_text "$scratch/linux.out" "$scratch/windows.out" >"$scratch/why"; then
    status=1
  elif ! same_text "$scratch/linux.err" "$scratch/windows.err" >"$scratch/why"; then
    sed -i '1i\  standard error:' "$scratch/why"
    status=1
  fi
  if [ "$status" -ne 0 ]; then
    echo "DIFFERENT: skyloom-lab $*"
    cat "$scratch/why"
    failed=$((failed + 1))
  fi
}

for seed in 1 42 2147483647 -7; do compare text rand --seed "$seed" --count 2000; done
compare text dist unit --seed 7 --count 1000
compare text dist int --seed 7 --count 1000 -1000 1000
compare text dist triangular --seed 8 --count 1000 -5.5 20.25
compare text dist falling --seed 9 --count 1000 0 100
compare text dist fallingint --seed 10 --count 1000 -50 50
for seed in 3 11; do
  compare binary noise --seed "$seed" --size 128 --coverage 0.4 --roughness 0.6
  compare binary noise --seed "$seed" --size 64 --coverage 1 --roughness 0.9 --pgm
done
compare text rand --seed 0 --count 1  # refused alike

# The first scene of seeds 1 to 20, once both programs have the command.
if wine "$windows" 2>&1 | grep -q '^  scene '; then
  if [ -z "${DISPLAY:-}" ]; then
    exec 3>"$scratch/display"
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    exec 3>&-
    for _ in $(seq 1 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(cat "$scratch/display")"
  fi
  for seed in $(seq 1 20); do compare text scene --seed "$seed"; done
else
  echo "note: skyloom-lab.exe has no scene command yet; scenes not compared"
fi

echo "$((compared - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]

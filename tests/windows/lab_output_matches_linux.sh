#!/usr/bin/env bash
# skyloom-lab.exe under Wine against the Linux skyloom-lab, given the same
# arguments: the generators draw the same numbers, build the same maps and the
# same first scenes, and the settings commands read and change the settings
# alike. Texts must be the same, line endings aside; numbers the same within
# 1e-5 (relative to the number above 1), as floating-point functions of the two
# C libraries may differ in the last bits; binary output byte for byte. A
# picture of skyloom-lab.exe decodes and has the Linux picture's mean colour
# within two levels (both programs draw with the same Mesa, but not every pixel
# alike).
#
#   lab_output_matches_linux.sh LINUX_LAB WINDOWS_LAB
#
# Runs in the Wine prefix of the environment (WINEPREFIX), with the settings of
# both programs in places of their own. Scenes and pictures need an X server:
# one of its own is started when there is no DISPLAY. Pictures are read with
# ImageMagick's identify.
set -euo pipefail
linux=$1
windows=$2
# Wine takes arguments and gives paths in the locale's character set: UTF-8,
# as both programs keep their texts.
export LC_ALL=C.UTF-8
scratch=$(mktemp -d)
# The Linux lab's settings in a folder standing in for XDG_CONFIG_HOME; the
# Windows lab's below a key standing in for HKEY_CURRENT_USER.
registry_root="Software\\skyloom-lab comparison $$"
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  wine reg delete "HKCU\\$registry_root" /f >/dev/null 2>&1 || true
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
  XDG_CONFIG_HOME=$scratch/config "$linux" "$@" >"$scratch/linux.out" 2>"$scratch/linux.err" || linuxStatus=$?
  SKYLOOM_REGISTRY_ROOT=$registry_root wine "$windows" "$@" >"$scratch/windows.out" \
    2>"$scratch/windows.err" || windowsStatus=$?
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

# Windows error reports (minidumps) read alike: the fuzz target's seeds, with
# the unit test's symbol file for their module (found before the build's own
# Skyloom.sym beside skyloom-lab.exe, which is of another build), and one cut
# short, refused alike.
source=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$scratch/symbols"
sed -n 's/^    "\(.*\)\\n";*$/\1/p' "$source/tests/unit/minidump_symbols.h" >"$scratch/symbols/Skyloom.sym"
for dump in "$source"/fuzz/corpus/minidump/*.dmp; do compare text dump --symbols "$scratch/symbols" "$dump"; done
head -c 300 "$source/fuzz/corpus/minidump/fault_walk.dmp" >"$scratch/cut.dmp"
compare text dump "$scratch/cut.dmp"

# Scenes and pictures draw with OpenGL.
if [ -z "${DISPLAY:-}" ]; then
  exec 3>"$scratch/display"
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  exec 3>&-
  for _ in $(seq 1 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$scratch/display")"
fi

# The first scene of seeds 1 to 20, with the settings as they are at first.
for seed in $(seq 1 20); do compare text scene --seed "$seed"; done
compare text scene --seed 0  # refused alike
compare text render --seed 42 --size 12x out.png

# Pictures from each program, to files named in more than ASCII: the first
# scene, and the moment after it, when the next scene fades in from the first
# one's last frame.
picture() {  # picture FILE: format, width, height and the mean of each channel, 0 to 255
  /usr/bin/identify -regard-warnings -format '%m %w %h %[fx:255*mean.r] %[fx:255*mean.g] %[fx:255*mean.b]\n' "$1"
}
for at in 12 21; do
  render=(render --seed 42 --size 320x180 --at "$at")
  compared=$((compared + 1))
  linuxPicture="$scratch/linux ★.png"
  windowsPicture="$scratch/windows ★.png"
  rm -f "$linuxPicture" "$windowsPicture" "$scratch/pictures"
  if ! XDG_CONFIG_HOME=$scratch/config "$linux" "${render[@]}" "$linuxPicture" >"$scratch/why" 2>&1 ||
    ! SKYLOOM_REGISTRY_ROOT=$registry_root wine "$windows" "${render[@]}" \
      "$(winepath -w "$windowsPicture")" >"$scratch/why" 2>&1 ||
    ! { picture "$linuxPicture" && picture "$windowsPicture"; } >"$scratch/pictures" 2>"$scratch/why" ||
    ! awk '
        { format[NR] = $1; size[NR] = $2 "x" $3; for (c = 4; c <= 6; ++c) mean[NR, c] = $c }
        END {
          if (NR != 2 || format[1] != "PNG" || format[2] != "PNG" || size[1] != "320x180" || size[2] != "320x180") exit 1
          for (c = 4; c <= 6; ++c) {
            d = mean[1, c] - mean[2, c]
            if (d > 2 || d < -2) exit 1
          }
          # Not black: the stars and the planet light it.
          if (mean[2, 4] + mean[2, 5] + mean[2, 6] < 6) exit 1
        }' "$scratch/pictures"; then
    echo "DIFFERENT: skyloom-lab ${render[*]}"
    cat "$scratch/why" "$scratch/pictures" 2>/dev/null || true
    failed=$((failed + 1))
  else
    echo "  at $at s (Linux, then Windows): format, size, mean red, green, blue"
    sed 's/^/    /' "$scratch/pictures"
  fi
done

# The settings at first, changed one of each type (a text that is not only
# ASCII among them), refusals, and a scene with overrides, which change the
# scene but never the settings.
compare text settings
compare text set ShowPlanets 0
compare text set FovX 70
compare text set CrossfadeTimeFactor 0.25
compare text set SceneIntervalS 7.5
compare text set ExceptionAddress 0x123456789abc
compare text set AppDir 'C:\Users\Zoë\★ pictures'
compare text set NoSuchSetting 1
compare text set FovX wide
compare text set ShowPlanets 256
compare text settings
compare text scene --seed 7 --set ShowPlanets=1 --set ShowSuns=0 --set SceneIntervalS=12
compare text settings

echo "$((compared - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]

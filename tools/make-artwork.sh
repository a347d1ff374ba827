#!/usr/bin/env bash
# Makes the built-in artwork in resources/art from free sources Debian ships:
#   font.jpg        256x256 bitmap font: 16x16 cells, cell = character code, white
#                   DejaVu Sans Mono Bold glyphs on black, each within the cell's
#                   middle 8 columns (text is drawn with an 8-pixel advance)
#   icon.png        64x64 product icon with alpha: a ringed planet
#   icons/          the same icon at the icon theme's sizes, skyloom-SIZE.png
#   intro.bmp       512x179, 256-colour picture of the Introduction page: a scene
#                   rendered by the built saver (build it first)
# The soundtrack has a generator of its own: tools/make-soundtrack.sh.
# Every step is seeded or free of randomness, so a rerun with the same tool and
# renderer versions gives the same files. Needs imagemagick, fonts-dejavu-core,
# xvfb and libgl1-mesa-dri (installed when missing and run as root).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OUT=$ROOT/resources/art
. "$ROOT/scripts/common.sh"
skyloom_install_missing imagemagick fonts-dejavu-core xvfb libgl1-mesa-dri

FONTS=/usr/share/fonts/truetype/dejavu
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT"

# No timestamps or other run-dependent chunks in the written files.
# shellcheck disable=SC2054  # the comma belongs to the option's value
STRIP=(-strip -define png:exclude-chunks=date,time)

# --- font.jpg --------------------------------------------------------------------
# Glyph of code c: cell column c % 16, row c / 16 from the top. Each glyph is drawn
# on its own with the pen 4 pixels into the cell and the baseline on the cell's row
# 12; at 13 pixels DejaVu Sans Mono Bold advances 8 pixels and its ink spans rows
# 1..15, so every glyph stays inside columns 4..11. Codes 0..31 and 127..255 stay
# blank: the program draws ASCII only.
make_font() {
  local args=() c ch text
  for c in $(seq 33 126); do
    ch=$(printf "\\$(printf %03o "$c")")
    case $ch in
      %) text=%% ;;        # -annotate expands % and \ escapes
      \\) text='\\' ;;
      *) text=$ch ;;
    esac
    args+=(-annotate "+$(( c % 16 * 16 + 4 ))+$(( c / 16 * 16 + 12 ))" "$text")
  done
  convert -size 256x256 xc:black -font "$FONTS/DejaVuSansMono-Bold.ttf" -pointsize 13 \
    -fill white "${args[@]}" "$WORK/font.png"

  # Guard the layout: blank out columns 4..11, rows 1..15 of every cell; nothing may
  # be left. The empty top row also shows that no glyph reaches into the cell below.
  local cells="" cell x y stray
  for cell in $(seq 0 255); do
    x=$(( cell % 16 * 16 )); y=$(( cell / 16 * 16 ))
    cells+="rectangle $(( x + 4 )),$(( y + 1 )) $(( x + 11 )),$(( y + 15 )) "
  done
  stray=$(convert "$WORK/font.png" -fill black -draw "$cells" -format '%[fx:maxima]' info:)
  if [ "$stray" != 0 ]; then
    echo "make-artwork: a glyph leaves columns 4..11, rows 1..15 of its cell" >&2
    exit 1
  fi

  # Baseline, three components, no chroma subsampling and top quality keep the glyph
  # edges clean for the one-texel-per-pixel drawing.
  convert "$WORK/font.png" -colorspace sRGB -type TrueColor -interlace none \
    -sampling-factor 1x1 -quality 100 -strip "$OUT/font.jpg"
}

# --- icon.png and intro.bmp ------------------------------------------------------
# planet_disc D DARK LIGHT OUT: a sphere of diameter D filling a square picture, lit
# from the upper left (Lambert shading with a few soft bands), with an antialiased
# edge and transparent corners.
planet_disc() {
  local d=$1 dark=$2 light=$3 out=$4
  local unit='uu=(i-w/2+0.5)/(w/2); vv=(j-h/2+0.5)/(h/2)'
  convert -size "${d}x${d}" xc:black -fx "$unit; zz=sqrt(max(0,1-uu*uu-vv*vv));
      lam=max(0,-0.55*uu-0.45*vv+0.70*zz); bands=1+0.07*sin(vv*23)+0.04*sin(vv*41+1);
      min(1,0.05+0.95*pow(lam,0.9)*bands)" \
    -colorspace gray +level-colors "$dark,$light" \
    \( -size "${d}x${d}" xc:black -fx "$unit; max(0,min(1,(1-sqrt(uu*uu+vv*vv))*w/2+0.5))" \) \
    -alpha off -compose CopyOpacity -composite "$out"
}

# The icon is drawn at 4x and scaled down for smooth edges. The ring is drawn level
# and the whole picture tilted afterwards: the ring's back half lies under the planet,
# its front half (the lower half before the tilt) over it.
make_icon() {
  local s=256 c=128 d=148
  planet_disc $d '#061438' '#b4e0ff' "$WORK/planet.png"
  convert -size ${s}x${s} xc:none -fill none \
    -stroke '#e9d3a0' -strokewidth 20 -draw "ellipse $c,$c 112,30 0,360" \
    -stroke '#9c7a4a' -strokewidth 3 -draw "ellipse $c,$c 114,31 0,360" \
    "$WORK/ring.png"
  convert "$WORK/ring.png" \( -size ${s}x${s} xc:none -fill white \
    -draw "rectangle 0,$c $s,$s" \) -compose DstIn -composite "$WORK/ring_front.png"
  convert "$WORK/ring.png" \
    "$WORK/planet.png" -geometry +$(( c - d / 2 ))+$(( c - d / 2 )) -compose Over -composite \
    "$WORK/ring_front.png" -geometry +0+0 -compose Over -composite \
    -background none -virtual-pixel transparent -distort SRT -22 \
    "$WORK/icon_master.miff"
  convert "$WORK/icon_master.miff" -filter Lanczos -resize 64x64 "${STRIP[@]}" "PNG32:$OUT/icon.png"
  # The desktop's icon theme gets the usual sizes from the same drawing.
  mkdir -p "$OUT/icons"
  local size
  for size in 16 24 32 48 64 128 256; do
    convert "$WORK/icon_master.miff" -filter Lanczos -resize ${size}x${size} "${STRIP[@]}" \
      "PNG32:$OUT/icons/skyloom-$size.png"
  done
}

# A scene rendered by Skyloom itself, and the product name. skyloom-lab renders a
# fixed seed's first scene as a new user sees it (rings and all), 14 seconds in,
# at twice the picture's size, on an X server of
# its own with a private settings folder; it is then scaled down (for smooth
# edges) to the picture's size. The render is deterministic, so a rerun gives the
# same picture on the same renderer.
INTRO_SEED=42
make_intro() {
  local w=512 h=179
  local bin=${SKYLOOM_BUILD:-$ROOT/build}/bin
  if [ ! -x "$bin/skyloom" ] || [ ! -x "$bin/skyloom-lab" ]; then
    echo "make-artwork: build Skyloom first (scripts/run-saver or cmake --build build)" >&2
    exit 1
  fi
  local home=$WORK/home display_file=$WORK/display
  mkdir -p "$home"/{config,runtime,state,cache,data}
  chmod 700 "$home/runtime"
  Xvfb -displayfd 4 -screen 0 $(( w * 2 ))x$(( h * 2 ))x24 -nolisten tcp 4>"$display_file" 2>/dev/null &
  local xvfb=$!
  local i
  for i in $(seq 1 200); do [ -s "$display_file" ] && break; sleep 0.05; done
  (
    export DISPLAY=":$(head -n1 "$display_file")" HOME=$home XDG_CONFIG_HOME=$home/config \
      XDG_RUNTIME_DIR=$home/runtime XDG_STATE_HOME=$home/state XDG_CACHE_HOME=$home/cache \
      XDG_DATA_HOME=$home/data SDL_AUDIODRIVER=dummy
    "$bin/skyloom-lab" render --seed $INTRO_SEED --at 14 --set UCS=1 --size $(( w * 2 ))x$(( h * 2 )) "$WORK/shot.png"
  ) || true
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null || true
  if [ ! -s "$WORK/shot.png" ]; then
    echo "make-artwork: skyloom-lab rendered no picture" >&2
    exit 1
  fi
  convert "$WORK/shot.png" -filter Lanczos -resize ${w}x${h}! "$WORK/scene.png"

  # The name, light and widely spaced, with a faint halo, in the empty sky top left.
  local title=(-font "$FONTS/DejaVuSans-ExtraLight.ttf" -pointsize 36 -kerning 6
               -gravity NorthWest -annotate +18+12 Skyloom)
  convert -size ${w}x${h} xc:black -fill '#7fb4ff' "${title[@]}" -blur 0x5 "$WORK/halo.png"
  convert -size ${w}x${h} xc:none -fill '#eef4ff' "${title[@]}" "$WORK/title.png"
  convert "$WORK/scene.png" "$WORK/halo.png" -compose Screen -composite \
    "$WORK/title.png" -compose Over -composite \
    -dither FloydSteinberg -colors 256 -type Palette -compress None "BMP3:$OUT/intro.bmp"
}

make_font
make_icon
make_intro
echo "make-artwork: wrote font.jpg icon.png icons/ intro.bmp to $OUT"

#!/usr/bin/env bash
# Makes the built-in artwork in resources/art from free sources Debian ships:
#   font.jpg        256x256 bitmap font: 16x16 cells, cell = character code, white
#                   DejaVu Sans Mono Bold glyphs on black, each within the cell's
#                   middle 8 columns (text is drawn with an 8-pixel advance)
#   icon.png        64x64 product icon with alpha: a ringed planet
#   icons/          the same icon at the icon theme's sizes, skyloom-SIZE.png
#   intro.bmp       512x179, 256-colour picture of the Introduction page
# The soundtrack has a generator of its own: tools/make-soundtrack.sh.
# Every step is seeded or free of randomness, so a rerun with the same tool versions
# gives the same files. Needs imagemagick and fonts-dejavu-core
# (installed when missing and run as root).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OUT=$ROOT/resources/art
. "$ROOT/scripts/common.sh"
skyloom_install_missing imagemagick fonts-dejavu-core

FONTS=/usr/share/fonts/truetype/dejavu
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT"

# No timestamps or other run-dependent chunks in the written files.
# shellcheck disable=SC2054  # the comma belongs to the option's value
STRIP=(-strip -define png:exclude-chunks=date,time)

# A small linear congruential generator (the C library's rand()), so star fields do
# not depend on ImageMagick's or bash's own random numbers.
RNG_STATE=1
rng() { # rng N: sets R to a number in 0..N-1
  RNG_STATE=$(( (RNG_STATE * 214013 + 2531011) & 0xFFFFFFFF ))
  R=$(( ((RNG_STATE >> 16) & 0x7FFF) % $1 ))
}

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

# Deep sky with a faint nebula, a seeded star field, a large planet with a soft glow
# low on the right, and the product name.
make_intro() {
  local w=512 h=179
  # Sky and a faint violet nebula drifting across it.
  convert -size ${w}x${h} gradient:'#020309-#0b1234' "$WORK/sky.png"
  convert -seed 7 -size 128x45 plasma:grey50-grey50 -colorspace Gray \
    -resize ${w}x${h}! -blur 0x8 -level 48%,92% \
    \( +clone -fill '#3c2874' -colorize 100 \) +swap -alpha off \
    -compose Multiply -composite "$WORK/nebula.png"
  convert "$WORK/sky.png" "$WORK/nebula.png" -compose Screen -composite "$WORK/sky2.png"

  # Stars: many single points, a few larger ones with a little bloom.
  local points=() big=() i x y v
  RNG_STATE=2004
  for i in $(seq 1 260); do
    rng $w; x=$R; rng $h; y=$R; rng 180; v=$(( 60 + R ))
    points+=(-fill "rgb($v,$v,$(( v + 20 > 255 ? 255 : v + 20 )))" -draw "point $x,$y")
  done
  for i in $(seq 1 14); do
    rng $w; x=$R; rng $h; y=$R
    big+=(-draw "circle $x,$y $(( x + 1 )),$y")
  done
  convert -size ${w}x${h} xc:black "${points[@]}" "$WORK/stars.png"
  convert -size ${w}x${h} xc:black -fill white "${big[@]}" \
    \( +clone -blur 0x2 \) -compose Plus -composite "$WORK/bigstars.png"
  convert "$WORK/sky2.png" "$WORK/stars.png" -compose Plus -composite \
    "$WORK/bigstars.png" -compose Plus -composite "$WORK/starry.png"

  # The planet hides the stars behind it; its glow lies under it.
  local px=458 py=150 pr=96
  planet_disc $(( pr * 2 )) '#030a22' '#a8dcff' "$WORK/pbody.png"
  convert -size ${w}x${h} xc:black -fill '#3f7fd8' \
    -draw "circle $px,$py $px,$(( py - pr - 5 ))" -blur 0x12 "$WORK/glow.png"
  convert "$WORK/starry.png" "$WORK/glow.png" -compose Screen -composite \
    "$WORK/pbody.png" -geometry +$(( px - pr ))+$(( py - pr )) -compose Over -composite \
    "$WORK/scene.png"

  # The name, light and widely spaced, with a faint halo.
  local title=(-font "$FONTS/DejaVuSans-ExtraLight.ttf" -pointsize 54 -kerning 8
               -gravity West -annotate +28-6 Skyloom)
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

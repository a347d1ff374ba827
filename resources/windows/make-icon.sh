#!/bin/sh
# Makes skyloom.ico, the program's icon for Windows, from the sized pictures in
# art/icons: uncompressed entries up to 48 pixels for every Windows version,
# the 256-pixel one PNG-compressed as Windows expects at that size. Run it
# after changing those pictures and commit the result.
set -eu
cd "$(dirname "$0")"
icons=../art/icons
/usr/bin/convert $icons/skyloom-16.png $icons/skyloom-24.png $icons/skyloom-32.png $icons/skyloom-48.png \
  $icons/skyloom-256.png -define icon:format=bmp skyloom.ico

#!/usr/bin/env bash
# Builds the Debian package with cpack, has lintian judge it (no errors), and
# installs and purges it in a private dpkg root: its dependencies are computed
# and removing it leaves nothing behind.
#   check_package.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  exit 1
}
deb=$(ls "$work"/out/skyloom_*.deb)
echo "package: $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libgtk-3-0 libsdl2-mixer-2.0-0 libjpeg62-turbo libpng16-16; do
  [[ $depends == *"$library"* ]] || { echo "Depends lacks $library"; exit 1; }
done

lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' | tee "$work/lintian.log"
if grep -q '^E:' "$work/lintian.log"; then
  echo "lintian reports errors"
  exit 1
fi
echo "lintian: no errors"

# A private dpkg root. The package's scripts (ldconfig, from cpack) run outside
# it, so a stand-in ldconfig keeps them off the machine's own cache.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$work/bin"
touch "$root/var/lib/dpkg/status"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/ldconfig"
chmod +x "$work/bin/ldconfig"
dpkg_root() { PATH="$work/bin:$PATH" dpkg --root="$root" --force-script-chrootless --force-not-root "$@"; }
dpkg_root --force-depends -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; exit 1; }
for file in usr/lib/skyloom/skyloom usr/lib/skyloom/skyloom.so usr/lib/skyloom/libskyloom-audio.so \
  usr/lib/skyloom/skyloom.relay usr/bin/skyloom-launcher usr/bin/skyloom-lab \
  usr/share/xscreensaver/config/skyloom.xml usr/share/applications/skyloom-settings.desktop \
  usr/share/icons/hicolor/48x48/apps/skyloom.png usr/share/man/man1/skyloom.1.gz; do
  [ -f "$root/$file" ] || { echo "not installed: /$file"; exit 1; }
done
[ "$(readlink -f "$root/usr/libexec/xscreensaver/skyloom")" = "$root/usr/lib/skyloom/skyloom" ] ||
  { echo "the hack link does not lead to the saver"; exit 1; }
dpkg_root --purge skyloom >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; exit 1; }
left=$(cd "$root" && find . -path ./var -prune -o ! -name . -print)
if [ -n "$left" ]; then
  echo "left behind after purging:"
  echo "$left"
  exit 1
fi
echo "installed and purged: nothing left"

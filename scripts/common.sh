# Shared by scripts/run-saver and scripts/run-tests: package checks and the build.
# Sourced, not run.

SKYLOOM_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SKYLOOM_BUILD=${SKYLOOM_BUILD:-$SKYLOOM_ROOT/build}

SKYLOOM_BUILD_PACKAGES="g++ cmake pkg-config libx11-dev libxrandr-dev libxext-dev
  libxfixes-dev libgl-dev libglu1-mesa-dev libjpeg62-turbo-dev libgtk-3-dev
  libsdl2-mixer-dev libgtest-dev shared-mime-info libdw-dev tnftp libpng-dev dpkg-dev"
SKYLOOM_TEST_PACKAGES="xvfb libgl1-mesa-dri xdotool x11-utils imagemagick locales vsftpd sox libsox-fmt-all strace
  vorbis-tools dbus dbus-x11 at-spi2-core libatk-adaptor python3-pyatspi xscreensaver xscreensaver-data lintian python3-gi"

# The Windows cross build and Wine, for the Windows stage (scripts/run-windows-tests), with an
# X server and Mesa for the Linux lab's scenes it compares with, ImageMagick to read
# both labs' pictures, sox to make the test tones (MP3 among them), Python for the
# symbol files written beside the Windows programs, and NSIS for the installer.
SKYLOOM_WINDOWS_PACKAGES="g++-mingw-w64-x86-64-posix googletest wine64 wine libstb-dev xvfb libgl1-mesa-dri imagemagick
  sox libsox-fmt-mp3 python3 nsis"

SKYLOOM_LOGS=$SKYLOOM_BUILD/logs

# skyloom_stage LOG COMMAND...: runs one stage with its output in the log file;
# when it fails, shows the whole log and fails.
skyloom_stage() {
  local log=$1
  shift
  mkdir -p "$(dirname "$log")"
  if "$@" >"$log" 2>&1; then
    return 0
  fi
  echo "That failed; its log ($log) follows." >&2
  cat "$log" >&2
  return 1
}

# skyloom_install_missing PACKAGE...: installs what dpkg does not know yet. As root it
# runs apt-get; otherwise it prints the one line that would and fails.
skyloom_install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Skyloom needs these Debian packages; please run:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
  echo "Installing ${#missing[@]} packages (log in $SKYLOOM_LOGS/install.log)" >&2
  skyloom_stage "$SKYLOOM_LOGS/install.log" skyloom_apt_get "${missing[@]}"
}

skyloom_apt_get() {
  export DEBIAN_FRONTEND=noninteractive
  # Another install (a package manager run elsewhere) holds the lock for a while:
  # wait for it rather than fail.
  apt-get -o DPkg::Lock::Timeout=600 update && apt-get -o DPkg::Lock::Timeout=600 install -y "$@"
}

# skyloom_build [CMAKE ARGS...]: configures (once) and builds the one build folder.
skyloom_build() {
  echo "Building (log in $SKYLOOM_LOGS/build.log)" >&2
  skyloom_stage "$SKYLOOM_LOGS/build.log" skyloom_configure_and_build "$@"
}

skyloom_configure_and_build() {
  cmake -S "$SKYLOOM_ROOT" -B "$SKYLOOM_BUILD" "$@" && cmake --build "$SKYLOOM_BUILD" -j "$(nproc)"
}

# skyloom_start_xvfb: a private Xvfb on a display number it chooses itself (it
# writes the number to the given descriptor); sets DISPLAY and SKYLOOM_XVFB_PID.
# The caller stops it (skyloom_stop_xvfb) when done.
skyloom_start_xvfb() {
  local display_file
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$display_file" 2>/dev/null &
  SKYLOOM_XVFB_PID=$!
  for _ in $(seq 1 200); do
    [ -s "$display_file" ] && break
    sleep 0.05
  done
  if [ ! -s "$display_file" ]; then
    echo "Xvfb did not start" >&2
    rm -f "$display_file"
    return 1
  fi
  export DISPLAY=":$(head -n1 "$display_file")"
  rm -f "$display_file"
}

skyloom_stop_xvfb() {
  if [ -n "${SKYLOOM_XVFB_PID:-}" ]; then
    kill "$SKYLOOM_XVFB_PID" 2>/dev/null || true
    wait "$SKYLOOM_XVFB_PID" 2>/dev/null || true
    SKYLOOM_XVFB_PID=""
  fi
}

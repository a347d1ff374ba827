# Shared by scripts/run-saver and scripts/run-tests: package checks and the build.
# Sourced, not run.

SKYLOOM_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SKYLOOM_BUILD=${SKYLOOM_BUILD:-$SKYLOOM_ROOT/build}

SKYLOOM_BUILD_PACKAGES="g++ cmake pkg-config libx11-dev libxrandr-dev libxext-dev
  libxfixes-dev libgl-dev libglu1-mesa-dev libjpeg62-turbo-dev libgtk-3-dev
  libsdl2-mixer-dev libgtest-dev shared-mime-info libdw-dev tnftp libpng-dev dpkg-dev"
SKYLOOM_TEST_PACKAGES="xvfb libgl1-mesa-dri xdotool x11-utils imagemagick locales vsftpd sox libsox-fmt-all strace
  vorbis-tools dbus dbus-x11 at-spi2-core libatk-adaptor python3-pyatspi xscreensaver xscreensaver-data lintian python3-gi"

# The Windows cross build and Wine, for scripts/run-windows-tests only.
SKYLOOM_WINDOWS_PACKAGES="g++-mingw-w64-x86-64-posix googletest wine64 wine xvfb"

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

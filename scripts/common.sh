# Shared by scripts/run-saver and scripts/run-tests: package checks and the build.
# Sourced, not run.

SKYLOOM_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SKYLOOM_BUILD=${SKYLOOM_BUILD:-$SKYLOOM_ROOT/build}

SKYLOOM_BUILD_PACKAGES="g++ cmake pkg-config libx11-dev libxrandr-dev libxext-dev
  libxfixes-dev libgl-dev libglu1-mesa-dev libjpeg62-turbo-dev libgtk-3-dev
  libsdl2-mixer-dev libgtest-dev shared-mime-info"
SKYLOOM_TEST_PACKAGES="xvfb libgl1-mesa-dri xdotool x11-utils imagemagick sox libsox-fmt-all
  vorbis-tools"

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
  echo "Installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >&2 || return 1
  apt-get install -y -qq "${missing[@]}" >&2 || return 1
}

# skyloom_build [CMAKE ARGS...]: configures (once) and builds the one build folder.
skyloom_build() {
  cmake -S "$SKYLOOM_ROOT" -B "$SKYLOOM_BUILD" "$@" >/dev/null || return 1
  cmake --build "$SKYLOOM_BUILD" -j "$(nproc)" || return 1
}

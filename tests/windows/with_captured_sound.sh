#!/usr/bin/env bash
# Runs a Windows program under Wine with its sound captured: Wine has no
# silent audio driver of its own, so ALSA's file plug-in stands in for the
# speaker. A private HOME holds the .asoundrc that sends the default device
# into capture.wav (rewritten at each opening of the device, and written as
# fast as Wine hands it over rather than in real time); the program finds the
# file through SKYLOOM_SOUND_CAPTURE as a Windows path.
#
# With --no-device the default device is a sound card that is not there
# (SKYLOOM_NO_SOUND_DEVICE is set, and nothing is ever captured).
#
#   with_captured_sound.sh [--no-device] PROGRAM [ARGUMENTS...]
set -euo pipefail
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
if [ "${1:-}" = --no-device ]; then
  shift
  export SKYLOOM_NO_SOUND_DEVICE=1
  cat >"$folder/.asoundrc" <<CONF
pcm.!default { type hw card 99 }
ctl.!default { type hw card 99 }
CONF
else
  cat >"$folder/.asoundrc" <<CONF
pcm.!default {
  type file
  slave.pcm "null"
  file "$folder/capture.wav"
  format "wav"
}
CONF
fi
# Wine's drive Z: is the root of the Unix file system.
export SKYLOOM_SOUND_CAPTURE="Z:${folder//\//\\}\\capture.wav"
HOME=$folder XDG_CONFIG_HOME=$folder/.config wine "$@"

#!/usr/bin/env bash
# Runs a command beside a private anonymous FTP server (vsftpd) on 127.0.0.1,
# set up as the maker's server is: its root is not writable, "incoming" in it
# takes uploads. The server is stopped, and its folder removed, when the
# command ends; the command's exit status is the script's.
#
#   with_ftp_server.sh COMMAND [ARGUMENT...]
#
# The command finds the server in SKYLOOM_REPORT_HOST (127.0.0.1:<port>) and
# the folder uploads land in as SKYLOOM_TEST_FTP_INCOMING, a Windows path
# through Wine's drive Z:. Exit status 77 (skipped) where vsftpd cannot run:
# it needs root (it drops to its own users), and the ftp user.
set -euo pipefail
[ "$(id -u)" = 0 ] || { echo "the FTP server needs root"; exit 77; }
[ -x /usr/sbin/vsftpd ] || { echo "vsftpd is not installed"; exit 77; }
getent passwd ftp >/dev/null || { echo "there is no ftp user"; exit 77; }

folder=$(mktemp -d)
server=
stop() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$folder"
}
trap stop EXIT
chmod 755 "$folder"
mkdir -m 555 "$folder/root"
mkdir -m 755 "$folder/root/incoming" "$folder/empty"
chown ftp:ftp "$folder/root/incoming"

answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# A port, and the one after it for passive transfers, that nobody answers on:
# vsftpd is tried there, and on other ports when it cannot listen.
for _ in $(seq 1 20); do
  port=$((20000 + RANDOM % 40000))
  answers "$port" && continue
  answers $((port + 1)) && continue
  cat >"$folder/vsftpd.conf" <<CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$port
background=NO
anonymous_enable=YES
local_enable=NO
write_enable=YES
anon_upload_enable=YES
anon_mkdir_write_enable=NO
no_anon_password=NO
anon_root=$folder/root
secure_chroot_dir=$folder/empty
pasv_enable=YES
pasv_address=127.0.0.1
pasv_min_port=$((port + 1))
pasv_max_port=$((port + 1))
seccomp_sandbox=NO
xferlog_enable=NO
vsftpd_log_file=$folder/log
check_shell=NO
anon_umask=022
CONF
  /usr/sbin/vsftpd "$folder/vsftpd.conf" </dev/null &
  server=$!
  for _ in $(seq 1 300); do
    answers "$port" && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  answers "$port" && break
  stop_attempt=$server
  server=
  kill "$stop_attempt" 2>/dev/null || true
  wait "$stop_attempt" 2>/dev/null || true
done
if [ -z "$server" ]; then
  echo "vsftpd did not start" >&2
  exit 1
fi

export SKYLOOM_REPORT_HOST=127.0.0.1:$port
export SKYLOOM_TEST_FTP_INCOMING="Z:${folder//\//\\}\\root\\incoming"
status=0
"$@" || status=$?
exit "$status"

#!/usr/bin/env bash
# Runs a command in a private mount namespace whose /dev holds no serial
# port: only null, zero, full, random, urandom, tty, ptmx, pts (the host's
# pseudo-terminals), shm and the fd links. Wine's server directory in /tmp
# is a private tmpfs too, so a wineserver started in here is reached from in
# here only; the rest of /tmp stays as it is (the checkout may be there).
#
# Wine maps COM1, COM2, ... to /dev/ttyS0, /dev/ttyS1, ... by default, and on
# some machines /dev/ttyS0 is the machine's own console: every wine run of
# the scripts and tests goes through here (scripts/lib/wine_run.sh).
#
# Usage: scripts/lib/sealed_run.sh COMMAND [ARG...]   (needs root: unshare, mount)
set -euo pipefail

if [[ ${1:-} != --inside ]]; then
  (($# > 0)) || { echo "usage: $0 COMMAND [ARG...]" >&2; exit 2; }
  if ((EUID != 0)); then
    echo "$0: needs root (a private mount namespace); not running: $*" >&2
    exit 1
  fi
  exec unshare --mount --propagation private -- "$0" --inside "$(readlink /proc/self/ns/mnt)" "$@"
fi
shift
outer_ns=$1
shift

# Nothing is mounted unless this really is a namespace of its own.
if [[ $(readlink /proc/self/ns/mnt) == "$outer_ns" ]]; then
  echo "$0: not in a private mount namespace; refusing" >&2
  exit 1
fi
mount --make-rprivate /

stage=$(mktemp -d /tmp/kova-dev.XXXXXX)
mount -t tmpfs -o mode=755,size=64k,nosuid,noexec kova-dev "$stage"
for node in "null 1 3" "zero 1 5" "full 1 7" "random 1 8" "urandom 1 9" "tty 5 0" "ptmx 5 2"; do
  read -r name major minor <<<"$node"
  mknod -m 666 "$stage/$name" c "$major" "$minor"
done
mkdir -m 755 "$stage/pts"
mount --bind /dev/pts "$stage/pts"
mkdir -m 1777 "$stage/shm"
mount -t tmpfs -o mode=1777,size=64m,nosuid,nodev kova-shm "$stage/shm"
ln -s /proc/self/fd "$stage/fd"
ln -s /proc/self/fd/0 "$stage/stdin"
ln -s /proc/self/fd/1 "$stage/stdout"
ln -s /proc/self/fd/2 "$stage/stderr"
mount --move "$stage" /dev
rmdir "$stage"
wine_tmp=/tmp/.wine-$(id -u)
mkdir -p -m 700 "$wine_tmp"
mount -t tmpfs -o mode=700,nosuid,nodev kova-wine "$wine_tmp"

# The check before anything runs: no serial device node is left.
shopt -s nullglob
ports=(/dev/ttyS* /dev/ttyUSB* /dev/ttyACM* /dev/ttyAMA*)
if ((${#ports[@]} > 0)); then
  echo "$0: serial devices still visible (${ports[*]}); refusing" >&2
  exit 1
fi
export KOVA_SEALED_NS
KOVA_SEALED_NS=$(readlink /proc/self/ns/mnt)
exec "$@"

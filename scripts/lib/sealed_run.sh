#!/usr/bin/env bash
# Runs a command in a private mount namespace whose /dev holds no serial
# port: only null, zero, full, random, urandom and tty (bound from the
# host's), pts with ptmx (pseudo-terminals of its own), shm and the fd links. Wine's
# server directory is on a private tmpfs too, so a wineserver started in here
# is reached, and ended, from in here only; the rest of /tmp stays as it is
# (the checkout may be there).
#
# Wine maps COM1, COM2, ... to /dev/ttyS0, /dev/ttyS1, ... by default, and on
# some machines /dev/ttyS0 is the machine's own console: every wine run of
# the scripts and tests goes through here (scripts/lib/wine_run.sh).
#
# Any user can run it where the kernel gives a user namespace of its own:
# the user keeps their own id in it, the mounts are made with the rights the
# namespace gives and the command runs without them. Where there is none (a
# chroot, or user namespaces turned off), root gets a plain mount namespace.
# Where neither can be had it runs nothing and exits with 77.
#
# Usage: scripts/lib/sealed_run.sh COMMAND [ARG...]
#        scripts/lib/sealed_run.sh --check   whether a namespace can be had
#                                            here; if not, prints why, exits 77
set -euo pipefail

kova_unavailable=77

# Prints the unshare options that give a private mount namespace here; or
# prints why none can be had and fails.
namespace_options() {
  local errors
  if errors=$(unshare --map-current-user --keep-caps --mount --propagation private -- true 2>&1); then
    echo "--map-current-user --keep-caps --mount"
    return 0
  fi
  local reasons="no user namespace (${errors:-unshare failed})"
  if ((EUID == 0)); then
    if errors=$(unshare --mount --propagation private -- true 2>&1); then
      echo "--mount"
      return 0
    fi
    reasons+="; no mount namespace for root (${errors:-unshare failed})"
    # unshare makes every mount private, which needs / to be a mount point.
    if [[ $errors == *"root filesystem propagation"* ]]; then
      reasons+="; in a chroot, bind-mount its folder onto itself before entering it (mount --bind DIR DIR)"
    fi
  else
    reasons+="; root could have a mount namespace of its own"
  fi
  echo "$reasons"
  return 1
}

if [[ ${1:-} != --inside ]]; then
  (($# > 0)) || { echo "usage: $0 COMMAND [ARG...] | --check" >&2; exit 2; }
  if ! options=$(namespace_options); then
    echo "$0: no private mount namespace here: $options" >&2
    [[ $1 == --check ]] || echo "$0: not running: $*" >&2
    exit "$kova_unavailable"
  fi
  [[ $1 == --check ]] && exit 0
  # shellcheck disable=SC2086  # the options are words
  exec unshare $options --propagation private -- "$0" --inside "$(readlink /proc/self/ns/mnt)" "$@"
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

# The device nodes are the host's, bound from a view of its /dev kept for
# the while: a user namespace may make none.
host_dev=$(mktemp -d /tmp/kova-dev.XXXXXX)
mount --rbind /dev "$host_dev"
mount -t tmpfs -o mode=755,size=64k,nosuid,noexec kova-dev /dev
for name in null zero full random urandom tty; do
  : >"/dev/$name"
  mount --bind "$host_dev/$name" "/dev/$name"
done
umount --lazy "$host_dev"
rmdir "$host_dev"
mkdir -m 755 /dev/pts
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 kova-pts /dev/pts
ln -s pts/ptmx /dev/ptmx
mkdir -m 1777 /dev/shm
mount -t tmpfs -o mode=1777,size=64m,nosuid,nodev kova-shm /dev/shm
ln -s /proc/self/fd /dev/fd
ln -s /proc/self/fd/0 /dev/stdin
ln -s /proc/self/fd/1 /dev/stdout
ln -s /proc/self/fd/2 /dev/stderr
# Wine keeps its server's socket in /tmp/.wine-UID, or (Debian's builds) in
# $TMPDIR/wine-XXXXXX, a name the prefix's "wineserver" file keeps: both are
# on this tmpfs. In the host's /tmp a run's server would be shared with every
# other run on the same prefix, and their "wineserver -k" would end it under
# its tests.
wine_tmp=/tmp/.wine-$(id -u)
mkdir -p -m 700 "$wine_tmp"
mount -t tmpfs -o mode=700,nosuid,nodev kova-wine "$wine_tmp"
export TMPDIR=$wine_tmp
# tmux's sockets stay in here too: a tmux client in here never reaches a
# server outside, whose programs would see the host's /dev.
export TMUX_TMPDIR=/dev/shm

# The check before anything runs: no serial device node is left.
shopt -s nullglob
ports=(/dev/ttyS* /dev/ttyUSB* /dev/ttyACM* /dev/ttyAMA*)
if ((${#ports[@]} > 0)); then
  echo "$0: serial devices still visible (${ports[*]}); refusing" >&2
  exit 1
fi
export KOVA_SEALED_NS
KOVA_SEALED_NS=$(readlink /proc/self/ns/mnt)
if (($(id -u) != 0)); then
  # The rights to mount were for the above only.
  exec setpriv --inh-caps=-all --ambient-caps=-all -- "$@"
fi
exec "$@"

#!/bin/sh
# Each NAME given to --send as --port is refused by its name: exit status 3
# and the reason on standard error, with CR LF line ends. pty_unit.py, which
# runs this, checks that its COM1 (which AUX would open) received nothing.
#
# Usage: refused_ports.sh WINE KOVA4 NAME...
wine=$1
kova=$2
shift 2
status=0
for name in "$@"; do
  "$wine" "$kova" --send 10000000 --port "$name" >/dev/null 2>refused.txt
  got=$?
  if [ "$got" != 3 ] || ! grep -q "^kova4: .*not a COM port.*$(printf '\r')\$" refused.txt; then
    echo "--port $name: exit status $got, standard error:"
    cat refused.txt
    status=1
  fi
done
exit "$status"

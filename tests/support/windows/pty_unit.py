#!/usr/bin/env python3
"""A fake unit on a pseudo-terminal that a Windows program under wine opens as COM1.

Makes a wine prefix of its own in --work (its registry copied from the build
tree's prefix, drive C shared), whose dosdevices folder has com1 pointing at
the slave side of a new pseudo-terminal and no other COM link. The slave
starts at 115200 bit/s 7E1 with canonical input, as another program may have
left a port. Every line the program sends (up to CR) is answered with
"R:" + the line + " " + the slave's settings at that moment + CR LF, e.g.
"R:S 9600 8N1 raw". When the command ends, the slave must be back at its
starting settings (the program put them back on close).

With --answer "LINE -> REPLY" the unit answers LINE with REPLY instead
(\r and \n in REPLY stand for CR and LF), as a unit answers S or E.

The command runs in DIR, which holds a copy of --setup FILE as KOVA.SET
when one is given, and of each --file NAME=FILE under NAME (any Unicode
name). With --expect, the lines the unit received must be exactly those
given, with --nothing-sent it must have received nothing; with
--output-has, the command's standard output must hold that text (\r and \n
stand for CR and LF), with --status it must end with that exit status.

Runs only inside the sealed mount namespace of scripts/lib/sealed_run.sh.

Usage: pty_unit.py --work DIR [--setup FILE] [--file NAME=FILE]... [--expect LINE]...
                   [--nothing-sent] [--output-has TEXT]... [--status N]
                   [--answer "LINE -> REPLY"]... -- COMMAND [ARG...]
"""
import argparse
import os
import shutil
import subprocess
import sys
import termios
import threading

BASE_PREFIX_ENV = "WINEPREFIX"  # the build tree's prefix, as wine_tests.sh sets it


def sealed():
    ns = os.environ.get("KOVA_SEALED_NS")
    if not ns or os.readlink("/proc/self/ns/mnt") != ns:
        return False
    return not any(name.startswith(("ttyS", "ttyUSB", "ttyACM", "ttyAMA"))
                   for name in os.listdir("/dev"))


def make_prefix(base, prefix, slave_path):
    shutil.rmtree(prefix, ignore_errors=True)
    os.makedirs(os.path.join(prefix, "dosdevices"))
    for reg in ("system.reg", "user.reg", "userdef.reg", ".update-timestamp"):
        shutil.copy2(os.path.join(base, reg), os.path.join(prefix, reg))
    os.symlink(os.path.join(base, "drive_c"), os.path.join(prefix, "drive_c"))
    devices = os.path.join(prefix, "dosdevices")
    os.symlink("../drive_c", os.path.join(devices, "c:"))
    os.symlink("/", os.path.join(devices, "z:"))
    os.symlink(slave_path, os.path.join(devices, "com1"))


SPEEDS = {getattr(termios, f"B{n}"): str(n) for n in
          (1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200)}


def describe(fd):
    iflag, oflag, cflag, lflag, ispeed, ospeed, cc = termios.tcgetattr(fd)
    bits = {termios.CS5: "5", termios.CS6: "6", termios.CS7: "7", termios.CS8: "8"}[
        cflag & termios.CSIZE]
    parity = "N" if not cflag & termios.PARENB else ("O" if cflag & termios.PARODD else "E")
    stops = "2" if cflag & termios.CSTOPB else "1"
    cooked = lflag & (termios.ICANON | termios.ECHO | termios.ISIG) or \
        iflag & (termios.ICRNL | termios.IXON | termios.INLCR | termios.IGNCR) or \
        oflag & termios.OPOST or cflag & termios.CRTSCTS
    return f"{SPEEDS.get(ospeed, ospeed)} {bits}{parity}{stops} {'cooked' if cooked else 'raw'}"


def starting_settings(fd):
    attrs = termios.tcgetattr(fd)
    attrs[0] |= termios.ICRNL | termios.IXON
    attrs[1] |= termios.OPOST
    attrs[2] = (attrs[2] & ~(termios.CSIZE | termios.CSTOPB)) | termios.CS7 | termios.PARENB
    attrs[3] |= termios.ICANON | termios.ECHO | termios.ISIG
    attrs[4] = attrs[5] = termios.B115200
    termios.tcsetattr(fd, termios.TCSANOW, attrs)
    return describe(fd)


def answer(master, slave, log, answers):
    line = b""
    while True:
        try:
            data = os.read(master, 256)
        except OSError:
            return
        if not data:
            return
        for byte in data:
            if byte == 0x0D:
                log.append(line)
                reply = answers.get(line)
                if reply is None:
                    reply = b"R:" + line + b" " + describe(slave).encode() + b"\r\n"
                os.write(master, reply)
                line = b""
            else:
                line += bytes([byte])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--work", required=True)
    parser.add_argument("--setup")
    parser.add_argument("--expect", action="append")
    parser.add_argument("--file", action="append", default=[])
    parser.add_argument("--nothing-sent", action="store_true")
    parser.add_argument("--output-has", action="append", default=[])
    parser.add_argument("--status", type=int, default=0)
    parser.add_argument("--answer", action="append", default=[])
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not sealed():
        print("pty_unit.py: not in a sealed mount namespace; not starting wine", file=sys.stderr)
        return 1
    base = os.environ.get(BASE_PREFIX_ENV)
    if not base or not os.path.isfile(os.path.join(base, "system.reg")):
        print("pty_unit.py: WINEPREFIX names no prefix to copy", file=sys.stderr)
        return 1

    master, slave = os.openpty()
    start = starting_settings(slave)
    work = os.path.abspath(args.work)
    prefix = os.path.join(work, "prefix")
    make_prefix(base, prefix, os.ttyname(slave))
    if args.setup:
        shutil.copyfile(args.setup, os.path.join(work, "KOVA.SET"))
    for entry in args.file:
        name, source = entry.split("=", 1)
        os.makedirs(os.path.dirname(os.path.join(work, name)), exist_ok=True)
        shutil.copyfile(source, os.path.join(work, name))
    log = []
    answers = {}
    for entry in args.answer:
        line, reply = entry.split(" -> ", 1)
        answers[line.encode()] = reply.replace("\\r", "\r").replace("\\n", "\n").encode()
    threading.Thread(target=answer, args=(master, slave, log, answers), daemon=True).start()

    env = dict(os.environ, WINEPREFIX=prefix)
    try:
        run = subprocess.run(command, env=env, cwd=work, timeout=150, stdout=subprocess.PIPE)
        status = run.returncode
        output = run.stdout.decode(errors="replace")
        print(output, end="")
    except subprocess.TimeoutExpired:
        print("pty_unit.py: the command did not end in time", file=sys.stderr)
        status = 1
        output = ""
    wineserver = shutil.which("wineserver") or "/usr/lib/wine/wineserver"
    subprocess.run([wineserver, "-k"], env=env, stderr=subprocess.DEVNULL)
    subprocess.run([wineserver, "-w"], env=env, timeout=30)

    received = [entry.decode(errors="replace") for entry in log]
    print("the unit received:", received)
    failed = False
    if status != args.status:
        print(f"pty_unit.py: the command ended with {status}, not {args.status}", file=sys.stderr)
        failed = True
    if args.expect is not None and received != args.expect:
        print(f"pty_unit.py: the unit should have received {args.expect}", file=sys.stderr)
        failed = True
    if args.nothing_sent and received:
        print("pty_unit.py: the unit should have received nothing", file=sys.stderr)
        failed = True
    for wanted in args.output_has:
        wanted = wanted.replace("\\r", "\r").replace("\\n", "\n")
        if wanted not in output:
            print(f"pty_unit.py: the output lacks {wanted!r} (output: {output!r})",
                  file=sys.stderr)
            failed = True
    end = describe(slave)
    if end != start:
        print(f"pty_unit.py: the port was left at {end}, not put back to {start}",
              file=sys.stderr)
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

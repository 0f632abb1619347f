#!/usr/bin/env python3
"""The full-screen program under wine's console, in an 80x25 tmux window.

Wine shows its console on the terminal it runs in: the screen the program
writes cell by cell comes out there, and keys typed there arrive as console
key events. Starts `kova4.exe --simulate` in a detached tmux session, waits
for the main screen, enters 10000000, checks the boxes, visits the help
pages with F1 and again with Ctrl-F1 (the link is closed and opened again),
enters #2ABB4D86, quits with ESC and checks the list of commands the
simulated unit received, under the last screen. The keys arrive as the
console's key events, which the program takes as keys without decoding. Then, with
standard output redirected to a file and no KOVA.SET, the program's report
must go to that file, as on a Linux terminal. Then a SIGINT to the
program's process, which wine turns into a console control event, is the
Ctrl-Break: the entry is not sent and the program ends with *Break*. A
script mode's message on the console names a setup file outside the ANSI
code page as it is. Last, `--binary --simulate`: the trim screen takes a
step and a store and lists the frames its simulated unit received.

Runs only inside the sealed mount namespace of scripts/lib/sealed_run.sh.

Usage: console_smoke.py --work DIR -- WINE_RUN KOVA4_EXE
"""
import argparse
import os
import shlex
import signal
import subprocess
import sys
import time


def sealed():
    ns = os.environ.get("KOVA_SEALED_NS")
    if not ns or os.readlink("/proc/self/ns/mnt") != ns:
        return False
    return not any(name.startswith(("ttyS", "ttyUSB", "ttyACM", "ttyAMA"))
                   for name in os.listdir("/dev"))


# A tmux server of this run's own, kept by a session that only waits and
# ended at the end: a server that ends with its last session could be gone
# just as the next one starts.
SOCKET = f"kova-smoke-{os.getpid()}"


def tmux(*args, check=True):
    return subprocess.run(["tmux", "-L", SOCKET, *args], check=check, capture_output=True,
                          text=True).stdout


def screen(session):
    return tmux("capture-pane", "-t", session, "-p", "-S", "-100", check=False)


def visible(session):
    return tmux("capture-pane", "-t", session, "-p", check=False)


def wait_for_visible(session, text, seconds=60):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if text in visible(session):
            return True
        time.sleep(0.2)
    print(f"console_smoke.py: no {text!r} in sight:\n{visible(session)}", file=sys.stderr)
    return False


def wait_for(session, text, seconds=60):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if text in screen(session):
            return True
        time.sleep(0.2)
    print(f"console_smoke.py: no {text!r} on the screen:\n{screen(session)}", file=sys.stderr)
    return False


def run_redirected(command, work):
    """The program without KOVA.SET, its standard output in a file."""
    folder = os.path.join(work, "redirected")
    os.makedirs(folder, exist_ok=True)
    for leftover in ("KOVA.SET", "out.txt", "status"):
        if os.path.exists(os.path.join(folder, leftover)):
            os.remove(os.path.join(folder, leftover))
    session = f"kova-redirect-{os.getpid()}"
    status_file = os.path.join(folder, "status")
    shell = (f"cd {shlex.quote(folder)} && {shlex.join(command)} > out.txt; "
             f"echo $? > status; sleep 60")
    tmux("new-session", "-d", "-s", session, "-x", "80", "-y", "25", shell)
    try:
        end = time.monotonic() + 60
        while not os.path.exists(status_file) and time.monotonic() < end:
            time.sleep(0.2)
        time.sleep(0.2)
        if not os.path.exists(status_file):
            print("console_smoke.py: the redirected run did not end", file=sys.stderr)
            return False
        with open(os.path.join(folder, "out.txt"), "rb") as f:
            out = f.read()
        if b"\r\nFile not found in line 0 of module KOVA4    at address " not in out:
            print(f"console_smoke.py: the redirected report is {out!r}", file=sys.stderr)
            return False
        return True
    finally:
        tmux("kill-session", "-t", session, check=False)


def program_pids(exe, folder):
    """The processes running `exe` in `folder`: wine keeps the path given as
    argv[0], and the folder tells this run's program from those of the tests
    that run beside it."""
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                argv = f.read().split(b"\0")
            cwd = os.readlink(f"/proc/{entry}/cwd")
        except OSError:
            continue
        if argv and argv[0] == exe.encode() and cwd == os.path.realpath(folder):
            pids.append(int(entry))
    return pids


def run_break(command, work):
    """Ctrl-Break while an entry is typed: nothing is sent, *Break* ends the run."""
    folder = os.path.join(work, "break")
    os.makedirs(folder, exist_ok=True)
    status_file = os.path.join(folder, "status")
    for leftover in ("KOVA.SET", "status"):
        if os.path.exists(os.path.join(folder, leftover)):
            os.remove(os.path.join(folder, leftover))
    session = f"kova-break-{os.getpid()}"
    shell = (f"cd {shlex.quote(folder)} && {shlex.join(command)} --simulate; "
             f"echo $? > status; sleep 60")
    tmux("new-session", "-d", "-s", session, "-x", "80", "-y", "25", shell)
    try:
        ok = wait_for(session, "Step Size:  0.01170093 Hz")
        if ok:
            tmux("send-keys", "-t", session, "10000000")
            ok = wait_for(session, "\u2502 10000000")
        pids = program_pids(command[-1], folder) if ok else []
        if ok and len(pids) != 1:
            print(f"console_smoke.py: program processes {pids}", file=sys.stderr)
            ok = False
        if ok:
            os.kill(pids[0], signal.SIGINT)
            time.sleep(0.5)
            tmux("send-keys", "-t", session, "Enter")
            ok = wait_for(session, "*Break*") and wait_for(session, "Hit any key")
        if ok:
            tmux("send-keys", "-t", session, "x")
            ok = wait_for(session, "The simulated unit received no command")
        return ok
    finally:
        tmux("kill-session", "-t", session, check=False)


def run_trim(command, work):
    """The trim screen against its simulated binary unit: a step, a store, ESC."""
    folder = os.path.join(work, "trim")
    os.makedirs(folder, exist_ok=True)
    status_file = os.path.join(folder, "status")
    for leftover in ("KOVA.SET", "status"):
        if os.path.exists(os.path.join(folder, leftover)):
            os.remove(os.path.join(folder, leftover))
    session = f"kova-trim-{os.getpid()}"
    shell = (f"cd {shlex.quote(folder)} && {shlex.join(command)} --binary --simulate; "
             f"echo $? > status; sleep 60")
    tmux("new-session", "-d", "-s", session, "-x", "80", "-y", "25", shell)
    try:
        ok = wait_for(session, "Read back: 0 ")
        if ok:
            tmux("send-keys", "-t", session, "Up")
            ok = wait_for(session, "Read back: 10 ")
        if ok:
            tmux("send-keys", "-t", session, "F5")
            ok = wait_for(session, "(kept over power-off)? (Y/N)")
        if ok:
            tmux("send-keys", "-t", session, "y")
            ok = wait_for(session, "Stored:    10 at ")
        if ok:
            tmux("send-keys", "-t", session, "Escape")
            ok = wait_for(session, "The simulated binary unit received")
            ok = ok and wait_for(session, "2C 09 00 25 00 00 00 0A 0A  store 10 in EEPROM and RAM")
            ok = ok and wait_for(session, "At the end it held 10 in RAM and 10 in EEPROM.")
        end = time.monotonic() + 30
        while ok and not os.path.exists(status_file) and time.monotonic() < end:
            time.sleep(0.2)
        if ok:
            with open(status_file) as f:
                code = f.read().strip()
            if code != "0":
                print(f"console_smoke.py: trim screen exit status {code}", file=sys.stderr)
                ok = False
        return ok
    finally:
        tmux("kill-session", "-t", session, check=False)


def run_unicode_name(command, work):
    """A script mode's message on the console names the file as it is."""
    folder = os.path.join(work, "unicode")
    os.makedirs(folder, exist_ok=True)
    status_file = os.path.join(folder, "status")
    if os.path.exists(status_file):
        os.remove(status_file)
    session = f"kova-unicode-{os.getpid()}"
    shell = (f"cd {shlex.quote(folder)} && {shlex.join(command)} --send 10000000 "
             f"--setup \u03a9\u043b.SET; echo $? > status; sleep 60")
    tmux("new-session", "-d", "-s", session, "-x", "80", "-y", "25", shell)
    try:
        end = time.monotonic() + 60
        while not os.path.exists(status_file) and time.monotonic() < end:
            time.sleep(0.2)
        time.sleep(0.3)
        text = screen(session)
        # A missing file is named from the root, which may wrap the line; a
        # space that falls at the end of a row is not in the row's text.
        if "\u03a9\u043b.SET:Filenotfound" not in "".join(text.split()):
            print(f"console_smoke.py: the name is not shown as it is:\n{text}", file=sys.stderr)
            return False
        return True
    finally:
        tmux("kill-session", "-t", session, check=False)


def smoke():
    parser = argparse.ArgumentParser()
    parser.add_argument("--work", required=True)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not sealed():
        print("console_smoke.py: not in a sealed mount namespace; not starting wine",
              file=sys.stderr)
        return 1
    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    for leftover in ("KOVA.SET", "status"):
        if os.path.exists(os.path.join(work, leftover)):
            os.remove(os.path.join(work, leftover))
    session = f"kova-smoke-{os.getpid()}"
    status_file = os.path.join(work, "status")
    shell = (f"cd {shlex.quote(work)} && {shlex.join(command)} --simulate; "
             f"echo $? > {shlex.quote(status_file)}; sleep 60")
    tmux("new-session", "-d", "-s", session, "-x", "80", "-y", "25", shell)
    try:
        ok = wait_for(session, "Step Size:  0.01170093 Hz")
        if ok:
            tmux("send-keys", "-t", session, "10000000")
            ok = wait_for(session, "\u2502 10000000")
        if ok:
            tmux("send-keys", "-t", session, "Enter")
            ok = wait_for(session, "F=32F0AA49")
        if ok:
            tmux("send-keys", "-t", session, "F1")
            ok = wait_for(session, "HELP INFORMATION")
        pages = 0
        while ok and ("HELP INFORMATION" in visible(session) or
                      "Step Size" not in visible(session)):
            pages += 1
            if pages > 8:
                print("console_smoke.py: the help pages do not end", file=sys.stderr)
                ok = False
                break
            tmux("send-keys", "-t", session, "Enter")
            time.sleep(0.5)
        if ok:
            # F1 with a modifier is F1 too: the console's key event, not a sequence.
            tmux("send-keys", "-t", session, "C-F1")
            ok = wait_for_visible(session, "HELP INFORMATION")
        pages = 0
        while ok and ("HELP INFORMATION" in visible(session) or
                      "Step Size" not in visible(session)):
            pages += 1
            if pages > 8:
                print("console_smoke.py: the help pages do not end", file=sys.stderr)
                ok = False
                break
            tmux("send-keys", "-t", session, "Enter")
            time.sleep(0.5)
        if ok:
            tmux("send-keys", "-t", session, "#2ABB4D86")
            ok = wait_for(session, "\u2502 #2ABB4D86")
        if ok:
            tmux("send-keys", "-t", session, "Enter")
            ok = wait_for(session, "F=2ABB4D86 ")
        if ok:
            # The Esc key's event ends the program. (Keys typed right after
            # it would not show that no sequence is waited for: wine's
            # console makes ESC and a key one Alt key event itself.)
            tmux("send-keys", "-t", session, "Escape")
            ok = wait_for(session, "The simulated unit received 2 commands")
            ok = ok and wait_for(session, "F=32F0AA49      9999999.997 Hz")
            ok = ok and wait_for(session, "F=2ABB4D86      8388608.000 Hz")
        if ok:
            # The last screen stays above the list, as in a terminal.
            text = screen(session)
            box = text.find("F=2ABB4D86         \u2502")
            if box < 0 or box > text.find("The simulated unit received"):
                print("console_smoke.py: the last screen is not above the list", file=sys.stderr)
                ok = False
        end = time.monotonic() + 30
        while ok and not os.path.exists(status_file) and time.monotonic() < end:
            time.sleep(0.2)
        if ok:
            with open(status_file) as f:
                code = f.read().strip()
            if code != "0":
                print(f"console_smoke.py: exit status {code}", file=sys.stderr)
                ok = False
        print(screen(session))
    finally:
        tmux("kill-session", "-t", session, check=False)
    ok = ok and run_redirected(command, work)
    ok = ok and run_break(command, work)
    ok = ok and run_unicode_name(command, work)
    ok = ok and run_trim(command, work)
    return 0 if ok else 1


def main():
    tmux("new-session", "-d", "-s", "keeper", "sleep 600")
    try:
        return smoke()
    finally:
        tmux("kill-server", check=False)


if __name__ == "__main__":
    sys.exit(main())

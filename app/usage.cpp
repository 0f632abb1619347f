#include "app/options.h"

namespace kova {

std::string_view usageText() {
  return R"(Usage: kova4 [OPTION]...
Sets the output frequency of an FE-5650A or FE-5680A rubidium frequency
standard over a serial line. Without options it is the full-screen program:
it reads KOVA.SET in the current directory and uses the COM port of its
first line.

  --port DEVICE   use this serial device (e.g. /dev/ttyUSB1 or a
                  /dev/serial/by-id/ name) instead of the COM port of
                  the setup file
  --setup FILE    read this setup file instead of ./KOVA.SET
  --list-ports    list the COM ports as the program numbers them, and end
  --palette       draw with the terminal's own 16 colours
  --simulate      run against a unit simulated by the program itself
  --help          show this help, and end
  --version       show the version, and end

For scripts (no terminal needed; --port and --setup work with both):
  --send TEXT     send the command for one entry, as typed in the entry
                  line (hertz, or # and hexadecimal digits), and end;
                  prints e.g. "10000000 Hz  F=32F0AA49"
  --save          with --send: then send E, which writes the setting
                  into the unit's non-volatile memory (it is kept over
                  power-off); waits up to 2 s for the unit's OK
  --status        send S and print the unit's reply: R (hertz), F, the
                  word for the setup file's third line, and the
                  frequency that word gives with R (to 0.01 Hz); the
                  setup file is read only for its port, not at all
                  with --port

For the 10 MHz units of the binary protocol (see "Which unit do I have?"
in the README); the setup file needs only its first line, the port:
  --probe         tell which protocol the unit speaks, without changing
                  it: prints protocol=binary or protocol=text and what
                  the unit answered
  --binary --status
                  read the frequency offset and print it in counts, as
                  8 hex digits, in parts per 10^12 (offset_ppt) and in
                  hertz at the nominal output (offset_hz)
  --binary --offset VALUE
                  set the offset in the unit's RAM and read it back;
                  VALUE is a signed count or a number with Hz, mHz, ppb
                  or ppt (e.g. -190, 1.5mHz, -0.2ppb)
  --binary --offset VALUE --save
                  the same, but also writes the offset into the unit's
                  EEPROM (kept over power-off; EEPROM wears with writes)
  --binary --save store the offset the unit holds now in its EEPROM
  --scale FRACTION
                  the fraction of the output one count moves it
                  (default 6.8e-13)
  --nominal HZ    the nominal output the hertz figures are for
                  (default 10000000)
  --force         allow an offset beyond +-0.5 Hz at the nominal output

Exit status of the script modes (--send, --status, --binary, --probe):
  0  sent (and saved), status printed, or the protocol found
  1  the entry is above 21000000 Hz: "BAD VALUE!", nothing sent
  2  a usage error: nothing opened
  3  a stop of the setup file, the port or the entry, as the full-screen
     program reports it ("kova4: File not found", "kova4: Permission
     denied", "kova4: Device unavailable", ...), or no reply or a bad
     reply from the unit within 2 s (what arrived is shown), or an
     offset read back that differs from the one sent
Messages go to standard error. SIGINT or SIGTERM never cuts a command in
half: the port is restored and the program ends by that signal.
)";
}

}  // namespace kova

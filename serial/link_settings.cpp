#include "serial/link_settings.h"

namespace kova {
namespace {

// The flags whose state the link sets; each is compared on read-back.
constexpr tcflag_t kInputFlags = IGNBRK | BRKINT | IGNPAR | PARMRK | INPCK | ISTRIP | INLCR |
                                 IGNCR | ICRNL | IXON | IXOFF | IXANY | IMAXBEL;
constexpr tcflag_t kOutputFlags = OPOST | ONLCR | OCRNL | ONOCR | ONLRET;
constexpr tcflag_t kLocalFlags = ICANON | ECHO | ECHOE | ECHOK | ECHONL | ISIG | IEXTEN;
constexpr tcflag_t kControlFlags =
    CSIZE | PARENB | PARODD | CSTOPB | CREAD | CLOCAL | HUPCL | CRTSCTS;

}  // namespace

termios linkSettings(const termios& original) {
  termios settings = original;

  // Arriving bytes are never read: a break or a bad byte is dropped there
  // and has no other effect; no byte has a control meaning (no XON/XOFF).
  settings.c_iflag &= ~kInputFlags;
  settings.c_iflag |= IGNBRK | IGNPAR;

  // Bytes leave exactly as written: no CR/LF mapping, no fill, no expansion.
  settings.c_oflag &= ~kOutputFlags;

  // No line editing, echo or signal characters.
  settings.c_lflag &= ~kLocalFlags;

  // 8 data bits, no parity, 1 stop bit. CLOCAL: DCD is never examined, so
  // open and writes do not wait for carrier. No CRTSCTS: CTS never holds up a
  // byte. HUPCL: DTR and RTS drop when the port is finally closed, even if
  // this program dies before it drops them itself.
  settings.c_cflag &= ~kControlFlags;
  settings.c_cflag |= CS8 | CREAD | CLOCAL | HUPCL;

  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;

  cfsetispeed(&settings, B9600);
  cfsetospeed(&settings, B9600);
  return settings;
}

bool settingsTaken(const termios& wanted, const termios& actual) {
  return cfgetospeed(&actual) == cfgetospeed(&wanted) &&
         cfgetispeed(&actual) == cfgetispeed(&wanted) &&
         (actual.c_iflag & kInputFlags) == (wanted.c_iflag & kInputFlags) &&
         (actual.c_oflag & kOutputFlags) == (wanted.c_oflag & kOutputFlags) &&
         (actual.c_lflag & kLocalFlags) == (wanted.c_lflag & kLocalFlags) &&
         (actual.c_cflag & kControlFlags) == (wanted.c_cflag & kControlFlags) &&
         actual.c_cc[VMIN] == wanted.c_cc[VMIN] && actual.c_cc[VTIME] == wanted.c_cc[VTIME];
}

}  // namespace kova

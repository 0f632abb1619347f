#include "serial/windows/comm_state.h"

#include <cstring>

namespace kova {
namespace {

bool readsReturnAtOnce(const COMMTIMEOUTS& timeouts) {
  return timeouts.ReadIntervalTimeout == MAXDWORD && timeouts.ReadTotalTimeoutMultiplier == 0 &&
         timeouts.ReadTotalTimeoutConstant == 0;
}

tcflag_t sizeFlag(BYTE byteSize) {
  switch (byteSize) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

BYTE byteSizeOf(tcflag_t cflag) {
  switch (cflag & CSIZE) {
    case CS5:
      return 5;
    case CS6:
      return 6;
    case CS7:
      return 7;
    default:
      return 8;
  }
}

}  // namespace

termios settingsOf(const CommState& state) {
  const DCB& dcb = state.dcb;
  termios settings{};
  // Breaks never reach the data; unchecked parity takes bytes as they come.
  settings.c_iflag = IGNBRK;
  settings.c_iflag |= dcb.fParity ? INPCK : IGNPAR;
  if (dcb.fErrorChar) settings.c_iflag |= PARMRK;
  if (dcb.fOutX) settings.c_iflag |= IXON;
  if (dcb.fInX) settings.c_iflag |= IXOFF;

  settings.c_cflag = sizeFlag(dcb.ByteSize) | CREAD | HUPCL;  // Windows drops DTR and RTS at close
  if (dcb.Parity != NOPARITY) settings.c_cflag |= PARENB;
  if (dcb.Parity == ODDPARITY) settings.c_cflag |= PARODD;
  if (dcb.StopBits != ONESTOPBIT) settings.c_cflag |= CSTOPB;
  if (!dcb.fOutxDsrFlow && !dcb.fDsrSensitivity) settings.c_cflag |= CLOCAL;
  if (dcb.fOutxCtsFlow || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE) settings.c_cflag |= CRTSCTS;

  const bool atOnce = readsReturnAtOnce(state.timeouts);
  settings.c_cc[VMIN] = atOnce ? 0 : 1;
  settings.c_cc[VTIME] = 0;
  cfsetispeed(&settings, dcb.BaudRate);
  cfsetospeed(&settings, dcb.BaudRate);
  return settings;
}

CommState applySettings(const CommState& base, const termios& settings) {
  CommState state = base;
  DCB& dcb = state.dcb;
  dcb.DCBlength = sizeof(DCB);
  dcb.BaudRate = cfgetospeed(&settings);
  dcb.fBinary = TRUE;
  dcb.ByteSize = byteSizeOf(settings.c_cflag);
  if ((settings.c_cflag & PARENB) == 0) {
    dcb.Parity = NOPARITY;
  } else {
    dcb.Parity = (settings.c_cflag & PARODD) != 0 ? ODDPARITY : EVENPARITY;
  }
  dcb.StopBits = (settings.c_cflag & CSTOPB) != 0 ? TWOSTOPBITS : ONESTOPBIT;
  dcb.fParity = (settings.c_iflag & INPCK) != 0;
  dcb.fErrorChar = (settings.c_iflag & PARMRK) != 0;
  dcb.fOutX = (settings.c_iflag & IXON) != 0;
  dcb.fInX = (settings.c_iflag & IXOFF) != 0;
  dcb.fNull = FALSE;
  dcb.fAbortOnError = FALSE;
  // Unused without software flow control, but checked all the same: a
  // driver that left both characters 0 would fail the whole SetCommState.
  dcb.XonChar = kXonChar;
  dcb.XoffChar = kXoffChar;
  dcb.XonLim = kFlowLimit;
  dcb.XoffLim = kFlowLimit;

  const bool hardwareFlow = (settings.c_cflag & CRTSCTS) != 0;
  dcb.fOutxCtsFlow = hardwareFlow;
  dcb.fRtsControl = hardwareFlow ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
  if ((settings.c_cflag & CLOCAL) != 0) {
    // DSR never holds up a byte or drops one; DTR is raised and stays up.
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
  }

  COMMTIMEOUTS& timeouts = state.timeouts;
  if (settings.c_cc[VMIN] == 0 && settings.c_cc[VTIME] == 0) {
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
  } else if (readsReturnAtOnce(timeouts)) {
    timeouts.ReadIntervalTimeout = 0;  // wait for a byte
  }
  timeouts.WriteTotalTimeoutMultiplier = 0;
  timeouts.WriteTotalTimeoutConstant = kWriteTimeoutMs;
  return state;
}

bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME] &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace kova

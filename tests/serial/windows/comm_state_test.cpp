#include <gtest/gtest.h>

#include "serial/link_settings.h"
#include "serial/windows/comm_state.h"

namespace kova {
namespace {

// A port as another program may have left it: 7E2 at 115200 bit/s, hardware
// and software flow control, DSR watched, reads waiting for bytes.
CommState usedPort() {
  CommState state{};
  DCB& dcb = state.dcb;
  dcb.DCBlength = sizeof(DCB);
  dcb.BaudRate = 115200;
  dcb.ByteSize = 7;
  dcb.Parity = EVENPARITY;
  dcb.StopBits = TWOSTOPBITS;
  dcb.fBinary = TRUE;
  dcb.fParity = TRUE;
  dcb.fOutxCtsFlow = TRUE;
  dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
  dcb.fOutxDsrFlow = TRUE;
  dcb.fDsrSensitivity = TRUE;
  dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
  dcb.fOutX = TRUE;
  dcb.fInX = TRUE;
  dcb.fErrorChar = TRUE;
  dcb.fAbortOnError = TRUE;
  dcb.XonChar = 0x11;
  dcb.XoffChar = 0x13;
  state.timeouts.ReadIntervalTimeout = 10;
  state.timeouts.ReadTotalTimeoutConstant = 500;
  state.timeouts.WriteTotalTimeoutConstant = 0;
  return state;
}

TEST(CommState, TheLinkSettingsAre9600EightNoneOneWithoutFlowControl) {
  const CommState original = usedPort();
  const termios wanted = linkSettings(settingsOf(original));
  const CommState applied = applySettings(original, wanted);
  const DCB& dcb = applied.dcb;
  EXPECT_EQ(dcb.BaudRate, 9600u);
  EXPECT_EQ(dcb.ByteSize, 8);
  EXPECT_EQ(dcb.Parity, NOPARITY);
  EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
  EXPECT_TRUE(dcb.fBinary);
  EXPECT_FALSE(dcb.fParity);
  EXPECT_FALSE(dcb.fOutxCtsFlow);
  EXPECT_FALSE(dcb.fOutxDsrFlow);
  EXPECT_FALSE(dcb.fDsrSensitivity);
  EXPECT_FALSE(dcb.fOutX);
  EXPECT_FALSE(dcb.fInX);
  EXPECT_FALSE(dcb.fErrorChar);
  EXPECT_FALSE(dcb.fNull);
  EXPECT_FALSE(dcb.fAbortOnError);
  EXPECT_EQ(dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_ENABLE));
  EXPECT_EQ(dcb.fRtsControl, static_cast<DWORD>(RTS_CONTROL_ENABLE));
  EXPECT_EQ(dcb.XonChar, 0x11);
  EXPECT_EQ(dcb.XoffChar, 0x13);
  EXPECT_GT(dcb.XonLim, 0);
  EXPECT_GT(dcb.XoffLim, 0);
  // Reads return at once; a write gives up after a bounded time.
  EXPECT_EQ(applied.timeouts.ReadIntervalTimeout, MAXDWORD);
  EXPECT_EQ(applied.timeouts.ReadTotalTimeoutMultiplier, 0u);
  EXPECT_EQ(applied.timeouts.ReadTotalTimeoutConstant, 0u);
  EXPECT_EQ(applied.timeouts.WriteTotalTimeoutMultiplier, 0u);
  EXPECT_EQ(applied.timeouts.WriteTotalTimeoutConstant, kWriteTimeoutMs);
  // What the driver reports back passes the link's own check.
  EXPECT_TRUE(settingsTaken(wanted, settingsOf(applied)));
}

// A driver that leaves both flow control characters 0 (SetCommState refuses
// equal ones) or limits beyond a small queue gets valid ones.
TEST(CommState, FlowControlCharactersAndLimitsAreValidWhateverTheDriverLeft) {
  CommState left = usedPort();
  left.dcb.XonChar = 0;
  left.dcb.XoffChar = 0;
  left.dcb.XonLim = 0;
  left.dcb.XoffLim = 65535;
  const DCB& dcb = applySettings(left, linkSettings(settingsOf(left))).dcb;
  EXPECT_NE(dcb.XonChar, dcb.XoffChar);
  EXPECT_EQ(dcb.XonChar, 0x11);
  EXPECT_EQ(dcb.XoffChar, 0x13);
  EXPECT_GT(dcb.XonLim, 0);
  EXPECT_LE(dcb.XonLim, 512);
  EXPECT_GT(dcb.XoffLim, 0);
  EXPECT_LE(dcb.XoffLim, 512);
}

TEST(CommState, AUsedPortReadsAsItsFrameAndFlowControl) {
  const termios s = settingsOf(usedPort());
  EXPECT_EQ(cfgetospeed(&s), 115200u);
  EXPECT_EQ(s.c_cflag & CSIZE, static_cast<tcflag_t>(CS7));
  EXPECT_NE(s.c_cflag & PARENB, 0u);
  EXPECT_EQ(s.c_cflag & PARODD, 0u);
  EXPECT_NE(s.c_cflag & CSTOPB, 0u);
  EXPECT_NE(s.c_cflag & CRTSCTS, 0u);
  EXPECT_EQ(s.c_cflag & CLOCAL, 0u);
  EXPECT_NE(s.c_iflag & (IXON | IXOFF | INPCK | PARMRK), 0u);
  EXPECT_EQ(s.c_cc[VMIN], 1);
  // So the link's check refuses it as the link's settings.
  EXPECT_FALSE(settingsTaken(linkSettings(s), s));
}

TEST(CommState, ADriverThatKeepsParityOrTheOldSpeedFailsTheCheck) {
  const CommState original = usedPort();
  const termios wanted = linkSettings(settingsOf(original));
  CommState kept = applySettings(original, wanted);
  kept.dcb.BaudRate = 115200;
  EXPECT_FALSE(settingsTaken(wanted, settingsOf(kept)));
  kept = applySettings(original, wanted);
  kept.dcb.Parity = EVENPARITY;
  EXPECT_FALSE(settingsTaken(wanted, settingsOf(kept)));
  kept = applySettings(original, wanted);
  kept.timeouts.ReadIntervalTimeout = 0;
  EXPECT_FALSE(settingsTaken(wanted, settingsOf(kept)));
}

}  // namespace
}  // namespace kova

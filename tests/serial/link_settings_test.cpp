/*
 * Checks the link's termios settings as values in memory, with no device open. One test turns a
 * port left in an unsuitable state into the link's settings and looks at the speed and flag
 * groups; the other takes such a result as the wanted state, alters one setting at a time and
 * expects the read-back comparison to refuse it. Both start from cookedPort(), so a setting merely
 * copied through shows up.
 */
#include "serial/link_settings.h"

#include <gtest/gtest.h>

#include <functional>

namespace kova {
namespace {

// A port as another program may have left it: cooked, 7E2 at 115200 bit/s
// with hardware and software flow control.
termios cookedPort() {
  termios t{};
  t.c_iflag = ICRNL | IXON | IXOFF | IXANY | INLCR | ISTRIP | PARMRK | INPCK | BRKINT;
  t.c_oflag = OPOST | ONLCR | OCRNL;
  t.c_lflag = ICANON | ECHO | ECHOE | ISIG | IEXTEN;
  // CREAD, CLOCAL and HUPCL are left out, so the first test proves that linkSettings() adds them.
  t.c_cflag = CS7 | PARENB | CSTOPB | CRTSCTS;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 5;
  // A bystander: 3 must come out unchanged, which shows that the given termios is edited, not
  // rebuilt from zero.
  t.c_cc[VINTR] = 3;
  cfsetispeed(&t, B115200);
  cfsetospeed(&t, B115200);
  return t;
}

TEST(LinkSettings, RawEightNoneOneAt9600WithoutFlowControl) {
  const termios s = linkSettings(cookedPort());
  EXPECT_EQ(cfgetospeed(&s), B9600);
  EXPECT_EQ(cfgetispeed(&s), B9600);
  EXPECT_EQ(s.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(s.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(s.c_cflag & (CREAD | CLOCAL | HUPCL), static_cast<tcflag_t>(CREAD | CLOCAL | HUPCL));
  EXPECT_EQ(s.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | PARMRK), 0u);
  EXPECT_EQ(s.c_oflag & (OPOST | ONLCR | OCRNL), 0u);
  EXPECT_EQ(s.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  // With VMIN and VTIME both 0, read() returns at once with what has arrived, possibly nothing.
  EXPECT_EQ(s.c_cc[VMIN], 0);
  EXPECT_EQ(s.c_cc[VTIME], 0);
  EXPECT_EQ(s.c_cc[VINTR], 3) << "settings the link does not use are kept";
}

TEST(LinkSettings, ReadBackCatchesEverySettingTheDriverDidNotTake) {
  const termios wanted = linkSettings(cookedPort());
  // Equal settings must pass first; a comparison that refuses everything would otherwise satisfy
  // the whole table.
  ASSERT_TRUE(settingsTaken(wanted, wanted));
  struct Case {
    const char* what;
    std::function<void(termios&)> change;
  };
  const Case refused[] = {
      {"speed", [](termios& t) { cfsetospeed(&t, B4800); }},
      {"input speed", [](termios& t) { cfsetispeed(&t, B19200); }},
      {"data bits", [](termios& t) { t.c_cflag = (t.c_cflag & ~CSIZE) | CS7; }},
      {"parity", [](termios& t) { t.c_cflag |= PARENB; }},
      {"stop bits", [](termios& t) { t.c_cflag |= CSTOPB; }},
      {"hardware flow control", [](termios& t) { t.c_cflag |= CRTSCTS; }},
      {"carrier watched", [](termios& t) { t.c_cflag &= ~CLOCAL; }},
      {"receiver off", [](termios& t) { t.c_cflag &= ~CREAD; }},
      {"no hang-up on close", [](termios& t) { t.c_cflag &= ~HUPCL; }},
      {"software flow control", [](termios& t) { t.c_iflag |= IXON; }},
      {"CR to LF on input", [](termios& t) { t.c_iflag |= ICRNL; }},
      {"output processing", [](termios& t) { t.c_oflag |= OPOST; }},
      {"LF to CR LF", [](termios& t) { t.c_oflag |= ONLCR; }},
      {"canonical input", [](termios& t) { t.c_lflag |= ICANON; }},
      {"echo", [](termios& t) { t.c_lflag |= ECHO; }},
      {"VMIN", [](termios& t) { t.c_cc[VMIN] = 1; }},
      {"VTIME", [](termios& t) { t.c_cc[VTIME] = 1; }},
  };
  for (const Case& c : refused) {
    // A fresh copy per case keeps the change to the one setting that the message names.
    termios actual = wanted;
    c.change(actual);
    EXPECT_FALSE(settingsTaken(wanted, actual)) << c.what;
  }
  termios unrelated = wanted;
  unrelated.c_cc[VINTR] = 0;
  // XOR flips ECHOCTL whichever way it stood, so the field is sure to differ.
  unrelated.c_lflag ^= ECHOCTL;
  EXPECT_TRUE(settingsTaken(wanted, unrelated)) << "fields the link does not use";
}

}  // namespace
}  // namespace kova

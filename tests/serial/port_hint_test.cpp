// The line after a port stop, for each stop and machine.

#include "serial/port_hint.h"

#include <gtest/gtest.h>

namespace kova {
namespace {

// Compares the hint for a port stop with its full wording. portStopHint works from the error code,
// the port request, the list of ports and a user name, all given here, so the texts do not depend
// on the machine or on who runs the tests. The lists below hold no port, one port and three,
// because the sentence changes with what the machine has. Later tests check properties that hold
// across stops: a single line, the wording without a user name, the console advice, and no hint
// for unrelated errors.
PortDescription port(int com, const char* path) {
  PortDescription p;
  p.comNumber = com;
  p.devicePath = path;
  return p;
}

const std::vector<PortDescription> kNone;
// COM2 is missing from this list but present in kThree, so the same request gives "not on this
// machine" here and "was it unplugged?" there.
const std::vector<PortDescription> kOne{port(1, "/dev/ttyUSB0")};
const std::vector<PortDescription> kThree{port(1, "/dev/ttyS0"), port(2, "/dev/ttyUSB0"),
                                          port(3, "/dev/ttyUSB1")};

TEST(PortStopHint, EachPortStopOnEachMachine) {
  struct Case {
    ErrorCode code;
    PortRequest request;
    // A pointer, so the cases share the three lists instead of copying them.
    const std::vector<PortDescription>* ports;
    const char* hint;
  };
  // When a request names a device, the text speaks of that device and not of the COM number beside
  // it: {"1", /dev/ttyUSB3} mentions no COM1. A refusal adds its reason and says that nothing was
  // opened. The two /dev/null cases differ only in the last field; when it is true, the reason is
  // left out.
  const Case cases[] = {
      {ErrorCode::kDeviceUnavailable,
       {"1", {}},
       &kNone,
       "kova4: COM1 is not on this machine: it has no serial port "
       "(kova4 --list-ports lists the ports).\n"},
      {ErrorCode::kDeviceUnavailable,
       {"2", {}},
       &kOne,
       "kova4: COM2 is not on this machine, which has only COM1 (/dev/ttyUSB0) "
       "(kova4 --list-ports lists the ports).\n"},
      {ErrorCode::kDeviceUnavailable,
       {"2", {}},
       &kThree,
       "kova4: COM2 is /dev/ttyUSB0 on this machine, and it could not be opened: was it "
       "unplugged? (kova4 --list-ports lists the ports).\n"},
      {ErrorCode::kDeviceUnavailable,
       {"1", std::string("/dev/serial/by-id/usb-x")},
       &kOne,
       "kova4: /dev/serial/by-id/usb-x could not be opened as a serial port; this machine has "
       "only COM1 (/dev/ttyUSB0) (kova4 --list-ports lists the ports).\n"},
      {ErrorCode::kDeviceUnavailable,
       {"1", std::string("/dev/null"), {}, DeviceRefusal{"/dev/null", "not a terminal device"}},
       &kOne,
       "kova4: /dev/null: not a terminal device; it was not opened, and this machine has only "
       "COM1 (/dev/ttyUSB0) (kova4 --list-ports lists the ports).\n"},
      {ErrorCode::kDeviceUnavailable,
       {"1",
        std::string("/dev/null"),
        {},
        DeviceRefusal{"/dev/null", "not a terminal device"},
        true},
       &kOne,
       "kova4: /dev/null is no serial port; it was not opened, and this machine has only COM1 "
       "(/dev/ttyUSB0) (kova4 --list-ports lists the ports).\n"},
      {ErrorCode::kDeviceUnavailable,
       {"2", {}, {}, DeviceRefusal{"/dev/ttyS9", "a FIFO, not a serial port"}},
       &kNone,
       "kova4: COM2 (/dev/ttyS9): a FIFO, not a serial port; it was not opened, and this machine "
       "has no serial port (kova4 --list-ports lists the ports).\n"},
      {ErrorCode::kDeviceTimeout,
       {"2", {}},
       &kThree,
       "kova4: COM2 (/dev/ttyUSB0) took no byte for 2 s: an adapter that hangs, or a port its "
       "driver holds back; unplug the adapter and plug it in again, or try another port "
       "(kova4 --list-ports lists the ports).\n"},
      {ErrorCode::kDeviceTimeout,
       {"1", std::string("/dev/serial/by-id/usb-x")},
       &kOne,
       "kova4: /dev/serial/by-id/usb-x took no byte for 2 s: an adapter that hangs, or a port its "
       "driver holds back; unplug the adapter and plug it in again, or try another port "
       "(kova4 --list-ports lists the ports).\n"},
      {ErrorCode::kPermissionDenied,
       {"1", {}},
       &kOne,
       "kova4: COM1 is /dev/ttyUSB0 on this machine, and it could not be taken: another program "
       "holds it, or alice is not in the dialout group (as root: usermod -aG dialout alice, then "
       "log in again) (kova4 --list-ports lists the ports).\n"},
      {ErrorCode::kPermissionDenied,
       {"1", std::string("/dev/ttyUSB3")},
       &kThree,
       "kova4: /dev/ttyUSB3 could not be taken: another program holds it, or alice is not in the "
       "dialout group (as root: usermod -aG dialout alice, then log in again) "
       "(kova4 --list-ports lists the ports).\n"},
      {ErrorCode::kBadFileName,
       {"3", {}},
       &kThree,
       "kova4: line 1 of the setup file reads \"3\", which names no port: it must be 1 for COM1 "
       "or 2 for COM2, and --port DEVICE opens any other; this machine has COM1 (/dev/ttyS0), "
       "COM2 (/dev/ttyUSB0) and COM3 (/dev/ttyUSB1) (kova4 --list-ports lists the ports).\n"},
      {ErrorCode::kBadFileName,
       {"", {}},
       &kNone,
       "kova4: line 1 of the setup file reads \"\", which names no port: it must be 1 for COM1 "
       "or 2 for COM2, and --port DEVICE opens any other; this machine has no serial port "
       "(kova4 --list-ports lists the ports).\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(portStopHint(c.code, c.request, *c.ports, "alice"), c.hint);
  }
}

TEST(PortStopHint, OneLineEach) {
  // The empty user name takes the permission hint through its other wording, which has to stay on
  // one line too.
  for (const ErrorCode code :
       {ErrorCode::kBadFileName, ErrorCode::kDeviceUnavailable, ErrorCode::kPermissionDenied}) {
    const std::string hint = portStopHint(code, {"2", {}}, kThree, "");
    // Must stop the test. For an empty hint size() - 1 wraps round to npos, which is also what
    // find returns, so the next check would pass.
    ASSERT_FALSE(hint.empty());
    // The first line break being the last character proves there is exactly one.
    EXPECT_EQ(hint.find('\n'), hint.size() - 1) << hint;
    EXPECT_NE(hint.find("--list-ports"), std::string::npos) << hint;
  }
}

// The name is used twice and replaced differently: the sentence says "you are", while the command
// needs a word to fill in and gets USER.
TEST(PortStopHint, WithoutAUserNameTheCommandSaysUser) {
  const std::string hint = portStopHint(ErrorCode::kPermissionDenied, {"1", {}}, kOne, "");
  EXPECT_NE(hint.find("or you are not in the dialout group"), std::string::npos) << hint;
  EXPECT_NE(hint.find("usermod -aG dialout USER,"), std::string::npos) << hint;
}

TEST(PortStopHint, APortRefusedAsTheSystemConsoleSaysWhyAndHowToFreeIt) {
  const std::string com =
      portStopHint(ErrorCode::kDeviceUnavailable, {"1", {}, ConsoleRefusal{"/dev/ttyS0", "ttyS0"}},
                   kThree, "alice");
  // This expectation is built with systemConsoleDetail itself, so it only shows that the hint
  // passes that text on. The checks below pin the wording.
  EXPECT_EQ(com, "kova4: " + systemConsoleDetail("COM1 (/dev/ttyS0)", "ttyS0") + "\n");
  EXPECT_TRUE(com.starts_with("kova4: COM1 (/dev/ttyS0) is the system console: ")) << com;
  // The advice covers both places a console can be set, the boot configuration and the login
  // service, and the last two parts must carry the tty's own name, here ttyS0.
  for (const char* part :
       {"raspi-config", "console=serial0,115200 from cmdline.txt",
        "console=ttyS0 from the kernel command line", "systemctl disable serial-getty@ttyS0"}) {
    EXPECT_NE(com.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(com.find('\n'), com.size() - 1);

  // The console's tty, ttyAMA0, differs from the path asked for. The sentence has to begin with
  // the path from the request.
  const std::string device = portStopHint(
      ErrorCode::kDeviceUnavailable,
      {"1", std::string("/dev/serial0"), ConsoleRefusal{"/dev/serial0", "ttyAMA0"}}, kThree, "");
  EXPECT_TRUE(device.starts_with("kova4: /dev/serial0 is the system console: ")) << device;
}

// An empty string means there is no hint. Even with a port and a user at hand, these codes must
// not bring up advice about ports.
TEST(PortStopHint, OtherStopsHaveNone) {
  for (const ErrorCode code : {ErrorCode::kFileNotFound, ErrorCode::kOverflow,
                               ErrorCode::kFileAlreadyOpen, ErrorCode::kOutOfMemory}) {
    EXPECT_EQ(portStopHint(code, {"1", {}}, kOne, "alice"), "");
  }
}

}  // namespace
}  // namespace kova

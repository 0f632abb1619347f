/*
 * Checks how a port name given by the user becomes a Windows device path, and which names are
 * refused before opening. One group of functions works on the text of the name: path, COM number
 * and reason for refusal. The port table builds on the same naming, from a number to a path and
 * from a path back to the short name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serial/port_table.h"
#include "serial/windows/port_path.h"

namespace kova {
namespace {

TEST(WindowsPortPath, ComNamesTakeTheDeviceFormOthersStayAsGiven) {
  // A COM number runs from 1 to 9999 without a leading zero. Anything else, such as COM07 or
  // COM10000, has number 0 and its path comes back unchanged.
  const struct {
    const char* given;
    const char* path;
    int number;
  } cases[] = {
      {"COM7", "\\\\.\\COM7", 7},
      {"com12", "\\\\.\\COM12", 12},
      {"\\\\.\\COM12", "\\\\.\\COM12", 12},
      {"\\\\.\\com3", "\\\\.\\COM3", 3},
      {"COM9999", "\\\\.\\COM9999", 9999},
      {"COM10000", "COM10000", 0},
      {"COM0", "COM0", 0},
      {"COM07", "COM07", 0},
      {"COM", "COM", 0},
      {"COM1:", "COM1:", 0},
      {"COMX", "COMX", 0},
      {"\\\\.\\pipe\\line", "\\\\.\\pipe\\line", 0},
      {"/dev/ttyS0", "/dev/ttyS0", 0},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(windowsPortPath(c.given), c.path) << c.given;
    EXPECT_EQ(windowsComNumber(c.given), c.number) << c.given;
  }
}

// Which names may be opened: only COM ports, the names SERIALCOMM lists and
// this process's simulated lines; everything else by its name alone.
TEST(WindowsPortPath, OnlyComPortNamesAreOpened) {
  // CNCA0 does not have the COMn form, so it is taken only because it is listed; case and the
  // device prefix do not matter, as \\.\cnca0 shows.
  const std::vector<std::string> listed{"COM3", "CNCA0"};
  constexpr unsigned long kProcess = 4242;
  const std::string ours = simulatedLinePrefix(kProcess) + "0";
  // The prefix depends on the process number, so a line of process 4243 is refused as an ordinary
  // pipe when 4242 asks.
  const std::string theirs = simulatedLinePrefix(kProcess + 1) + "0";
  const std::string kPipe = "a named pipe, not a COM port";
  const std::string kDos = "a DOS device name, not a COM port";
  const std::string kFile = R"(a file path, not a COM port (COMn or \\.\COMn))";
  const std::string kOther =
      R"(not a COM port name (COMn, \\.\COMn or a name that --list-ports lists))";
  // The rows also fix which reason wins: C:\temp\nul.txt is a DOS device although it looks like a
  // file path. The bare prefix and a prefix followed by a path are both refused, so a simulated
  // line needs its own number and nothing after it. The bytes C2 B9 are a superscript one in
  // UTF-8, which Windows accepts as a digit in LPT names.
  const struct {
    std::string name;
    std::string refusal;  // "" when taken
  } cases[] = {
      {"COM1", ""},
      {"com12", ""},
      {R"(\\.\COM12)", ""},
      {"CNCA0", ""},
      {R"(\\.\cnca0)", ""},
      {ours, ""},
      {theirs, kPipe},
      {simulatedLinePrefix(kProcess), kPipe},
      {ours + R"(\..\..\C:\file)", kPipe},
      {R"(\\.\pipe\anything)", kPipe},
      {R"(\\?\PIPE\anything)", kPipe},
      {"//./pipe/anything", kPipe},
      {R"(\\server\pipe\anything)", kPipe},
      {"AUX", kDos},
      {"aux", kDos},
      {"NUL", kDos},
      {R"(\\.\NUL)", kDos},
      {R"(C:\temp\nul.txt)", kDos},
      {"CON", kDos},
      {"PRN", kDos},
      {"CONIN$", kDos},
      {"CONOUT$", kDos},
      {"LPT1", kDos},
      {"lpt9", kDos},
      {"LPT\xC2\xB9", kDos},
      {"COM0", kDos},
      {"COM1.txt", R"(not a COM port name as it stands (COMn or \\.\COMn))"},
      {"COM1:", R"(not a COM port name as it stands (COMn or \\.\COMn))"},
      {"KOVA.SET", kFile},
      {R"(C:\Users\me\port)", kFile},
      {"/dev/ttyS0", kFile},
      {"ttyUSB0", kOther},
      {"", kOther},
  };
  for (const auto& c : cases)
    EXPECT_EQ(windowsPortRefusal(c.name, listed, kProcess), c.refusal) << c.name;
}

TEST(WindowsPortTable, ComNIsTheSystemsComN) {
  const PortTable table;
  EXPECT_EQ(table.devicePath(1), "\\\\.\\COM1");
  EXPECT_EQ(table.devicePath(2), "\\\\.\\COM2");
  // There is no port 0, so the path is empty rather than \\.\COM0.
  EXPECT_EQ(table.devicePath(0), "");
}

}  // namespace
}  // namespace kova

namespace kova {
namespace {

// The journal names a COM port by its COM name, however it was opened.
TEST(WindowsPortTable, StableNameIsTheComName) {
  const PortTable table;
  EXPECT_EQ(table.stableName("\\\\.\\COM7"), "COM7");
  EXPECT_EQ(table.stableName("COM12"), "COM12");
}

}  // namespace
}  // namespace kova

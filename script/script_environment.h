#pragma once

// What every script mode runs in: the port table, the standard streams, the
// signal check, the serial platform and the journal; the exit statuses and
// the time limits they share.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "script/options.h"
#include "serial/port_hint.h"
#include "serial/port_table.h"
#include "serial/serial_platform.h"
#include "unit/link_journal.h"

namespace kova {

enum ExitStatus : int {
  kExitDone = 0,      // sent (and saved), or the status printed
  kExitBadValue = 1,  // the entry is above the limit: "BAD VALUE!", nothing sent
  kExitUsage = 2,     // the command line is wrong: nothing opened
  kExitStop = 3,      // a stop (setup file, port, entry) or no good reply from the unit
};

// How long the unit has to answer "S", "F=" or "E".
inline constexpr std::chrono::milliseconds kReplyTime{2000};
// How long the port may take no byte before a send is given up.
inline constexpr std::chrono::milliseconds kStallTime{2000};

struct ScriptEnvironment {
  PortTable table;                   // where the setup file's COM port is looked up
  std::string setupDirectory = ".";  // where KOVA.SET is looked for without --setup
  // Called before each byte sent and on each pass of every wait; it throws
  // (TerminationRequest) to end the mode when a signal has asked for that.
  std::function<void()> checkBreak;
  std::function<void(std::string_view)> writeOut;  // standard output
  std::function<void(std::string_view)> writeErr;  // standard error
  std::shared_ptr<SerialPlatform> platform = systemSerialPlatform();
  // Standard output for a result that must arrive whole, such as a file
  // written through a redirection: false when it did not all go. Unset: as
  // writeOut, taken to succeed.
  std::function<bool(std::string_view)> writeOutWhole;
  // The line the full-screen program writes after a port stop (portStopHint,
  // with this system's hints); unset or "": none.
  std::function<std::string(ErrorCode, const PortRequest&)> portHint;
  // Standard output was closed at the start (and now leads nowhere): a mode
  // whose product goes there refuses to run.
  bool stdoutClosed = false;
  // Told of every exchange with the unit, for the journal; none when unset.
  LinkJournal* journal = nullptr;
  // What --list-ports writes when the system has no serial port, in its words.
  std::string_view noPorts;
};

}  // namespace kova

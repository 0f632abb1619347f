#pragma once

// The modes for scripts: --send TEXT sends one entry's command, --status
// reads the unit's status. They need no terminal (cron, stdin closed, no
// controlling terminal), print their results as lines and tell the outcome by
// their exit status. The stops and their messages are the full-screen
// program's, written as "kova4: " and the message on standard error.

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
};

// --send: the setup file, the entry evaluated as in the entry line, the
// command sent; one line on standard output once it has left the port. With
// --save the unit's OK to it is awaited, then "E" sent and its OK awaited.
int runSend(const Options& options, const ScriptEnvironment& environment);

// --status: "S" sent, the reply read within kReplyTime and its figures
// printed. With --port no setup file is read.
int runStatus(const Options& options, const ScriptEnvironment& environment);

}  // namespace kova

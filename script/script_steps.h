#pragma once

// The steps the script modes are made of (ModeRun puts them together): the
// settings, the port and its name, a command sent and its reply, and the
// messages the modes end with.

#include <functional>
#include <string>
#include <string_view>

#include "script/options.h"
#include "script/script_environment.h"
#include "unit/settings.h"
#include "serial/port_table.h"
#include "serial/reply_read.h"
#include "serial/serial_link.h"
#include "stop/fatal_stop.h"

namespace kova {

// The setup file (--setup, or KOVA.SET in `directory`) read with every stop
// of the full-screen program's start-up, and closed again. A stop carries
// the file's name and what is wrong with it. `checkSignals` is called before
// each read from the file.
Settings readScriptSettings(const Options& options, const std::string& directory,
                            const std::function<void()>& checkSignals);

// The setup file's name as the messages give it: --setup's, or KOVA.SET.
std::string setupFileName(const Options& options);

// Opens the --port device, or else the setup file's COM port, with the
// stall limit of the script modes. A port refused as the system console
// stops with the detail that says why and how to free it; a stop that the
// full-screen program follows with a hint (the dialout group, what COM1 is
// here) throws PortOpenStop with that hint.
// The link is watched by the environment's journal from here on.
void openScriptPort(SerialLink& link, const Options& options, const Settings& settings,
                    const ScriptEnvironment& environment);

// A stop at the port's open and the hint line written after it.
struct PortOpenStop {
  FatalStop stop;
  std::string hint;  // one line with its line end
};

// The port as messages name it once it is open: the --port device as given,
// or the setup file's COM port with its device, "COM1 (/dev/ttyUSB0)".
std::string scriptPortName(const Options& options, const Settings& settings,
                           const PortTable& table);

// Sends `command`, waits until it has left the port, and calls `sent`.
void sendCommand(SerialLink& link, std::string_view command,
                 const std::function<void()>& sent = {});

// Reads the reply that `ended` says is over, within kReplyTime.
Reply readUnitReply(SerialLink& link, const std::function<bool(std::string_view)>& ended);

// "kova4: " + the stop's message, as one line, then the line of its detail.
std::string stopMessage(const FatalStop& stop);

// What a status reply is awaited for, as the messages name it.
inline constexpr std::string_view kStatusAwaited = "status line and OK";

// Why `reply` to `command` is no good, with what arrived shown safely:
// nothing came, it was cut short (`awaited` did not come), it was too long,
// the unit refused the command, or it is not understood. The text alone,
// then as one line that names `port` first.
std::string replyFailureText(std::string_view command, const Reply& reply,
                             std::string_view awaited);
std::string replyFailureMessage(std::string_view command, const Reply& reply,
                                std::string_view awaited, std::string_view port);

// Writes `text`, the mode's `product`, to standard output (writeOutWhole
// where it is set); when it does not all go, says so and returns kExitStop,
// else kExitDone.
int writeProduct(const ScriptEnvironment& environment, std::string_view text,
                 std::string_view product);

// Runs `mode`; a stop it raises is written with stopMessage and ends it with
// kExitStop. A TerminationRequest passes through.
int runStopping(const std::function<void(std::string_view)>& writeErr,
                const std::function<int()>& mode);

}  // namespace kova

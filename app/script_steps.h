#pragma once

// The steps --send and --status share: the settings, the port, the reply,
// and the messages they end with.

#include <functional>
#include <string>
#include <string_view>

#include "app/options.h"
#include "controller/settings.h"
#include "serial/reply_read.h"
#include "serial/serial_link.h"
#include "stop/fatal_stop.h"

namespace kova {

// The setup file (--setup, or KOVA.SET in `directory`) read with every stop
// of the full-screen program's start-up, and closed again. `checkSignals` is
// called before each read from the file.
Settings readScriptSettings(const Options& options, const std::string& directory,
                            const std::function<void()>& checkSignals);

// Opens the --port device, or else the setup file's COM port.
void openScriptPort(SerialLink& link, const Options& options, const Settings& settings);

// Sends `command` and reads the reply until an "OK" line, within kReplyTime.
Reply askUnit(SerialLink& link, std::string_view command);

// "kova4: " + the stop's message, as one line.
std::string stopMessage(const FatalStop& stop);

// Why `reply` to `command` is no good, with what arrived shown safely, as
// one line: nothing came, it was cut short, it was too long, or (when it
// came whole) it is not understood.
std::string replyFailureMessage(std::string_view command, const Reply& reply);

// Runs `mode`; a stop it raises is written with stopMessage and ends it with
// kExitStop. A TerminationRequest passes through.
int runStopping(const std::function<void(std::string_view)>& writeErr,
                const std::function<int()>& mode);

}  // namespace kova

#pragma once

// Speaking with a unit of the text protocol on an open link: a command sent
// and seen to leave the port, why a reply is no good, and a setting saved in
// the unit once it confirmed it.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "serial/reply_read.h"
#include "serial/serial_link.h"
#include "stop/fatal_stop.h"

namespace kova {

// Sends `command` as a line, waits until it has left the port, and calls
// `sent`. A stop (a stall, the device gone) leaves nothing to say that the
// command left. A wait ended otherwise (by a signal) leaves it whole in the
// port's queue, for the close on the way out to let go: `sent` is called
// before that goes on.
void sendCommand(SerialLink& link, std::string_view command,
                 const std::function<void()>& sent = {});

// What a status reply is awaited for, as the messages name it.
inline constexpr std::string_view kStatusAwaited = "status line and OK";

// Why `reply` to `command` is no good, with what arrived shown safely:
// nothing came within `timeLimit`, it was cut short (`awaited` did not come),
// it was too long, the unit refused the command, or it is not understood.
// The text alone, then as one line that names `port` first.
std::string replyFailureText(std::string_view command, const Reply& reply, std::string_view awaited,
                             std::chrono::milliseconds timeLimit);
std::string replyFailureMessage(std::string_view command, const Reply& reply,
                                std::string_view awaited, std::chrono::milliseconds timeLimit,
                                std::string_view port);

struct SaveOutcome {
  bool saved = false;
  std::optional<FatalStop> stop;  // the link stopped on the way (a break too)
  std::string failure;            // when not saved: one line, what went out, where, what came
};

// After `command` has left the port: its OK awaited, then "E" sent and its
// OK awaited, each within `timeLimit`. Whatever else comes, the setting was
// sent but is not saved, or not known to be; `port` is how the line names
// the port.
SaveOutcome saveSetting(SerialLink& link, std::string_view command, std::string_view port,
                        std::chrono::milliseconds timeLimit);

}  // namespace kova

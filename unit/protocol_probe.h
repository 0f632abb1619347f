#pragma once

// Which protocol the unit on an open link speaks, found without changing
// it. The binary read goes first: a text unit takes its four bytes as a line
// without a command and ignores it once a CR ends it, while a binary unit
// would take "S" as the start of a frame and lose step.

#include <chrono>
#include <optional>

#include "serial/reply_read.h"
#include "serial/serial_link.h"
#include "unit/binary_exchange.h"
#include "unit/unit_reply.h"

namespace kova {

// How long a binary unit has to answer the probe's read.
inline constexpr std::chrono::milliseconds kProbeBinaryTime{300};

struct ProbeAnswer {
  OffsetReading binary;  // the read (2D) within kProbeBinaryTime
  Reply text;            // when it found no offset: the reply to "S"
  // An OK line or a refusal came: a text unit's, whatever its status line says.
  bool textUnit = false;
  std::optional<UnitStatus> status;  // the text unit's status, when its reply was a good one
};

// The read, and when it finds no offset a CR to end the half line, what
// answers that thrown away, then "S" and its reply within `replyTime`.
ProbeAnswer probeProtocol(SerialLink& link, std::chrono::milliseconds replyTime);

}  // namespace kova

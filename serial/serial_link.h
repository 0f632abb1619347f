#pragma once

// The connection to the unit: one serial port at 9600 bit/s 8N1, no flow
// control, DTR and RTS raised while open. Bytes go to the kernel without
// waiting for the line. The full-screen program only sends; the script modes
// also read the unit's reply to a command. Every failure is a fatal stop.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "serial/port_table.h"
#include "serial/reply_read.h"
#include "stop/error_code.h"

namespace kova {

class SerialPlatform;  // the system calls, behind an interface for tests
class LinkObserver;    // told of every exchange, for the journal

// A port refused before it was opened, because the kernel's console is on it.
struct ConsoleRefusal {
  std::string device;  // as the open was asked for it
  std::string tty;     // the console's name for it, "ttyS0"
};

// A device refused before it was opened, because it is no terminal port.
struct DeviceRefusal {
  std::string device;  // as the open was asked for it
  std::string reason;  // "a FIFO, not a serial port"
};

class SerialLink {
 public:
  // The most a reply may hold: the link's receive queue.
  static constexpr std::size_t kReplyLimit = 512;

  // checkBreak: the console's check for a pending Ctrl-Break (it may end the program).
  SerialLink(PortTable table, std::function<void()> checkBreak);
  SerialLink(PortTable table, std::function<void()> checkBreak,
             std::shared_ptr<SerialPlatform> platform);
  ~SerialLink();  // closes an open link
  SerialLink(const SerialLink&) = delete;
  SerialLink& operator=(const SerialLink&) = delete;

  // Opens "com" + portText + ":9600,N,8,1,cs0,ds0": COM1 or COM2 of the
  // port table. Before the device is opened, here and in openDevice, it is
  // looked at: a port the kernel's console is on (see consoleRefused), and
  // whatever PortTable::lookAt finds no terminal port (see deviceRefused),
  // are refused as unavailable; a device that is not there is unavailable.
  void open(std::string_view portText);
  // Opens the terminal device at `path` (a /dev/serial/by-id link, say) with
  // the same settings and stops, without consulting the port table.
  void openDevice(const std::string& path);
  // The bytes of `text` and one CR, untranslated.
  void writeLine(std::string_view text);
  // Waits until every byte written has left the port, the driver's own
  // transmitter included (Ctrl-Break checked meanwhile), so that close has
  // nothing left to wait for.
  void waitSent();
  // From now on a port that takes no byte for `limit` (its queue full, or
  // not emptying) is the stop `code`, and what it holds is thrown away at
  // close. Without it the link waits as long as it takes.
  void setStallLimit(std::chrono::milliseconds limit,
                     ErrorCode code = ErrorCode::kDeviceUnavailable);
  // The bytes of `bytes` as they stand, nothing added (a binary frame): sent
  // whole or not at all, with writeLine's waits and break checks.
  void writeBytes(std::string_view bytes);
  // Throws away what has arrived and not been read.
  void discardInput();
  // What the unit answers: arriving bytes until `complete` holds for them, at
  // most kReplyLimit bytes, within `timeLimit` (Ctrl-Break checked meanwhile).
  Reply readReply(const std::function<bool(std::string_view)>& complete,
                  std::chrono::milliseconds timeLimit);
  // Waits (bounded) for queued bytes to leave, and for the last byte to
  // leave the UART or adapter (a fixed pause, made only when bytes were still
  // queued or the last write is more recent than the pause), restores the
  // port, drops DTR and RTS, releases it. Does nothing on a closed link.
  void close();
  bool isOpen() const;
  // From now on `observer` is told of every open, send, reply, stop and
  // close (not of the destructor's close); null tells none. It must outlive
  // the link's calls.
  void setObserver(LinkObserver* observer);
  // The last open's refusal of a port the kernel's console is on; none when
  // it refused none.
  const std::optional<ConsoleRefusal>& consoleRefused() const;
  // The last open's refusal of a device that is no terminal port; none when
  // it refused none.
  const std::optional<DeviceRefusal>& deviceRefused() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kova

#include "serial/serial_link.h"

#include <chrono>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "serial/held_port.h"
#include "serial/link_observer.h"
#include "serial/output_drain.h"
#include "serial/port_name.h"
#include "serial/serial_platform.h"
#include "serial/transmit.h"
#include "stop/fatal_stop.h"

namespace kova {
namespace {

constexpr std::size_t kQueueBytes = SerialLink::kReplyLimit;

// After the kernel reports its queue empty, the last bytes may still sit in
// the UART's FIFO or a USB adapter's own buffer, which the kernel does not
// count: 20 ms is a 16-byte FIFO plus the shift register at 960 bytes/s.
constexpr std::chrono::milliseconds kLastBytePause{20};

// The link's two queues. The kernel's own buffers do the queueing: the
// transmit queue stages the bytes of a line for one write, and what arrives
// stays in the kernel until close throws it away or a reply is read (no more
// than the receive queue's size), so the receive queue only holds the link's
// claim on its memory.
struct Queues {
  std::vector<char> transmit;
  std::vector<char> receive;
};

Queues obtainQueues() {
  try {
    return Queues{std::vector<char>(kQueueBytes), std::vector<char>(kQueueBytes)};
  } catch (const std::bad_alloc&) {
    fatalStop(ErrorCode::kOutOfMemory);
  }
}

}  // namespace

struct SerialLink::State {
  State(PortTable portTable, std::function<void()> breakCheck,
        std::shared_ptr<SerialPlatform> calls)
      : table(std::move(portTable)),
        checkBreak(std::move(breakCheck)),
        platform(std::move(calls)) {}

  PortTable table;
  std::function<void()> checkBreak;
  std::shared_ptr<SerialPlatform> platform;
  std::unique_ptr<HeldPort> port;  // null while the link is closed
  Queues queues;
  bool sentSinceOpen = false;
  std::chrono::steady_clock::time_point lastWrite{};  // when a send last handed bytes over
  std::optional<ConsoleRefusal> consoleRefused = {};
  std::optional<DeviceRefusal> deviceRefused = {};
  std::optional<std::chrono::milliseconds> stallLimit;
  ErrorCode stallCode = ErrorCode::kDeviceUnavailable;
  bool brokenOff = false;  // a stop broke off a send under a stall limit: discard at close
  LinkObserver* observer = nullptr;

  SendWatch watch() const { return SendWatch{port->path(), stallLimit, stallCode}; }
  // Runs a send or a wait; a stop it raises under a stall limit (a stall, a
  // device gone; not a break) marks the output for discarding.
  template <typename Step>
  void watched(Step&& step);
  // Runs a send, a wait or a read; a stop it raises is told to the observer.
  template <typename Step>
  auto observed(Step&& step) -> decltype(step());

  // Opens and sets up the device at `path`; the link is open once it returns.
  void claim(const std::string& path, Queues obtained);
  // Stops, before anything is opened, when the kernel's console is on
  // `path` or it is no terminal port ("Device unavailable"), or when it
  // cannot be looked at (the stop its errno gives).
  void lookBeforeOpening(const std::string& path, const char* file = __builtin_FILE(),
                         unsigned line = __builtin_LINE());
  void close(const std::function<void()>& breakCheck);
};

SerialLink::SerialLink(PortTable table, std::function<void()> checkBreak)
    : SerialLink(std::move(table), std::move(checkBreak), systemSerialPlatform()) {}

SerialLink::SerialLink(PortTable table, std::function<void()> checkBreak,
                       std::shared_ptr<SerialPlatform> platform)
    : state_(new State(std::move(table), std::move(checkBreak), std::move(platform))) {}

template <typename Step>
void SerialLink::State::watched(Step&& step) {
  try {
    step();
  } catch (const FatalStop& stop) {
    brokenOff = stallLimit.has_value() && !stop.isBreak();
    throw;
  }
}

template <typename Step>
auto SerialLink::State::observed(Step&& step) -> decltype(step()) {
  try {
    return step();
  } catch (const FatalStop& stop) {
    if (observer != nullptr) observer->stopped(stop);
    throw;
  }
}

// A destructor may not throw, so it waits for queued bytes without looking
// for a Ctrl-Break.
SerialLink::~SerialLink() {
  state_->close([] {});
}

bool SerialLink::isOpen() const {
  return state_->port != nullptr;
}

void SerialLink::setObserver(LinkObserver* observer) {
  state_->observer = observer;
}

const std::optional<ConsoleRefusal>& SerialLink::consoleRefused() const {
  return state_->consoleRefused;
}

const std::optional<DeviceRefusal>& SerialLink::deviceRefused() const {
  return state_->deviceRefused;
}

void SerialLink::open(std::string_view portText) {
  const std::string portName = composePortName(portText);
  const int portNumber = portNumberOf(portName);
  if (portNumber == 0 || !settingsTextIntact(portName)) fatalStop(ErrorCode::kBadFileName);
  if (isOpen()) fatalStop(ErrorCode::kFileAlreadyOpen);
  Queues queues = obtainQueues();
  const std::string path = state_->table.devicePath(portNumber);
  if (path.empty()) {
    fatalStop(ErrorCode::kDeviceUnavailable,
              StopDetail{"COM" + std::to_string(portNumber) + ": no such port on this machine"});
  }
  state_->lookBeforeOpening(path);
  state_->claim(path, std::move(queues));
}

void SerialLink::openDevice(const std::string& path) {
  if (isOpen()) fatalStop(ErrorCode::kFileAlreadyOpen);
  Queues queues = obtainQueues();
  state_->lookBeforeOpening(path);
  state_->claim(path, std::move(queues));
}

void SerialLink::State::lookBeforeOpening(const std::string& path, const char* file,
                                          unsigned line) {
  consoleRefused.reset();
  deviceRefused.reset();
  if (std::string tty = table.systemConsoleOf(path); !tty.empty()) {
    consoleRefused = ConsoleRefusal{path, std::move(tty)};
    fatalStop(ErrorCode::kDeviceUnavailable, file, line);
  }
  DeviceLook look = table.lookAt(path);
  if (look.error != 0) portCallStop(look.error, path, file, line);
  if (look.refusal.empty()) return;
  deviceRefused = DeviceRefusal{path, std::move(look.refusal)};
  fatalStop(ErrorCode::kDeviceUnavailable, StopDetail{path + ": " + deviceRefused->reason}, file,
            line);
}

// Until `port` is handed to the state, a stop (the break check's included)
// releases it on the way out.
void SerialLink::State::claim(const std::string& path, Queues obtained) {
  std::unique_ptr<HeldPort> claimed = HeldPort::claim(platform, path);
  claimed->applyLinkSettings();
  claimed->raiseModemLines();
  claimed->discardInput();
  checkBreak();

  port = std::move(claimed);
  queues = std::move(obtained);
  sentSinceOpen = false;
  brokenOff = false;
  if (observer != nullptr) observer->opened(path);
}

void SerialLink::writeLine(std::string_view text) {
  if (!isOpen()) fatalStop(ErrorCode::kDeviceUnavailable);
  State& state = *state_;
  std::vector<char>& staged = state.queues.transmit;
  std::size_t count = 0;
  // Marked before the bytes go: a send cut short in its wait for room has
  // still put bytes on the line that close must let leave.
  const auto flush = [&] {
    state.sentSinceOpen = true;
    state.watched([&] {
      sendAll(*state.platform, state.port->fd(), {staged.data(), count}, state.checkBreak,
              state.watch());
    });
    state.lastWrite = std::chrono::steady_clock::now();
    count = 0;
  };
  // The break check comes before each byte; a pending break therefore sends
  // no byte that has not been checked, and a 10-character command goes out
  // in one write.
  const auto put = [&](char byte) {
    state.checkBreak();
    staged[count++] = byte;
    if (count == staged.size()) flush();
  };
  if (state.observer != nullptr) state.observer->sending(std::string(text) + '\r');
  state.observed([&] {
    for (char byte : text) put(byte);
    put('\r');
    flush();
  });
  if (state.observer != nullptr) state.observer->written();
}

void SerialLink::waitSent() {
  if (!isOpen()) fatalStop(ErrorCode::kDeviceUnavailable);
  State& state = *state_;
  state.observed([&] {
    state.watched(
        [&] { drainSent(*state.platform, state.port->fd(), state.checkBreak, state.watch()); });
  });
  state.sentSinceOpen = false;  // the last byte has left: close need not pause for it
}

void SerialLink::setStallLimit(std::chrono::milliseconds limit, ErrorCode code) {
  state_->stallLimit = limit;
  state_->stallCode = code;
}

// One break check for the whole of `bytes`, before any goes: a frame is
// short, and a pending break must leave none of it on the line.
void SerialLink::writeBytes(std::string_view bytes) {
  if (!isOpen()) fatalStop(ErrorCode::kDeviceUnavailable);
  State& state = *state_;
  if (state.observer != nullptr) state.observer->sending(bytes);
  state.observed([&] {
    state.checkBreak();
    state.sentSinceOpen = true;
    state.watched([&] {
      sendAll(*state.platform, state.port->fd(), bytes, state.checkBreak, state.watch());
    });
  });
  state.lastWrite = std::chrono::steady_clock::now();
  if (state.observer != nullptr) state.observer->written();
}

void SerialLink::discardInput() {
  if (!isOpen()) fatalStop(ErrorCode::kDeviceUnavailable);
  state_->port->discardInput();
}

Reply SerialLink::readReply(const std::function<bool(std::string_view)>& complete,
                            std::chrono::milliseconds timeLimit) {
  if (!isOpen()) fatalStop(ErrorCode::kDeviceUnavailable);
  State& state = *state_;
  Reply reply = state.observed([&] {
    return kova::readReply(*state.platform, state.port->fd(), kReplyLimit, timeLimit, complete,
                           state.checkBreak, state.port->path());
  });
  if (state.observer != nullptr) state.observer->replied(reply);
  return reply;
}

void SerialLink::close() {
  if (state_->observer != nullptr && isOpen()) state_->observer->closing();
  state_->close(state_->checkBreak);
}

// A break during the wait leaves the link open with its bytes queued; the
// stop's own close then finishes the wait and the release.
void SerialLink::State::close(const std::function<void()>& breakCheck) {
  if (port == nullptr) return;
  // After a stop broke off a send, what the port still holds may not go out
  // later, into the next command the unit gets. A device that did not drain
  // in time would hold the final close in the kernel for its closing wait
  // (30 s by default); its bytes cannot leave.
  const Drain drain = brokenOff ? Drain::kGaveUp : drainOutput(*platform, port->fd(), breakCheck);
  const bool drained = drain != Drain::kGaveUp;
  // Bytes the kernel's queue held a moment ago, or a write more recent than
  // the pause, may still be in the FIFO; after an older write with nothing
  // queued, every byte has left.
  const bool lastByteMayBeLeaving =
      drain == Drain::kDrained || std::chrono::steady_clock::now() - lastWrite < kLastBytePause;
  if (drained && sentSinceOpen && lastByteMayBeLeaving) platform->pause(kLastBytePause);
  if (!drained) platform->discardOutput(port->fd());
  port->release(drained ? ApplyWhen::kAfterDrain : ApplyWhen::kNow);
  port.reset();
  queues = Queues{};
}

}  // namespace kova

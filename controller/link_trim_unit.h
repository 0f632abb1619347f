#pragma once

// The trim screen's unit on the serial link: a 10 MHz binary unit read (2D),
// set (2E) and stored (2C) through the binary exchange, each answer awaited
// for `replyTime`. Every exchange of the trim screen passes here.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "controller/trim_unit.h"
#include "serial/serial_link.h"

namespace kova {

class LinkTrimUnit final : public TrimUnit {
 public:
  // How the port is named: on the screen, and in the messages.
  struct PortNames {
    std::string shown;    // "COM1", "ttyUSB0"
    std::string message;  // "COM1 (/dev/ttyUSB0)"
  };
  // `openPort` opens the link, names the port, and returns why it could
  // not open it (with the hints).
  using PortOpener = std::function<std::optional<std::string>(PortNames& names)>;

  LinkTrimUnit(SerialLink& link, PortOpener openPort, std::chrono::milliseconds replyTime)
      : link_(link), openPort_(std::move(openPort)), replyTime_(replyTime) {}

  std::optional<std::string> open() override { return openPort_(names_); }
  std::string portName() const override { return names_.shown; }
  std::optional<std::int32_t> readOffset() override;
  std::optional<std::int32_t> setOffset(std::int32_t offset) override;
  StoreResult storeOffset(std::int32_t offset, std::optional<std::int32_t> held) override;
  std::string failure() const override { return failure_; }

 private:
  SerialLink& link_;
  PortOpener openPort_;
  PortNames names_;
  std::chrono::milliseconds replyTime_;
  std::string failure_;
};

}  // namespace kova

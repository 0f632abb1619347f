#include "unit/stream_slot.h"

#include <utility>

#include "unit/setup_file.h"
#include "serial/serial_link.h"

namespace kova {

StreamSlot::StreamSlot() = default;

// A setup file still held is released with the slot. A held link is left to
// its owner: its close may stop the program, which a destructor must not do.
StreamSlot::~StreamSlot() = default;

void StreamSlot::holdSetupFile(std::unique_ptr<SetupFile> file) {
  close();
  file_ = std::move(file);
}

void StreamSlot::holdLink(SerialLink& link) {
  close();
  link_ = &link;
}

void StreamSlot::close() {
  if (file_) {
    file_->close();
    file_.reset();
  }
  if (link_ != nullptr) {
    SerialLink* link = std::exchange(link_, nullptr);
    link->close();
  }
}

}  // namespace kova

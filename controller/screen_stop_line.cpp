/*
 * Sorts the stop by cause: a break gives no line, a port stop tries the hint first, and an empty
 * hint falls back to the detail.
 */
#include "controller/screen_stop_line.h"

namespace kova {

std::string screenStopLine(const FatalStop& stop, bool atPortOpen,
                           const std::function<std::string(ErrorCode)>& portHint) {
  if (stop.isBreak()) return "";
  if (atPortOpen || stop.code() == ErrorCode::kDeviceTimeout) {
    std::string hint = portHint(stop.code());
    if (!hint.empty()) return hint;
  }
  return stop.detail().empty() ? std::string() : "kova4: " + stop.detail() + "\n";
}

}  // namespace kova

#include "serial/port_list_text.h"

#include <algorithm>
#include <array>

namespace kova {

std::string portListText(const std::vector<PortDescription>& ports) {
  // Columns: COM number, device, driver, the console mark, USB ids, product,
  // by-id link.
  constexpr std::size_t kColumns = 7;
  std::vector<std::array<std::string, kColumns>> rows;
  std::array<std::size_t, kColumns> widths{};
  for (const PortDescription& port : ports) {
    std::array<std::string, kColumns> row{
        "COM" + std::to_string(port.comNumber),
        port.devicePath,
        port.driver.empty() ? "-" : port.driver,
        port.systemConsole ? "console" : "",
        port.usbId,
        port.product.empty() ? "" : "\"" + port.product + "\"",
        port.byIdPath,
    };
    for (std::size_t i = 0; i < kColumns; ++i) widths[i] = std::max(widths[i], row[i].size());
    rows.push_back(std::move(row));
  }
  std::string text;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < kColumns; ++i) {
      if (widths[i] == 0) continue;  // no port has anything there
      if (!line.empty()) line += "  ";
      line += row[i];
      line.append(widths[i] - row[i].size(), ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
  }
  return text;
}

}  // namespace kova

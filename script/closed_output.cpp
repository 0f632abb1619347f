/*
 * Tells which product a script mode writes to standard output and words the two messages for
 * output that is closed or cut short. The pair from outputProduct supplies the names that the
 * message functions put in.
 */
#include "script/closed_output.h"

namespace kova {

OutputProduct outputProduct(const Options& options) {
  switch (options.mode) {
    case Mode::kStatus:
      return options.binary ? OutputProduct{"--binary --status", "the offset's figures"}
                            : OutputProduct{"--status", "the unit's status"};
    case Mode::kProbe:
      return {"--probe", "the protocol found"};
    case Mode::kCalibrate:
      return options.binary ? OutputProduct{"--binary --calibrate", "the new offset's figures"}
                            : OutputProduct{"--calibrate", "the corrected setup file"};
    case Mode::kListPorts:
      return {"--list-ports", "the port list"};
    case Mode::kHistory:
      return {"--history", "the journal's table"};
    case Mode::kOffset:
    // The option is empty, so closed output does not hold these modes back, yet the product is
    // named and unwrittenOutputMessage can still mention it.
    case Mode::kStore:
      return {"", "the offset's figures"};  // the unit is changed whether or not they can go
    default:
      // Both names are empty: no product is claimed for the remaining modes.
      return {};
  }
}

std::string closedOutputMessage(std::string_view option, std::string_view product) {
  return "kova4: standard output is closed, and " + std::string(option) + " writes " +
         std::string(product) + " there; nothing was done\n";
}

std::string unwrittenOutputMessage(std::string_view product) {
  return "kova4: standard output did not take all of " + std::string(product) + "\n";
}

}  // namespace kova

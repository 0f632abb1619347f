#pragma once

// Standard output that cannot take a mode's product: closed at the start
// (the program then puts /dev/null there, where the product would vanish),
// or refusing what is written (/dev/full, a pipe whose reader went away).

#include <string>
#include <string_view>

#include "script/options.h"

namespace kova {

// What a script mode writes to standard output as its product, and the
// options that name the mode; no options (empty) for a mode whose product
// is what it does to the unit, so that it runs with standard output closed.
struct OutputProduct {
  std::string_view option;   // "--status", "--binary --calibrate"
  std::string_view product;  // "the unit's status"
};
OutputProduct outputProduct(const Options& options);

// "kova4: standard output is closed, and --status writes the unit's status
// there; nothing was done", as one line.
std::string closedOutputMessage(std::string_view option, std::string_view product);

// "kova4: standard output did not take all of the unit's status", as one line.
std::string unwrittenOutputMessage(std::string_view product);

}  // namespace kova

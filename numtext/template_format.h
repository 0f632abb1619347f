#pragma once

#include <string>
#include <string_view>

namespace kova {

// The text of `templateText` (such as "##.######## Hz") with its one field
// filled from `value`, "%" marking a value wider than the field.
std::string formatTemplate(std::string_view templateText, double value);

}  // namespace kova

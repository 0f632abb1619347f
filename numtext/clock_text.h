#pragma once

// The time of day as a record shows it.

#include <ctime>
#include <string>

namespace kova {

// The time of day in UTC of `now`, "14:02:11", worked out from the count of
// seconds alone (a local time would pull the time zone files' reader into
// the static program); "--:--:--" before 1970.
std::string clockText(std::time_t now);

}  // namespace kova

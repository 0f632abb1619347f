#pragma once

// The line settings of the link, built from the port's original settings
// (whose other fields are kept) and checked after they were applied.

#include <termios.h>

namespace kova {

// Raw 8N1 at 9600 bit/s: receiver on, modem status lines ignored, DTR and RTS
// dropped on the last close, no flow control, no translation either way,
// reads return at once.
termios linkSettings(const termios& original);

// Whether `actual`, read back after applying `wanted`, holds every setting
// the link depends on (a driver may refuse some silently).
bool settingsTaken(const termios& wanted, const termios& actual);

}  // namespace kova

#pragma once

// Line 1 of the setup file alone: the port, read by the same field rules as
// the whole file. A 10 MHz binary unit has no synthesizer ratio, so its
// setup file needs nothing after that line; whatever follows is not read.

#include <string>

#include "unit/setup_file.h"

namespace kova {

class StreamSlot;

// Opens KOVA.SET in `directory` into the slot (with SetupFile::open's rules
// and stops) and returns its first field as text. "Input past end of file"
// when the file holds no field at all. `check` is called before each read
// from the file.
std::string readSetupPort(StreamSlot& slot, const std::string& directory,
                          SetupFile::ReadCheck check = {});
// The same for the setup file at `path` (--setup).
std::string readSetupPortAt(StreamSlot& slot, const std::string& path,
                            SetupFile::ReadCheck check = {});
// The same for a setup file whose content is `bytes`.
std::string readSetupPortBytes(StreamSlot& slot, std::string bytes);

}  // namespace kova

#pragma once

// The Windows device path of a port name: "COM7" and "com12" become
// "\\.\COM7" and "\\.\COM12" (from COM10 on only that form opens); any other
// text, "\\.\COM12" itself included, stays as it is.
//
// Which names may be opened as a port at all is decided by name, before
// anything is opened: COMn, \\.\COMn, the names the system lists under
// HARDWARE\DEVICEMAP\SERIALCOMM, and the simulated line's own pipe. DOS
// device names (NUL, AUX, CON, ...), other pipes and file paths are refused,
// since opening them can already act (AUX is COM1).

#include <string>
#include <string_view>
#include <vector>

namespace kova {

std::string windowsPortPath(std::string_view name);

// The n of "COMn", "\\.\COMn" (letters in any case, n from 1 to 9999), 0 for any other text.
int windowsComNumber(std::string_view name);

// The start of the pipe names of the simulated lines of the process `processId`.
std::string simulatedLinePrefix(unsigned long processId);

// Why `name` is no port to open, "" when it may be opened. `listed` holds the
// names of HARDWARE\DEVICEMAP\SERIALCOMM ("COM3", "CNCA0"); `processId` is
// this process's, whose simulated lines are the only pipes taken.
std::string windowsPortRefusal(std::string_view name, const std::vector<std::string>& listed,
                               unsigned long processId);

// The names HARDWARE\DEVICEMAP\SERIALCOMM lists, as they stand there.
std::vector<std::string> serialCommNames();

}  // namespace kova

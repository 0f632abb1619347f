#pragma once

// The port name: "com" + port text + the fixed settings text, and
// the device check that finds the port it names.

#include <string>
#include <string_view>

namespace kova {

inline constexpr std::string_view kPortSettingsText = ":9600,N,8,1,cs0,ds0";

// "com" + portText + kPortSettingsText.
std::string composePortName(std::string_view portText);

// The port the device part names: 1 for "COM1:", 2 for "COM2:" (letters in
// any case), 0 when it names no port.
int portNumberOf(std::string_view portName);

// Whether the settings text follows the device part unchanged. It does
// exactly when the port text was one character: a text such as "1:" passes
// the device check but leaves the settings text malformed.
bool settingsTextIntact(std::string_view portName);

}  // namespace kova

/*
 * Joins the caller's port text into a port name unchecked, then tells from the finished string
 * which port it names and whether its settings survived.
 */
#include "serial/port_name.h"

#include "stop/ascii_case.h"

namespace kova {

std::string composePortName(std::string_view portText) {
  std::string portName = "com";
  portName += portText;
  portName += kPortSettingsText;
  return portName;
}

int portNumberOf(std::string_view portName) {
  // The device part is exactly five characters with the colon last.
  if (portName.size() < 5 || portName[4] != ':') return 0;
  std::string device;
  for (char c : portName.substr(0, 4)) device += asciiUpper(c);
  if (device == "COM1") return 1;
  if (device == "COM2") return 2;
  return 0;
}

bool settingsTextIntact(std::string_view portName) {
  // The size test comes first because substr(4) throws on a shorter name.
  return portName.size() >= 4 && portName.substr(4) == kPortSettingsText;
}

}  // namespace kova

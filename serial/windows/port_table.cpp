// PortTable on Windows: COMn is the system's own COMn, and the ports there
// are those the registry lists under HARDWARE\DEVICEMAP\SERIALCOMM, with
// what SetupAPI knows of them (friendly name, USB ids). No port is opened.

// <windows.h> comes first: the others need its types.
// clang-format off
#include <windows.h>
#include <devguid.h>
#include <setupapi.h>
// clang-format on

#include <algorithm>

#include "serial/port_table.h"
#include "serial/windows/hardware_id.h"
#include "serial/windows/port_path.h"
#include "stop/windows/utf8_text.h"

namespace kova {
namespace {

// A registry string, without the terminating NULs it may or may not carry.
std::wstring registryText(const std::vector<wchar_t>& data, DWORD bytes) {
  std::wstring text(data.data(), bytes / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

struct ListedPort {
  int number = 0;
  std::string name;    // "COM3"
  std::string kernel;  // the device the driver made: "\Device\Serial0"
};

// Each value of SERIALCOMM: the kernel device name, and its port name as data.
template <typename Visit>
void forEachSerialComm(Visit visit) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return;
  }
  for (DWORD index = 0;; ++index) {
    std::vector<wchar_t> valueName(512);
    std::vector<wchar_t> data(512);
    DWORD nameLength = static_cast<DWORD>(valueName.size());
    DWORD dataBytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    DWORD type = 0;
    const LONG rc = ::RegEnumValueW(key, index, valueName.data(), &nameLength, nullptr, &type,
                                    reinterpret_cast<BYTE*>(data.data()), &dataBytes);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS || type != REG_SZ) continue;
    visit(utf8FromWide(std::wstring(valueName.data(), nameLength)),
          utf8FromWide(registryText(data, dataBytes)));
  }
  ::RegCloseKey(key);
}

// The COM ports of SERIALCOMM, by number.
std::vector<ListedPort> listedPorts() {
  std::vector<ListedPort> found;
  forEachSerialComm([&found](const std::string& kernel, const std::string& name) {
    const int number = windowsComNumber(name);
    if (number != 0) found.push_back({number, "COM" + std::to_string(number), kernel});
  });
  std::sort(found.begin(), found.end(),
            [](const ListedPort& a, const ListedPort& b) { return a.number < b.number; });
  found.erase(
      std::unique(found.begin(), found.end(),
                  [](const ListedPort& a, const ListedPort& b) { return a.number == b.number; }),
      found.end());
  return found;
}

std::wstring deviceProperty(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property) {
  std::vector<wchar_t> data(1024);
  DWORD type = 0;
  DWORD bytes = 0;
  if (!::SetupDiGetDeviceRegistryPropertyW(
          devices, &device, property, &type, reinterpret_cast<BYTE*>(data.data()),
          static_cast<DWORD>(data.size() * sizeof(wchar_t)), &bytes)) {
    return L"";
  }
  // REG_MULTI_SZ: the first string.
  return std::wstring(data.data());
}

std::wstring portNameOf(HDEVINFO devices, SP_DEVINFO_DATA& device) {
  const HKEY key =
      ::SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
  if (key == INVALID_HANDLE_VALUE) return L"";
  std::vector<wchar_t> data(64);
  DWORD bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
  DWORD type = 0;
  std::wstring name;
  if (::RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &bytes) == ERROR_SUCCESS &&
      type == REG_SZ) {
    name = registryText(data, bytes);
  }
  ::RegCloseKey(key);
  return name;
}

// The friendly name and USB ids of each present port device, by COM number.
void addDeviceDetails(std::vector<PortDescription>& ports) {
  const HDEVINFO devices =
      ::SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
  if (devices == INVALID_HANDLE_VALUE) return;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof(device);
  for (DWORD index = 0; ::SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
    const int number = windowsComNumber(utf8FromWide(portNameOf(devices, device)));
    const auto port = std::find_if(ports.begin(), ports.end(),
                                   [&](const PortDescription& p) { return p.comNumber == number; });
    if (number == 0 || port == ports.end()) continue;
    port->product = utf8FromWide(deviceProperty(devices, device, SPDRP_FRIENDLYNAME));
    const std::string usbId =
        usbIdOfHardwareId(utf8FromWide(deviceProperty(devices, device, SPDRP_HARDWAREID)));
    const std::wstring bus = deviceProperty(devices, device, SPDRP_ENUMERATOR_NAME);
    port->onUsb = !usbId.empty() || bus == L"USB";
    port->usbId = usbId;
  }
  ::SetupDiDestroyDeviceInfoList(devices);
}

}  // namespace

std::vector<std::string> serialCommNames() {
  std::vector<std::string> names;
  forEachSerialComm(
      [&names](const std::string&, const std::string& name) { names.push_back(name); });
  return names;
}

std::vector<std::string> PortTable::ports() const {
  std::vector<std::string> names;
  for (ListedPort& port : listedPorts()) names.push_back(std::move(port.name));
  return names;
}

// COMn is the system's COMn, listed or not: opening it tells whether it is there.
std::string PortTable::devicePath(int comNumber) const {
  if (comNumber < 1) return "";
  return windowsPortPath("COM" + std::to_string(comNumber));
}

std::vector<PortDescription> PortTable::describePorts() const {
  std::vector<PortDescription> described;
  for (const ListedPort& listed : listedPorts()) {
    PortDescription port;
    port.comNumber = listed.number;
    port.name = listed.name;
    port.devicePath = windowsPortPath(listed.name);
    port.driver = listed.kernel;
    described.push_back(std::move(port));
  }
  addDeviceDetails(described);
  return described;
}

// A COM name is the port's own: "COM7" for "\\.\COM7" too.
std::string PortTable::stableName(const std::string& path) const {
  constexpr std::string_view kDevicePrefix = "\\\\.\\";
  return path.starts_with(kDevicePrefix) ? path.substr(kDevicePrefix.size()) : path;
}

}  // namespace kova

/*
 * Turns one parsed example into shell runs and returns a text for each command whose output is not
 * the one shown. runExample prepares the program link and an empty folder, then builds a Machine,
 * which picks a fake unit from the example's settings and fills in the device tree. One Machine
 * and one folder serve all the commands of an example, so what one command changes is there for
 * the next. The folder and the tree have fixed places, so examples must run one after another.
 */
#include "example_runner.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "support/answering_unit.h"
#include "support/binary_unit.h"
#include "support/fake_unit.h"
#include "program_run.h"
#include "support/example_setup.h"

namespace kova::guide {
namespace fs = std::filesystem;
namespace {

// The USB adapter of the examples: an FT232R with its by-id link, as udev
// and the kernel show one.
constexpr const char* kUsbDevice = "sys/devices/pci0000:00/0000:00:14.0/usb1/1-1";
constexpr const char* kByIdName = "usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0";

// The USB directories must exist already, since an ofstream makes none and fails without a word.
// Call it after the fake unit has been built on the same root.
void describeAdapter(const fs::path& root) {
  const fs::path usb = root / kUsbDevice;
  std::ofstream(usb / "idVendor") << "0403\n";
  std::ofstream(usb / "idProduct") << "6001\n";
  std::ofstream(usb / "product") << "FT232R USB UART\n";
  const fs::path driver = root / "sys/bus/usb-serial/drivers/ftdi_sio";
  fs::create_directories(driver);
  const fs::path link = usb / "1-1:1.0/ttyUSB0/driver";
  // An existing link has to go first, because creating a symlink over one throws.
  fs::remove(link);
  fs::create_directory_symlink(driver, link);
  fs::create_directories(root / "dev/serial/by-id");
  // The target is relative to dev/serial/by-id, so it leads to dev/ttyUSB0 inside the tree and not
  // to the real /dev.
  fs::create_symlink("../../ttyUSB0", root / "dev/serial/by-id" / kByIdName);
}

// An empty list gives no names, as the first getline already fails; "ttyS0,ttyUSB0" gives two.
std::vector<std::string> portNames(const std::string& list) {
  std::vector<std::string> names;
  std::istringstream in(list);
  for (std::string name; std::getline(in, name, ',');) names.push_back(name);
  return names;
}

// What the example's commands meet: one of the fake units, or bare ports.
class Machine {
 public:
  Machine(const Example& example, const std::string& root) {
    const std::string unit = example.setting("unit", "none");
    const std::string answer = example.setting("answer", "");
    std::vector<std::string> ports{"ttyUSB0"};
    // No answer setting means the unit behaves as it should, and the || below then skips the
    // answer functions. With bare ports nothing sets this later, so an answer given there ends in
    // the throw.
    bool answered = answer.empty();
    if (unit == "text") {
      text_ = std::make_unique<e2e::AnsweringUnit>(root);
      answered = answered || answerText(answer);
    } else if (unit == "binary") {
      binary_ =
          std::make_unique<e2e::BinaryUnit>(root, std::stoi(example.setting("offset", "-330")));
      answered = answered || answerBinary(answer);
    } else {
      ports = portNames(example.setting("ports", ""));
      bare_ = std::make_unique<e2e::FakeUnit>(root, ports);
    }
    // The scan checks that an answer is a known word, not that it suits the unit. So unit=text
    // answer=deaf gets this far and is refused here.
    if (!answered)
      throw std::invalid_argument("answer=" + answer + " is no answer of unit=" + unit);
    const std::string console = example.setting("console", "");
    if (!console.empty()) {
      const auto at = std::find(ports.begin(), ports.end(), console);
      // makeConsole is given the port's position in the list: with ports=ttyS0,ttyUSB0,
      // console=ttyUSB0 is 1.
      if (at != ports.end() && bare_) bare_->makeConsole({std::size_t(at - ports.begin())});
    }
    if (std::find(ports.begin(), ports.end(), "ttyUSB0") != ports.end()) describeAdapter(root);
  }

 private:
  bool answerText(const std::string& answer) {
    if (answer == "silent") {
      text_->answerStatus("");
      text_->answerFrequency("");
      text_->answerSave("");
    } else if (answer == "cut") {
      // Four of the sixteen digits and no OK line, so the reply stays unfinished.
      text_->answerStatus("R=50255055.0000000Hz F=2ABB");
    } else if (answer == "refused") {
      text_->answerStatus("ERR\r");
    } else if (answer == "garbled") {
      // This one does end in an OK line, so it is whole, but the escape bytes and the eight digits
      // keep it from being a status.
      text_->answerStatus("R=50255055Hz\x1b[0m F=2ABB4D86\rOK\r");
    } else if (answer == "flood") {
      text_->floodOnCommand("U");
    } else if (answer == "nosave") {
      text_->answerSave("");
    } else {
      return false;
    }
    return true;
  }

  bool answerBinary(const std::string& answer) {
    if (answer == "silent") {
      binary_->silent();
    } else if (answer == "corrupt") {
      binary_->corrupt();
    } else if (answer == "deaf") {
      binary_->deafToSets();
    } else if (answer == "chatty") {
      binary_->chatty();
    } else {
      return false;
    }
    return true;
  }

  // The constructor fills exactly one of these three, and it lives as long as the Machine, through
  // all the commands of the example.
  std::unique_ptr<e2e::AnsweringUnit> text_;
  std::unique_ptr<e2e::BinaryUnit> binary_;
  std::unique_ptr<e2e::FakeUnit> bare_;
};

// The search goes on after the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty: with an empty `to` as well, the loop would not end.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> split;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) split.push_back(line);
  return split;
}

}  // namespace

std::vector<std::string> runExample(const Example& example, const RunnerPlaces& places) {
  const fs::path bin = fs::path(places.work) / "bin";
  fs::create_directories(bin);
  // is_symlink looks at the link itself, so one whose target is gone still counts as present. An
  // exists() here would say no, and create_symlink would then throw.
  if (!fs::is_symlink(bin / "kova4")) fs::create_symlink(places.program, bin / "kova4");
  const fs::path folder = fs::path(places.work) / "example";
  // Clears what an earlier example left, for instance when it returned early because of a wrong
  // setting.
  fs::remove_all(folder);
  fs::create_directories(folder);
  if (example.setting("setup", "example") == "example") {
    std::ofstream(folder / "KOVA.SET", std::ios::binary) << test::kExampleSetupFile;
  }

  std::optional<Machine> machine;
  try {
    // A setting the Machine refuses becomes a difference at the marker's line, so the caller
    // reports it like any other. Other exceptions pass through.
    machine.emplace(example, places.root);
  } catch (const std::invalid_argument& wrong) {
    return {example.file + ":" + std::to_string(example.line) + ": " + wrong.what()};
  }
  // /dev/ttyUSB0 and /dev/serial/... are moved under the root, while /dev/null and /dev/ptmx match
  // neither form and stay real. The root becomes part of a replacement pattern, so it must hold no
  // "$".
  static const std::regex port("/dev/(tty[A-Za-z]+[0-9]+|serial/)");
  std::vector<std::string> differences;
  for (const ExampleCommand& command : example.commands) {
    const std::string inTree = std::regex_replace(command.command, port, places.root + "/dev/$1");
    e2e::RunOptions options;
    options.in = e2e::Stdin::kDevNull;
    // The link's folder comes first, so a plain `kova4` in a command finds the program under test.
    options.environment = {"PATH=" + bin.string() + ":/usr/bin:/bin", "LC_ALL=C"};
    const e2e::RunResult result =
        e2e::runProgram("/bin/sh", {"-c", "exec 2>&1\n" + inTree}, folder.string(), options);
    const std::vector<std::string> produced = lines(replaced(result.out, places.root, ""));
    const std::string difference = outputDifference(command.output, produced);
    if (!difference.empty()) {
      differences.push_back(example.file + ":" + std::to_string(command.line) + ": $ " +
                            command.command + "\n" + difference);
    }
  }
  fs::remove_all(folder);
  return differences;
}

}  // namespace kova::guide

#pragma once

// The program's one open stream: the setup file during start-up, the serial
// link from the first drawing of the main screen on.

#include <memory>

namespace kova {

class SetupFile;
class SerialLink;

class StreamSlot {
 public:
  StreamSlot();
  ~StreamSlot();

  void holdSetupFile(std::unique_ptr<SetupFile> file);
  void holdLink(SerialLink& link);  // the link is already open
  SetupFile* setupFile() const { return file_.get(); }
  bool empty() const { return !file_ && link_ == nullptr; }
  // Closes what the slot holds; an empty slot does nothing.
  void close();

 private:
  std::unique_ptr<SetupFile> file_;
  SerialLink* link_ = nullptr;
};

}  // namespace kova

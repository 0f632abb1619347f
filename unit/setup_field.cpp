// The field rules of the setup file: where a field starts and ends, which
// bytes it keeps, and how its text becomes a value.

#include <string>
#include <string_view>

#include "stop/fatal_stop.h"
#include "unit/setup_file.h"
#include "numtext/scan.h"

namespace kova {

namespace {

constexpr int kSpace = 0x20;
constexpr int kLineFeed = 0x0A;
constexpr int kReturn = 0x0D;
constexpr int kQuote = 0x22;
constexpr int kComma = 0x2C;
constexpr int kNul = 0x00;

enum class FieldKind { kText, kNumber };

// Takes the bytes of one field from the file and counts the bytes it stores
// against the field's byte limit, so memory stays bounded and a field that
// never ends stops clearly. Bytes it skips or drops cost nothing; the file's
// end still ends the read.
class FieldReader {
 public:
  explicit FieldReader(SetupFile& file) : file_(file) {}

  // The field's collected characters, the file left where the next field starts.
  std::string collect(FieldKind kind) {
    skipSpaces();
    if (peek() < 0) fatalStop(ErrorCode::kInputPastEndOfFile);
    if (kind == FieldKind::kText && peek() == kQuote) return collectQuoted();
    return collectPlain(kind);
  }

 private:
  int peek() { return file_.peekByte(); }

  int take() { return file_.takeByte(); }

  static void store(std::string& text, char byte) {
    if (text.size() >= SetupFile::kFieldByteLimit) fatalStop(ErrorCode::kOutOfStringSpace);
    text += byte;
  }

  void skipSpaces() {
    while (peek() == kSpace) take();
  }

  // After a CR that ends a field: an LF directly after it belongs to the line end.
  void takeLineFeedAfterReturn() {
    if (peek() == kLineFeed) take();
  }

  // After a field that ended at a space or a closing quote: further spaces,
  // then one comma or one line end, are part of the field's end.
  void finishAfterBlankOrQuote() {
    skipSpaces();
    if (peek() == kComma) {
      take();
    } else if (peek() == kReturn) {
      take();
      takeLineFeedAfterReturn();
    }
  }

  // A text field opened by a double quote: runs to the next double quote;
  // commas, CRs and LFs inside are kept. The opening quote is kept, the
  // closing one is not.
  std::string collectQuoted() {
    std::string text(1, static_cast<char>(take()));
    for (int byte = take(); byte >= 0; byte = take()) {
      if (byte == kQuote) {
        finishAfterBlankOrQuote();
        break;
      }
      if (byte != kNul) store(text, static_cast<char>(byte));
    }
    return text;
  }

  // A text field ends at a comma or a CR, a number field also at a space.
  // An LF never ends a field: a text field drops it, a number field keeps it
  // (it reads as a blank); a CR directly after such LFs is dropped and the
  // field goes on. NULs are dropped.
  std::string collectPlain(FieldKind kind) {
    std::string text;
    bool afterLineFeed = false;
    for (int byte = peek(); byte >= 0; byte = peek()) {
      take();
      if (byte == kLineFeed) {
        if (kind == FieldKind::kNumber) store(text, '\n');
        afterLineFeed = true;
        continue;
      }
      const bool returnAfterLineFeed = byte == kReturn && afterLineFeed;
      afterLineFeed = false;
      if (byte == kNul || returnAfterLineFeed) continue;
      if (byte == kComma) break;
      if (byte == kReturn) {
        takeLineFeedAfterReturn();
        break;
      }
      if (byte == kSpace && kind == FieldKind::kNumber) {
        finishAfterBlankOrQuote();
        break;
      }
      store(text, static_cast<char>(byte));
    }
    return text;
  }

  SetupFile& file_;
};

// Leading spaces and tabs go; a value that then opens with a double quote
// runs to the next one (or the end), any other loses its trailing spaces.
std::string textValue(std::string_view text) {
  const auto start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return std::string();
  text.remove_prefix(start);
  if (text.front() == '"') {
    text.remove_prefix(1);
    return std::string(text.substr(0, text.find('"')));
  }
  return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

}  // namespace

std::string readTextField(SetupFile& file) {
  return textValue(FieldReader(file).collect(FieldKind::kText));
}

std::int32_t readNumberField(SetupFile& file) {
  return textToInt32(FieldReader(file).collect(FieldKind::kNumber));
}

}  // namespace kova

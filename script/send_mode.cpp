// --send TEXT [--save]: one entry, evaluated as the entry line evaluates it,
// and its command sent; with --save, stored in the unit once it confirmed it.

#include <array>
#include <optional>
#include <string>

#include "numtext/list_format.h"
#include "numtext/tuning_ratio.h"
#include "script/mode_run.h"
#include "script/modes.h"
#include "script/script_environment.h"
#include "script/send_text.h"
#include "stop/fatal_stop.h"
#include "unit/entry_eval.h"
#include "unit/printable_bytes.h"
#include "unit/setup_stop.h"
#include "unit/text_exchange.h"
#include "unit/unit_reply.h"
#include "unit/word_frequency.h"

namespace kova {
namespace {

// What a stop of the entry's evaluation means.
struct EntryReason {
  ErrorCode code;
  std::string_view reason;
};
constexpr std::array kEntryReasons{
    EntryReason{ErrorCode::kOverflow,
                "its word is outside the signed 32-bit range, or the number is too large"},
    EntryReason{ErrorCode::kTypeMismatch, "a type mark its number does not satisfy"},
    EntryReason{ErrorCode::kOutOfStringSpace, "longer than the entry line holds"},
};

// The sent-frequency box's text without its blanks: " 10000000 " -> "10000000".
std::string valueText(double valueHz) {
  std::string text = formatListItem(valueHz);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  if (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The frequency part of the result line: a decimal entry's value as the
// sent-frequency box shows it; for a "#" entry, whose value is the word
// itself, the frequency that word gives under the setup file's ratio.
std::string frequencyText(std::string_view text, const EntryResult& result,
                          const Settings& settings) {
  if (!text.starts_with('#')) return valueText(result.valueHz) + " Hz  ";
  const std::optional<std::int64_t> centihertz =
      setupFrequencyCentihertz(result.word, settings.refHz, settings.refWord);
  return centihertz ? centihertzText(*centihertz) + " Hz  " : std::string();
}

// `entry` is what `text` stands for (sendEntry); a stop names `text`.
EntryResult evaluateSendText(const std::string& text, const std::string& entry,
                             const Settings& settings) {
  try {
    if (entry.size() + 1 > kMaxEntryBytes) fatalStop(ErrorCode::kOutOfStringSpace);
    return evaluateEntry(entry + "\r", settings.wordsPerHz);
  } catch (const FatalStop& stop) {
    for (const EntryReason& row : kEntryReasons) {
      if (row.code == stop.code()) {
        throw stop.withDetail("the entry " + quotedArgument(text) + ": " + std::string(row.reason));
      }
    }
    throw;
  }
}

}  // namespace

int runSend(const Options& options, const ScriptEnvironment& environment) {
  ModeRun run(options, environment);
  // A usage error first: nothing is read or opened for a text that is no entry.
  const SendEntry entry = sendEntry(options.sendText);
  if (!entry.entry) return run.usage(entry.error);

  return run.stopping([&]() -> int {
    const Settings settings = run.settings();
    // The full-screen program stops here too, when it draws the step size:
    // with a zero word ratio it sends nothing.
    try {
      stepHz(settings.wordsPerHz);
    } catch (const FatalStop& stop) {
      throw stop.withDetail(zeroWordDetail(settings));
    }

    const std::string& text = options.sendText;
    const EntryResult result = evaluateSendText(text, *entry.entry, settings);
    const std::string resultLine = frequencyText(text, result, settings) + "F=" + result.hexText;
    if (result.badValue) {
      environment.writeErr("kova4: " + resultLine + "\n");
      return kExitBadValue;
    }

    if (environment.journal != nullptr)
      environment.journal->setRatio(settings.refHz, settings.refWord);
    SerialLink& link = run.open(settings);
    const std::string command = result.frequencyCommand();
    // The line goes out as soon as the command has left the port, so that a
    // script knows the unit was changed whatever happens next.
    sendCommand(link, command, [&] { environment.writeOut(resultLine + "\n"); });
    if (options.save) {
      const SaveOutcome save = saveSetting(link, command, run.port(), kReplyTime);
      if (!save.saved) return run.fail(save.stop, save.failure);
    }
    link.close();
    if (options.save) environment.writeOut("saved in the unit\n");
    return kExitDone;
  });
}

}  // namespace kova

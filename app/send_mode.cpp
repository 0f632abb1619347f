// --send TEXT [--save]: one entry, evaluated as the entry line evaluates it,
// and its command sent.

#include <optional>
#include <string>

#include "app/script_modes.h"
#include "app/script_steps.h"
#include "controller/entry_eval.h"
#include "controller/entry_loop.h"
#include "controller/unit_reply.h"
#include "controller/word_frequency.h"
#include "numtext/list_format.h"
#include "numtext/tuning_ratio.h"
#include "stop/fatal_stop.h"

namespace kova {
namespace {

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

}  // namespace

int runSend(const Options& options, const ScriptEnvironment& environment) {
  return runStopping(environment.writeErr, [&] {
    const Settings settings =
        readScriptSettings(options, environment.setupDirectory, environment.checkBreak);
    // The full-screen program stops here too, when it draws the step size:
    // with a zero word ratio it sends nothing.
    stepHz(settings.wordsPerHz);

    const std::string& text = options.sendText;
    if (text.size() + 1 > EntryLoop::kMaxEntryBytes) fatalStop(ErrorCode::kOutOfStringSpace);
    const EntryResult result = evaluateEntry(text + "\r", settings.wordsPerHz);
    const std::string resultLine = frequencyText(text, result, settings) + "F=" + result.hexText;
    if (result.badValue) {
      environment.writeErr("kova4: " + resultLine + "\n");
      return kExitBadValue;
    }

    environment.checkBreak();  // a signal that came meanwhile ends it before the port is touched
    SerialLink link(environment.table, environment.checkBreak, environment.platform);
    openScriptPort(link, options, settings);
    link.writeLine(result.frequencyCommand());
    if (options.save) {
      const Reply reply = askUnit(link, kSaveCommand);
      link.close();
      environment.writeOut(resultLine + "\n");  // sent, whatever the save came to
      if (reply.end != ReplyEnd::kComplete) {
        environment.writeErr(replyFailureMessage(kSaveCommand, reply));
        return kExitStop;
      }
      environment.writeOut("saved in the unit\n");
      return kExitDone;
    }
    link.close();
    environment.writeOut(resultLine + "\n");
    return kExitDone;
  });
}

}  // namespace kova

/*
 * Ties the link and the settings to one journal, so that the setup file's ratio reaches the
 * records.
 */
#include "app/screen_journal.h"

#include "controller/simulation_report.h"

namespace kova {

ScreenJournal::ScreenJournal(const Options& options, PortTable table, SerialLink& link,
                             ControllerEnvironment& environment)
    : journal_(journalFor(options, std::move(table))) {
  LinkJournal& records = journal_->link;
  records.setSendOnly(true);
  if (options.simulate) records.setSimulated(std::string(kSimulatedName));
  link.setObserver(&records);
  // The hook holds a reference into journal_, so it must not be called once this object is gone.
  environment.settingsRead = [&records](const Settings& settings) {
    records.setRatio(settings.refHz, settings.refWord);
  };
}

void ScreenJournal::ended(int signal) {
  if (signal != 0) journal_->link.ended("signal", signalName(signal));
}

}  // namespace kova

#pragma once

#include "writers/hand_record_options.h"

#include <QDialog>

#include <string>

namespace kestrova {

class HandRecordPanel;
class Notifier;

// Changes the hand-record options in force for the rest of the run; the settings and their
// store are left alone. OK writes the options, Cancel changes nothing.
class HandRecordDialog : public QDialog {
    Q_OBJECT
  public:
    HandRecordDialog(HandRecordOptions& options, const std::string& programFolder,
                     Notifier& notifier, QWidget* owner = nullptr);

    void accept() override;
    HandRecordPanel* panel() const { return panel_; }

  private:
    HandRecordOptions& options_;
    HandRecordPanel* panel_;
};

// Runs the dialog modally over `owner`; the options change only on OK.
void editHandRecordOptions(HandRecordOptions& options, const std::string& programFolder,
                           Notifier& notifier, QWidget* owner);

} // namespace kestrova

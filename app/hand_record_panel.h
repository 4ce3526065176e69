#pragma once

#include "writers/hand_record_options.h"

#include <QWidget>

#include <string>

class QCheckBox;
class QComboBox;

namespace kestrova {

class Notifier;
class NumberBox;

// The hand-record controls both settings dialogs share: deals per page, the Layout, Language
// and Print Media lists filled from the style files, the Paper list and "10 for Ten".
class HandRecordPanel : public QWidget {
    Q_OBJECT
  public:
    explicit HandRecordPanel(QWidget* parent = nullptr);

    // The options in force give the deals per page (also the spin's upper bound) and the current
    // list entries; tenInDigits is passed apart because the Settings dialog shows the stored one.
    void load(const HandRecordOptions& inForce, bool tenInDigits, const std::string& programFolder,
              Notifier& notifier);

    // What OK takes: a box without a valid number keeps the previous value unless the number
    // typed is above 24, which gives 24; a list without selection gives the empty text.
    HandRecordOptions read(const HandRecordOptions& previous) const;

    NumberBox* dealsPerPage() const { return dealsPerPage_; }
    QComboBox* layoutList() const { return layout_; }
    QComboBox* languageList() const { return language_; }
    QComboBox* printMediaList() const { return printMedia_; }
    QComboBox* paperList() const { return paper_; }
    QCheckBox* tenForTen() const { return tenForTen_; }

  private:
    NumberBox* dealsPerPage_;
    QComboBox* layout_;
    QComboBox* language_;
    QComboBox* printMedia_;
    QComboBox* paper_;
    QCheckBox* tenForTen_;
};

} // namespace kestrova

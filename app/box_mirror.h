#pragma once

#include "engine/text_observer.h"

#include <QString>

#include <string>

class QLabel;
class QPlainTextEdit;

namespace kestrova {

// Shows a core box and its label in the window. Appended text is gathered and shown once per
// command, so a filling of 1188 bytes redraws the box once rather than 1188 times.
class BoxMirror : public TextObserver {
  public:
    BoxMirror(QPlainTextEdit* box, QLabel* label) : box_(box), label_(label) {}

    void boxAppended(std::string_view text) override;
    void boxCleared() override;
    void labelChanged(std::string_view text) override;
    void flush();

  private:
    QPlainTextEdit* box_;
    QLabel* label_;
    std::string pending_;
    bool clear_ = false;
};

// The core's texts use CR LF line ends; the widgets use "\n".
QString boxDisplayText(std::string_view text);

} // namespace kestrova

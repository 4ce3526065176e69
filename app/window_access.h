#pragma once

class QPlainTextEdit;

namespace kestrova {

struct Controls;

// What a screen reader and a keyboard user need from the main window's controls: a name on
// every control that has no caption of its own, a description of each picture, and read-only
// text boxes that can be walked with the keys and show when they hold the focus.
void makeWindowAccessible(const Controls& controls);

// A read-only text box that takes Tab, shows a caret to move through its lines, and is tinted
// while it holds the focus.
void makeReadableTextBox(QPlainTextEdit* box);

} // namespace kestrova

#pragma once

class QDateEdit;
class QPlainTextEdit;
class QString;
class QWidget;

namespace kestrova {

struct Controls;

// What a screen reader and a keyboard user need from the main window's controls: a name on
// every control that has no caption of its own, a description of each picture, and read-only
// text boxes that can be walked with the keys and show when they hold the focus.
void makeWindowAccessible(const Controls& controls);

// A read-only text box that takes Tab, shows a caret to move through its lines, and is tinted
// while it holds the focus.
void makeReadableTextBox(QPlainTextEdit* box);

// A caption as a reader should say it: without mnemonic marks and the spaces around it.
QString spokenCaption(const QString& caption);

// Names every button under root that has no name of its own by its caption as spoken.
void nameButtonsByCaption(QWidget* root);

// Names every frame under root by its own title. A frame without a name of its own is named
// after the frame it sits in by the toolkit, so a nested frame was announced by its outer one's.
void nameGroupsByTitle(QWidget* root);

// Gives a date box a value a reader can report (the toolkit's own is 0 in 0 to 0).
void describeDateValue(QDateEdit* date);

} // namespace kestrova

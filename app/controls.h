#pragma once

#include <QHash>

class QAction;
class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QWidget;

namespace kestrova {

class NumberBox;
class RangeSelector;

// The controls the controller reads and changes, by number and by kind.
struct Controls {
    QHash<int, QWidget*> widgets;
    QHash<int, QAction*> actions;
    QMenu* importMenu = nullptr;
    NumberBox* boards = nullptr;
    NumberBox* firstBoard = nullptr;
    QLineEdit* site = nullptr;
    QLineEdit* event = nullptr;
    QDateEdit* date = nullptr;
    QPlainTextEdit* entropyBox = nullptr;
    QPlainTextEdit* dealsBox = nullptr;
    QPlainTextEdit* entropyFileStatus = nullptr;
    QLabel* entropyLabel = nullptr;
    QLabel* dealsLabel = nullptr;
    QLabel* rangeLabel = nullptr;
    RangeSelector* range = nullptr;
    QButtonGroup* sources = nullptr;
    QCheckBox* solveDoubleDummy = nullptr;
};

} // namespace kestrova

#include "app/commands/control_panel.h"

#include "app/box_mirror.h"
#include "app/commands/board_range.h"
#include "app/controls.h"
#include "app/number_box.h"
#include "app/range_selector.h"
#include "engine/control_ids.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>

namespace kestrova {

void ControlPanel::setEnabled(int id, bool on) {
    on = on && isAvailable(id);
    enabled_.insert(id, on);
    if (QAction* action = c_.actions.value(id)) {
        action->setEnabled(on);
        return;
    }
    QWidget* w = c_.widgets.value(id);
    if (!w)
        return;
    // A button that holds the focus hands it to the next control before it goes grey.
    if (!on && w->hasFocus()) {
        QWidget* next = w->nextInFocusChain();
        while (next != w &&
               !(next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus)))
            next = next->nextInFocusChain();
        // With no other control to take it, the window itself holds the focus, so that keys
        // still reach it (Tab then walks on from there).
        if (next == w)
            w->window()->setFocus(Qt::OtherFocusReason);
        else
            next->setFocus(Qt::TabFocusReason);
    }
    w->setEnabled(on);
}

void ControlPanel::setImportMenuEnabled(bool on) {
    c_.importMenu->setEnabled(on);
    for (int id : {ids::kImportUseAll, ids::kImportAsNeeded})
        enabled_.insert(id, on && isAvailable(id));
}

void ControlPanel::setChecked(int id, bool on) {
    if (auto* b = qobject_cast<QAbstractButton*>(c_.widgets.value(id)))
        b->setChecked(on);
}

void ControlPanel::uncheckSource(int id) {
    c_.sources->setExclusive(false);
    setChecked(id, false);
    c_.sources->setExclusive(true);
}

void ControlPanel::checkSource(int id) {
    if (QAbstractButton* radio = c_.sources->button(id))
        radio->setChecked(true);
}

bool ControlPanel::isEnabled(int id) const {
    if (const auto found = enabled_.constFind(id); found != enabled_.constEnd())
        return *found;
    return isAvailable(id) && (c_.actions.contains(id) || c_.widgets.contains(id));
}

bool ControlPanel::isChecked(int id) const {
    auto* b = qobject_cast<QAbstractButton*>(c_.widgets.value(id));
    return b && b->isChecked();
}

QString ControlPanel::text(int id) const {
    QWidget* w = c_.widgets.value(id);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        return e->toPlainText();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* n = qobject_cast<NumberBox*>(w))
        return n->text();
    if (QAction* a = c_.actions.value(id))
        return a->text();
    return {};
}

void ControlPanel::markUnavailable(std::initializer_list<int> ids) {
    for (int id : ids) {
        unavailable_.insert(id);
        setEnabled(id, false);
    }
}

void ControlPanel::makeAvailable(std::initializer_list<int> ids) {
    for (int id : ids)
        unavailable_.remove(id);
}

std::optional<int> ControlPanel::boards() const {
    return c_.boards->value();
}

void ControlPanel::setBoards(int n) {
    c_.boards->setValue(n);
}

void ControlPanel::setBoardsRange(int lowest, int highest) {
    c_.boards->setRange(lowest, highest);
}

std::optional<int> ControlPanel::firstBoard() const {
    return c_.firstBoard->value();
}

void ControlPanel::setFirstBoard(int f) {
    c_.firstBoard->setValue(f);
}

void ControlPanel::setFirstBoardRange(int lowest, int highest) {
    c_.firstBoard->setRange(lowest, highest);
}

unsigned long ControlPanel::typedFirstBoard() const {
    return c_.firstBoard->typedNumber();
}

const BoardRange& ControlPanel::boardRange() const {
    return c_.range->range();
}

void ControlPanel::initialiseBoardRange(int boards) {
    c_.range->initialise(boards);
}

void ControlPanel::boardCountChanged(int n) {
    c_.range->boardCountChanged(n);
}

void ControlPanel::firstBoardChanged(int f) {
    c_.range->firstBoardChanged(f);
}

void ControlPanel::moveRangeThumb(int thumb, int position) {
    c_.range->moveThumbTo(thumb == ids::kRangeFrom ? RangeSelector::From : RangeSelector::To,
                          position);
}

std::string ControlPanel::site() const {
    return c_.site->text().toStdString();
}

std::string ControlPanel::event() const {
    return c_.event->text().toStdString();
}

void ControlPanel::setSite(const std::string& site) {
    c_.site->setText(QString::fromStdString(site));
}

void ControlPanel::clearEvent() {
    c_.event->clear();
}

QDate ControlPanel::date() const {
    return c_.date->date();
}

bool ControlPanel::setDate(const QDate& date) {
    QDateEdit* picker = c_.date;
    if (!date.isValid() || date < picker->minimumDate() || date > picker->maximumDate())
        return false;
    picker->setDate(date);
    return true;
}

void ControlPanel::typeText(int id, const QString& text) {
    QWidget* w = c_.widgets.value(id);
    if (auto* box = qobject_cast<NumberBox*>(w))
        box->edit()->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
}

bool ControlPanel::solveDoubleDummy() const {
    return c_.solveDoubleDummy->isChecked();
}

QSize ControlPanel::frameSize(int frame) const {
    const QWidget* w = c_.widgets.value(frame);
    return w ? w->contentsRect().size() : QSize();
}

void ControlPanel::showInFrame(int frame, const QImage& image) {
    auto* label = qobject_cast<QLabel*>(c_.widgets.value(frame));
    if (!label)
        return;
    if (image.isNull())
        label->clear();
    else
        label->setPixmap(QPixmap::fromImage(image));
}

void ControlPanel::setEntropyTip(const std::string& tip) {
    c_.entropyBox->setToolTip(QString::fromStdString(tip));
}

void ControlPanel::showEntropyFileStatus(const std::string& status) {
    c_.entropyFileStatus->setPlainText(boxDisplayText(status));
}

void ControlPanel::clearEntropyFileStatus() {
    c_.entropyFileStatus->clear();
}

void ControlPanel::setLabel(int id, const std::string& text) {
    if (auto* label = qobject_cast<QLabel*>(c_.widgets.value(id)))
        label->setText(QString::fromStdString(text));
}

} // namespace kestrova

#include "app/hand_record_panel.h"

#include "app/combo_box_accessible.h"
#include "app/number_box.h"
#include "app/style_files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

#include <algorithm>

namespace kestrova {

namespace {
constexpr int kMostDealsPerPage = 24;

std::string selectedText(const QComboBox& list) {
    return list.currentIndex() < 0 ? std::string() : list.currentText().toStdString();
}
} // namespace

HandRecordPanel::HandRecordPanel(QWidget* parent)
    : QWidget(parent), dealsPerPage_(new NumberBox(2, this)), layout_(new QComboBox(this)),
      language_(new QComboBox(this)), printMedia_(new QComboBox(this)), paper_(new QComboBox(this)),
      tenForTen_(new QCheckBox(QStringLiteral("10 for Ten"), this)) {
    installComboBoxAccessibility();
    dealsPerPage_->setFixedSize(fontMetrics().averageCharWidth() * 8,
                                dealsPerPage_->edit()->sizeHint().height());
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Deals per page"), dealsPerPage_);
    form->addRow(QStringLiteral("Layout"), layout_);
    form->addRow(QStringLiteral("Language"), language_);
    form->addRow(QStringLiteral("Print Media"), printMedia_);
    // A4 everywhere but where US Letter is the norm, as in every ACBL club.
    paper_->addItem(QStringLiteral("A4"));
    paper_->addItem(QStringLiteral("Letter"));
    form->addRow(QStringLiteral("Paper"), paper_);
    form->addRow(QString(), tenForTen_);
    // The label's buddy is the number box, whose field holds the focus: both carry the name.
    for (QWidget* w :
         {static_cast<QWidget*>(dealsPerPage_), static_cast<QWidget*>(dealsPerPage_->edit())})
        w->setAccessibleName(QStringLiteral("Deals per page"));
}

void HandRecordPanel::load(const HandRecordOptions& inForce, bool tenInDigits,
                           const std::string& programFolder, Notifier& notifier) {
    // The value in force is the spin's upper bound: the dialog can lower it, not raise it.
    dealsPerPage_->setRange(1, std::max(1, inForce.dealsPerPage));
    dealsPerPage_->setValue(inForce.dealsPerPage);
    tenForTen_->setChecked(tenInDigits);
    const std::string css = programFolder + "css";
    layout_->clear();
    language_->clear();
    printMedia_->clear();
    fillStyleList(*layout_, css, kLayoutPrefix, inForce.layout, notifier);
    fillStyleList(*language_, css, kLanguagePrefix, inForce.language, notifier);
    printMedia_->addItem(QStringLiteral("none"));
    fillStyleList(*printMedia_, css, kPrintPrefix, inForce.printMedia, notifier);
    paper_->setCurrentIndex(inForce.paper == "Letter" ? 1 : 0);
}

HandRecordOptions HandRecordPanel::read(const HandRecordOptions& previous) const {
    HandRecordOptions o = previous;
    if (auto v = dealsPerPage_->value())
        o.dealsPerPage = *v;
    else if (dealsPerPage_->typedNumber() > kMostDealsPerPage)
        o.dealsPerPage = kMostDealsPerPage;
    o.tenInDigits = tenForTen_->isChecked();
    o.layout = selectedText(*layout_);
    o.language = selectedText(*language_);
    o.printMedia = selectedText(*printMedia_);
    o.paper = selectedText(*paper_);
    return o;
}

} // namespace kestrova

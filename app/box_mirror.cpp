#include "box_mirror.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace kestrova {

QString boxDisplayText(std::string_view text) {
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

void BoxMirror::boxAppended(std::string_view text) {
    pending_ += text;
}

void BoxMirror::boxCleared() {
    pending_.clear();
    clear_ = true;
}

void BoxMirror::labelChanged(std::string_view text) {
    if (label_)
        label_->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void BoxMirror::flush() {
    if (clear_)
        box_->clear();
    if (!pending_.empty()) {
        QTextCursor cursor(box_->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(boxDisplayText(pending_));
        box_->verticalScrollBar()->setValue(box_->verticalScrollBar()->maximum());
    }
    pending_.clear();
    clear_ = false;
}

} // namespace kestrova

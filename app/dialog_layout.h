#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <vector>

namespace kestrova {

// Dialog units of a font: a quarter of its average character width, an eighth of its height.
struct DialogUnits {
    double x = 1.5;
    double y = 1.625;
    static DialogUnits of(const QFont& font);
};

// The pixels a control's caption needs to show whole (indicator and margins included); 0 for a
// control without a caption.
int captionWidth(const QWidget* control);

// A form placed in dialog units: it can be laid out again for a new font or screen, and every
// control whose caption would be cut is widened by whole dialog units, pushing the controls to
// its right on the same line along (and a frame around them wider), never shrinking type.
// Controls may sit inside a frame (a QGroupBox child of the form): they are placed and fitted
// in the form's units like the rest.
// It lays the form out again by itself when the window's font or screen changes.
class DialogLayout : public QObject {
  public:
    explicit DialogLayout(QObject* parent = nullptr) : QObject(parent) {}
    // Takes each child's place as it stands, in the given units, and follows the form's window.
    void capture(QWidget* form, DialogUnits units);
    // Places every child again in the new units, then fits the captions.
    void apply(DialogUnits units);
    // Units of the window's font as it is now.
    DialogUnits currentUnits() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Place {
        QPointer<QWidget> widget;
        QRectF units;
    };
    void fitCaptions(DialogUnits units);
    // A control's place in the form's pixels, also for a control inside a frame.
    QRect formRect(const QWidget* control) const;
    void followScreen();

    QPointer<QWidget> form_;
    QSizeF formSize_;
    std::vector<Place> places_;
    QMetaObject::Connection screenDpi_;
};

} // namespace kestrova

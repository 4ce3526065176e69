#pragma once

#include <QWidget>

#include <optional>

class QLineEdit;
class QToolButton;

namespace kestrova {

// A digits-only edit box with an up-down control beside it. The box may hold text that is not a
// valid number (empty, or outside the range): value() then reads as nothing.
class NumberBox : public QWidget {
    Q_OBJECT
  public:
    NumberBox(int maxChars, QWidget* parent = nullptr);

    void setRange(int minimum, int maximum);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }

    std::optional<int> value() const;
    void setValue(int value);
    // The text read as an unsigned number, whatever the range; 0 when it is not a number.
    unsigned long typedNumber() const;

    // The up-down's own position: the value, or the last valid one while the text is not.
    int position() const { return position_; }

    QLineEdit* edit() const { return edit_; }
    QString text() const;
    void setText(const QString& text);

    // Steps the arrows, Page Up/Down and the wheel take, within the range.
    static constexpr int kPageStep = 10;

  signals:
    void textChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void step(int delta);
    // Up/Down and Page Up/Down in the box; false for any other key.
    bool stepByKey(int key);
    int wheelRemainder_ = 0;

    QLineEdit* edit_;
    QToolButton* up_;
    QToolButton* down_;
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0; // the up-down's own position, kept while the text is not valid
};

} // namespace kestrova

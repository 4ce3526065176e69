#include "app/program_icon.h"

#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <optional>

namespace kestrova {
namespace {

// The icon is decoded when first drawn, not when a window is made: a start that never shows it
// (a script run, a platform without window icons) never reads it.
class ProgramIconEngine : public QIconEngine {
  public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new ProgramIconEngine; }
    QString key() const override { return QStringLiteral("KestrovaProgramIcon"); }

  private:
    const QIcon& icon() {
        if (!icon_) {
            // Qt's own PNG reader alone: a reader left to detect the format has Qt load every
            // image format plugin to ask each.
            QImageReader reader(QStringLiteral(":/kestrova/kestrova.png"), "png");
            reader.setAutoDetectImageFormat(false);
            icon_.emplace();
            icon_->addPixmap(QPixmap::fromImage(reader.read()));
        }
        return *icon_;
    }

    std::optional<QIcon> icon_;
};

} // namespace

QIcon programIcon() {
    return QIcon(new ProgramIconEngine);
}

} // namespace kestrova

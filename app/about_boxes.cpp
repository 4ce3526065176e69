#include "app/about_boxes.h"

#include "engine/control_ids.h"
#include "app/program_icon.h"
#include "app/settings_dialog.h"
#include "app/shell_opener.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUrl>

namespace kestrova {

std::optional<AboutBox> aboutBoxForCommand(int commandId) {
    switch (commandId) {
    case ids::kAboutKestrova:
        return AboutBox::Kestrova;
    case ids::kAboutRadioNoise:
        return AboutBox::RadioNoise;
    case ids::kAboutAnu:
        return AboutBox::Anu;
    case ids::kAboutDds:
        return AboutBox::Dds;
    case ids::kAboutWkhtmltopdf:
        return AboutBox::Wkhtmltopdf;
    case ids::kAboutLua:
        return AboutBox::Lua;
    default:
        return std::nullopt;
    }
}

namespace {

struct BoxTemplate {
    const char* caption;
    bool hasIcon;
    bool programIcon;      // the program's icon, else an information sign (the solver's box)
    const char* firstLine; // a fixed first line; nullptr when the version line comes first
    const char* versionTemplate;
    const char* secondLine;
    const char* linkText; // nullptr for no link
    const char* address;
};

// The arrangement of the originals is kept (icon, two lines, then the link with the version
// beside it and OK at the right), but laid out by the toolkit so no text is ever clipped.
const BoxTemplate& boxTemplate(AboutBox which) {
    static const BoxTemplate kKestrova{"About Kestrova",
                                       true,
                                       true,
                                       nullptr,
                                       "Kestrova alpha 0.1",
                                       "True random bridge deals for events",
                                       nullptr,
                                       nullptr};
    static const BoxTemplate kDds{"About DDS",
                                  true,
                                  false,
                                  nullptr,
                                  "DDS version 2.8.4",
                                  "Double-dummy solver by Bo Haglund and Soren Hein",
                                  "Double Dummy Solver",
                                  "https://github.com/dds-bridge/dds"};
    static const BoxTemplate kRadioNoise{"About RANDOM.ORG",
                                         false,
                                         false,
                                         nullptr,
                                         "True random number generator using radio noise",
                                         "Numbers from atmospheric noise, over the web",
                                         kRadioNoiseDisplayName,
                                         "https://www.random.org"};
    static const BoxTemplate kAnu{"About ANU",
                                  false,
                                  false,
                                  nullptr,
                                  "True random number generator using vacuum noise",
                                  "Created at Australia National University",
                                  "QRNG at ANU",
                                  "https://qrng.anu.edu.au"};
    static const BoxTemplate kWkhtmltopdf{"About wk<html>topdf",
                                          false,
                                          false,
                                          "Opensource tools to render HTML into PDF",
                                          "wkhtmltopdf version",
                                          "Turns the hand records into a PDF file",
                                          "wkhtmltopdf",
                                          "https://wkhtmltopdf.org"};
    static const BoxTemplate kLua{"About Lua",   false,
                                  false,         "Embedded scripting language",
                                  "Lua version", "Runs the scripts of the Scripting window",
                                  "Lua",         "https://www.lua.org"};
    switch (which) {
    case AboutBox::Kestrova:
        return kKestrova;
    case AboutBox::Dds:
        return kDds;
    case AboutBox::RadioNoise:
        return kRadioNoise;
    case AboutBox::Anu:
        return kAnu;
    case AboutBox::Wkhtmltopdf:
        return kWkhtmltopdf;
    case AboutBox::Lua:
        return kLua;
    }
    return kKestrova;
}

// The version line as the box's template text asks, keyed on its first eight characters.
QString filledVersionLine(const QString& line, const AboutSources& sources) {
    const QString key = line.left(8);
    auto call = [](const std::function<std::string()>& f) {
        return QString::fromStdString(f ? f() : std::string("DLL Not Found"));
    };
    if (key == QStringLiteral("Kestrova"))
        return QString::fromLatin1(kProgramVersionLine).left(63);
    if (key == QStringLiteral("wkhtmlto"))
        return call(sources.wkhtmltopdfVersion);
    if (key == QStringLiteral("DDS vers"))
        return call(sources.ddsVersionLine);
    if (key == QStringLiteral("Lua vers"))
        return call(sources.luaVersion);
    return line;
}

} // namespace

AboutDialog::AboutDialog(AboutBox which, const AboutSources& sources, QWidget* owner)
    : QDialog(owner) {
    const BoxTemplate& t = boxTemplate(which);
    setWindowTitle(QString::fromLatin1(t.caption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    auto* grid = new QGridLayout(this);
    const int column = t.hasIcon ? 1 : 0; // the texts' column, right of the icon if any
    grid->setHorizontalSpacing(fontMetrics().averageCharWidth() * 3);
    if (t.hasIcon) {
        auto* icon = new QLabel(this);
        const QIcon i =
            t.programIcon ? programIcon() : style()->standardIcon(QStyle::SP_MessageBoxInformation);
        const int side = fontMetrics().height() * 2;
        icon->setPixmap(i.pixmap(side, side));
        icon->setAlignment(Qt::AlignTop);
        grid->addWidget(icon, 0, 0, 2, 1);
    }
    versionLine_ =
        new QLabel(filledVersionLine(QString::fromLatin1(t.versionTemplate), sources), this);
    auto* second = new QLabel(QString::fromLatin1(t.secondLine), this);
    auto* bottom = new QHBoxLayout;
    if (t.linkText) {
        address_ = QString::fromLatin1(t.address);
        link_ = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                               .arg(address_, QString::fromLatin1(t.linkText).toHtmlEscaped()),
                           this);
        link_->setTextFormat(Qt::RichText);
        link_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        link_->setOpenExternalLinks(false);
        link_->setFocusPolicy(Qt::StrongFocus);
        ShellOpener* links = sources.links ? sources.links : &browserLinks();
        connect(link_, &QLabel::linkActivated, this,
                [links](const QString& address) { links->open(address.toStdString()); });
        bottom->addWidget(link_);
    }
    if (t.firstLine) {
        // The library boxes: a fixed first line, the version beside the link.
        grid->addWidget(new QLabel(QString::fromLatin1(t.firstLine), this), 0, column);
        bottom->addSpacing(fontMetrics().averageCharWidth() * 2);
        bottom->addWidget(versionLine_);
    } else {
        grid->addWidget(versionLine_, 0, column);
    }
    grid->addWidget(second, 1, column);
    bottom->addStretch();
    // However long the version text ("DLL Not Found"), it keeps a gap before OK.
    bottom->addSpacing(fontMetrics().averageCharWidth() * 2);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(ok);
    grid->addLayout(bottom, 2, 0, 1, column + 1);
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

QString AboutDialog::versionLine() const {
    return versionLine_->text();
}

void showAboutBox(AboutBox which, const AboutSources& sources, QWidget* owner) {
    AboutDialog box(which, sources, owner);
    box.exec();
}

namespace {
class DesktopBrowser : public ShellOpener {
  public:
    void open(const std::string& address) override {
        QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
    }
};
} // namespace

ShellOpener& browserLinks() {
    static DesktopBrowser browser;
    return browser;
}

} // namespace kestrova

#include "app/about_boxes.h"

#include "app/control_ids.h"
#include "app/program_icon.h"
#include "app/settings_dialog.h"
#include "app/shell_opener.h"

#include <QDesktopServices>
#include <QFontMetrics>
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

struct Place {
    int x, y, w, h; // dialog units
};

struct BoxTemplate {
    const char* caption;
    int width, height;
    bool programIcon; // the program's icon, else the solver's (an information sign)
    bool hasIcon;
    const char* firstLine; // nullptr when the version line is the first line
    Place firstPlace;
    const char* versionTemplate;
    Place versionPlace;
    const char* secondLine;
    Place secondPlace;
    const char* linkText;
    const char* address;
    Place linkPlace;
    Place okPlace;
};

const BoxTemplate& boxTemplate(AboutBox which) {
    static const BoxTemplate kKestrova{"About Kestrova",
                                       170,
                                       62,
                                       true,
                                       true,
                                       nullptr,
                                       {},
                                       "Kestrova alpha 0.1",
                                       {42, 14, 114, 8},
                                       "True random bridge deals",
                                       {42, 26, 114, 8},
                                       nullptr,
                                       nullptr,
                                       {},
                                       {113, 41, 50, 14}};
    static const BoxTemplate kDds{"About DDS",
                                  191,
                                  63,
                                  false,
                                  true,
                                  nullptr,
                                  {},
                                  "DDS version 2.8.4",
                                  {42, 14, 142, 8},
                                  "Double-dummy solver by Bo Haglund",
                                  {42, 26, 142, 8},
                                  "Double Dummy Solver",
                                  "https://github.com/dds-bridge/dds",
                                  {42, 40, 80, 14},
                                  {134, 42, 50, 14}};
    static const BoxTemplate kRadioNoise{"About RANDOM.ORG",
                                         191,
                                         63,
                                         false,
                                         false,
                                         nullptr,
                                         {},
                                         "True random number generator using radio noise",
                                         {10, 14, 170, 8},
                                         "Numbers from atmospheric noise, over the web",
                                         {10, 26, 170, 8},
                                         kRadioNoiseDisplayName,
                                         "https://www.random.org",
                                         {10, 40, 120, 14},
                                         {134, 42, 50, 14}};
    static const BoxTemplate kAnu{"About ANU",
                                  191,
                                  63,
                                  false,
                                  false,
                                  nullptr,
                                  {},
                                  "True random number generator using vacuum noise",
                                  {10, 14, 170, 8},
                                  "Created at Australia National University",
                                  {10, 26, 170, 8},
                                  "QRNG at ANU",
                                  "https://qrng.anu.edu.au",
                                  {10, 40, 120, 14},
                                  {134, 42, 50, 14}};
    // The version lines of the two library boxes reach to the OK button, so that the
    // not-found texts show whole.
    static const BoxTemplate kWkhtmltopdf{"About wk<html>topdf",
                                          191,
                                          63,
                                          false,
                                          false,
                                          "Opensource tools to render HTML into PDF",
                                          {10, 14, 170, 8},
                                          "wkhtmltopdf version",
                                          {60, 40, 72, 14},
                                          "Turns the hand records into a PDF file",
                                          {10, 26, 170, 8},
                                          "wkhtmltopdf",
                                          "https://wkhtmltopdf.org",
                                          {10, 40, 45, 14},
                                          {134, 42, 50, 14}};
    static const BoxTemplate kLua{"About Lua",
                                  191,
                                  63,
                                  false,
                                  false,
                                  "Embedded scripting language",
                                  {10, 14, 170, 8},
                                  "Lua version",
                                  {26, 40, 106, 14},
                                  "Runs the scripts of the Scripting window",
                                  {10, 26, 170, 8},
                                  "Lua",
                                  "https://www.lua.org",
                                  {10, 40, 14, 14},
                                  {134, 42, 50, 14}};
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

    // Dialog units: a quarter of the average character width across, an eighth of the line
    // height down.
    const QFontMetrics metrics(font());
    const double ux = metrics.averageCharWidth() / 4.0;
    const double uy = metrics.height() / 8.0;
    auto rect = [&](const Place& p) {
        return QRect(static_cast<int>(p.x * ux), static_cast<int>(p.y * uy),
                     static_cast<int>(p.w * ux), static_cast<int>(p.h * uy));
    };
    auto label = [&](const QString& text, const Place& p) {
        auto* l = new QLabel(text, this);
        l->setGeometry(rect(p));
        return l;
    };
    setFixedSize(static_cast<int>(t.width * ux), static_cast<int>(t.height * uy));

    if (t.hasIcon) {
        auto* icon = new QLabel(this);
        const QIcon i =
            t.programIcon ? programIcon() : style()->standardIcon(QStyle::SP_MessageBoxInformation);
        const int side = static_cast<int>(20 * uy);
        icon->setPixmap(i.pixmap(side, side));
        icon->setGeometry(static_cast<int>(14 * ux), static_cast<int>(14 * uy), side, side);
    }
    if (t.firstLine)
        label(QString::fromLatin1(t.firstLine), t.firstPlace);
    versionLine_ =
        label(filledVersionLine(QString::fromLatin1(t.versionTemplate), sources), t.versionPlace);
    if (t.versionPlace.h > 8)
        versionLine_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label(QString::fromLatin1(t.secondLine), t.secondPlace);
    if (t.linkText) {
        address_ = QString::fromLatin1(t.address);
        link_ = label(QStringLiteral("<a href=\"%1\">%2</a>")
                          .arg(address_, QString::fromLatin1(t.linkText).toHtmlEscaped()),
                      t.linkPlace);
        link_->setTextFormat(Qt::RichText);
        link_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        link_->setOpenExternalLinks(false);
        link_->setFocusPolicy(Qt::StrongFocus);
        ShellOpener* links = sources.links ? sources.links : &browserLinks();
        connect(link_, &QLabel::linkActivated, this,
                [links](const QString& address) { links->open(address.toStdString()); });
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(rect(t.okPlace));
    ok->setDefault(true);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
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

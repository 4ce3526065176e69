#pragma once

#include "kestrova_version.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

class QLabel;

namespace kestrova {

class ShellOpener;

// The six boxes of the Help menu.
enum class AboutBox { Kestrova, RadioNoise, Anu, Dds, Wkhtmltopdf, Lua };

// The box a Help menu command opens; nothing for any other command.
std::optional<AboutBox> aboutBoxForCommand(int commandId);

// The program's version line.
inline constexpr const char* kProgramVersionLine = kProgramTitle;

// Where the library boxes get their version lines, each asked when its box opens.
struct AboutSources {
    // "DDS " + the solver's version text, or one of the not-found lines.
    std::function<std::string()> ddsVersionLine;
    // The version text of the wkhtmltox library; see wkhtmltopdfVersionText.
    std::function<std::string()> wkhtmltopdfVersion;
    // The script host's Lua version ("5.3"), or one of the not-found lines.
    std::function<std::string()> luaVersion;
    // Opens a link's address in the user's browser.
    ShellOpener* links = nullptr;
};

// One About box. The version line of a library box is filled when the box is made, so the
// library found at the configured path is the one reported.
class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    AboutDialog(AboutBox which, const AboutSources& sources, QWidget* owner = nullptr);

    QString versionLine() const;
    QLabel* link() const { return link_; }
    QString linkAddress() const { return address_; }

  private:
    QLabel* versionLine_ = nullptr;
    QLabel* link_ = nullptr;
    QString address_;
};

// Runs the box modally.
void showAboutBox(AboutBox which, const AboutSources& sources, QWidget* owner);

// The real link opener: the desktop's web browser.
ShellOpener& browserLinks();

} // namespace kestrova

#include "app/style_files.h"

#include "engine/notifier.h"

#include <QComboBox>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace kestrova {

namespace fs = std::filesystem;

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

std::vector<std::string> styleFileNames(const std::string& cssFolder, const std::string& prefix) {
    static const std::string kExtension = ".css";
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(cssFolder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const std::string file = it->path().filename().string();
        if (file.size() < prefix.size() + kExtension.size() ||
            file.compare(0, prefix.size(), prefix) != 0 ||
            file.compare(file.size() - kExtension.size(), kExtension.size(), kExtension) != 0)
            continue;
        names.push_back(
            file.substr(prefix.size(), file.size() - prefix.size() - kExtension.size()));
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = lower(a);
        const std::string lb = lower(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

void fillStyleList(QComboBox& list, const std::string& cssFolder, const std::string& prefix,
                   const std::string& current, Notifier& notifier) {
    const auto names = styleFileNames(cssFolder, prefix);
    if (names.empty()) {
        notifier.message("Failed to find css files", "File error");
        list.setCurrentIndex(-1);
        return;
    }
    int selection = list.count() - 1;
    for (const std::string& name : names) {
        list.addItem(QString::fromStdString(name));
        if (name == current)
            selection = list.count() - 1;
    }
    list.setCurrentIndex(selection);
}

} // namespace kestrova

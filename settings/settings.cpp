#include "settings/settings.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

namespace kestrova {

void resetSettings(Settings& s, const std::string& programFolder) {
    Settings reset; // the defaults
    // What a reset leaves alone. Once security changes are locked, nothing may turn the flags
    // back on.
    reset.tenInDigits = s.tenInDigits;
    reset.allowSecuritySettingsChanges = s.allowSecuritySettingsChanges;
    if (s.allowSecuritySettingsChanges == 0) {
        reset.allowFullSourceSave = s.allowFullSourceSave;
        reset.allowSourceFileLoad = s.allowSourceFileLoad;
        reset.allowEntropyFileLoad = s.allowEntropyFileLoad;
        reset.allowDealsLoad = s.allowDealsLoad;
    }
    // Checking is the safe side, so a reset turns it back on even when security is locked.
    s.healthChecks = 1;

    reset.workingDirectory = programFolder + "Outputs/";
    std::error_code ignored; // an existing or uncreatable folder is not worth a message
    std::filesystem::create_directory(reset.workingDirectory, ignored);

    reset.ddsDll = programFolder + "dll/libdds.so";
    reset.luaDll = programFolder + "dll/liblua53.so";
    reset.wkhtmltoxDll = programFolder + "dll/libwkhtmltox.so";
    s = std::move(reset);
}

void applySettings(const Settings& s, AppliedSettings& applied) {
    auto upToNull = [](const std::string& text) { return text.substr(0, text.find('\0')); };
    applied.solveDoubleDummy = s.doDoubleDummy != 0;
    applied.site = s.site;
    applied.handRecord.layout = upToNull(s.layout);
    applied.handRecord.language = upToNull(s.language);
    applied.handRecord.printMedia = upToNull(s.printMedia);
    applied.handRecord.tenInDigits = s.tenInDigits != 0;
    applied.handRecord.dealsPerPage = s.dealsPerPage;
    applied.handRecord.paper = upToNull(s.paper);
}

void deleteSettingsStore(SettingsStore& store, Settings& s, const std::string& programFolder,
                         AppliedSettings& applied) {
    store.deleteSettingsStore();
    resetSettings(s, programFolder);
    applySettings(s, applied);
}

std::string programFolderOf(const std::string& executablePath) {
    const auto slash = executablePath.rfind('/');
    if (slash == std::string::npos)
        return {};
    std::string folder = executablePath.substr(0, slash + 1);

    // The name must fill the whole last folder, case included: "/Debug/" ends the folder.
    auto dropLast = [&folder](std::string_view name) {
        const std::string_view f = folder;
        if (f.size() < name.size() + 2)
            return false;
        const auto slashBefore = f.size() - name.size() - 2;
        if (f[slashBefore] != '/' || f.substr(slashBefore + 1, name.size()) != name)
            return false;
        folder.resize(slashBefore + 1);
        return true;
    };
    if (!dropLast("Debug"))
        dropLast("Release");
    return folder;
}

std::string programFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return programFolderOf(exe.string());
}

} // namespace kestrova

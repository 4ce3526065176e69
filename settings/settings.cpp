#include "settings/settings.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace kestrova {

void resetSettings(Settings& s, const std::string& programFolder) {
    s.numberOfBoards = 32;
    s.entropySource = 1003;
    s.doDoubleDummy = 0;
    s.site.clear();

    s.layout = "6x4";
    s.language = "En";
    s.printMedia = "none";
    s.dealsPerPage = 24;

    // Once security changes are locked, nothing may turn the flags back on.
    if (s.allowSecuritySettingsChanges != 0) {
        s.allowFullSourceSave = 1;
        s.allowSourceFileLoad = 1;
        s.allowEntropyFileLoad = 1;
        s.allowDealsLoad = 1;
    }
    // Checking is the safe side, so a reset turns it back on even when security is locked.
    s.healthChecks = 1;

    s.workingDirectory = programFolder + "Outputs/";
    std::error_code ignored; // an existing or uncreatable folder is not worth a message
    std::filesystem::create_directory(s.workingDirectory, ignored);

    s.ddsDll = programFolder + "dll/libdds.so";
    s.luaDll = programFolder + "dll/liblua53.so";
    s.wkhtmltoxDll = programFolder + "dll/libwkhtmltox.so";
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

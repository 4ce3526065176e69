#include "engine/notifier.h"
#include "engine/safe_file.h"
#include "settings/settings.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <limits>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <variant>

namespace kestrova {

namespace {

namespace fs = std::filesystem;
// Insertion order keeps the file in the order the values were first written.
using Json = nlohmann::ordered_json;

constexpr std::array<const char*, 3> kRootKey = {"Software", "Velmora", "Kestrova"};
constexpr std::size_t kMaxText = 255;

enum class Limit { Characters, Bytes };

struct NumberField {
    int32_t Settings::*field;
};
struct TextField {
    std::string Settings::*field;
    Limit limit;
};

struct StoredValue {
    const char* subKey;
    const char* name;
    std::variant<NumberField, TextField> field;
};

constexpr NumberField number(int32_t Settings::*field) {
    return {field};
}
constexpr TextField text(std::string Settings::*field, Limit limit = Limit::Characters) {
    return {field, limit};
}

// In the order they are read.
const std::array<StoredValue, 24> kValues = {{
    {"Main", "NumberOfBoards", number(&Settings::numberOfBoards)},
    {"Main", "EntropySource", number(&Settings::entropySource)},
    {"Output", "DoDoubleDummy", number(&Settings::doDoubleDummy)},
    // Site is a byte string: its limit is in UTF-8 bytes, not characters.
    {"Output", "Site", text(&Settings::site, Limit::Bytes)},
    {"Output", "Layout", text(&Settings::layout)},
    {"Output", "Language", text(&Settings::language)},
    {"Output", "PrintMedia", text(&Settings::printMedia)},
    {"Output", "TenInDigits", number(&Settings::tenInDigits)},
    {"Output", "DealsPerPage", number(&Settings::dealsPerPage)},
    {"Output", "Paper", text(&Settings::paper)},
    {"Files", "WorkingDirectory", text(&Settings::workingDirectory)},
    {"Files", "DDSDLL", text(&Settings::ddsDll)},
    {"Files", "LuaDLL", text(&Settings::luaDll)},
    {"Files", "wkhtmltoxDLL", text(&Settings::wkhtmltoxDll)},
    {"Security", "AllowFullSourceSave", number(&Settings::allowFullSourceSave)},
    {"Security", "AllowSourceFileLoad", number(&Settings::allowSourceFileLoad)},
    {"Security", "AllowEntropyFileLoad", number(&Settings::allowEntropyFileLoad)},
    {"Security", "AllowDealsLoad", number(&Settings::allowDealsLoad)},
    {"Security", "AllowSecuritySettingsChanges", number(&Settings::allowSecuritySettingsChanges)},
    {"Security", "HealthChecks", number(&Settings::healthChecks)},
    {"Internet", "RandomOrgAddress", text(&Settings::randomOrgAddress)},
    {"Internet", "AnuAddress", text(&Settings::anuAddress)},
    {"Internet", "AnuApiKey", text(&Settings::anuApiKey)},
    {"Internet", "CertificateFile", text(&Settings::certificateFile)},
}};

// The order in which a save writes the sub-keys.
constexpr std::array<const char*, 5> kSaveOrder = {"Main", "Output", "Security", "Files",
                                                   "Internet"};

Json valueOf(const Settings& s, const StoredValue& v) {
    if (const auto* n = std::get_if<NumberField>(&v.field))
        return s.*(n->field);
    return s.*(std::get<TextField>(v.field).field);
}

std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (unsigned char c : utf8)
        count += (c & 0xC0) != 0x80;
    return count;
}

enum class Read { Ok, NotFound, Failed };

// Reads one value into s, telling "not found" apart from any other failure.
Read readValue(const Json& rootKey, const StoredValue& v, Settings& s) {
    const auto subKey = rootKey.find(v.subKey);
    if (subKey == rootKey.end())
        return Read::NotFound;
    if (!subKey->is_object())
        return Read::Failed;
    const auto value = subKey->find(v.name);
    if (value == subKey->end())
        return Read::NotFound;

    if (const auto* n = std::get_if<NumberField>(&v.field)) {
        if (!value->is_number_integer())
            return Read::Failed;
        if (value->is_number_unsigned()) {
            const auto u = value->get<uint64_t>();
            if (u > uint64_t(std::numeric_limits<int32_t>::max()))
                return Read::Failed;
            s.*(n->field) = int32_t(u);
        } else {
            const auto i = value->get<int64_t>();
            if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
                return Read::Failed;
            s.*(n->field) = int32_t(i);
        }
        return Read::Ok;
    }

    const auto& t = std::get<TextField>(v.field);
    if (!value->is_string())
        return Read::Failed;
    const auto& stored = value->get_ref<const std::string&>();
    const auto length = t.limit == Limit::Bytes ? stored.size() : characterCount(stored);
    if (length > kMaxText)
        return Read::Failed;
    s.*(t.field) = stored.substr(0, stored.find('\0'));
    return Read::Ok;
}

// A store that holds an Internet key is for its owner's eyes alone: one that others may read
// (copied in, or written by an older program) is made owner-only as soon as it is read. A link
// is never followed for this.
void protectInternetKey(const fs::path& file, const Json& doc) {
    const Json* key = &doc;
    for (const char* name : {kRootKey[0], kRootKey[1], kRootKey[2], "Internet", "AnuApiKey"}) {
        if (!key->is_object())
            return;
        const auto next = key->find(name);
        if (next == key->end())
            return;
        key = &*next;
    }
    if (!key->is_string() || key->get_ref<const std::string&>().empty())
        return;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0077) != 0)
        ::fchmod(fd, 0600);
    ::close(fd);
}

enum class StoreState { Missing, Readable, Unreadable, Inaccessible };

struct StoreFile {
    StoreState state = StoreState::Missing;
    Json doc = Json::object();
};

// Unreadable: the file is there but holds no store we could update. Inaccessible: it can't be
// read at all.
StoreFile readStore(const fs::path& file) {
    StoreFile store;
    std::error_code ec;
    const auto status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found)
        return store;
    if (ec || status.type() != fs::file_type::regular) {
        store.state = StoreState::Inaccessible;
        return store;
    }

    std::ifstream in(file, std::ios::binary);
    if (!in) {
        store.state = StoreState::Inaccessible;
        return store;
    }
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    store.doc = Json::parse(content, nullptr, /*allow_exceptions=*/false);
    store.state = StoreState::Readable;
    const Json* key = &store.doc;
    if (store.doc.is_discarded() || !key->is_object()) {
        store.state = StoreState::Unreadable;
        return store;
    }
    for (const char* name : kRootKey) {
        const auto next = key->find(name);
        if (next == key->end())
            break;
        if (!next->is_object()) {
            store.state = StoreState::Unreadable;
            return store;
        }
        key = &*next;
    }
    protectInternetKey(file, store.doc);
    return store;
}

// The root key, created where missing; readStore has checked that the path holds objects.
Json& openRootKey(Json& doc) {
    Json* key = &doc;
    for (const char* name : kRootKey)
        key = &(*key)[name];
    if (key->is_null())
        *key = Json::object();
    return *key;
}

// A crash while saving leaves the old or the new store, never half of one.
bool writeStore(const fs::path& file, const Json& doc) {
    std::error_code ec;
    if (file.has_parent_path())
        fs::create_directories(file.parent_path(), ec);
    if (ec)
        return false;
    const std::string content =
        doc.dump(4, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace) + "\n";
    return replaceFile(file.string(), content, FileAccess::Private);
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// Keeps an unreadable store under a name of its own beside it, never replacing an earlier copy.
bool keepAside(const fs::path& file) {
    const std::string base = file.string() + ".unreadable-" + timestamp();
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const std::string candidate = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        // A hard link fails when the name is taken and leaves the store in place until the new
        // one replaces it.
        if (::link(file.c_str(), candidate.c_str()) == 0)
            return true;
        if (errno == EEXIST)
            continue;
        // Filesystems without hard links: a copy that also refuses an existing name.
        std::error_code ec;
        if (fs::copy_file(file, candidate, fs::copy_options::none, ec))
            return true;
        if (ec != std::errc::file_exists)
            return false;
    }
    return false;
}

} // namespace

SettingsStore::SettingsStore(std::filesystem::path file, Notifier& notifier)
    : file_(std::move(file)), notifier_(notifier) {}

std::filesystem::path SettingsStore::defaultLocation() {
    fs::path config;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid and ignored.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) {
        config = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = ::getpwuid(::getuid());
            home = pw ? pw->pw_dir : "";
        }
        config = fs::path(home) / ".config";
    }
    return config / "Velmora" / "Kestrova" / "settings.json";
}

void SettingsStore::reportFailure() {
    notifier_.message("Failed to access registry", "Registry Error");
}

bool SettingsStore::loadSettings(Settings& s) {
    StoreFile store = readStore(file_);
    if (store.state == StoreState::Unreadable || store.state == StoreState::Inaccessible) {
        reportFailure();
        return false;
    }

    Json& rootKey = openRootKey(store.doc);
    bool changed = false;
    for (const auto& v : kValues) {
        switch (readValue(rootKey, v, s)) {
        case Read::Ok:
            break;
        case Read::NotFound:
            rootKey[v.subKey][v.name] = valueOf(s, v);
            changed = true;
            break;
        case Read::Failed: // the bad value stays in the store until the next save
            break;
        }
    }
    // The values read stay in force even when the missing ones can't be written back.
    if (changed && !writeStore(file_, store.doc)) {
        reportFailure();
        return false;
    }
    return true;
}

bool SettingsStore::saveSettings(const Settings& s) {
    StoreFile store = readStore(file_);
    if (store.state == StoreState::Inaccessible) {
        reportFailure();
        return false;
    }
    if (store.state == StoreState::Unreadable) {
        if (!keepAside(file_)) {
            reportFailure();
            return false;
        }
        store.doc = Json::object();
    }

    Json& rootKey = openRootKey(store.doc);
    for (const char* subKeyName : kSaveOrder) {
        Json& subKey = rootKey[subKeyName];
        if (subKey.is_null())
            subKey = Json::object();
        if (!subKey.is_object()) // a sub-key that can't be opened is skipped with its values
            continue;
        for (const auto& v : kValues)
            if (std::string_view(v.subKey) == subKeyName)
                subKey[v.name] = valueOf(s, v);
    }
    if (!writeStore(file_, store.doc)) {
        reportFailure();
        return false;
    }
    return true;
}

void SettingsStore::deleteSettingsStore() {
    std::error_code ignored; // deleting reports nothing
    fs::remove(file_, ignored);
}

} // namespace kestrova

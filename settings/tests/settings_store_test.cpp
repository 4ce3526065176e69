/*
 * Drives the settings store and the reset functions against real files in a temporary folder and
 * checks both the loaded Settings and what is left on disk. A typical test puts defaults in memory
 * with startUp(), prepares a store file by saving and then editing its JSON, loads it, and
 * compares values, bytes, permissions or folder contents. The order matters: a load leaves a field
 * alone when its stored value is missing or bad, so the defaults must already be there. A
 * recording notifier shared with the store shows whether a failure was reported, and how many
 * times. Files are inspected through a separate JSON parse, so a mistake shared by save and load
 * can still show up.
 */
#include "settings/settings.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/file_text.h"
#include "testsupport/recording_notifier.h"
#include "testsupport/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Tests compare the whole message list with this, so an extra or repeated report fails as well as
// a wrong text.
const test::Message kRegistryError{"Failed to access registry", "Registry Error"};

std::string readBytes(const fs::path& file) {
    return test::readFile(file.string());
}

// The fixture doesn't create the store's folder, so a test that writes the file before any save
// needs the parents made here.
void writeBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    test::writeFile(file.string(), bytes);
}

// Directory iteration has no defined order; sorting lets tests compare whole lists and rely on
// positions.
std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SettingsStoreTest : public ::testing::Test {
  protected:
    // resetSettings creates only the last level, "Outputs/", and ignores errors, so the program
    // folder has to exist before the first startUp().
    SettingsStoreTest() { fs::create_directory(programFolder); }

    // The start-up sequence: defaults first, then the store.
    Settings startUp() {
        // Gives only the defaults half of the sequence; each test calls loadSettings itself, often
        // after changing a field to see whether the load keeps it.
        Settings s;
        resetSettings(s, programFolder);
        return s;
    }

    // Parsing throws on malformed text, so a half-written store fails the test here.
    json stored() const { return json::parse(readBytes(storeFile)); }
    // The result points into doc, which must outlive it. Indexing a non-const document also
    // inserts missing keys, so this is used on a parsed copy; the file changes only when a test
    // writes that copy back.
    json& rootKey(json& doc) const { return doc["Software"]["Velmora"]["Kestrova"]; }
    // Returned by value because doc is local. A missing value comes back as null, which then fails
    // the caller's comparison.
    json storedValue(const std::string& subKey, const std::string& name) const {
        json doc = stored();
        return rootKey(doc)[subKey][name];
    }

    // A store holding every value, as after a first run, with one value replaced.
    void writeFullStoreWith(const std::string& subKey, const std::string& name, const json& value) {
        Settings s = startUp();
        ASSERT_TRUE(store.saveSettings(s));
        json doc = stored();
        rootKey(doc)[subKey][name] = value;
        // The indent of 2 and the sorted keys of this JSON type differ from what the store writes
        // (indent 4, insertion order). A load that rewrote the file would therefore change its
        // bytes even if all values stayed the same, which is what the before-and-after comparisons
        // rely on.
        writeBytes(storeFile, doc.dump(2));
    }

    // Members are built in this order: both paths derive from dir, and store takes storeFile and a
    // reference to notifier. Keep dir first and store last.
    test::TempDir dir;
    test::RecordingNotifier notifier;
    const std::string programFolder = dir.path().string() + "/program/";
    const fs::path storeFile = dir.path() / "config" / "Velmora" / "Kestrova" / "settings.json";
    SettingsStore store{storeFile, notifier};
};

// With no file, readStore yields an empty object, each value is "not found", and one load writes
// the full set back without reporting anything.
TEST_F(SettingsStoreTest, FirstLoadWritesEveryDefault) {
    Settings s = startUp();
    ASSERT_TRUE(store.loadSettings(s));
    EXPECT_EQ(s, startUp());
    EXPECT_TRUE(notifier.messages.empty());

    struct Case {
        const char* subKey;
        const char* name;
        json value;
    };
    // Names and defaults are spelled out instead of taken from Settings, so renaming a stored
    // value or changing a default fails here. Either change would affect stores that already
    // exist.
    const Case cases[] = {
        {"Main", "NumberOfBoards", 32},
        {"Main", "EntropySource", 1003},
        {"Output", "DoDoubleDummy", 0},
        {"Output", "Site", ""},
        {"Output", "Layout", "6x4"},
        {"Output", "Language", "En"},
        {"Output", "PrintMedia", "none"},
        {"Output", "TenInDigits", 0},
        {"Output", "DealsPerPage", 24},
        {"Output", "Paper", "A4"},
        {"Files", "WorkingDirectory", programFolder + "Outputs/"},
        {"Files", "DDSDLL", programFolder + "dll/libdds.so"},
        {"Files", "LuaDLL", programFolder + "dll/liblua53.so"},
        {"Files", "wkhtmltoxDLL", programFolder + "dll/libwkhtmltox.so"},
        {"Security", "AllowFullSourceSave", 1},
        {"Security", "AllowSourceFileLoad", 1},
        {"Security", "AllowEntropyFileLoad", 1},
        {"Security", "AllowDealsLoad", 1},
        {"Security", "AllowSecuritySettingsChanges", 1},
        {"Security", "HealthChecks", 1},
        {"Internet", "RandomOrgAddress", "https://www.random.org"},
        {"Internet", "AnuAddress", "https://qrng.anu.edu.au"},
        {"Internet", "AnuApiKey", ""},
        {"Internet", "CertificateFile", ""},
    };
    json doc = stored();
    const json& key = rootKey(doc);
    std::map<std::string, std::set<std::string>> expectedNames;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectedNames[c.subKey].insert(c.name);
        // key is const, and indexing a const JSON object with an absent name is undefined, so
        // presence must be asserted before the lookup.
        ASSERT_TRUE(key.contains(c.subKey));
        ASSERT_TRUE(key[c.subKey].contains(c.name));
        const json& v = key[c.subKey][c.name];
        // The type is checked separately because the JSON library treats 32 and 32.0 as equal,
        // while readValue refuses a floating-point number.
        if (c.value.is_string())
            EXPECT_TRUE(v.is_string());
        else
            EXPECT_TRUE(v.is_number_integer());
        EXPECT_EQ(v, c.value);
    }
    // Nothing else is stored.
    EXPECT_EQ(doc.size(), 1u);
    EXPECT_EQ(doc["Software"].size(), 1u);
    EXPECT_EQ(doc["Software"]["Velmora"].size(), 1u);
    // The loop above finds missing values; the counts and name sets below find surplus ones, which
    // would otherwise go unnoticed.
    EXPECT_EQ(key.size(), expectedNames.size());
    for (const auto& [subKey, names] : expectedNames) {
        std::set<std::string> storedNames;
        for (const auto& [name, value] : key[subKey].items())
            storedNames.insert(name);
        EXPECT_EQ(storedNames, names) << subKey;
    }
    // This folder comes from resetSettings in startUp(), not from the load.
    EXPECT_TRUE(fs::is_directory(programFolder + "Outputs"));
}

TEST_F(SettingsStoreTest, NumbersAreReadOnlyAsIntegersOf32Bits) {
    struct Case {
        json stored;
        int32_t loaded;
    };
    // Rows reach both integer branches of readValue: 2147483648 parses as unsigned and is one
    // above the maximum, -2147483649 parses as signed and is one below the minimum. 150.0 is
    // written with its decimal point and so is refused despite being whole. A null counts as
    // present but bad, not as missing, so it isn't replaced. Refused rows keep the default of 32.
    const Case cases[] = {
        {150, 150}, // beyond what the dialogs allow: still read as stored
        {-1, -1},
        {2147483647, 2147483647},
        {-2147483647 - 1, -2147483647 - 1},
        {2147483648u, 32},
        {-2147483649LL, 32},
        {4294967295u, 32},
        {1.5, 32},
        {150.0, 32},
        {"150", 32},
        {true, 32},
        {nullptr, 32},
        {json::array({150}), 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.dump());
        writeFullStoreWith("Main", "NumberOfBoards", c.stored);
        const std::string before = readBytes(storeFile);
        Settings s = startUp();
        // A bad value doesn't make the load fail: it returns true and reports nothing.
        ASSERT_TRUE(store.loadSettings(s));
        EXPECT_EQ(s.numberOfBoards, c.loaded);
        // A value that is there is never written back, bad or not.
        EXPECT_EQ(readBytes(storeFile), before);
    }
    EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(SettingsStoreTest, TextsAreReadUpTo255Characters) {
    const std::string e = "\xC3\xA9"; // two bytes, one character
    auto repeat = [](const std::string& piece, int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += piece;
        return s;
    };
    struct Case {
        const char* name;
        json stored;
        std::string loaded;
        std::string Settings::*field;
    };
    // The limit is 255, inclusive. 255 two-byte characters are 510 bytes but still pass for
    // Language, since only lead bytes are counted; 256 are refused and "En" stays. Site counts
    // bytes: 127 * 2 + 1 = 255 passes, 128 * 2 = 256 doesn't. An empty text is a valid value and
    // replaces the default. The explicit length 8 keeps the null inside the string, and the load
    // cuts the text there, giving "4x3".
    const Case cases[] = {
        {"Layout", std::string(40, 'L'), std::string(40, 'L'), &Settings::layout},
        {"Layout", std::string(255, 'L'), std::string(255, 'L'), &Settings::layout},
        {"Layout", std::string(256, 'L'), "6x4", &Settings::layout},
        {"Layout", std::string(300, 'L'), "6x4", &Settings::layout},
        {"Layout", 42, "6x4", &Settings::layout},
        {"Layout", "", "", &Settings::layout},
        {"Layout", std::string("4x3\0junk", 8), "4x3", &Settings::layout},
        // Characters, not bytes, for every text but Site.
        {"Language", repeat(e, 255), repeat(e, 255), &Settings::language},
        {"Language", repeat(e, 256), "En", &Settings::language},
        // Site counts its UTF-8 bytes.
        {"Site", repeat(e, 127) + "x", repeat(e, 127) + "x", &Settings::site},
        {"Site", repeat(e, 128), "", &Settings::site},
        {"Site", 7, "", &Settings::site},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.stored.dump().substr(0, 40));
        writeFullStoreWith("Output", c.name, c.stored);
        const std::string before = readBytes(storeFile);
        Settings s = startUp();
        ASSERT_TRUE(store.loadSettings(s));
        EXPECT_EQ(s.*(c.field), c.loaded);
        EXPECT_EQ(readBytes(storeFile), before);
    }
}

// Covers a single missing value, a whole missing sub-key, a good value and a bad one in the same
// load.
TEST_F(SettingsStoreTest, MissingValuesAreWrittenBackWithTheirCurrentValue) {
    Settings first = startUp();
    ASSERT_TRUE(store.saveSettings(first));
    json doc = stored();
    json& key = rootKey(doc);
    key["Output"].erase("Language");
    // Without the sub-key its four values are each "not found", and writing back the first one
    // creates it again.
    key.erase("Files");
    key["Main"]["NumberOfBoards"] = 7;
    key["Output"]["Layout"] = 5; // bad: left as it is
    writeBytes(storeFile, doc.dump());

    Settings s = startUp();
    s.language = "Fr"; // what is in memory is written, not the default
    s.workingDirectory = "/work/";
    ASSERT_TRUE(store.loadSettings(s));
    EXPECT_EQ(s.numberOfBoards, 7);
    EXPECT_EQ(s.layout, "6x4");
    EXPECT_EQ(s.language, "Fr");

    EXPECT_EQ(storedValue("Output", "Language"), "Fr");
    EXPECT_EQ(storedValue("Files", "WorkingDirectory"), "/work/");
    EXPECT_EQ(storedValue("Files", "DDSDLL"), programFolder + "dll/libdds.so");
    EXPECT_EQ(storedValue("Files", "LuaDLL"), programFolder + "dll/liblua53.so");
    EXPECT_EQ(storedValue("Files", "wkhtmltoxDLL"), programFolder + "dll/libwkhtmltox.so");
    EXPECT_EQ(storedValue("Main", "NumberOfBoards"), 7);
    // The file was rewritten this time, yet the bad 5 survives: the load adds missing values to
    // the parsed document and writes that document whole.
    EXPECT_EQ(storedValue("Output", "Layout"), 5);
}

TEST_F(SettingsStoreTest, ValuesReadStayWhenTheMissingOnesCannotBeWrittenBack) {
    Settings first = startUp();
    first.site = "Velmora Bridge Club";
    first.numberOfBoards = 20;
    first.dealsPerPage = 6;
    ASSERT_TRUE(store.saveSettings(first));
    json doc = stored();
    // Something must be missing, or the load would have nothing to write and would succeed despite
    // the limit.
    rootKey(doc).erase("Files");
    rootKey(doc)["Output"].erase("Language");
    writeBytes(storeFile, doc.dump());
    const std::string before = readBytes(storeFile);

    Settings s = startUp();
    {
        // The store can be read but no new file of it written, whoever runs the test.
        test::FileSizeLimit limit(16);
        EXPECT_FALSE(store.loadSettings(s));
    }
    EXPECT_EQ(notifier.messages, std::vector<test::Message>{kRegistryError});
    EXPECT_EQ(s.site, "Velmora Bridge Club");
    EXPECT_EQ(s.numberOfBoards, 20);
    EXPECT_EQ(s.dealsPerPage, 6);
    // The two removed values keep what startUp() gave them, while the values above come from the
    // store.
    EXPECT_EQ(s.language, "En");
    EXPECT_EQ(s.workingDirectory, programFolder + "Outputs/");
    // A failed write must leave the old store byte for byte and no partial file beside it.
    EXPECT_EQ(readBytes(storeFile), before);
    EXPECT_EQ(filesIn(storeFile.parent_path()), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsStoreTest, SaveThenLoadRoundTripsEveryValue) {
    // The values set below differ from those startUp() gives, so one that is lost on the way can't
    // be hidden by its default. A field added to Settings needs a differing value here too, since
    // the final comparison can't otherwise tell whether it was stored.
    Settings saved;
    saved.numberOfBoards = 99;
    saved.entropySource = 0;
    saved.doDoubleDummy = 1;
    saved.site = "Bridge Club";
    saved.layout = std::string(40, 'x');
    saved.language = "Nl";
    saved.printMedia = "Letter";
    saved.tenInDigits = 1;
    saved.dealsPerPage = 1;
    saved.workingDirectory = "/data/deals/";
    saved.ddsDll = "/usr/lib/libdds.so.0";
    saved.luaDll = "/usr/lib/liblua5.3.so.0";
    saved.wkhtmltoxDll = "/usr/local/lib/libwkhtmltox.so";
    saved.allowFullSourceSave = 0;
    saved.allowSourceFileLoad = 0;
    saved.allowEntropyFileLoad = 0;
    saved.allowDealsLoad = 0;
    saved.allowSecuritySettingsChanges = 0;
    saved.healthChecks = 0;
    saved.randomOrgAddress = "https://127.0.0.1:4443";
    saved.anuAddress = "https://api.quantumnumbers.anu.edu.au";
    saved.anuApiKey = "secret-key";
    saved.certificateFile = "/etc/ssl/local-ca.pem";
    ASSERT_TRUE(store.saveSettings(saved));

    // A later run: its own store object, its own defaults.
    SettingsStore later(storeFile, notifier);
    Settings loaded = startUp();
    ASSERT_TRUE(later.loadSettings(loaded));
    EXPECT_EQ(loaded, saved);
    EXPECT_TRUE(notifier.messages.empty());
}

// The store holds the web service's API key: no one but its owner may read it.
TEST_F(SettingsStoreTest, TheStoreFileIsReadableByItsOwnerAlone) {
    Settings s = startUp();
    s.anuApiKey = "secret-key";
    ASSERT_TRUE(store.saveSettings(s));
    // The mask keeps just the read, write and execute bits of owner, group and others.
    EXPECT_EQ(fs::status(storeFile).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(storedValue("Internet", "AnuApiKey"), "secret-key");

    // A first load that writes the defaults back makes it private too.
    fs::remove(storeFile);
    Settings fresh = startUp();
    ASSERT_TRUE(store.loadSettings(fresh));
    EXPECT_EQ(fs::status(storeFile).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// A store others may read (copied in, or from an older program) loses the others' access when a
// load reads an Internet key in it; one without a key keeps its permissions.
TEST_F(SettingsStoreTest, AReadableStoreHoldingAKeyIsMadeOwnerOnlyWhenRead) {
    struct Row {
        const char* key;
        fs::perms before;
        fs::perms after;
    };
    constexpr auto owner = fs::perms::owner_read | fs::perms::owner_write;
    // Access is cut to owner read and write only if group or others hold some permission. The
    // store that is read-only for its owner therefore stays as it is and isn't widened. With an
    // empty key the check ends early, and the last row keeps its open permissions.
    const Row rows[] = {
        {"secret-key", owner | fs::perms::group_read | fs::perms::others_read, owner},
        {"secret-key", owner | fs::perms::group_read, owner},
        {"secret-key", owner | fs::perms::others_read | fs::perms::others_write, owner},
        {"secret-key", owner, owner},
        {"secret-key", fs::perms::owner_read, fs::perms::owner_read},
        {"", owner | fs::perms::group_read | fs::perms::others_read,
         owner | fs::perms::group_read | fs::perms::others_read},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " " +
                     std::to_string(static_cast<unsigned>(row.before)));
        writeFullStoreWith("Internet", "AnuApiKey", row.key);
        // Set after the store is written, because a save makes the file private and would undo it.
        fs::permissions(storeFile, row.before);
        Settings s = startUp();
        // The store is complete, so this load writes nothing back; a changed mode can only come
        // from the protection step of the read, not from a private rewrite.
        ASSERT_TRUE(store.loadSettings(s));
        EXPECT_EQ(s.anuApiKey, row.key);
        EXPECT_EQ(fs::status(storeFile).permissions() & fs::perms::all, row.after);
        EXPECT_TRUE(notifier.messages.empty());
        // Gives the next row the same starting mode, also after the row that took away the owner's
        // write access.
        fs::permissions(storeFile, owner);
    }
}

TEST_F(SettingsStoreTest, NonAsciiSiteIsStoredAsUtf8) {
    // A hex escape runs on for as long as hex digits follow. Here "t", "r", a space or another
    // backslash ends each one; keep that in mind when changing the text.
    const std::string site = "Salle des f\xC3\xAAtes, Z\xC3\xBCrich \xE2\x80\x93 \xCE\xA9";
    Settings s = startUp();
    s.site = site;
    ASSERT_TRUE(store.saveSettings(s));
    EXPECT_NE(readBytes(storeFile).find(site), std::string::npos); // the bytes, not \u escapes
    EXPECT_EQ(storedValue("Output", "Site"), site);

    Settings loaded = startUp();
    ASSERT_TRUE(store.loadSettings(loaded));
    EXPECT_EQ(loaded.site, site);
}

TEST_F(SettingsStoreTest, SaveKeepsOtherContentAndLeavesNoTemporaryFile) {
    // "Remark" is no setting, and "Other" below lies outside the store's own root key. Both
    // survive because a save updates the parsed document instead of building a new one.
    writeFullStoreWith("Main", "Remark", "kept");
    json doc = stored();
    doc["Other"] = {{"program", 1}};
    writeBytes(storeFile, doc.dump());

    Settings s = startUp();
    s.numberOfBoards = 12;
    ASSERT_TRUE(store.saveSettings(s));
    EXPECT_EQ(storedValue("Main", "NumberOfBoards"), 12);
    EXPECT_EQ(storedValue("Main", "Remark"), "kept");
    EXPECT_EQ(stored()["Other"]["program"], 1);
    EXPECT_EQ(filesIn(storeFile.parent_path()), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsStoreTest, ASubKeyThatIsNoObjectIsLeftAlone) {
    // Security is read after Files, so loading this 0 shows that a bad sub-key doesn't stop the
    // values behind it.
    writeFullStoreWith("Security", "AllowDealsLoad", 0);
    json doc = stored();
    rootKey(doc)["Files"] = "not a key";
    writeBytes(storeFile, doc.dump());
    const std::string before = readBytes(storeFile);

    Settings s = startUp();
    ASSERT_TRUE(store.loadSettings(s));
    EXPECT_EQ(s.workingDirectory, programFolder + "Outputs/");
    EXPECT_EQ(s.allowDealsLoad, 0);
    // Values under a sub-key that is no object count as bad, not missing, so the load has no
    // reason to write.
    EXPECT_EQ(readBytes(storeFile), before);

    s.allowDealsLoad = 1;
    ASSERT_TRUE(store.saveSettings(s));
    EXPECT_EQ(stored()["Software"]["Velmora"]["Kestrova"]["Files"], "not a key");
    EXPECT_EQ(storedValue("Security", "AllowDealsLoad"), 1);
}

TEST_F(SettingsStoreTest, UnreadableStoreIsReportedAndKeptAsideBySave) {
    // The first two don't parse, the third parses to something other than an object, and the last
    // two break the key path at its second and third level.
    const std::string contents[] = {
        "{\"Software\": {",                 // cut short
        "",                                 // empty
        "[1, 2]",                           // not an object
        "{\"Software\": {\"Velmora\": 5}}", // the key path holds a number
        "{\"Software\": {\"Velmora\": {\"Kestrova\": []}}}",
    };
    for (const std::string& bad : contents) {
        SCOPED_TRACE(bad);
        // A folder for each row keeps the file counts below free of copies kept by earlier rows.
        test::TempDir local;
        const fs::path file = local.path() / "settings.json";
        test::RecordingNotifier messages;
        SettingsStore badStore(file, messages);
        writeBytes(file, bad);

        Settings s = startUp();
        // A non-default value shows that the failed load didn't touch s, and later that the save
        // really stored it.
        s.numberOfBoards = 44;
        const Settings before = s;
        EXPECT_FALSE(badStore.loadSettings(s));
        EXPECT_EQ(messages.messages, std::vector<test::Message>{kRegistryError});
        EXPECT_EQ(s, before);
        EXPECT_EQ(readBytes(file), bad);
        // Loading only reports the problem; setting the file aside is left to a save.
        EXPECT_EQ(filesIn(local.path()), std::vector<std::string>{"settings.json"});

        // The next save keeps the unreadable file beside the new store.
        ASSERT_TRUE(badStore.saveSettings(s));
        auto names = filesIn(local.path());
        ASSERT_EQ(names.size(), 2u);
        // "settings.json" is a prefix of the kept copy's name and so sorts first.
        EXPECT_EQ(names[0], "settings.json");
        EXPECT_THAT(names[1], ::testing::StartsWith("settings.json.unreadable-"));
        EXPECT_EQ(readBytes(local.path() / names[1]), bad);
        Settings reloaded = startUp();
        EXPECT_TRUE(badStore.loadSettings(reloaded));
        EXPECT_EQ(reloaded, s);
        // Still the one message from the failed load: setting the old file aside is not reported.
        EXPECT_EQ(messages.messages.size(), 1u);
    }
}

// Names of kept copies carry a timestamp in whole seconds, so two quick saves want the same name.
// The second finds it taken and gets the suffix "-2".
TEST_F(SettingsStoreTest, AnEarlierKeptCopyIsNeverReplaced) {
    Settings s = startUp();
    const std::string first = "first unreadable";
    const std::string second = "second unreadable";
    writeBytes(storeFile, first);
    ASSERT_TRUE(store.saveSettings(s));
    writeBytes(storeFile, second);
    ASSERT_TRUE(store.saveSettings(s)); // most likely within the same second

    // Compared by content, because the names depend on the clock.
    std::set<std::string> kept;
    for (const auto& name : filesIn(storeFile.parent_path()))
        if (name != "settings.json")
            kept.insert(readBytes(storeFile.parent_path() / name));
    EXPECT_EQ(kept, (std::set<std::string>{first, second}));
    EXPECT_EQ(storedValue("Main", "NumberOfBoards"), 32);
}

TEST_F(SettingsStoreTest, StoreThatCannotBeCreatedIsReported) {
    // A plain file where the store's folder should be.
    writeBytes(dir.path() / "blocker", "x");
    SettingsStore blocked(dir.path() / "blocker" / "Kestrova" / "settings.json", notifier);

    Settings s = startUp();
    s.site = "kept";
    const Settings before = s;
    // A path below a plain file counts as missing, not inaccessible, so the load goes on to write
    // the defaults and fails when it can't create the folder.
    EXPECT_FALSE(blocked.loadSettings(s));
    // Nothing was there to read, so the values in memory stay as they were.
    EXPECT_EQ(s, before);
    EXPECT_FALSE(blocked.saveSettings(s));
    EXPECT_EQ(notifier.messages, (std::vector<test::Message>{kRegistryError, kRegistryError}));
}

TEST_F(SettingsStoreTest, StorePathThatIsAFolderIsReported) {
    // Anything but a regular file is inaccessible to the store. A save then gives up at once,
    // without trying to set the folder aside or replace it.
    fs::create_directories(storeFile);
    Settings s = startUp();
    EXPECT_FALSE(store.loadSettings(s));
    EXPECT_FALSE(store.saveSettings(s));
    EXPECT_EQ(notifier.messages, (std::vector<test::Message>{kRegistryError, kRegistryError}));
    EXPECT_TRUE(fs::is_directory(storeFile));
}

TEST_F(SettingsStoreTest, DeleteRemovesTheStoreAndTheNextLoadWritesDefaults) {
    Settings s = startUp();
    s.numberOfBoards = 8;
    s.site = "Club";
    s.doDoubleDummy = 1;
    ASSERT_TRUE(store.saveSettings(s));
    AppliedSettings applied;
    // Filled from the changed settings first, so the checks on applied below prove that the delete
    // also put the defaults in force.
    applySettings(s, applied);

    deleteSettingsStore(store, s, programFolder, applied);
    EXPECT_FALSE(fs::exists(storeFile));
    // Equal to a fresh start because TenInDigits was never changed and security changes aren't
    // locked; a reset would otherwise carry those over.
    EXPECT_EQ(s, startUp());
    EXPECT_FALSE(applied.solveDoubleDummy);
    EXPECT_EQ(applied.site, "");

    store.deleteSettingsStore(); // nothing left to delete: silent
    EXPECT_TRUE(notifier.messages.empty());

    // With the file gone this load behaves like a first run, so the old 8 boards and "Club" must
    // not reappear.
    Settings next = startUp();
    ASSERT_TRUE(store.loadSettings(next));
    EXPECT_EQ(next, startUp());
    EXPECT_EQ(storedValue("Main", "NumberOfBoards"), 32);
    EXPECT_EQ(storedValue("Output", "Site"), "");
    EXPECT_EQ(storedValue("Security", "AllowSecuritySettingsChanges"), 1);
}

} // namespace
} // namespace kestrova

#include "main_window_harness.h"

#include "script/script_window.h"

#include <QCheckBox>
#include <QtTest>

#include <algorithm>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace kestrova;
using kestrova::test::WindowHarness;

namespace {

// Every control whose enabled state the commands decide, with the name a row's expectation uses.
struct Named {
    const char* name;
    int id;
};
const Named kDecided[] = {
    {"GetEntropy", ids::kGetEntropy},
    {"ClearEntropy", ids::kClearEntropy},
    {"SaveEntropy", ids::kSaveEntropy},
    {"MakeDeals", ids::kMakeDeals},
    {"SaveDeals", ids::kSaveDeals},
    {"ClearDeals", ids::kClearDeals},
    {"ViewDeals", ids::kViewDeals},
    {"WriteFiles", ids::kWriteFiles},
    {"OpenPbn", ids::kOpenPbn},
    {"OpenDlm", ids::kOpenDlm},
    {"OpenDup", ids::kOpenDup},
    {"OpenHtml", ids::kOpenHtml},
    {"OpenPdf", ids::kOpenPdf},
    {"OpenCsv", ids::kOpenCsv},
    {"OpenLin", ids::kOpenLin},
    {"SaveSnap", ids::kSaveSnap},
    {"SaveWav", ids::kSaveWav},
    {"HtmlBox", ids::kHtmlFormat},
    {"ImageFile", ids::kImageFileSource},
    {"SoundFile", ids::kSoundFileSource},
    {"OpenImage", ids::kOpenImage},
    {"OpenSound", ids::kOpenSound},
    {"EntropyFile", ids::kEntropyFileSource},
    {"Pick", ids::kPick},
    {"DeleteEntries", ids::kDeleteRegistryEntries},
    {"ImportAll", ids::kImportUseAll},
    {"ImportNeeded", ids::kImportAsNeeded},
};

// What a window with the stored defaults allows from the start, whatever has been dealt.
const std::string kFiles = "HtmlBox ImageFile SoundFile OpenImage OpenSound EntropyFile Pick "
                           "DeleteEntries ImportAll ImportNeeded ";

// Why rows changed on purpose.
const char* const kSpentPool =
    "Save entropy goes grey once dealing has used the whole pool: saving it wrote an empty file";
const char* const kPdfKeepsHtml =
    "an unticked PDF box that stays unticked no longer takes back an HTML tick it never gave, so "
    "Write files writes the HTML the script asked for (and Save entropy is grey on the spent pool)";

using Step = std::function<void(WindowHarness&)>;

Step command(int id) {
    return [id](WindowHarness& h) { h.c().command(id); };
}
// A check box toggled as a user clicks it: the box changes, then its command runs.
Step tick(int id) {
    return [id](WindowHarness& h) { h.click(id); };
}
Step boards(const char* text) {
    return [text](WindowHarness& h) { h.typeBoards(QString::fromLatin1(text)); };
}
// Picks an entropy file of the given number of boards, made of fixed bytes.
Step pickBoards(int count) {
    return [count](WindowHarness& h) {
        std::string name = std::to_string(count);
        name.append(".ksve");
        h.pick(h.entropyFile(name, WindowHarness::someBytes(12 * count)));
    };
}
Step pickEmpty() {
    return [](WindowHarness& h) { h.pick(h.entropyFile("empty.ksve", {})); };
}
// The next save dialog is answered with this deal store name in the outputs folder.
Step answerSave(const char* name) {
    return [name](WindowHarness& h) { h.dialogs.answer(h.outputs() + name + ".ksv"); };
}
Step cancelDialog() {
    return [](WindowHarness& h) { h.dialogs.cancel(); };
}
// Imports a deal store file of `count` boards, each a valid index, through "Use all in file".
Step importAll(int count) {
    return [count](WindowHarness& h) {
        std::string name = std::to_string(count);
        name.append(".ksv");
        const std::string path = h.dir.file(name);
        std::ofstream out(path);
        out << count << "\n";
        for (int k = 0; k < count; ++k)
            out << DealSet::numberText({1000003ULL * k, 7919ULL * k, 31ULL * k}) << "\n";
        out.close();
        h.dialogs.answer(path);
        h.c().command(ids::kImportUseAll);
    };
}
// A script's SetWriteFiles: every box set in turn to what the script named, each followed by
// its command.
Step scriptFormats(std::vector<int> named) {
    return [named](WindowHarness& h) {
        for (int id : {ids::kPbnFormat, ids::kDlmFormat, ids::kDupFormat, ids::kHtmlFormat,
                       ids::kPdfFormat, ids::kCsvFormat, ids::kLinFormat}) {
            const bool on = std::find(named.begin(), named.end(), id) != named.end();
            h.c().scriptWindow().setChecked(id, on);
            h.c().scriptWindow().command(id, {});
        }
    };
}
Step settingsClosed(int Settings::*flag, int value) {
    return [flag, value](WindowHarness& h) {
        h.c().settings().*flag = value;
        h.c().reapplySecurityFlags();
    };
}
Step settingsReset() {
    return command(ids::kSettingsReset);
}

// Deals 32 boards from a file of 40: the file still holds 8, the pool is empty.
const std::vector<Step> kDealt32 = {pickBoards(40), command(ids::kGetEntropy),
                                    command(ids::kMakeDeals)};

std::vector<Step> after(std::vector<Step> first, std::vector<Step> then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

struct Row {
    const char* name;
    const char* storedSettings; // JSON for the settings store, or null
    std::vector<Step> steps;
    std::string enabled;  // the names of the controls that end up enabled, the others grey
    const char* why = ""; // set only where a row's expectation was mended on purpose
    int htmlChecked = -1; // 0 or 1 where the row decides the HTML box's tick
};

std::string enabledNames(WindowHarness& h) {
    std::string names;
    for (const Named& n : kDecided) {
        if (h.c().isEnabled(n.id))
            names.append(n.name).append(" ");
    }
    return names;
}

// The expectation in the order of kDecided, so that a difference reads at a glance.
std::string normalised(const std::string& names) {
    std::set<std::string> words;
    std::istringstream in(names);
    for (std::string word; in >> word;)
        words.insert(word);
    std::string out;
    for (const Named& n : kDecided) {
        if (words.erase(n.name) != 0)
            out.append(n.name).append(" ");
    }
    // A name no control has is a typing error in the table.
    for (const std::string& unknown : words)
        out.append("?").append(unknown).append(" ");
    return out;
}

} // namespace

class EnablingTest : public QObject {
    Q_OBJECT
  private slots:
    void commandSequencesDecideEveryControl();
};

void EnablingTest::commandSequencesDecideEveryControl() {
    const std::vector<Row> rows = {
        {"start, camera source", nullptr, {}, kFiles},
        {"start, ANU source stored",
         R"({"Main":{"EntropySource":1006}})",
         {},
         kFiles + "GetEntropy"},
        {"start, nothing allowed",
         R"({"Security":{"AllowSourceFileLoad":0,"AllowEntropyFileLoad":0,"AllowDealsLoad":0,)"
         R"("AllowSecuritySettingsChanges":0}})",
         {},
         "HtmlBox"},
        {"nothing allowed, then Settings Reset: the window keeps what it showed",
         R"({"Security":{"AllowSourceFileLoad":0,"AllowEntropyFileLoad":0,"AllowDealsLoad":0,)"
         R"("AllowSecuritySettingsChanges":0}})",
         {settingsReset()},
         "HtmlBox"},
        {"Settings closed with source files turned off",
         nullptr,
         {settingsClosed(&Settings::allowSourceFileLoad, 0)},
         "HtmlBox EntropyFile Pick DeleteEntries ImportAll ImportNeeded"},
        {"Settings closed with entropy files and deal imports turned off",
         nullptr,
         {settingsClosed(&Settings::allowEntropyFileLoad, 0),
          settingsClosed(&Settings::allowDealsLoad, 0)},
         "HtmlBox ImageFile SoundFile OpenImage OpenSound DeleteEntries"},
        {"entropy file picked", nullptr, {pickBoards(40)}, kFiles + "GetEntropy"},
        {"empty entropy file picked", nullptr, {pickEmpty()}, kFiles},
        {"file picked, then the dialog cancelled",
         nullptr,
         {pickBoards(40), cancelDialog(), command(ids::kPick)},
         kFiles},
        {"ready file, then the camera radio",
         nullptr,
         {pickBoards(40), tick(ids::kCameraSource)},
         kFiles},
        {"ready file, camera radio, back to the file radio",
         nullptr,
         {pickBoards(40), tick(ids::kCameraSource), tick(ids::kEntropyFileSource)},
         kFiles + "GetEntropy"},
        {"entropy got for 32 boards",
         nullptr,
         {pickBoards(40), command(ids::kGetEntropy)},
         kFiles + "ClearEntropy SaveEntropy MakeDeals"},
        {"a file of 10 boards runs dry before 32",
         nullptr,
         {pickBoards(10), command(ids::kGetEntropy)},
         kFiles + "ClearEntropy SaveEntropy"},
        {"a format ticked before Get Entropy stays unwritable until dealt",
         nullptr,
         {tick(ids::kPbnFormat), pickBoards(40), command(ids::kGetEntropy)},
         kFiles + "ClearEntropy SaveEntropy MakeDeals"},
        {"entropy got, then cleared",
         nullptr,
         {pickBoards(40), command(ids::kGetEntropy), command(ids::kClearEntropy)},
         kFiles + "GetEntropy"},
        {"32 dealt from a file of 40", nullptr, kDealt32, kFiles + "SaveDeals ClearDeals ViewDeals",
         kSpentPool},
        {"32 dealt, PBN ticked", nullptr, after(kDealt32, {tick(ids::kPbnFormat)}),
         kFiles + "SaveDeals ClearDeals ViewDeals WriteFiles", kSpentPool},
        {"32 dealt, PBN ticked and unticked", nullptr,
         after(kDealt32, {tick(ids::kPbnFormat), tick(ids::kPbnFormat)}),
         kFiles + "SaveDeals ClearDeals ViewDeals", kSpentPool},
        {"32 dealt and saved", nullptr,
         after(kDealt32, {answerSave("saved"), command(ids::kSaveDeals)}),
         kFiles + "SaveDeals ClearDeals ViewDeals", kSpentPool},
        {"32 dealt, save cancelled", nullptr,
         after(kDealt32, {cancelDialog(), command(ids::kSaveDeals)}),
         kFiles + "SaveDeals ClearDeals ViewDeals", kSpentPool},
        {"32 dealt, PBN and CSV written", nullptr,
         after(kDealt32, {tick(ids::kPbnFormat), tick(ids::kCsvFormat), answerSave("written"),
                          command(ids::kWriteFiles)}),
         kFiles + "SaveDeals ClearDeals ViewDeals WriteFiles OpenPbn OpenCsv", kSpentPool},
        // LIN, a format added beside CSV: its box and its "Open" button follow CSV's rules.
        {"32 dealt, LIN ticked", nullptr, after(kDealt32, {tick(ids::kLinFormat)}),
         kFiles + "SaveDeals ClearDeals ViewDeals WriteFiles", kSpentPool},
        {"32 dealt, LIN ticked and unticked", nullptr,
         after(kDealt32, {tick(ids::kLinFormat), tick(ids::kLinFormat)}),
         kFiles + "SaveDeals ClearDeals ViewDeals", kSpentPool},
        {"32 dealt, LIN and CSV written", nullptr,
         after(kDealt32, {tick(ids::kLinFormat), tick(ids::kCsvFormat), answerSave("lin"),
                          command(ids::kWriteFiles)}),
         kFiles + "SaveDeals ClearDeals ViewDeals WriteFiles OpenCsv OpenLin", kSpentPool},
        {"a format ticked before Get Entropy: LIN too stays unwritable until dealt",
         nullptr,
         {tick(ids::kLinFormat), pickBoards(40), command(ids::kGetEntropy)},
         kFiles + "ClearEntropy SaveEntropy MakeDeals"},
        {"32 dealt, a script ticks LIN", nullptr,
         after(kDealt32, {scriptFormats({ids::kLinFormat})}),
         kFiles + "SaveDeals ClearDeals ViewDeals WriteFiles", kSpentPool, 0},
        {"32 dealt, PBN write cancelled at the name", nullptr,
         after(kDealt32, {tick(ids::kPbnFormat), cancelDialog(), command(ids::kWriteFiles)}),
         kFiles + "SaveDeals ClearDeals ViewDeals WriteFiles", kSpentPool},
        {"32 dealt, then 40 boards with an empty pool: the file is ready again", nullptr,
         after(kDealt32, {boards("40")}), kFiles + "GetEntropy ClearDeals ViewDeals", kSpentPool},
        {"32 dealt, PBN ticked, then 40 boards", nullptr,
         after(kDealt32, {tick(ids::kPbnFormat), boards("40")}),
         kFiles + "GetEntropy ClearDeals ViewDeals", kSpentPool},
        {"32 dealt, boards box emptied", nullptr, after(kDealt32, {boards("")}),
         kFiles + "ClearDeals ViewDeals", kSpentPool},
        {"32 dealt, boards box emptied then 32 again", nullptr,
         after(kDealt32, {boards(""), boards("32")}), kFiles + "SaveDeals ClearDeals ViewDeals",
         kSpentPool},
        {"32 dealt, deals cleared", nullptr, after(kDealt32, {command(ids::kClearDeals)}),
         kFiles + "GetEntropy ClearDeals", kSpentPool},
        {"entropy for 40, 32 dealt, then 40 boards: the target is still 32",
         nullptr,
         {pickBoards(40), boards("40"), command(ids::kGetEntropy), boards("32"),
          command(ids::kMakeDeals), tick(ids::kPbnFormat), boards("40")},
         kFiles + "ClearEntropy SaveEntropy SaveDeals ClearDeals ViewDeals WriteFiles"},
        {"entropy for 40, 32 dealt, 40 boards, Save Deals deals the rest",
         nullptr,
         {pickBoards(40), boards("40"), command(ids::kGetEntropy), boards("32"),
          command(ids::kMakeDeals), tick(ids::kPbnFormat), boards("40"), answerSave("forty"),
          command(ids::kSaveDeals)},
         kFiles + "SaveDeals ClearDeals ViewDeals WriteFiles",
         kSpentPool},
        {"entropy for 40, 20 boards wanted, then Clear Entropy",
         nullptr,
         {pickBoards(40), boards("40"), command(ids::kGetEntropy), boards("20"),
          command(ids::kClearEntropy)},
         kFiles},
        {"PDF ticked: HTML ticked and grey",
         nullptr,
         {tick(ids::kPdfFormat)},
         "ImageFile SoundFile OpenImage OpenSound EntropyFile Pick DeleteEntries ImportAll "
         "ImportNeeded",
         "",
         1},
        {"PDF ticked and unticked: HTML back as it was",
         nullptr,
         {tick(ids::kPdfFormat), tick(ids::kPdfFormat)},
         kFiles,
         "",
         0},
        {"HTML ticked, PDF ticked and unticked: HTML stays ticked",
         nullptr,
         {tick(ids::kHtmlFormat), tick(ids::kPdfFormat), tick(ids::kPdfFormat)},
         kFiles,
         "",
         1},
        {"32 dealt, a script ticks HTML only", nullptr,
         after(kDealt32, {scriptFormats({ids::kHtmlFormat})}),
         kFiles + "SaveDeals ClearDeals ViewDeals WriteFiles", kPdfKeepsHtml, 1},
        {"32 dealt, a script ticks PBN and HTML", nullptr,
         after(kDealt32, {scriptFormats({ids::kPbnFormat, ids::kHtmlFormat})}),
         kFiles + "SaveDeals ClearDeals ViewDeals WriteFiles", kPdfKeepsHtml, 1},
        {"32 dealt, a script ticks PDF", nullptr,
         after(kDealt32, {scriptFormats({ids::kPdfFormat})}),
         "ImageFile SoundFile OpenImage OpenSound EntropyFile Pick DeleteEntries "
         "ImportAll "
         "ImportNeeded SaveDeals ClearDeals ViewDeals WriteFiles",
         kSpentPool, 1},
        {"a script ticks PDF, then HTML only", nullptr,
         after(kDealt32, {scriptFormats({ids::kPdfFormat}), scriptFormats({ids::kHtmlFormat})}),
         kFiles + "SaveDeals ClearDeals ViewDeals WriteFiles", kPdfKeepsHtml, 1},
        {"a script ticks PDF, then PBN only", nullptr,
         after(kDealt32, {scriptFormats({ids::kPdfFormat}), scriptFormats({ids::kPbnFormat})}),
         kFiles + "SaveDeals ClearDeals ViewDeals WriteFiles", kSpentPool, 0},
        {"short entropy, then an import leaves too few boards missing: Make Deals stays grey",
         nullptr,
         {pickBoards(10), command(ids::kGetEntropy), importAll(25)},
         kFiles + "ClearEntropy SaveEntropy SaveDeals ClearDeals ViewDeals"},
        {"50 boards imported over 32 wanted",
         nullptr,
         {importAll(50)},
         kFiles + "SaveDeals ClearDeals ViewDeals"},
        {"10 boards imported with PBN ticked",
         nullptr,
         {tick(ids::kPbnFormat), importAll(10)},
         kFiles + "ClearDeals ViewDeals"},
        {"imported 50, then deals cleared",
         nullptr,
         {importAll(50), command(ids::kClearDeals)},
         kFiles + "ClearDeals"},
    };

    // Every row runs, so that one change shows all the rows it moves.
    int failures = 0;
    for (const Row& row : rows) {
        WindowHarness h;
        if (row.storedSettings)
            h.storeSettings(row.storedSettings);
        h.start();
        for (const Step& step : row.steps)
            step(h);
        const std::string got = enabledNames(h);
        const std::string want = normalised(row.enabled);
        const int wantHtml = row.htmlChecked;
        const bool htmlRight = wantHtml < 0 || h.c().isChecked(ids::kHtmlFormat) == (wantHtml == 1);
        if (got != want || !htmlRight) {
            ++failures;
            qWarning("row \"%s\"%s%s\n  enabled: %s\n  wanted:  %s\n  HTML ticked as wanted: %s",
                     row.name, *row.why ? ", mended: " : "", row.why, got.c_str(), want.c_str(),
                     htmlRight ? "yes" : "no");
        }
    }
    QCOMPARE(failures, 0);
}

QTEST_MAIN(EnablingTest)
#include "enabling_test.moc"

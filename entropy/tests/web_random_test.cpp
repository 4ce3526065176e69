/*
 * Runs the two web steps, radioNoiseStep and anuStep, against a local HTTPS server and checks
 * three results: the request the server saw, the bytes that reached the pool, and the messages the
 * notifier recorded. The usual path is to set the wanted boards, give the server its answer, call
 * a step and compare. A board takes 12 bytes, which fixes most of the amounts below. Failures must
 * leave the pool empty and give one message per step, except that a cancelled request stays
 * silent. The last two tests need no server and check number grouping and the URLs alone.
 */
#include "entropy/web_random.h"

#include "engine/entropy_pool.h"
#include "engine/plugin_library.h"
#include "entropy/https_fetch.h"
#include "testsupport/local_https_server.h"
#include "testsupport/recording_notifier.h"
#include "testsupport/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace kestrova {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using Answer = test::LocalHttpsServer::Answer;

// Starts of the failure messages. The ANU text names the host of the configured address, here the
// loopback one, while the other names RANDOM.ORG even though its requests also go to the local
// server.
constexpr const char* kRadioNoiseFailed = "Request to RANDOM.ORG failed: ";
constexpr const char* kAnuFailed = "Request to 127.0.0.1 failed: ";
constexpr const char* kInternetError = "Internet error";

// n distinct bytes as hexadecimal digits, lower case as the services send them.
std::string hexDigits(int n, int seed = 0) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < n; ++i) {
        // 37 is odd, so the values repeat only after 256 steps; a longer text starts over. With
        // seed 0 the first bytes are 5 and 42, written "052a". Another seed shifts the start, so
        // that two blocks in one answer differ and a swap would show.
        const int b = (i * 37 + seed * 11 + 5) % 256;
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

// Writes the digits as RANDOM.ORG text: "0aff" becomes "0a ff" and a line break. The digits must
// come in pairs, and an empty string stays empty.
std::string spaced(const std::string& digits) {
    std::string text;
    for (size_t i = 0; i < digits.size(); i += 2)
        text += digits.substr(i, 2) + (i + 2 < digits.size() ? " " : "\n");
    return text;
}

// Builds a whole ANU answer around the given strings. They are inserted without escaping, so they
// must hold nothing that JSON would need escaped.
std::string anuBody(const std::vector<std::string>& strings) {
    std::string body = R"({"type":"string","length":)" + std::to_string(strings.size()) +
                       R"(,"size":256,"data":[)";
    for (size_t i = 0; i < strings.size(); ++i)
        body += (i ? ",\"" : "\"") + strings[i] + "\"";
    return body + R"(],"success":true})";
}

// The bytes held so far as lower-case digits, two for each, so that a pool can be compared
// directly with the text the server sent.
std::string poolHex(const EntropyPool& pool) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < pool.count(); ++i) {
        text += kDigits[pool.bytes()[i] >> 4];
        text += kDigits[pool.bytes()[i] & 15];
    }
    return text;
}

// Gives each test a fresh server, pool and notifier, with both service addresses pointed at that
// server. Tests change the options before calling a step, since the step reads them at the call.
class WebRandomTest : public ::testing::Test {
  protected:
    WebRandomTest() {
        // The requests go through the build's web plugin.
        setPluginFolder(KESTROVA_PLUGIN_FOLDER);
        // A proxy set for this machine must not carry the loopback requests elsewhere.
        setenv("NO_PROXY", "127.0.0.1", 1);
        // Both spellings are set because programs differ in which of the two they read.
        setenv("no_proxy", "127.0.0.1", 1);
        options.radioNoiseAddress = server.address();
        options.anuAddress = server.address();
        // The server's certificate is signed by a CA made for the tests, so the client has to be
        // told of it or every request would fail at the handshake.
        options.caFile = server.caFile();
        options.connectTimeoutMs = 5000;
        options.totalTimeoutMs = 15000;
    }

    // The check stands here and not in the constructor because ASSERT_TRUE returns from the
    // function, which a constructor does not allow. A fatal failure here also keeps the test body
    // from running.
    void SetUp() override {
        ASSERT_TRUE(server.running()) << "the local HTTPS server did not start";
    }

    std::vector<test::LocalHttpsServer::Request> requests() const { return server.requests(); }

    test::TempDir dir;
    // Members are built in the order they are declared, and the server needs the path of dir, so
    // dir must stay above it.
    test::LocalHttpsServer server{dir.path()};
    test::RecordingNotifier notifier;
    EntropyPool pool;
    WebRandomOptions options;
};

// 32 boards of 12 bytes make 384, and the service is asked for exactly that many.
TEST_F(WebRandomTest, RadioNoiseAsksForEveryWantedByteAndFillsThePool) {
    pool.setWanted(32);
    const std::string digits = hexDigits(384);
    server.setAnswer(Answer(spaced(digits)));
    radioNoiseStep(pool, options, notifier);

    const auto seen = requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, "/cgi-bin/randbyte?format=h&rnd=new&nbytes=384");
    EXPECT_EQ(seen[0].headers.at("user-agent"), "MyBrowser");
    EXPECT_EQ(seen[0].headers.at("pragma"), "no-cache");
    EXPECT_EQ(seen[0].headers.count("x-api-key"), 0u);
    EXPECT_EQ(poolHex(pool), digits);
    EXPECT_TRUE(notifier.messages.empty());
}

// The ANU service is asked in whole blocks: 384 bytes need two of 256. That brings 512 bytes, of
// which the pool takes the first 384.
TEST_F(WebRandomTest, AnuAsksForBlocksOf256AndTakesTheDataArray) {
    pool.setWanted(32);
    const std::string first = hexDigits(256, 1), second = hexDigits(256, 2);
    server.setAnswer(Answer(anuBody({first, second})));
    anuStep(pool, options, notifier);

    const auto seen = requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, "/API/jsonI.php?type=hex16&size=256&length=2");
    EXPECT_EQ(seen[0].headers.count("x-api-key"), 0u);
    // substr counts digits, two for each byte, hence 2 * 384.
    EXPECT_EQ(poolHex(pool), (first + second).substr(0, 2 * 384));
    EXPECT_TRUE(notifier.messages.empty());
}

// One board still costs a whole block of 256 bytes, of which 12, or 24 digits, are used and the
// rest dropped.
TEST_F(WebRandomTest, AnuOneBoardTakesTheFirstTwelveBytesOfTheFirstString) {
    pool.setWanted(1);
    const std::string first = hexDigits(256, 3);
    server.setAnswer(Answer(anuBody({first})));
    anuStep(pool, options, notifier);

    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].path, "/API/jsonI.php?type=hex16&size=256&length=1");
    EXPECT_EQ(poolHex(pool), first.substr(0, 24));
    EXPECT_TRUE(pool.full());
}

// The pool wants 12 bytes and already holds 5, so it takes 7 more, the first 14 digits of the
// answer, and leaves its own bytes in front.
TEST_F(WebRandomTest, APoolHoldingBytesTakesOnlyTheMissingOnes) {
    for (auto step : {&radioNoiseStep, &anuStep}) {
        pool.clear();
        pool.setWanted(1);
        for (int b : {1, 2, 3, 4, 5})
            pool.addByte(b);
        const std::string digits = hexDigits(12, 4);
        // hexDigits(12, 4) is the beginning of hexDigits(256, 4), so both services offer the same
        // first bytes and one expectation serves both steps.
        server.setAnswer({step == &radioNoiseStep ? spaced(digits) : anuBody({hexDigits(256, 4)})});
        step(pool, options, notifier);
        EXPECT_EQ(poolHex(pool), "0102030405" + digits.substr(0, 14));
    }
    // The amount asked does not depend on what the pool already holds.
    const auto seen = requests();
    // The server keeps its list over both passes, so the first entry is the RANDOM.ORG request and
    // the second the ANU one.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].path, "/cgi-bin/randbyte?format=h&rnd=new&nbytes=12");
    EXPECT_EQ(seen[1].path, "/API/jsonI.php?type=hex16&size=256&length=1");
    EXPECT_TRUE(notifier.messages.empty());
}

// Two boards want 24 bytes and these bodies bring at most 4. A short answer is kept without a
// message. The parser accepts an empty body, so it is the step that must report that no data came.
TEST_F(WebRandomTest, RadioNoiseWhiteSpaceAndShortBodies) {
    struct Case {
        const char* name;
        std::string body;
        std::string pool;
        std::string message; // empty: none
    };
    const Case cases[] = {
        {"single spaces", "0a 1b 2c 3d", "0a1b2c3d", ""},
        {"blank runs and line breaks", "0a   1b\n\n2c\r\n  3d", "0a1b2c3d", ""},
        {"ends in white space", "0a 1b 2c \n\n", "0a1b2c", ""},
        {"empty", "", "", std::string(kRadioNoiseFailed) + "the answer holds no random data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Pool and messages outlast a row, so both are emptied first; otherwise a result of the
        // row before could satisfy this one.
        pool.clear();
        pool.setWanted(2);
        notifier.messages.clear();
        server.setAnswer(Answer(c.body));
        radioNoiseStep(pool, options, notifier);
        EXPECT_EQ(poolHex(pool), c.pool);
        if (c.message.empty()) {
            EXPECT_TRUE(notifier.messages.empty());
        } else {
            EXPECT_EQ(notifier.messages, (std::vector<test::Message>{{c.message, kInternetError}}));
        }
    }
}

// An answer that is not random data never becomes entropy, and the message says why.
TEST_F(WebRandomTest, AnswersThatAreNotRandomDataAddNothing) {
    struct Case {
        const char* name;
        bool anu;
        Answer answer;
        std::string message;
    };
    // Some rows look usable on purpose. "ab cd ef" would pass as three pairs, so only the status
    // 503 can refuse it, and the invalid JSON holds 12 good bytes before its extra bracket. A body
    // that arrived whole is refused as a whole, with nothing salvaged from its start.
    const Case cases[] = {
        {"radio-noise server error page",
         false,
         {"<html><body>Internal Server Error</body></html>", 500},
         std::string(kRadioNoiseFailed) + "HTTP 500"},
        {"radio-noise error page of hex-looking words",
         false,
         {"ab cd ef", 503},
         std::string(kRadioNoiseFailed) + "HTTP 503"},
        {"radio-noise quota text",
         false,
         {"Error: You have used your quota of random bits for today."},
         std::string(kRadioNoiseFailed) + "the answer is not hexadecimal byte pairs"},
        {"ANU server error page",
         true,
         {"<html>Server Error</html>", 500},
         std::string(kAnuFailed) + "HTTP 500"},
        {"ANU throttle text",
         true,
         {"The QRNG API is limited to 1 requests per minute. For more please visit..."},
         std::string(kAnuFailed) + "the answer is not JSON"},
        {"ANU invalid JSON",
         true,
         {R"({"data":["0a1b2c3d4e5f60718293a4b5"]]})"},
         std::string(kAnuFailed) + "the answer is not JSON"},
        {"ANU body without a bracket",
         true,
         {R"({"success":false,"message":"no"})"},
         std::string(kAnuFailed) + "the service reports a failure"},
        {"ANU numbers instead of text",
         true,
         {R"({"data":[1,2,3,4,5,6,7,8,9,10,11,12]})"},
         std::string(kAnuFailed) + "the data array does not hold hexadecimal strings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pool.clear();
        pool.setWanted(1);
        notifier.messages.clear();
        server.setAnswer(c.answer);
        (c.anu ? anuStep : radioNoiseStep)(pool, options, notifier);
        EXPECT_EQ(pool.count(), 0);
        EXPECT_EQ(notifier.messages, (std::vector<test::Message>{{c.message, kInternetError}}));
    }
}

// A transfer that breaks off after the first bytes is not a failure: the whole pairs are kept and
// no message appears. "0a 1b 2c 3" gives three bytes and drops the 3; in the ANU row the
// unfinished string 4e5 still gives 4e.
TEST_F(WebRandomTest, ABodyCutShortKeepsItsWholePairs) {
    struct Case {
        const char* name;
        bool anu;
        Answer answer;
        std::string pool;
    };
    const Case cases[] = {
        {"radio-noise stalls", false, {"0a 1b 2c 3", 200, "stall"}, "0a1b2c"},
        {"radio-noise connection closes", false, {"0a 1b 2", 200, "close"}, "0a1b"},
        {"ANU stalls", true, {R"({"data":["0a1b2c3d","4e5)", 200, "stall"}, "0a1b2c3d4e"},
        {"ANU connection closes", true, {R"({"data":["0a1b2)", 200, "close"}, "0a1b"},
    };
    // Keeps a stalled row from waiting out the 15 seconds set by the fixture.
    options.totalTimeoutMs = 1500;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pool.clear();
        pool.setWanted(1);
        notifier.messages.clear();
        server.setAnswer(c.answer);
        (c.anu ? anuStep : radioNoiseStep)(pool, options, notifier);
        EXPECT_EQ(poolHex(pool), c.pool);
        EXPECT_TRUE(notifier.messages.empty());
    }
}

// The answer is cut at the buffer's end and then read like any other cut body. 48 bytes hold 16
// pairs with their spaces, more than the 12 wanted.
TEST_F(WebRandomTest, AHugeBodyStopsAtTheBuffer) {
    // Megabytes offered; the buffer holds 48 bytes (radio-noise) or 615 (ANU) for one board.
    options.totalTimeoutMs = 5000;
    Answer huge("0a ");
    huge.repeat = 2'000'000;
    server.setAnswer(huge);
    pool.setWanted(1);
    radioNoiseStep(pool, options, notifier);
    EXPECT_EQ(poolHex(pool), "0a0a0a0a0a0a0a0a0a0a0a0a");

    pool.clear();
    // repeat keeps its value, so the prefix opens a string and millions of digits follow it. The
    // string is still open where the buffer ends, and its whole pairs count all the same.
    huge.body = "1b2c";
    huge.prefix = R"({"data":[")";
    server.setAnswer(huge);
    anuStep(pool, options, notifier);
    EXPECT_EQ(poolHex(pool), "1b2c1b2c1b2c1b2c1b2c1b2c");
    EXPECT_TRUE(notifier.messages.empty());
}

// The limit is 1.5 seconds. The bound of 10 leaves room for a slow machine yet stays below the
// fixture's 15, so passing shows that the shorter limit was the one applied.
TEST_F(WebRandomTest, AServerThatNeverAnswersIsCutOffByTheTimeOut) {
    options.totalTimeoutMs = 1500;
    server.setAnswer(Answer("", 200, "silent"));
    pool.setWanted(1);
    for (auto step : {&radioNoiseStep, &anuStep}) {
        notifier.messages.clear();
        const auto start = std::chrono::steady_clock::now();
        step(pool, options, notifier);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        ASSERT_EQ(notifier.messages.size(), 1u);
        EXPECT_THAT(notifier.messages[0].text,
                    StartsWith(step == &radioNoiseStep ? kRadioNoiseFailed : kAnuFailed));
        // The first letter is left out so that the match holds with either a capital or a small t.
        EXPECT_THAT(notifier.messages[0].text, HasSubstr("imed out"));
        EXPECT_EQ(notifier.messages[0].caption, kInternetError);
    }
    EXPECT_EQ(pool.count(), 0);
}

// Both steps run without clearing the notifier, so the messages must come in the order of the
// calls, one for each.
TEST_F(WebRandomTest, AnUnreachablePortGivesTheFailureMessage) {
    const std::string address = "https://127.0.0.1:" + std::to_string(test::closedPort());
    options.radioNoiseAddress = address;
    options.anuAddress = address;
    pool.setWanted(1);
    radioNoiseStep(pool, options, notifier);
    anuStep(pool, options, notifier);
    ASSERT_EQ(notifier.messages.size(), 2u);
    EXPECT_THAT(notifier.messages[0].text, StartsWith(kRadioNoiseFailed));
    EXPECT_THAT(notifier.messages[1].text, StartsWith(kAnuFailed));
    for (const auto& m : notifier.messages) {
        EXPECT_EQ(m.caption, kInternetError);
        EXPECT_GT(m.text.size(), std::string(kAnuFailed).size()) << "a reason follows";
    }
    EXPECT_EQ(pool.count(), 0);
}

// The server would hand out 12 good bytes, but the client is given another CA file, then an empty
// name, which means the system store. Neither knows the server's CA, so both requests must fail.
TEST_F(WebRandomTest, AServerWhoseCertificateIsNotTrustedIsRefused) {
    ASSERT_TRUE(test::makeCa(dir.path(), "other"));
    server.setAnswer(Answer(spaced(hexDigits(12))));
    pool.setWanted(1);
    for (const std::string& caFile : {(dir.path() / "other.pem").string(), std::string()}) {
        SCOPED_TRACE(caFile.empty() ? "system store" : "another CA");
        options.caFile = caFile;
        notifier.messages.clear();
        radioNoiseStep(pool, options, notifier);
        ASSERT_EQ(notifier.messages.size(), 1u);
        EXPECT_THAT(notifier.messages[0].text, StartsWith(kRadioNoiseFailed));
        EXPECT_EQ(notifier.messages[0].caption, kInternetError);
    }
    EXPECT_EQ(pool.count(), 0);
    // The handshake comes before any HTTP request is sent, so the server must have recorded none.
    EXPECT_TRUE(requests().empty());
}

// With a key the ANU request changes form: the query follows the bare address with length first,
// and the key travels as x-api-key. Nothing of it may show in the URL.
TEST_F(WebRandomTest, TheApiKeyGoesInAHeaderAndNeverIntoAMessage) {
    const std::string key = "kestrova-test-key-7Qx9";
    options.anuApiKey = key;
    pool.setWanted(32);
    const std::string first = hexDigits(256, 8), second = hexDigits(256, 9);
    // The keyed service writes length as text, "2", where the other form has a number; the data
    // array is read the same way.
    server.setAnswer({R"({"success":true,"type":"hex16","length":"2","data":[")" + first +
                      R"(",")" + second + R"("]})"});
    anuStep(pool, options, notifier);
    auto seen = requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, "/?length=2&type=hex16&size=256");
    EXPECT_EQ(seen[0].headers.at("x-api-key"), key);
    EXPECT_EQ(poolHex(pool), (first + second).substr(0, 2 * 384));
    EXPECT_TRUE(notifier.messages.empty());

    // Every failure path: refused key, server error, time-out, untrusted server.
    pool.clear();
    server.setAnswer(Answer(R"({"message":"Forbidden"})", 403));
    anuStep(pool, options, notifier);
    options.totalTimeoutMs = 1000;
    server.setAnswer(Answer("", 200, "silent"));
    anuStep(pool, options, notifier);
    // Without the CA file the system store is used, so this third call fails at the handshake and
    // never reaches the silent answer.
    options.caFile.clear();
    anuStep(pool, options, notifier);
    // The messages of the three calls pile up, one for each. The successful call before them added
    // none, so index 0 is the refused key.
    ASSERT_EQ(notifier.messages.size(), 3u);
    EXPECT_EQ(notifier.messages[0].text, std::string(kAnuFailed) + "HTTP 403");
    for (const auto& m : notifier.messages) {
        EXPECT_THAT(m.text, Not(HasSubstr(key)));
        EXPECT_THAT(m.caption, Not(HasSubstr(key)));
    }
    EXPECT_EQ(pool.count(), 0);
}

// A line break inside a header value would end that header and start another, so the step must
// refuse the key before it connects. The message names the reason and repeats no part of the key.
TEST_F(WebRandomTest, AKeyWithALineBreakIsNeverSent) {
    const std::string key = "abc\r\nx-injected: 1";
    options.anuApiKey = key;
    pool.setWanted(1);
    anuStep(pool, options, notifier);
    EXPECT_TRUE(requests().empty());
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_EQ(notifier.messages[0].text,
              std::string(kAnuFailed) + "the API key holds control characters");
    EXPECT_THAT(notifier.messages[0].text, Not(HasSubstr("injected")));
}

// A program folder without the web plugin: no request leaves, each step says the link could not
// be opened, and the request's answer names the plugin that is missing.
TEST_F(WebRandomTest, AMissingWebPluginGivesTheOpenFailure) {
    // A new, empty folder, separate from dir, so that no plugin can be found in it.
    const test::TempDir empty;
    setPluginFolder(empty.path().string() + "/");
    server.setAnswer(Answer(spaced(hexDigits(12))));
    pool.setWanted(1);
    radioNoiseStep(pool, options, notifier);
    anuStep(pool, options, notifier);
    // This failure has its own text and the caption "Error". It names no service, so both steps
    // give the same message.
    EXPECT_EQ(notifier.messages,
              (std::vector<test::Message>{{"Failed to open internet link", "Error"},
                                          {"Failed to open internet link", "Error"}}));
    EXPECT_EQ(pool.count(), 0);
    EXPECT_TRUE(requests().empty());

    // Calls the fetch directly, because the steps' message leaves out the detail: opened stays
    // false and failure carries the name of the library.
    HttpsRequest request;
    request.url = server.address();
    request.bufferSize = 16;
    const HttpsAnswer answer = fetchHttps(request);
    EXPECT_FALSE(answer.opened);
    EXPECT_THAT(answer.failure, HasSubstr("libkestrova_web.so"));
    // Splitting a URL goes through the plugin as well, so without it the host comes back empty,
    // and with the folder restored the same call gives the name.
    EXPECT_EQ(hostOf("https://qrng.anu.edu.au/x"), "");

    // Put back, the plugin is found at the next request.
    setPluginFolder(KESTROVA_PLUGIN_FOLDER);
    EXPECT_EQ(hostOf("https://qrng.anu.edu.au/x"), "qrng.anu.edu.au");
    radioNoiseStep(pool, options, notifier);
    // The count is one, not three: the two steps made without the plugin left nothing at the
    // server.
    EXPECT_EQ(requests().size(), 1u);
    EXPECT_EQ(pool.count(), 12);
}

// The request goes through the options' fetch, told what it is for; an answer marked cancelled
// adds nothing and is not reported. The flag is up before the request starts, so the client
// gives up at its first look.
TEST_F(WebRandomTest, ACancelledRequestAddsNothingAndSaysNothing) {
    server.setAnswer(Answer("", 200, "silent"));
    pool.setWanted(99);
    std::vector<std::string> doing;
    std::vector<bool> cancelled;
    // Stands between the step and fetchHttps and notes the text it was handed and how each request
    // ended. The request arrives const, so a copy carries the flag.
    options.fetch = [&](const HttpsRequest& request, const std::string& what) {
        doing.push_back(what);
        // The request holds only a pointer to the flag, so the flag must live until fetchHttps has
        // returned.
        const std::atomic<bool> cancel{true};
        HttpsRequest own = request;
        own.cancel = &cancel;
        const HttpsAnswer answer = fetchHttps(own);
        cancelled.push_back(answer.cancelled);
        return answer;
    };
    radioNoiseStep(pool, options, notifier);
    anuStep(pool, options, notifier);
    // The text gives the bytes wanted, 99 * 12 = 1,188, for both services, although the ANU
    // request rounds up to five blocks, 1,280 bytes.
    EXPECT_EQ(doing, (std::vector<std::string>{"Asking RANDOM.ORG for 1,188 bytes...",
                                               "Asking 127.0.0.1 for 1,188 bytes..."}));
    EXPECT_EQ(cancelled, (std::vector<bool>{true, true}));
    EXPECT_EQ(pool.count(), 0);
    EXPECT_TRUE(notifier.messages.empty());

    // Without the flag the same fetch brings the bytes.
    server.setAnswer(Answer(spaced(hexDigits(1188))));
    // The counterpart to the run above: with the flag down, the same detour must deliver all 1,188
    // bytes, so the empty pool before came from the cancelling and not from the replaced fetch.
    options.fetch = [](const HttpsRequest& request, const std::string&) {
        const std::atomic<bool> cancel{false};
        HttpsRequest own = request;
        own.cancel = &cancel;
        return fetchHttps(own);
    };
    radioNoiseStep(pool, options, notifier);
    EXPECT_EQ(poolHex(pool), hexDigits(1188));
    EXPECT_TRUE(notifier.messages.empty());
}

// The rows sit on both sides of the first comma, 999 and 1000, and 1234567 needs two.
TEST(WebRandomCounts, GroupedByThousands) {
    const std::pair<int, const char*> cases[] = {{0, "0"},        {12, "12"},
                                                 {999, "999"},    {1000, "1,000"},
                                                 {1188, "1,188"}, {1234567, "1,234,567"}};
    for (const auto& [count, text] : cases)
        EXPECT_EQ(groupedCount(count), text);
}

// The ANU length is the wanted bytes divided by 256 and rounded up: 12 gives 1, 256 exactly 1, 384
// gives 2 and 1188 gives 5. RANDOM.ORG is asked for the exact number.
TEST(WebRandomUrls, AddressesAndAmounts) {
    struct Case {
        const char* name;
        WebRandomOptions options;
        int wantedBytes;
        std::string radioNoise;
        std::string anu;
    };
    WebRandomOptions keyed;
    keyed.anuApiKey = "k";
    // Copied from keyed, so it has the key as well. An address set by the caller must win over the
    // one the key would otherwise select, while the query keeps its keyed form.
    WebRandomOptions keyedElsewhere = keyed;
    keyedElsewhere.anuAddress = "https://anu.example";
    const Case cases[] = {
        {"defaults, 32 boards",
         {},
         384,
         "https://www.random.org/cgi-bin/randbyte?format=h&rnd=new&nbytes=384",
         "https://qrng.anu.edu.au/API/jsonI.php?type=hex16&size=256&length=2"},
        {"defaults, 99 boards",
         {},
         1188,
         "https://www.random.org/cgi-bin/randbyte?format=h&rnd=new&nbytes=1188",
         "https://qrng.anu.edu.au/API/jsonI.php?type=hex16&size=256&length=5"},
        {"a key moves the default ANU address to the keyed service", keyed, 12,
         "https://www.random.org/cgi-bin/randbyte?format=h&rnd=new&nbytes=12",
         "https://api.quantumnumbers.anu.edu.au?length=1&type=hex16&size=256"},
        {"a key with an address of its own", keyedElsewhere, 256,
         "https://www.random.org/cgi-bin/randbyte?format=h&rnd=new&nbytes=256",
         "https://anu.example?length=1&type=hex16&size=256"},
    };
    // Each row checks both services with the same options, which also shows that an ANU key leaves
    // the RANDOM.ORG URL unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(radioNoiseUrl(c.options, c.wantedBytes), c.radioNoise);
        EXPECT_EQ(anuUrl(c.options, c.wantedBytes), c.anu);
    }
}

} // namespace
} // namespace kestrova

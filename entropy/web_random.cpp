#include "entropy/web_random.h"

#include "engine/entropy_pool.h"
#include "engine/notifier.h"
#include "entropy/https_fetch.h"
#include "entropy/web_answer.h"

#include <cstddef>

namespace kestrova {
namespace {

constexpr const char* kInternetError = "Internet error";

int anuBlocks(int wantedBytes) {
    return (wantedBytes + 255) / 256;
}

bool keyed(const WebRandomOptions& options) {
    return !options.anuApiKey.empty();
}

std::string anuAddress(const WebRandomOptions& options) {
    if (keyed(options) && options.anuAddress == kAnuDefaultAddress)
        return kAnuKeyedAddress;
    return options.anuAddress;
}

HttpsRequest requestFor(const WebRandomOptions& options, std::string url, std::size_t buffer) {
    HttpsRequest r;
    r.url = std::move(url);
    r.bufferSize = buffer;
    r.caFile = options.caFile;
    r.connectTimeoutMs = options.connectTimeoutMs;
    r.totalTimeoutMs = options.totalTimeoutMs;
    return r;
}

// One request and its answer into the pool. Only a 2xx answer in the service's form gives bytes;
// everything else is reported, with the status or the reason after the service's message.
void runStep(EntropyPool& pool, const WebRandomOptions& options, const HttpsRequest& request,
             const std::string& doing, const std::string& failureMessage,
             WebAnswerPairs (*parse)(std::string_view, bool), Notifier& notifier) {
    const HttpsAnswer answer = options.fetch ? options.fetch(request, doing) : fetchHttps(request);
    if (answer.cancelled)
        return;
    if (!answer.opened) {
        notifier.message("Failed to open internet link", "Error");
        return;
    }
    auto fail = [&](const std::string& reason) {
        notifier.message(failureMessage + ": " + reason, kInternetError);
    };
    if (answer.status == 0) {
        fail(answer.failure.empty() ? "no answer" : answer.failure);
        return;
    }
    if (answer.status < 200 || answer.status > 299) {
        fail("HTTP " + std::to_string(answer.status));
        return;
    }
    const WebAnswerPairs parsed = parse(answer.body, answer.cutShort);
    if (!parsed.reason.empty()) {
        fail(parsed.reason);
        return;
    }
    // Fewer pairs than wanted is no failure: the pool keeps them and says it has not enough.
    if (parsed.pairs.empty()) {
        fail(answer.failure.empty() ? "the answer holds no random data" : answer.failure);
        return;
    }
    for (std::size_t i = 0; i + 1 < parsed.pairs.size(); i += 2)
        pool.addHexPair(parsed.pairs[i], parsed.pairs[i + 1]);
}

std::string asking(const std::string& service, int wantedBytes) {
    return "Asking " + service + " for " + groupedCount(wantedBytes) + " bytes...";
}

} // namespace

std::string groupedCount(int count) {
    std::string digits = std::to_string(count);
    const std::size_t first = digits[0] == '-' ? 1 : 0;
    for (std::size_t i = digits.size(); i > first + 3; i -= 3)
        digits.insert(i - 3, 1, ',');
    return digits;
}

std::string radioNoiseUrl(const WebRandomOptions& options, int wantedBytes) {
    return options.radioNoiseAddress +
           "/cgi-bin/randbyte?format=h&rnd=new&nbytes=" + std::to_string(wantedBytes);
}

std::string anuUrl(const WebRandomOptions& options, int wantedBytes) {
    const std::string blocks = std::to_string(anuBlocks(wantedBytes));
    if (keyed(options))
        return anuAddress(options) + "?length=" + blocks + "&type=hex16&size=256";
    return options.anuAddress + "/API/jsonI.php?type=hex16&size=256&length=" + blocks;
}

void radioNoiseStep(EntropyPool& pool, const WebRandomOptions& options, Notifier& notifier) {
    const int wanted = pool.wantedBytes();
    if (wanted <= 0)
        return;
    const auto request =
        requestFor(options, radioNoiseUrl(options, wanted), 4 * static_cast<std::size_t>(wanted));
    runStep(pool, options, request, asking(kRadioNoiseName, wanted),
            std::string("Request to ") + kRadioNoiseName + " failed", &parseRadioNoiseAnswer,
            notifier);
}

void anuStep(EntropyPool& pool, const WebRandomOptions& options, Notifier& notifier) {
    const int wanted = pool.wantedBytes();
    if (wanted <= 0)
        return;
    auto request = requestFor(options, anuUrl(options, wanted),
                              515 * static_cast<std::size_t>(anuBlocks(wanted)) + 100);
    std::string host = hostOf(anuAddress(options));
    if (host.empty())
        host = "ANU";
    const std::string failureMessage = "Request to " + host + " failed";
    if (keyed(options)) {
        // A line break in the key would let it write headers of its own.
        for (char c : options.anuApiKey) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                notifier.message(failureMessage + ": the API key holds control characters",
                                 kInternetError);
                return;
            }
        }
        request.headers.push_back("x-api-key: " + options.anuApiKey);
    }
    runStep(pool, options, request, asking(host, wanted), failureMessage, &parseAnuAnswer,
            notifier);
}

} // namespace kestrova

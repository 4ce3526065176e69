#pragma once

#include <functional>
#include <string>

namespace kestrova {

class EntropyPool;
class Notifier;
struct HttpsAnswer;
struct HttpsRequest;

constexpr const char* kRadioNoiseName = "RANDOM.ORG";
constexpr const char* kRadioNoiseDefaultAddress = "https://www.random.org";
constexpr const char* kAnuDefaultAddress = "https://qrng.anu.edu.au";
// The keyed service that replaced the open one; used when an API key is set and the address is
// still the open service's default.
constexpr const char* kAnuKeyedAddress = "https://api.quantumnumbers.anu.edu.au";

// How the two web random services are reached. The addresses are scheme and host (and port),
// without a trailing path.
struct WebRandomOptions {
    std::string radioNoiseAddress = kRadioNoiseDefaultAddress;
    std::string anuAddress = kAnuDefaultAddress;
    // Empty: the open ANU request. Set: the keyed request, the key in an x-api-key header. It is
    // a secret and appears in no message.
    std::string anuApiKey;
    std::string caFile; // empty: the system's certificate store
    // A dead network must not hold the window for more than about half a minute.
    long connectTimeoutMs = 10'000;
    long totalTimeoutMs = 25'000;
    // Carries out the request; doing says what it is for the user ("Asking RANDOM.ORG for
    // 1,188 bytes..."). Empty: fetchHttps, blocking. An answer marked cancelled adds nothing
    // and is not reported.
    std::function<HttpsAnswer(const HttpsRequest&, const std::string& doing)> fetch = {};
};

// "1,188": the count with a comma between each group of three digits.
std::string groupedCount(int count);

// The Get Entropy step of the radio-noise service (source 1005): one request for the pool's
// wanted bytes in full; the whole pairs of a good answer go into the pool, which drops what it
// does not need. Any other answer adds nothing and is reported with the reason.
void radioNoiseStep(EntropyPool& pool, const WebRandomOptions& options, Notifier& notifier);

// The Get Entropy step of the ANU service (source 1006): one request for the wanted bytes in
// blocks of 256; the data array's pairs go into the pool.
void anuStep(EntropyPool& pool, const WebRandomOptions& options, Notifier& notifier);

// The request addresses, for the amounts the steps ask.
std::string radioNoiseUrl(const WebRandomOptions& options, int wantedBytes);
std::string anuUrl(const WebRandomOptions& options, int wantedBytes);

} // namespace kestrova

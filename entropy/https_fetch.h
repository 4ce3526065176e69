#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace kestrova {

// One blocking HTTPS GET whose body is kept up to a fixed size.
struct HttpsRequest {
    std::string url;
    std::vector<std::string> headers; // "Name: value"; may hold secrets, never reported
    std::size_t bufferSize = 0;
    std::string caFile; // empty: the system's certificate store
    long connectTimeoutMs = 0;
    long totalTimeoutMs = 0;
    // Set from another thread, it ends the transfer at the client's next look (within about a
    // second, sooner while data flows). May be null.
    const std::atomic<bool>* cancel = nullptr;
};

struct HttpsAnswer {
    bool opened = false;    // false: the client itself could not be set up
    long status = 0;        // 0: no answer came (no connection, refused certificate, time-out)
    std::string body;       // at most bufferSize bytes, in order of arrival
    bool cutShort = true;   // the body ended before the server finished it, or filled the buffer
    std::string failure;    // why the transfer ended early; empty when it ran to its end
    bool cancelled = false; // the request's cancel flag ended it
};

// Certificates are always verified; only https is spoken and redirects are not followed, so the
// headers never travel to another host.
HttpsAnswer fetchHttps(const HttpsRequest& request);

// The host part of an address ("qrng.anu.edu.au" of "https://qrng.anu.edu.au/x"), or empty.
std::string hostOf(const std::string& url);

} // namespace kestrova

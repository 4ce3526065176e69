// The web plugin: HTTPS requests over libcurl.
#include "entropy/https_plugin.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace kestrova {
namespace {

// The body is taken in pieces of at most this many bytes until the buffer is full.
constexpr std::size_t kPiece = 256;

struct Sink {
    std::string& body;
    std::size_t capacity;
    bool full = false;
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto& sink = *static_cast<Sink*>(user);
    const std::size_t offered = size * count;
    std::size_t taken = 0;
    while (taken < offered) {
        const std::size_t room = sink.capacity - sink.body.size();
        if (room == 0)
            break;
        const std::size_t piece = std::min({kPiece, room, offered - taken});
        sink.body.append(data + taken, piece);
        taken += piece;
    }
    // Taking less than offered stops the transfer: a full buffer is the normal end of it.
    if (taken < offered)
        sink.full = true;
    return taken;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel->load() ? 1 : 0;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

bool globalInit() {
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

HttpsAnswer curlFetch(const HttpsRequest& request) {
    HttpsAnswer answer;
    if (!globalInit())
        return answer;
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return answer;

    std::unique_ptr<curl_slist, ListDeleter> headers;
    // Never a cached copy: every request must bring fresh numbers.
    for (const char* h : {"Cache-Control: no-cache", "Pragma: no-cache"})
        headers.reset(curl_slist_append(headers.release(), h));
    for (const auto& h : request.headers)
        headers.reset(curl_slist_append(headers.release(), h.c_str()));
    if (!headers)
        return answer;

    Sink sink{answer.body, request.bufferSize};
    answer.body.reserve(request.bufferSize);
    char error[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    bool set = true;
    auto option = [&set](CURLcode r) { set = set && r == CURLE_OK; };
    option(curl_easy_setopt(c, CURLOPT_URL, request.url.c_str()));
    option(curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https"));
    option(curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L));
    option(curl_easy_setopt(c, CURLOPT_USERAGENT, "MyBrowser"));
    option(curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get()));
    option(curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L));
    option(curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L));
    if (!request.caFile.empty())
        option(curl_easy_setopt(c, CURLOPT_CAINFO, request.caFile.c_str()));
    option(curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs));
    option(curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs));
    option(curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L));
    option(curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &receive));
    option(curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink));
    option(curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error));
    if (request.cancel) {
        option(curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &progress));
        option(curl_easy_setopt(c, CURLOPT_XFERINFODATA, request.cancel));
        option(curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L));
    }
    if (!set)
        return answer;
    answer.opened = true;

    const CURLcode result = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
    if (result == CURLE_ABORTED_BY_CALLBACK) {
        answer.cancelled = true;
        answer.failure = "cancelled";
    } else if (result == CURLE_OK) {
        answer.cutShort = false;
    } else if (!(result == CURLE_WRITE_ERROR && sink.full)) {
        answer.failure = error[0] ? error : curl_easy_strerror(result);
    }
    return answer;
}

std::string curlHostOf(const std::string& url) {
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    char* host = nullptr;
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK)
        return {};
    std::string text = host;
    curl_free(host);
    return text;
}

constexpr HttpsFunctions kFunctions{&curlFetch, &curlHostOf};

} // namespace
} // namespace kestrova

extern "C" __attribute__((visibility("default"))) const kestrova::HttpsFunctions*
kestrova_https_functions_v1() {
    return &kestrova::kFunctions;
}

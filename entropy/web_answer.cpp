#include "entropy/web_answer.h"

#include <nlohmann/json.hpp>

namespace kestrova {
namespace {

constexpr const char* kNotPairs = "the answer is not hexadecimal byte pairs";
constexpr const char* kNotJson = "the answer is not JSON";
constexpr const char* kNoData = "the answer has no data array";
constexpr const char* kNotHexData = "the data array does not hold hexadecimal strings";
constexpr const char* kServiceFailed = "the service reports a failure";

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isHexText(std::string_view text) {
    for (char c : text)
        if (!isHex(c))
            return false;
    return true;
}

WebAnswerPairs refused(const char* reason) {
    return {{}, reason};
}

// The body's whole pairs once its form is known good: white space is skipped before a pair, then
// the pair and the one separator after it are passed over. Never reads past the body.
std::string radioNoisePairs(std::string_view body) {
    std::string pairs;
    const size_t g = body.size();
    size_t i = 0;
    while (i + 1 < g) {
        if (isSpace(body[i])) {
            while (i < g && isSpace(body[i]))
                ++i;
            if (i + 1 >= g)
                break;
        }
        pairs += body[i];
        pairs += body[i + 1];
        i += 3;
    }
    return pairs;
}

// A body cut short is no longer JSON, so its data array is read by hand: the object must open
// the body, and the array's strings are taken up to where the body ends.
WebAnswerPairs anuCutShort(std::string_view body) {
    size_t i = 0;
    const size_t g = body.size();
    auto skipSpace = [&] {
        while (i < g && isSpace(body[i]))
            ++i;
    };
    skipSpace();
    if (i == g || body[i] != '{')
        return refused(kNotJson);

    constexpr std::string_view kKey = "\"data\"";
    for (size_t key = body.find(kKey, i); key != std::string_view::npos;
         key = body.find(kKey, key + 1)) {
        i = key + kKey.size();
        skipSpace();
        if (i == g)
            return refused(kNoData);
        if (body[i] != ':')
            continue;
        ++i;
        skipSpace();
        if (i == g)
            return refused(kNoData);
        if (body[i] != '[')
            return refused(kNotHexData);
        ++i;

        std::string pairs;
        for (;;) {
            skipSpace();
            if (i == g || body[i] == ']')
                return {pairs, {}};
            if (body[i] != '"')
                return refused(kNotHexData);
            const size_t start = ++i;
            while (i < g && isHex(body[i]))
                ++i;
            const size_t length = i - start;
            if (i == g) { // cut inside the string: its whole pairs count
                pairs += body.substr(start, length - length % 2);
                return {pairs, {}};
            }
            if (body[i] != '"' || length % 2 != 0)
                return refused(kNotHexData);
            pairs += body.substr(start, length);
            ++i;
            skipSpace();
            if (i < g && body[i] == ',')
                ++i;
            else if (i < g && body[i] != ']')
                return refused(kNotHexData);
        }
    }
    return refused(kNoData);
}

} // namespace

WebAnswerPairs parseRadioNoiseAnswer(std::string_view body, bool cutShort) {
    // Every word must be one pair; only a body cut short may end in half of one.
    const size_t g = body.size();
    size_t i = 0;
    while (i < g) {
        if (isSpace(body[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < g && !isSpace(body[i])) {
            if (!isHex(body[i]))
                return refused(kNotPairs);
            ++i;
        }
        const size_t length = i - start;
        if (length != 2 && !(length == 1 && i == g && cutShort))
            return refused(kNotPairs);
    }
    return {radioNoisePairs(body), {}};
}

WebAnswerPairs parseAnuAnswer(std::string_view body, bool cutShort) {
    using Json = nlohmann::json;
    const Json doc = Json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded())
        return cutShort ? anuCutShort(body) : refused(kNotJson);
    if (!doc.is_object())
        return refused(kNoData);
    const auto success = doc.find("success");
    if (success != doc.end() && success->is_boolean() && !success->get<bool>())
        return refused(kServiceFailed);
    const auto data = doc.find("data");
    if (data == doc.end() || !data->is_array())
        return refused(kNoData);

    std::string pairs;
    for (const Json& item : *data) {
        if (!item.is_string())
            return refused(kNotHexData);
        const auto& text = item.get_ref<const std::string&>();
        if (text.size() % 2 != 0 || !isHexText(text))
            return refused(kNotHexData);
        pairs += text;
    }
    return {pairs, {}};
}

} // namespace kestrova

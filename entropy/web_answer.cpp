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

// A body cut short is no longer JSON, so it is read by hand: the members of the top-level object
// up to its "data" array, then the array's strings up to where the body ends.
class CutAnuReader {
  public:
    explicit CutAnuReader(std::string_view body) : b_(body) {}

    WebAnswerPairs read() {
        skipSpace();
        if (!take('{'))
            return refused(kNotJson);
        for (;;) {
            skipSpace();
            std::string_view key;
            if (!readString(key))
                return refused(kNoData);
            skipSpace();
            if (!take(':'))
                return refused(kNoData);
            skipSpace();
            if (key == "data")
                return readData();
            if (!skipValue())
                return refused(kNoData);
            skipSpace();
            if (!take(','))
                return refused(kNoData);
        }
    }

  private:
    bool atEnd() const { return i_ >= b_.size(); }

    void skipSpace() {
        while (!atEnd() && isSpace(b_[i_]))
            ++i_;
    }

    bool take(char c) {
        if (atEnd() || b_[i_] != c)
            return false;
        ++i_;
        return true;
    }

    // A whole string, escapes left as they are; false when none starts here or it is cut.
    bool readString(std::string_view& text) {
        if (!take('"'))
            return false;
        const size_t start = i_;
        while (!atEnd() && b_[i_] != '"')
            i_ += b_[i_] == '\\' ? 2 : 1;
        if (atEnd())
            return false;
        text = b_.substr(start, i_ - start);
        ++i_;
        return true;
    }

    // Passes over one whole value of another member; false when it is cut.
    bool skipValue() {
        std::string_view ignored;
        if (!atEnd() && b_[i_] == '"')
            return readString(ignored);
        if (!atEnd() && (b_[i_] == '{' || b_[i_] == '[')) {
            size_t depth = 0;
            while (!atEnd()) {
                const char c = b_[i_];
                if (c == '"') {
                    if (!readString(ignored))
                        return false;
                    continue;
                }
                ++i_;
                if (c == '{' || c == '[') {
                    ++depth;
                } else if (c == '}' || c == ']') {
                    if (--depth == 0)
                        return true;
                }
            }
            return false;
        }
        const size_t start = i_;
        while (!atEnd() && !isSpace(b_[i_]) && b_[i_] != ',' && b_[i_] != '}' && b_[i_] != ']')
            ++i_;
        return !atEnd() && i_ > start;
    }

    WebAnswerPairs readData() {
        if (atEnd())
            return refused(kNoData);
        if (!take('['))
            return refused(kNotHexData);
        std::string pairs;
        for (;;) {
            skipSpace();
            if (atEnd() || b_[i_] == ']')
                return {pairs, {}};
            if (!take('"'))
                return refused(kNotHexData);
            const size_t start = i_;
            while (!atEnd() && isHex(b_[i_]))
                ++i_;
            const size_t length = i_ - start;
            if (atEnd()) { // cut inside the string: its whole pairs count
                pairs += b_.substr(start, length - length % 2);
                return {pairs, {}};
            }
            if (b_[i_] != '"' || length % 2 != 0)
                return refused(kNotHexData);
            pairs += b_.substr(start, length);
            ++i_;
            skipSpace();
            if (!take(',') && !atEnd() && b_[i_] != ']')
                return refused(kNotHexData);
        }
    }

    std::string_view b_;
    size_t i_ = 0;
};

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
        return cutShort ? CutAnuReader(body).read() : refused(kNotJson);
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

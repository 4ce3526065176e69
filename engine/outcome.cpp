#include "engine/outcome.h"

#include "engine/notifier.h"

#include <cstring>

namespace kestrova {

void Outcome::note(std::string text, std::string caption) {
    notices.push_back({std::move(text), std::move(caption)});
}

void Outcome::fail(std::string text, std::string caption) {
    note(std::move(text), std::move(caption));
    failed = true;
}

void Outcome::add(const Outcome& other) {
    notices.insert(notices.end(), other.notices.begin(), other.notices.end());
    failed = failed || other.failed;
    if (!other.file.empty())
        file = other.file;
}

std::string reasonText(int error) {
    // strerror's buffer may be shared between threads; the GNU strerror_r gives its own.
    char buffer[256];
    const char* text = ::strerror_r(error, buffer, sizeof buffer);
    return text != nullptr ? text : "error " + std::to_string(error);
}

void tell(const Outcome& outcome, Notifier& notifier) {
    for (const Notice& notice : outcome.notices)
        notifier.message(notice.text, notice.caption);
}

} // namespace kestrova

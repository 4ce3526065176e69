// What a step that writes a file tells whoever ran it, instead of showing anything itself.
#pragma once

#include <string>
#include <vector>

namespace kestrova {

class Notifier;

// One message for the user: a message box in the window, a line on stderr in a script.
struct Notice {
    std::string text;
    std::string caption;
    friend bool operator==(const Notice&, const Notice&) = default;
};

// The messages a step left, in the order they arose, and whether it failed to do its work.
// `file` names the file the step wrote or meant to write (empty when it never got that far).
struct Outcome {
    std::vector<Notice> notices;
    std::string file;
    bool failed = false;

    bool ok() const { return !failed; }
    explicit operator bool() const { return ok(); }
    // A message that does not make the step fail (a warning, a renumbering).
    void note(std::string text, std::string caption);
    void fail(std::string text, std::string caption);
    // Takes over another step's messages; its failure and its file become this one's.
    void add(const Outcome& other);
};

// The reason errno gives, as the system words it ("No space left on device").
std::string reasonText(int error);

// Shows every message of the outcome in turn.
void tell(const Outcome& outcome, Notifier& notifier);

} // namespace kestrova

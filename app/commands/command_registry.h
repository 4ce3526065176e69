#pragma once

#include <cassert>
#include <functional>
#include <string>
#include <unordered_map>

namespace kestrova {

// Every command of the main window by number: buttons, menus and script commands all run the
// handler that a command group registered for the number.
class CommandRegistry {
  public:
    using Handler = std::function<void(const std::string& argument)>;

    // One handler per number: a second one for the same number is refused (false), since it
    // would silently replace the first group's command. Debug builds stop at it at once.
    bool add(int id, Handler handler) {
        const bool added = handlers_.try_emplace(id, std::move(handler)).second;
        assert(added && "a second handler for one command number");
        return added;
    }
    // False when no group handles the number.
    bool run(int id, const std::string& argument) const {
        const auto found = handlers_.find(id);
        if (found == handlers_.end())
            return false;
        found->second(argument);
        return true;
    }
    bool handles(int id) const { return handlers_.count(id) != 0; }

  private:
    std::unordered_map<int, Handler> handlers_;
};

} // namespace kestrova

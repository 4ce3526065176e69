/*
 * Checks that a command number keeps its first handler when a second is offered, and that running
 * an unregistered number returns false. The handlers append to one log, so the last comparison
 * shows which ran and in what order.
 */
#include "app/commands/command_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrova {
namespace {

TEST(CommandRegistry, SecondHandlerForOneNumberIsRefusedAndTheFirstStays) {
    CommandRegistry registry;
    std::vector<std::string> ran;
    EXPECT_TRUE(registry.add(1022, [&](const std::string& a) { ran.push_back("first " + a); }));
    EXPECT_TRUE(registry.add(1023, [&](const std::string& a) { ran.push_back("other " + a); }));

    // Starts true so that the release check passes only if add returned false.
    [[maybe_unused]] bool addedAgain = true;
    // Debug builds stop at the second registration; release builds refuse it.
    EXPECT_DEBUG_DEATH(addedAgain = registry.add(
                           1022, [&](const std::string& a) { ran.push_back("second " + a); }),
                       "second handler");
#ifdef NDEBUG
    EXPECT_FALSE(addedAgain);
#endif

    EXPECT_TRUE(registry.run(1022, "x"));
    EXPECT_TRUE(registry.run(1023, "y"));
    EXPECT_FALSE(registry.run(1024, "z"));
    EXPECT_EQ(ran, (std::vector<std::string>{"first x", "other y"}));
}

} // namespace
} // namespace kestrova

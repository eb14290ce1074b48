// SPDX-License-Identifier: MIT
// The password dialog's answer as both windows hand it to the form.
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "PasswordEntry.h"

namespace vantrell::form {
namespace {

using TTyped = std::optional<std::pair<std::string, std::string>>;

// Every entry comes back byte for byte as its secret, whatever the form will make of it, and the typed text is
// left as zeros of its own length.
TEST(TakePasswordEntry, EntriesBecomeSecretsByteForByteAndTheTypedTextIsWiped)
{
    const struct {
        const char* what;
        std::string password;
        std::string repeat;
    } cases[] = {
        {"asked once", "secret", ""},
        {"matching entries", "same \xE5\xAF\x86\xE7\xA0\x81", "same \xE5\xAF\x86\xE7\xA0\x81"},
        {"differing entries", "one", "other"},
        {"empty entries", "", ""},
        {"a NUL inside", std::string("be\0fore", 7), std::string("be\0fore", 7)},
        {"longer than a short string's room", std::string(100, 'p'), std::string(99, 'p')},
    };
    for (const auto& c : cases) {
        TTyped typed{{c.password, c.repeat}};
        const std::optional<TPasswordEntry> entry = TakePasswordEntry(typed);
        ASSERT_TRUE(entry.has_value()) << c.what;
        EXPECT_EQ(entry->password.View(), c.password) << c.what;
        EXPECT_EQ(entry->repeat.View(), c.repeat) << c.what;
        ASSERT_TRUE(typed.has_value()) << c.what;
        EXPECT_EQ(typed->first, std::string(c.password.size(), '\0')) << c.what;
        EXPECT_EQ(typed->second, std::string(c.repeat.size(), '\0')) << c.what;
    }
}

// A byte-order mark or line end pasted in is dropped as the companion drops it from a password file, so a page
// locked in the window opens with what the companion was given, and the other way round.
TEST(TakePasswordEntry, EntriesAreTakenAsTheCompanionTakesAPassword)
{
    TTyped typed{{"\xEF\xBB\xBFsecret\r\n", "secret\n"}};
    const std::optional<TPasswordEntry> entry = TakePasswordEntry(typed);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->password.View(), "secret");
    EXPECT_EQ(entry->repeat.View(), "secret");
}

TEST(TakePasswordEntry, CancelGivesNothing)
{
    TTyped cancelled;
    EXPECT_FALSE(TakePasswordEntry(cancelled).has_value());
    EXPECT_FALSE(cancelled.has_value());
}

} // namespace
} // namespace vantrell::form

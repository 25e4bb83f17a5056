// The in-memory store's switch that makes writes fail, as the game's fault tests use it.
#include <gtest/gtest.h>

#include "services/memory_prefs.h"

namespace {

// Checks the in-memory store's failure switch, first on single writes and then inside nested
// transactions. The count of allowed writes starts when the switch is set, so the write to
// "Before" doesn't use one up.
TEST(MemoryPrefs, WritesAfterTheKthFailAndChangeNothing) {
    MemoryPrefs prefs;
    ASSERT_TRUE(prefs.set_int("Before", 1));
    prefs.fail_after_writes(2);
    EXPECT_TRUE(prefs.set_int("First", 1));
    EXPECT_TRUE(prefs.set_float("Second", 2.0f));
    EXPECT_FALSE(prefs.set_string("Third", "3"));
    EXPECT_FALSE(prefs.set_int("Before", 9));
    EXPECT_FALSE(prefs.delete_all());

    EXPECT_FALSE(prefs.has_key("Third"));
    EXPECT_EQ(prefs.get_int("Before"), 1);
    // Refused writes count too: one before the switch, two allowed and three refused, delete_all
    // among them.
    EXPECT_EQ(prefs.write_count(), 6);

    prefs.stop_failing();
    EXPECT_TRUE(prefs.set_string("Third", "3"));
}

TEST(MemoryPrefs, FailingWriteInNestedScopeRollsBackTheOuterScope) {
    MemoryPrefs prefs;
    ASSERT_TRUE(prefs.set_int("Money", 100));
    // The two allowed writes are Money and Shops, so Price is the one that fails.
    prefs.fail_after_writes(2);
    Prefs::Transaction outer(prefs);
    ASSERT_TRUE(prefs.set_int("Money", 50));
    {
        Prefs::Transaction inner(prefs);
        ASSERT_TRUE(prefs.set_int("Shops", 1));
        EXPECT_FALSE(prefs.set_int("Price", 20));
        EXPECT_FALSE(inner.commit());
    }
    // With the switch off, "Late" can only be refused because the failed write has doomed the
    // whole transaction.
    prefs.stop_failing();
    EXPECT_FALSE(prefs.set_int("Late", 1));
    EXPECT_FALSE(outer.commit());

    EXPECT_EQ(prefs.get_int("Money"), 100);
    EXPECT_FALSE(prefs.has_key("Shops"));
    EXPECT_FALSE(prefs.has_key("Late"));
}

}  // namespace

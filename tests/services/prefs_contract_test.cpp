// The behaviour both preference stores share: values, kinds, keys and transactions.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/memory_prefs.h"
#include "services/sqlite_prefs.h"
#include "tests/support/temp_dir.h"

namespace {

// Each store gives a fresh, empty Prefs and gathers what it sends to the error log.
struct MemoryStore {
    // Stays empty here; it exists because the fixture reads errors from either store.
    std::vector<std::string> errors;
    std::unique_ptr<Prefs> open() { return std::make_unique<MemoryPrefs>(); }
};

struct SqliteStore {
    TempDir dir;
    std::vector<std::string> errors;
    std::unique_ptr<Prefs> open() {
        std::string error;
        // The callback holds this, so the store object must stay where it is for as long as the
        // Prefs may log.
        auto prefs = SqlitePrefs::open(
            dir.path(), error, [this](std::string_view line) { errors.emplace_back(line); });
        EXPECT_TRUE(prefs) << error;
        return prefs;
    }
};

template <typename Store>
class PrefsContract : public ::testing::Test {
  protected:
    // Any line a store logs fails the test, even if its own checks passed. front() is evaluated
    // only on failure, so never on an empty list.
    void TearDown() override { EXPECT_TRUE(store_.errors.empty()) << store_.errors.front(); }
    Store store_;
    // Declared after store_ so that it is opened from a finished store and destroyed first,
    // closing the database before its folder's TempDir goes.
    std::unique_ptr<Prefs> prefs_ = store_.open();
};

using Stores = ::testing::Types<MemoryStore, SqliteStore>;
// Runs every test below once for each store, so a new store joins the contract by being added to
// Stores.
TYPED_TEST_SUITE(PrefsContract, Stores);

TYPED_TEST(PrefsContract, AbsentKeysReadZeroZeroAndEmpty) {
    // this-> is needed because the fixture is a template base, whose members plain names don't
    // find.
    Prefs& prefs = *this->prefs_;
    EXPECT_FALSE(prefs.has_key("Money"));
    EXPECT_EQ(prefs.get_int("Money"), 0);
    EXPECT_EQ(prefs.get_float("Money"), 0.0f);
    EXPECT_EQ(prefs.get_string("Money"), "");
}

TYPED_TEST(PrefsContract, ValuesReadBackUnderCaseSensitiveKeys) {
    Prefs& prefs = *this->prefs_;
    ASSERT_TRUE(prefs.set_int("LotLevel0", std::numeric_limits<int32_t>::min()));
    ASSERT_TRUE(prefs.set_int("lotlevel0", std::numeric_limits<int32_t>::max()));
    ASSERT_TRUE(prefs.set_float("Speed", 1.5f));
    // The length is given because the text holds a zero byte, at which a plain literal would end
    // as "Pa". The 13 bytes are 7 up to the bar, 2 for é and 4 for the emoji.
    ASSERT_TRUE(prefs.set_string("Name", std::string("Pa\0per|é😀", 13)));
    ASSERT_TRUE(prefs.set_string("", ""));

    EXPECT_EQ(prefs.get_int("LotLevel0"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(prefs.get_int("lotlevel0"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(prefs.get_float("Speed"), 1.5f);
    EXPECT_EQ(prefs.get_string("Name"), std::string("Pa\0per|é😀", 13));
    // An empty value reads the same as an absent key, so only has_key can show that the empty key
    // was stored.
    EXPECT_TRUE(prefs.has_key(""));
    EXPECT_FALSE(prefs.has_key("LOTLEVEL0"));
}

TYPED_TEST(PrefsContract, FloatsReadBackBitExact) {
    Prefs& prefs = *this->prefs_;
    const std::vector<uint32_t> patterns = {
        0x3DCCCCCD,  // 0.1
        0x80000000,  // -0
        0x00000001,  // the smallest subnormal
        0x7F7FFFFF,  // the largest finite
        0xFF800000,  // minus infinity
        0x7FC00001,  // a quiet NaN with a payload
    };
    for (size_t i = 0; i < patterns.size(); ++i) {
        const std::string key = "Float" + std::to_string(i);
        ASSERT_TRUE(prefs.set_float(key, std::bit_cast<float>(patterns[i])));
        // Compared as bits, because as floats -0 equals 0 and a NaN doesn't equal itself. SQLite
        // turns a NaN bound as a real into NULL, so a store keeping floats that way would fail
        // here.
        EXPECT_EQ(std::bit_cast<uint32_t>(prefs.get_float(key)), patterns[i]) << key;
    }
}

TYPED_TEST(PrefsContract, KeyHoldingAnotherKindReadsAsAbsent) {
    Prefs& prefs = *this->prefs_;
    ASSERT_TRUE(prefs.set_int("Int", 7));
    ASSERT_TRUE(prefs.set_float("Float", 2.5f));
    ASSERT_TRUE(prefs.set_string("String", "7"));

    EXPECT_EQ(prefs.get_float("Int"), 0.0f);
    EXPECT_EQ(prefs.get_string("Int"), "");
    EXPECT_EQ(prefs.get_int("Float"), 0);
    EXPECT_EQ(prefs.get_string("Float"), "");
    // No conversion takes place: the string "7" reads as 0, not 7.
    EXPECT_EQ(prefs.get_int("String"), 0);
    EXPECT_EQ(prefs.get_float("String"), 0.0f);
    EXPECT_TRUE(prefs.has_key("String"));
}

TYPED_TEST(PrefsContract, WritingAnotherKindReplacesTheValue) {
    Prefs& prefs = *this->prefs_;
    ASSERT_TRUE(prefs.set_int("Key", 3));
    ASSERT_TRUE(prefs.set_string("Key", "three"));
    // A key holds one value, not one for each kind, so the old 3 is gone.
    EXPECT_EQ(prefs.get_int("Key"), 0);
    EXPECT_EQ(prefs.get_string("Key"), "three");
}

TYPED_TEST(PrefsContract, DeleteAllRemovesEveryKey) {
    Prefs& prefs = *this->prefs_;
    ASSERT_TRUE(prefs.set_int("A", 1));
    ASSERT_TRUE(prefs.set_string("B", "b"));
    ASSERT_TRUE(prefs.delete_all());
    EXPECT_FALSE(prefs.has_key("A"));
    EXPECT_FALSE(prefs.has_key("B"));
}

TYPED_TEST(PrefsContract, DeleteKeyRemovesThatKeyOnlyAndIsUndoneByARollback) {
    Prefs& prefs = *this->prefs_;
    ASSERT_TRUE(prefs.set_int("A", 1));
    ASSERT_TRUE(prefs.set_string("B", "b"));
    ASSERT_TRUE(prefs.delete_key("A"));
    // Deleting a key that isn't there counts as success.
    ASSERT_TRUE(prefs.delete_key("Absent"));
    EXPECT_FALSE(prefs.has_key("A"));
    EXPECT_EQ(prefs.get_string("B"), "b");
    Prefs::Transaction transaction(prefs);
    ASSERT_TRUE(prefs.delete_key("B"));
    EXPECT_FALSE(prefs.has_key("B"));
    // Brings back "B" only; "A" was deleted before the transaction began and stays gone.
    transaction.rollback();
    EXPECT_EQ(prefs.get_string("B"), "b");
}

TYPED_TEST(PrefsContract, CommittedTransactionLandsAndIsReadableInside) {
    Prefs& prefs = *this->prefs_;
    {
        // There is no commit() call: leaving the scope normally commits.
        Prefs::Transaction transaction(prefs);
        ASSERT_TRUE(prefs.set_int("A", 1));
        ASSERT_TRUE(prefs.set_string("B", "b"));
        EXPECT_EQ(prefs.get_int("A"), 1);
    }
    EXPECT_EQ(prefs.get_int("A"), 1);
    EXPECT_EQ(prefs.get_string("B"), "b");
}

TYPED_TEST(PrefsContract, RolledBackTransactionLeavesEverythingAsBefore) {
    Prefs& prefs = *this->prefs_;
    ASSERT_TRUE(prefs.set_int("Kept", 5));
    Prefs::Transaction transaction(prefs);
    ASSERT_TRUE(prefs.set_int("Kept", 6));
    ASSERT_TRUE(prefs.set_int("New", 1));
    ASSERT_TRUE(prefs.delete_all());
    // Undoes the writes and the delete_all together, so Kept returns to 5, its value before the
    // scope, and not to 6.
    transaction.rollback();
    EXPECT_EQ(prefs.get_int("Kept"), 5);
    EXPECT_FALSE(prefs.has_key("New"));
}

TYPED_TEST(PrefsContract, NestedScopeJoinsTheOuterOne) {
    Prefs& prefs = *this->prefs_;
    prefs.begin_transaction();
    ASSERT_TRUE(prefs.set_int("Outer", 1));
    {
        Prefs::Transaction inner(prefs);
        ASSERT_TRUE(prefs.set_int("Inner", 2));
        // The inner commit succeeds but makes nothing final; the outer scope still decides, and
        // its rollback takes "Inner" away too.
        EXPECT_TRUE(inner.commit());
    }
    // False asks for a rollback, and the result is false because nothing was committed.
    EXPECT_FALSE(prefs.end_transaction(false));
    EXPECT_FALSE(prefs.has_key("Outer"));
    EXPECT_FALSE(prefs.has_key("Inner"));
}

TYPED_TEST(PrefsContract, NestedRollbackDoomsTheOuterScope) {
    Prefs& prefs = *this->prefs_;
    Prefs::Transaction outer(prefs);
    ASSERT_TRUE(prefs.set_int("Outer", 1));
    {
        Prefs::Transaction inner(prefs);
        ASSERT_TRUE(prefs.set_int("Inner", 2));
        inner.rollback();
    }
    // Refused at once, since the inner rollback has already doomed the outer scope; a write
    // accepted here would be lost or land without the others.
    EXPECT_FALSE(prefs.set_int("Late", 3));
    EXPECT_FALSE(outer.commit());
    EXPECT_FALSE(prefs.has_key("Outer"));
    EXPECT_FALSE(prefs.has_key("Inner"));
    EXPECT_FALSE(prefs.has_key("Late"));

    // The next scope starts afresh.
    Prefs::Transaction next(prefs);
    ASSERT_TRUE(prefs.set_int("Next", 4));
    // outer is still in scope, but its commit() has ended it, so next is an outermost scope of its
    // own and isn't doomed.
    EXPECT_TRUE(next.commit());
    EXPECT_EQ(prefs.get_int("Next"), 4);
}

// A save cut short by an exception must not land half done.
TYPED_TEST(PrefsContract, AScopeLeftByAnExceptionRollsBack) {
    Prefs& prefs = *this->prefs_;
    ASSERT_TRUE(prefs.set_int("Money", 100));
    try {
        Prefs::Transaction together(prefs);
        prefs.set_int("Money", 50);
        // Unwinding destroys together, which must roll back here although the same destructor
        // commits on a normal exit.
        throw std::runtime_error("a fault half way through the save");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(prefs.get_int("Money"), 100);
    {
        Prefs::Transaction together(prefs);
        // The second scope is left normally and commits 40, which also shows that the exception
        // left no transaction open or doomed.
        prefs.set_int("Money", 40);
    }
    EXPECT_EQ(prefs.get_int("Money"), 40);
}

TYPED_TEST(PrefsContract, EndingWithoutBeginReportsFailure) {
    EXPECT_FALSE(this->prefs_->end_transaction(true));
    // The failed call may log an error, which TearDown would otherwise count as a failure.
    this->store_.errors.clear();
}

}  // namespace

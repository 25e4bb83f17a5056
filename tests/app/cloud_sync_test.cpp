// The town on the server against the town here: which one wins, what is uploaded and when.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/cloud_sync.h"
#include "app/save_json.h"
#include "services/prefs_backups.h"
#include "tests/online/fake_backend.h"
#include "tests/support/case_names.h"
#include "tests/support/temp_dir.h"

namespace {

// Change times in these tests are offsets from this fixed number, so which town was played later
// never depends on the clock: kNow + 10 is ten seconds after kNow.
constexpr int64_t kNow = 1'800'000'000;

// Holds the same three keys and values that town() writes to the store. The tests compare uploads
// and digests with this text, so a key added in one place must be added in the other.
std::string save_of(int32_t money) {
    std::string text;
    std::string error;
    save_to_json({{"FirstDelete", 1},
                  {"LotName0", std::string("Lot")},
                  {"PlayerMoney", std::to_string(money)}},
                 text, error);
    return text;
}

// A computer's data folder with its store, and the sync on it.
class CloudSyncTest : public ::testing::Test {
  protected:
    // Leaves the store without a town, so a test that never calls town() plays a new computer. A
    // failed ASSERT here keeps the test body from running.
    void SetUp() override {
        std::string error;
        prefs = SqlitePrefs::open(dir.path().string(), error);
        ASSERT_TRUE(prefs) << error;
    }

    void town(int32_t money) {
        prefs->set_int("FirstDelete", 1);
        prefs->set_string("LotName0", "Lot");
        prefs->set_string("PlayerMoney", std::to_string(money));
    }

    // The same digest is written twice, for the town when last in step and for the town as last
    // seen; equal digests mean nothing was played since.
    void in_step_at(int64_t version, int32_t money, int64_t changed_at) {
        const uint64_t digest = save_digest(save_of(money));
        ASSERT_TRUE(
            write_cloud_sync_state(dir.path().string(), {version, digest, digest, changed_at}));
    }

    // The town here changed at `changed_at` since it was last in step.
    void changed_at(int64_t version, int32_t was, int32_t now, int64_t when) {
        ASSERT_TRUE(write_cloud_sync_state(dir.path().string(), {version, save_digest(save_of(was)),
                                                                 save_digest(save_of(now)), when}));
    }

    // Kept out of SetUp() because the sync reads the state file as it starts: a test has to write
    // its town and state before calling this.
    void start() {
        sync = std::make_unique<CloudSync>(engine, &backend, *prefs, dir.path().string(),
                                           "shopstreet");
    }

    // The first frame in the menu, and the server's answer to its look.
    void look(std::optional<CloudSaveCopy> copy) {
        // False means the town is not being played, which is when the sync may look at the server.
        // A failed ASSERT below leaves only this helper, and the calling test goes on.
        sync->update(0.02f, false);
        ASSERT_EQ(backend.downloads.size(), 1u);
        EXPECT_TRUE(sync->busy());
        FakeBackend::succeed(backend.downloads, std::move(copy));
        EXPECT_FALSE(sync->busy());
    }

    // The order matters at teardown, which runs in reverse: sync goes first, while the engine,
    // store and backend it refers to still exist, and the folder goes last, after the store in it
    // has closed.
    TempDir dir;
    engine::Engine engine;
    std::unique_ptr<SqlitePrefs> prefs;
    FakeBackend backend;
    std::unique_ptr<CloudSync> sync;
};

struct LookCase {
    const char* name;
    // The town here (0: none), and how it stands to the last look.
    int32_t here;
    // NeverLooked writes no state file at all, so kept_version is not used for it.
    enum { NeverLooked, InStep, Changed } standing;
    int64_t kept_version;
    std::optional<CloudSaveCopy> server;
    // The upload made, by the version it names; -1 for none.
    int64_t uploaded_on;
    int32_t money_after;
    // A piece of the wording to look for, so the rest of the notice can change without touching
    // the cases.
    const char* notice;
    bool backed_up;
};

// GoogleTest finds this by name and prints the case's words in a failure instead of its raw bytes.
void PrintTo(const LookCase& c, std::ostream* out) {
    *out << c.name;
}

// CloudSyncTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FirstLook : public CloudSyncTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(FirstLook, TheNewerTownWinsAndAReplacedOneIsKept) {
    const LookCase& c = GetParam();
    if (c.here != 0) {
        town(c.here);
    }
    if (c.standing == LookCase::InStep) {
        in_step_at(c.kept_version, c.here, kNow - 100);
    } else if (c.standing == LookCase::Changed) {
        // The town last in step had one coin less: a case with 51 here was in step at 50, the
        // money in the account's copy of version 3.
        changed_at(c.kept_version, c.here - 1, c.here, kNow);
    }
    start();
    // Counted before the look, so the check below is about the difference the look makes.
    const std::size_t backups_before = list_backups(dir.path().string()).size();
    look(c.server);

    if (c.uploaded_on < 0) {
        EXPECT_TRUE(backend.uploads.empty());
    } else {
        ASSERT_EQ(backend.uploads.size(), 1u);
        // An upload names the server version it builds on: 0 when the account keeps no town, 3
        // when the server still has the version last seen, and 4 when the town here beats a newer
        // copy, although 3 was the version kept.
        EXPECT_EQ(backend.uploads.front().base_version, c.uploaded_on);
        EXPECT_EQ(backend.uploads.front().sent, save_of(c.here));
    }
    // 0 stands for no town at all.
    EXPECT_EQ(prefs->get_string("PlayerMoney"),
              c.money_after == 0 ? std::string() : std::to_string(c.money_after));
    // Taking the notice also clears it, so it is read once into a local and the next call has to
    // come back empty.
    const std::string notice = sync->take_notice();
    EXPECT_NE(notice.find(c.notice), std::string::npos) << notice;
    EXPECT_EQ(sync->take_notice(), "") << "told once";
    EXPECT_EQ(list_backups(dir.path().string()).size(), backups_before + (c.backed_up ? 1 : 0));
    // A town played only on the other computer is replaced and backed up too, but its case expects
    // no wording, so the restore command is looked for only where a notice is named.
    if (c.backed_up && c.notice[0] != '\0') {
        EXPECT_NE(notice.find("--restore-backup '" + dir.path().string() + "/backups/prefs-"),
                  std::string::npos)
            << notice;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstLook,
    ::testing::Values(
        LookCase{"the account keeps no town and this computer has one", 50, LookCase::NeverLooked,
                 0, std::nullopt, 0, 50, "", false},
        LookCase{"the account keeps no town and neither does this computer", 0,
                 LookCase::NeverLooked, 0, std::nullopt, -1, 0, "", false},
        LookCase{"in step and not played since", 50, LookCase::InStep, 3,
                 CloudSaveCopy{3, save_of(50), kNow - 100}, -1, 50, "", false},
        LookCase{"in step and played here since", 51, LookCase::Changed, 3,
                 CloudSaveCopy{3, save_of(50), kNow - 100}, 3, 51, "", false},
        LookCase{"played on the other computer only", 50, LookCase::InStep, 3,
                 CloudSaveCopy{4, save_of(70), kNow}, -1, 70, "", true},
        LookCase{"played on both, there later", 51, LookCase::Changed, 3,
                 CloudSaveCopy{4, save_of(70), kNow + 10}, -1, 70,
                 "also played on another computer, and there it was played later", true},
        LookCase{"played on both at the same second: the account's wins", 51, LookCase::Changed, 3,
                 CloudSaveCopy{4, save_of(70), kNow}, -1, 70, "there it was played later", true},
        LookCase{"played on both, here later", 51, LookCase::Changed, 3,
                 CloudSaveCopy{4, save_of(70), kNow - 10}, 4, 51, "and here it was played later",
                 false},
        LookCase{"a new computer with no town of its own", 0, LookCase::NeverLooked, 0,
                 CloudSaveCopy{4, save_of(70), kNow}, -1, 70, "", false},
        LookCase{"the account's town fails the save's checks", 51, LookCase::Changed, 3,
                 CloudSaveCopy{4, R"({"format": "shopstreet save", "version": 9})", kNow + 10}, -1,
                 51, "could not be put in place here", false}),
    [](const ::testing::TestParamInfo<LookCase>& info) {
        return case_names::from_words(info.param.name);
    });

TEST_F(CloudSyncTest, AChangedTownGoesUpOnceAMinuteAndAStaleUploadWaitsForTheMenu) {
    town(50);
    in_step_at(1, 50, kNow - 100);
    start();
    look(CloudSaveCopy{1, save_of(50), kNow - 100});
    ASSERT_TRUE(backend.uploads.empty()) << "the town is the account's";

    town(60);
    // Two halves add up to one full interval: the first must send nothing and the second must send
    // the changed town.
    sync->update(CloudSync::kUploadSeconds / 2, true);
    EXPECT_TRUE(backend.uploads.empty()) << "not yet a minute";
    sync->update(CloudSync::kUploadSeconds / 2, true);
    ASSERT_EQ(backend.uploads.size(), 1u);
    EXPECT_EQ(backend.uploads.front().base_version, 1);
    // A failed upload is tried again a minute later.
    FakeBackend::fail(backend.uploads, BackendErrorKind::Network, "Network: no answer");
    // Failing the request took it off the fake's list, so the one found next is a new attempt.
    sync->update(CloudSync::kUploadSeconds, true);
    ASSERT_EQ(backend.uploads.size(), 1u);
    // Accepted as version 2, which the next upload has to name as its base.
    FakeBackend::succeed(backend.uploads, CloudSaveUpload{true, 2});
    sync->update(CloudSync::kUploadSeconds, true);
    EXPECT_TRUE(backend.uploads.empty()) << "nothing changed since";

    // The other computer uploaded meanwhile: the town goes on here, and the menu looks again.
    town(65);
    sync->update(CloudSync::kUploadSeconds, true);
    ASSERT_EQ(backend.uploads.size(), 1u);
    EXPECT_EQ(backend.uploads.front().base_version, 2);
    // Refused, because the server has moved on to version 3. While the town is played the sync
    // then neither uploads nor downloads; the first menu frame below starts the new look.
    FakeBackend::succeed(backend.uploads, CloudSaveUpload{false, 3});
    sync->update(CloudSync::kUploadSeconds, true);
    EXPECT_TRUE(backend.uploads.empty());
    EXPECT_TRUE(backend.downloads.empty()) << "no town is replaced while it is played";
    sync->update(0.02f, false);
    EXPECT_EQ(backend.downloads.size(), 1u);
}

TEST_F(CloudSyncTest, ACodeLinksThisComputerAndBringsTheTownKeepingTheOneHere) {
    town(50);
    start();
    look(std::nullopt);
    // Puts the town of 50 on the account as version 1, so the code is used by a computer that is
    // already in step.
    FakeBackend::succeed(backend.uploads, CloudSaveUpload{true, 1});

    std::optional<CloudTownAnswer> answer;
    sync->use_transfer_code("abcde-fghjk", [&](const CloudTownAnswer& a) { answer = a; });
    ASSERT_EQ(backend.links.size(), 1u);
    // The code goes out just as it was typed, with its dash and small letters.
    EXPECT_EQ(backend.links.front().sent, "abcde-fghjk");
    FakeBackend::fail(backend.links, BackendErrorKind::WrongCode, "WrongCode: ...");
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->ok);
    EXPECT_EQ(prefs->get_string("PlayerMoney"), "50");

    // Cleared so that the first answer cannot pass for the second.
    answer.reset();
    sync->use_transfer_code("ABCDEFGHJK", [&](const CloudTownAnswer& a) { answer = a; });
    // Three requests follow one another, link, login and download, each made only after the one
    // before has succeeded; the callback's answer is checked after the last.
    FakeBackend::succeed(backend.links);
    ASSERT_EQ(backend.logins.size(), 1u);
    EXPECT_EQ(backend.logins.front().sent, engine.application().device_unique_identifier);
    FakeBackend::succeed(backend.logins);
    FakeBackend::succeed(backend.downloads, std::optional(CloudSaveCopy{7, save_of(90), kNow}));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->ok) << answer->text;
    // rfind with position 0 can match only at the start, so this tests how the text begins.
    EXPECT_EQ(answer->text.rfind("Your town is here. The town this computer had is kept", 0), 0u)
        << answer->text;
    EXPECT_EQ(sync->take_notice(), answer->text) << "for the menu that starts again";
    EXPECT_EQ(prefs->get_string("PlayerMoney"), "90");
    // Read back from the folder, which shows that the version was written to disk and not just
    // held in memory.
    EXPECT_EQ(read_cloud_sync_state(dir.path().string(), engine.log()).version, 7);
}

TEST_F(CloudSyncTest, AStateFileThatIsNoRecordIsLoggedAndComparedAfresh) {
    { std::ofstream(dir / "cloud-save.json") << R"({"version": -3, "digest": "x"})"; }
    town(50);
    // Has to be listening before start(), because the damaged record is read and logged there.
    engine::LogCapture log(engine.log());
    start();
    EXPECT_TRUE(log.contains("not a record of the town on the server")) << "logged once";
    // Never in step: a town on the account and one here, both played, the account's later.
    look(CloudSaveCopy{2, save_of(70), kNow * 2});
    // The account's copy is dated kNow * 2, which is 3,600,000,000 and fits in the 64-bit time.
    // That is far enough ahead to win although no usable record says when the town here changed.
    EXPECT_EQ(prefs->get_string("PlayerMoney"), "70");
    EXPECT_NE(sync->take_notice().find("kept as a backup"), std::string::npos);
}

}  // namespace

// The device identifier file: made once, read back, and never silently replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/device_id.h"
#include "tests/support/temp_dir.h"

namespace {

// The first call creates the file and returns its id, and the second must return the same one,
// since a changed id would log in as a different account.
TEST(DeviceId, TheFirstStartMakesAPrivateFileOf32HexDigitsThatLaterStartsReadBack) {
    TempDir dir;
    std::string error;
    const auto first = read_or_create_device_id(dir.path().string(), error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->size(), 32u);
    EXPECT_EQ(first->find_first_not_of("0123456789abcdef"), std::string::npos) << *first;
    struct stat info {};
    ASSERT_EQ(stat((dir / "device-id").c_str(), &info), 0);
    // The mask drops the file type and leaves the permission bits; 0600 lets only the owner read
    // and write.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const auto again = read_or_create_device_id(dir.path().string(), error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(*again, *first);

    // Another folder gets another id, so it cannot be a constant or something derived from the
    // machine alone.
    TempDir other;
    EXPECT_NE(*read_or_create_device_id(other.path().string(), error), *first);
}

// The final line break is optional and the letters keep their case: the id is returned exactly as
// written, not turned into small letters.
TEST(DeviceId, AFileWrittenByHandWithCapitalsAndNoLineBreakIsTaken) {
    TempDir dir;
    write_bytes(dir / "device-id", "0123456789ABCDEF0123456789abcdef");
    std::string error;
    EXPECT_EQ(read_or_create_device_id(dir.path().string(), error),
              "0123456789ABCDEF0123456789abcdef");
}

// Replacing a damaged file would make a new account and lose the old one.
TEST(DeviceId, ADamagedFileStopsTheStartNamesTheFileAndIsLeftAsItIs) {
    // Each content misses the format by a little: only a line break, 31 digits, 33 digits, a
    // letter g, a Windows line ending, and a leading space. None of them is trimmed or repaired.
    for (const char* content :
         {"\n", "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0",
          "0123456789abcdef0123456789abcdeg", "0123456789abcdef0123456789abcdef\r\n",
          " 0123456789abcdef0123456789abcdef"}) {
        TempDir dir;
        write_bytes(dir / "device-id", content);
        std::string error;
        EXPECT_FALSE(read_or_create_device_id(dir.path().string(), error)) << content;
        EXPECT_NE(error.find(dir / "device-id"), std::string::npos) << error;
        EXPECT_EQ(read_bytes(dir / "device-id"), content);
        // The message may name the file but not quote its content. The one-byte case is skipped,
        // because its substring would be empty and an empty text is found in any message.
        if (std::string(content).size() > 8) {
            EXPECT_EQ(error.find(std::string(content).substr(1, 30)), std::string::npos) << error;
        }
    }
}

// A start killed between making the file and writing it leaves it empty: it never held an
// account, so it is filled like a new one.
TEST(DeviceId, AnEmptyFileIsTakenAsNoneAndFilled) {
    TempDir dir;
    write_bytes(dir / "device-id", "");
    std::string error;
    const auto id = read_or_create_device_id(dir.path().string(), error);
    ASSERT_TRUE(id) << error;
    EXPECT_EQ(id->size(), 32u);
    // The file holds the id and a line break, 33 bytes, while the caller gets the 32 digits alone.
    EXPECT_EQ(read_bytes(dir / "device-id"), *id + "\n");
    // Reading again gives the same id, so the filled file counts as a normal one from now on.
    EXPECT_EQ(read_or_create_device_id(dir.path().string(), error), id);
}

// README says owner-only: a file others may read is made so, and that is said once.
TEST(DeviceId, AFileOthersMayReadIsMadePrivateAndSaidOnce) {
    TempDir dir;
    write_bytes(dir / "device-id", "0123456789abcdef0123456789abcdef\n");
    // The mode is set explicitly, so the test does not depend on the umask under which the file
    // was written.
    ASSERT_EQ(chmod((dir / "device-id").c_str(), 0644), 0);
    std::vector<std::string> notes;
    const auto note = [&notes](const std::string& line) { notes.push_back(line); };
    std::string error;
    EXPECT_EQ(read_or_create_device_id(dir.path().string(), error, note),
              "0123456789abcdef0123456789abcdef");
    struct stat info {};
    ASSERT_EQ(stat((dir / "device-id").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The first call already changed the mode to 0600, so this one finds nothing to correct and
    // adds no second note.
    EXPECT_EQ(read_or_create_device_id(dir.path().string(), error, note),
              "0123456789abcdef0123456789abcdef");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("mode 0644"), std::string::npos) << notes[0];
    // Notes may end up in a log, so the old mode is named but no part of the id.
    EXPECT_EQ(notes[0].find("0123456789abcdef"), std::string::npos) << "never the id itself";
}

TEST(DeviceId, TheTextReaderTakesOnly32HexDigits) {
    // One line break at the end is dropped and mixed case is kept.
    EXPECT_EQ(device_id_from_text("0123456789abcdef0123456789ABCDEF\n"),
              "0123456789abcdef0123456789ABCDEF");
    // A second line break is too many, and a zero byte among the digits is no digit even though
    // the length is 32. That length is given explicitly because the text would otherwise end at
    // the zero byte, and the literal is split so that the digits after \0 are not read as part of
    // the escape.
    for (std::string_view text : {std::string_view(""), std::string_view("\n\n"),
                                  std::string_view("0123456789abcdef0123456789abcdef\n\n"),
                                  std::string_view("0123456789abcdef\0"
                                                   "123456789abcdef",
                                                   32)}) {
        EXPECT_FALSE(device_id_from_text(text)) << text;
    }
}

TEST(DeviceId, AnUnreadablePathStopsTheStart) {
    TempDir dir;
    // A folder in the file's place exists but cannot be read as a file, so the start must stop
    // with the system's reason, EISDIR, beside the path.
    std::filesystem::create_directory(dir / "device-id");
    std::string error;
    EXPECT_FALSE(read_or_create_device_id(dir.path().string(), error));
    EXPECT_NE(error.find(dir / "device-id"), std::string::npos) << error;
    EXPECT_NE(error.find(std::strerror(EISDIR)), std::string::npos) << "the reason: " << error;

    // A separate string, so the message of the first failure cannot satisfy this check. The
    // missing folder is reported with the full path of the file and is not created.
    std::string missing_error;
    EXPECT_FALSE(read_or_create_device_id(dir / "no-such-folder", missing_error));
    EXPECT_NE(missing_error.find("no-such-folder/device-id"), std::string::npos) << missing_error;
}

}  // namespace

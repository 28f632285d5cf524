// Files written whole or not at all, on a disk that takes no more: a file size limit
// (RLIMIT_FSIZE, its signal ignored) makes every write past a few bytes fail as a full disk
// does, and /dev/full fails every write.
#include "core/whole_file.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_plain(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Each test in a directory of its own, which must hold nothing else afterwards (no temporary
// file left behind).
class WholeFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/quodrel-whole-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        directory_     = name;
        old_directory_ = fs::current_path();
        fs::current_path(directory_);
        old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit_), 0);
    }
    void TearDown() override {
        setrlimit(RLIMIT_FSIZE, &old_limit_);
        std::signal(SIGXFSZ, old_signal_);
        fs::current_path(old_directory_);
        fs::remove_all(directory_);
    }
    // From now on no file of this process grows past `bytes`.
    void limit_file_size(rlim_t bytes) {
        rlimit limit   = old_limit_;
        limit.rlim_cur = bytes;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    std::size_t files_in_directory() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(directory_), fs::directory_iterator{}));
    }
    static std::function<bool(std::FILE*)> writer_of(const std::string& text) {
        return [text](std::FILE* file) {
            std::fputs(text.c_str(), file);
            return true;
        };
    }

    fs::path directory_, old_directory_;
    rlimit old_limit_{};
    void (*old_signal_)(int) = SIG_DFL;
};

TEST_F(WholeFileTest, AFileThatDoesNotFitLeavesTheOldOneAsItWas) {
    const std::string old_text(3004, 'o');  // a complete record of a game
    struct Case {
        const char* name;
        bool exists;             // an old file is there
        std::size_t new_length;  // what the new content would take
        bool fits;
    };
    const Case cases[] = {
        {"record.pgn", true, 6000, false},  // the old one is kept whole, not cut at the limit
        {"fresh.txt", false, 6000, false},  // nothing (no empty or cut file) is left
        {"small.txt", true, 100, true},     // what fits replaces the old file
        {"new.txt", false, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.exists) {
            write_plain(c.name, old_text);
        }
        const std::size_t files = files_in_directory();
        limit_file_size(4096);
        const std::string text(c.new_length, 'n');
        EXPECT_EQ(write_whole_file(c.name, writer_of(text)), c.fits);
        setrlimit(RLIMIT_FSIZE, &old_limit_);
        if (c.fits) {
            EXPECT_EQ(read_all(c.name), text);
        } else if (c.exists) {
            EXPECT_EQ(read_all(c.name), old_text);
        } else {
            EXPECT_FALSE(fs::exists(c.name));
        }
        EXPECT_EQ(files_in_directory(), files + (c.fits && !c.exists ? 1 : 0))
            << "no temporary file is left behind";
    }
}

TEST_F(WholeFileTest, AWriterThatFailsLeavesTheOldFile) {
    write_plain("board.txt", "old");
    EXPECT_FALSE(write_whole_file("board.txt", [](std::FILE* file) {
        std::fputs("half", file);
        return false;
    }));
    EXPECT_EQ(read_all("board.txt"), "old");
    EXPECT_EQ(files_in_directory(), 1u);
}

TEST_F(WholeFileTest, DevicesAreWrittenInPlaceAndTheirFailureReported) {
    EXPECT_FALSE(write_whole_file("/dev/full", writer_of("anything")));
    EXPECT_TRUE(write_whole_file("/dev/null", writer_of("anything")));
    EXPECT_TRUE(fs::is_character_file("/dev/full")) << "a device is never replaced";
    EXPECT_TRUE(write_whole_file("/dev/stdout", writer_of(""))) << "a link to a device";
    EXPECT_EQ(files_in_directory(), 0u);
}

TEST_F(WholeFileTest, ALinkKeepsPointingAtTheFileItNamesAndPermissionsStay) {
    write_plain("target.txt", "old");
    fs::permissions("target.txt", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("target.txt", "link.txt");
    ASSERT_TRUE(write_whole_file("link.txt", writer_of("new")));
    EXPECT_TRUE(fs::is_symlink("link.txt"));
    EXPECT_EQ(read_all("target.txt"), "new");
    EXPECT_EQ(fs::status("target.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(WholeFileTest, ALogLineIsAppendedWholeOrNotAtAll) {
    write_plain("log.log", std::string(4000, 'l') + "\n");
    limit_file_size(4096);
    EXPECT_TRUE(append_whole_text("log.log", "fits\n"));
    const std::string too_long = std::string(200, 'x') + "\n";  // past the 4096th byte
    EXPECT_FALSE(append_whole_text("log.log", too_long.c_str()));
    setrlimit(RLIMIT_FSIZE, &old_limit_);
    const std::string kept = read_all("log.log");
    EXPECT_EQ(kept.size(), 4006u) << "no part of a line that did not fit";
    EXPECT_EQ(kept.substr(4000), "\nfits\n");
    EXPECT_TRUE(append_whole_text("log.log", "later\n"));
    EXPECT_EQ(read_all("log.log").substr(4006), "later\n");
}

}  // namespace

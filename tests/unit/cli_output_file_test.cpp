/*
 * Checks writeOutputFile on real files in a scratch directory that SetUp makes fresh for each test
 * and TearDown removes. Each test writes, reads the result back byte for byte with contentOf, and
 * lists the directory with entries(), so any temporary left beside the target shows up as an extra
 * name. The cases cover replacing a file whole, the mode of a new file, paths that cannot be
 * written, very long names, a dangling link and escaped control bytes in error messages.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "cli/output_file.h"

using namespace quillfen;

namespace {

namespace fs = std::filesystem;

struct OutputFile : ::testing::Test {
    fs::path dir;

    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name plus the process id gives each test, and each test process running at the
        // same time, its own directory. The remove_all call first clears anything left there under
        // the same name.
        dir = fs::temp_directory_path() /
              ("quillfen-output-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::set<std::string> entries() const {
        std::set<std::string> names;
        // Takes only the names directly inside dir and gathers them into a set, so comparisons
        // ignore the order in which the directory lists them.
        for (const fs::directory_entry& e : fs::directory_iterator(dir))
            names.insert(e.path().filename().string());
        return names;
    }
};

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(OutputFile, WritesANewFileAndReplacesAnOldOneWhole) {
    const fs::path target = dir / "frame.svg";
    std::string error;
    ASSERT_TRUE(writeOutputFile(target.string(), "first", error)) << error;
    EXPECT_EQ(contentOf(target), "first");
    ASSERT_TRUE(writeOutputFile(target.string(), "second", error)) << error;
    EXPECT_EQ(contentOf(target), "second");
    EXPECT_EQ(entries(), std::set<std::string>{"frame.svg"});  // no temporary left

    // Permissions of a plain create: 0666 less the umask, not mkstemp's 0600.
    const mode_t mask = ::umask(0022);
    // With the mask at 0022, 0666 & ~0022 = 0644: owner read and write, group and others read
    // only. The old mask is put back at once because the umask is process-wide.
    ASSERT_TRUE(writeOutputFile(target.string(), "third", error)) << error;
    ::umask(mask);
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                    fs::perms::group_read | fs::perms::others_read);
}

TEST_F(OutputFile, ABadPathFailsAndLeavesNothingBehind) {
    std::string error;
    const fs::path missing = dir / "no-such-dir" / "frame.svg";
    EXPECT_FALSE(writeOutputFile(missing.string(), "x", error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(missing));

    const fs::path directory = dir / "a-directory";
    fs::create_directory(directory);
    error.clear();
    EXPECT_FALSE(writeOutputFile(directory.string(), "x", error));
    EXPECT_NE(error.find(directory.string()), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(directory));
    EXPECT_TRUE(fs::is_empty(directory));
    EXPECT_EQ(entries(), std::set<std::string>{"a-directory"});  // the temporary is gone

    // error is not cleared before this call, so only the failure itself is checked.
    EXPECT_FALSE(writeOutputFile("", "x", error));
}

// A name near the longest a directory takes still gets a temporary beside it, and a
// link that points nowhere yet gets its target created, the link kept.
TEST_F(OutputFile, LongNamesAndDanglingLinks) {
    std::string error;
    const fs::path longName = dir / std::string(255, 'n');
    ASSERT_TRUE(writeOutputFile(longName.string(), "long", error)) << error;
    EXPECT_EQ(contentOf(longName), "long");
    ASSERT_TRUE(writeOutputFile(longName.string(), "longer", error)) << error;
    EXPECT_EQ(contentOf(longName), "longer");

    fs::create_directory(dir / "sub");
    // The link's target is relative and runs through sub/.. back into sub, and made.svg does not
    // exist yet. The write has to follow the link, not replace it.
    fs::create_symlink("sub/../sub/made.svg", dir / "link.svg");
    ASSERT_TRUE(writeOutputFile((dir / "link.svg").string(), "through", error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir / "link.svg"));
    EXPECT_EQ(contentOf(dir / "sub" / "made.svg"), "through");
    EXPECT_EQ(entries(), (std::set<std::string>{std::string(255, 'n'), "link.svg", "sub"}));
}

TEST_F(OutputFile, ControlBytesInAPathAreEscapedInTheMessage) {
    std::string error;
    // The path holds a raw ESC byte. The message must show it as the four characters \x1b and
    // never pass the byte through.
    EXPECT_FALSE(writeOutputFile((dir / "no\x1b[2Jdir" / "f.svg").string(), "x", error));
    EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
    EXPECT_NE(error.find("no\\x1b[2Jdir"), std::string::npos) << error;
}

}  // namespace

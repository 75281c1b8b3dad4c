#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cli/line_reader.h"

using namespace quillfen;

namespace {

// Everything the reader makes of `input` when it arrives through a pipe `chunk` bytes
// at a time: each line as its text, an over-long one as "<too long>".
std::vector<std::string> readThroughPipe(const std::string& input, std::size_t chunk) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    std::thread writer([&] {
        for (std::size_t at = 0; at < input.size(); at += chunk) {
            const std::size_t n = std::min(chunk, input.size() - at);
            EXPECT_EQ(::write(fds[1], input.data() + at, n), static_cast<ssize_t>(n));
        }
        ::close(fds[1]);
    });
    const std::unique_ptr<LineReader> reader = std::make_unique<LineReader>(fds[0]);
    std::vector<std::string> lines;
    for (LineRead line = reader->next(); line.status != LineStatus::End; line = reader->next()) {
        if (line.status == LineStatus::Error) {
            ADD_FAILURE() << "read error " << line.error;
            break;
        }
        lines.push_back(line.status == LineStatus::TooLong ? "<too long>" : std::string(line.text));
    }
    writer.join();
    ::close(fds[0]);
    return lines;
}

// Lines split anywhere by the pipe, a mark split across reads, the longest line kept
// and one byte more dropped, a last line without a newline.
TEST(LineReader, SameLinesWhateverSizeTheInputArrivesIn) {
    const std::string longest(MAX_LINE_LENGTH, 'a');
    const std::string tooLong(MAX_LINE_LENGTH + 1, 'b');
    const struct {
        std::string input;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"\n\n", {"", ""}},
        {"\xEF\xBB\xBF"
         "one\ntwo",
         {"one", "two"}},
        {"\xEF\xBB"
         "x\n",
         {"\xEF\xBB"
          "x"}},
        {"one\n\xEF\xBB\xBF"
         "two\n",
         {"one",
          "\xEF\xBB\xBF"
          "two"}},
        {longest + "\n" + tooLong + "\nafter\n", {longest, "<too long>", "after"}},
        {"first\n" + tooLong + tooLong, {"first", "<too long>"}},
    };
    for (const auto& c : cases) {
        for (const std::size_t chunk : {1ul, 2ul, 7ul, 65536ul}) {
            if (chunk < 7 && c.input.size() > 1000) continue;  // the long cases: big chunks only
            SCOPED_TRACE(testing::Message()
                         << "input of " << c.input.size() << " bytes, chunk " << chunk);
            EXPECT_EQ(readThroughPipe(c.input, chunk), c.lines);
        }
    }
}

}  // namespace

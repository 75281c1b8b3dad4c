// line_reader.h — lines of a file descriptor, read in fixed chunks.
//
// Memory is one buffer of LINE_READER_BUFFER bytes, whatever the input holds: a line
// longer than MAX_LINE_LENGTH bytes (its newline not counted) is reported as too long
// and the rest of it is read and dropped without being kept. A UTF-8 byte-order mark
// at the very start of the input is skipped. The last line needs no newline. Bytes are
// passed on as they are; a line ends at '\n' only.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillfen {

inline constexpr std::size_t MAX_LINE_LENGTH = 64 * 1024;
inline constexpr std::size_t LINE_READER_BUFFER = 2 * MAX_LINE_LENGTH + 2;

enum class LineStatus {
    Line,     // `text` holds the line, without its newline
    TooLong,  // the line was longer than MAX_LINE_LENGTH and was dropped
    End,      // no more input
    Error,    // reading failed; `error` holds errno
};

struct LineRead {
    LineStatus status;
    std::string_view text;  // valid until the next call
    int error;
};

class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line; blocks only when no complete line is buffered.
    LineRead next();
    // True when next() can answer without waiting for input: a whole line is buffered,
    // or the input has ended. A filter flushes its output before it would wait.
    bool lineBuffered() const;

private:
    // Reads more input after the buffered bytes; false at the end of input or on error.
    bool fill();
    // Drops the rest of an over-long line, up to and including its newline.
    bool skipRestOfLine();
    void skipByteOrderMark();

    int fd_;
    char buffer_[LINE_READER_BUFFER];
    std::size_t begin_ = 0;  // first unread byte
    std::size_t end_ = 0;    // one past the last byte read
    bool ended_ = false;     // read() returned 0
    int error_ = 0;          // errno of a failed read(), 0 while none
    bool startChecked_ = false;
};

}  // namespace quillfen

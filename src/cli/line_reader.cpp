/*
 * Keeps the unread input in buffer_ between begin_ and end_. next() returns a view of the buffer
 * up to the next newline; when no newline is buffered, it calls fill(), which slides the unread
 * bytes to the front and makes one read(). A line over MAX_LINE_LENGTH is dropped by
 * skipRestOfLine, which discards buffers until its newline. The byte-order mark is checked once,
 * on the first call. ended_ and error_ stick: after either one, fill() reads no more.
 */
#include "cli/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quillfen {

namespace {
constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";
constexpr std::size_t BYTE_ORDER_MARK_LENGTH = 3;
}  // namespace

bool LineReader::fill() {
    if (ended_ || error_ != 0) return false;
    // next() calls fill() only with at most MAX_LINE_LENGTH unread bytes and no newline among
    // them, so after the move more than half the buffer is free and read() never gets a zero size.
    if (begin_ > 0) {
        std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_ + end_, sizeof buffer_ - end_);
        if (got > 0) {
            end_ += static_cast<std::size_t>(got);
            return true;
        }
        if (got == 0) {
            ended_ = true;
            return false;
        }
        // An interrupted read is retried; any other failure is kept in error_ and ends the
        // reading.
        if (errno != EINTR) {
            error_ = errno;
            return false;
        }
    }
}

bool LineReader::lineBuffered() const {
    return ended_ || error_ != 0 || std::memchr(buffer_ + begin_, '\n', end_ - begin_) != nullptr;
}

// The mark can arrive a byte at a time from a pipe, so enough input to tell is read first.
void LineReader::skipByteOrderMark() {
    // The loop reads on while fewer than three bytes are buffered and all of them match the mark's
    // start; a first byte that differs ends the loop at once.
    while (end_ - begin_ < BYTE_ORDER_MARK_LENGTH &&
           std::memcmp(buffer_ + begin_, BYTE_ORDER_MARK, end_ - begin_) == 0 && fill()) {
    }
    if (end_ - begin_ >= BYTE_ORDER_MARK_LENGTH &&
        std::memcmp(buffer_ + begin_, BYTE_ORDER_MARK, BYTE_ORDER_MARK_LENGTH) == 0)
        begin_ += BYTE_ORDER_MARK_LENGTH;
    startChecked_ = true;
}

bool LineReader::skipRestOfLine() {
    for (;;) {
        const void* newline = std::memchr(buffer_ + begin_, '\n', end_ - begin_);
        if (newline != nullptr) {
            begin_ = static_cast<std::size_t>(static_cast<const char*>(newline) - buffer_) + 1;
            return true;
        }
        // The whole buffer is dropped, so nothing of the long line is kept; if the input ends
        // without a newline, that still counts as success.
        begin_ = end_ = 0;
        if (!fill()) return error_ == 0;
    }
}

LineRead LineReader::next() {
    if (!startChecked_) skipByteOrderMark();
    for (;;) {
        const std::size_t buffered = end_ - begin_;
        const char* start = buffer_ + begin_;
        const void* newline = std::memchr(start, '\n', buffered);
        const std::size_t length =
            newline != nullptr ? static_cast<std::size_t>(static_cast<const char*>(newline) - start)
                               : buffered;
        // The length is checked before the newline, so a line of exactly MAX_LINE_LENGTH bytes is
        // returned, and one byte more gives TooLong even when its newline is already buffered.
        if (length > MAX_LINE_LENGTH) {
            if (!skipRestOfLine()) return {LineStatus::Error, {}, error_};
            return {LineStatus::TooLong, {}, 0};
        }
        if (newline != nullptr) {
            begin_ += length + 1;
            return {LineStatus::Line, {start, length}, 0};
        }
        if (!fill()) {
            if (error_ != 0) return {LineStatus::Error, {}, error_};
            if (begin_ == end_) return {LineStatus::End, {}, 0};
            const std::size_t from = begin_;  // the last line, without a newline
            begin_ = end_;
            return {LineStatus::Line, {buffer_ + from, end_ - from}, 0};
        }
    }
}

}  // namespace quillfen

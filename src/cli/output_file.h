// output_file.h — writes the --svg output without ever destroying what was at the path.
//
// What happens depends on what the path names, after following symbolic links to the
// end (a link is never replaced; its final target is written by the rule for its kind):
//   "-"                       the content goes to standard output.
//   a character device, FIFO  written straight into, as a shell redirection would: no
//   or (Unix) socket          temporary file, no rename. A failed write (/dev/full, a
//                             pipe or socket whose reader has gone) fails.
//   a regular file, or none   the content goes to a temporary file in the same directory,
//                             flushed to disk, then renamed over the target. An existing
//                             file keeps its permission bits (and, where the caller may
//                             set it, its owner); a new one gets 0666 less the umask. A
//                             file the caller may not write is refused and left as it is;
//                             for root that is a file with no write bit at all.
//   a directory, block device refused.
// The temporary file is named ".NAME.qfXXXXXX", or ".qfXXXXXX" when that would be
// longer than a file name may be; it is made and renamed relative to its directory, so
// it fits wherever NAME fits, however long the path. While it exists, every signal the
// program can catch whose default action would end it (one the caller ignores or
// handles itself is left alone) removes it and then ends the program as it would have;
// the target is then either its old content or the whole new content, never part of it.
// A write that fails is reported, never fatal: the file-size limit (SIGXFSZ) and a
// reader that has gone (SIGPIPE) are errors like any other, the temporary file removed.
// Standard output ("-") is the exception for SIGPIPE, which ends the program there as
// it does for every other write to standard output.
//
// Not thread-safe (the signal handlers share one static name buffer, and the signal
// mask is the process's).
#pragma once

#include <string>
#include <string_view>

namespace quillfen {

// Writes `content` to `path` as above; on failure returns false with a one-line
// message in `error` that names the path (control bytes escaped) and the reason.
bool writeOutputFile(const std::string& path, std::string_view content, std::string& error);

}  // namespace quillfen

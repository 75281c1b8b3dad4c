// output_file.h — writes the --svg output without ever destroying what was at the path.
//
// What happens depends on what the path names, after following symbolic links to the
// end (a link is never replaced; its final target is written by the rule for its kind):
//   "-"                       the content goes to standard output.
//   a character device, FIFO  written straight into, as a shell redirection would: no
//   or (Unix) socket          temporary file, no rename. A failed write (/dev/full) fails.
//   a regular file, or none   the content goes to a temporary file in the same directory,
//                             flushed to disk, then renamed over the target. An existing
//                             file keeps its permission bits (and, where the caller may
//                             set it, its owner); a new one gets 0666 less the umask. A
//                             file the caller may not write is refused and left as it is;
//                             for root that is a file with no write bit at all.
//   a directory, block device refused.
// The temporary file is named ".NAME.qfXXXXXX", or ".qfXXXXXX" when that would be
// longer than a file name may be, so it fits wherever NAME fits. While it exists,
// SIGINT, SIGTERM and SIGHUP remove it before the signal ends the program; the target
// is then either its old content or the whole new content, never part of it.
//
// Not thread-safe (the signal handlers share one static path buffer).
#pragma once

#include <string>
#include <string_view>

namespace quillfen {

// Writes `content` to `path` as above; on failure returns false with a one-line
// message in `error` that names the path (control bytes escaped) and the reason.
bool writeOutputFile(const std::string& path, std::string_view content, std::string& error);

}  // namespace quillfen

// exit_status.h — the exit statuses of both programs, quillfen and quillfen-frame.
//
// A program killed by a signal has none of these: the shell shows 128 + the signal
// (141 for SIGPIPE when the reader of standard output stopped early).
#pragma once

namespace quillfen {

inline constexpr int STATUS_OK = 0;
inline constexpr int STATUS_BAD_LINE = 1;  // quillfen-frame --batch: a line held no valid scene
inline constexpr int STATUS_USAGE = 2;     // bad option, option value or combination of options
// Input or output failed: reading standard input, writing standard output or the SVG
// file, or (the viewer) opening the display.
inline constexpr int STATUS_IO_ERROR = 3;

}  // namespace quillfen

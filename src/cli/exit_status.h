// exit_status.h — the exit statuses of quillfen-frame.
#pragma once

namespace quillfen {

inline constexpr int STATUS_OK = 0;
inline constexpr int STATUS_BAD_LINE = 1;  // batch mode: at least one line held no valid scene
inline constexpr int STATUS_USAGE = 2;     // bad option, option value or combination of options
inline constexpr int STATUS_IO_ERROR = 3;  // reading input, writing output or the SVG file failed

}  // namespace quillfen

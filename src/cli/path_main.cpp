// quillfen-path: the nearest point of an SVG path to a query point, as JSON lines.
// Exit statuses are in exit_status.h; the options in path_tool.h.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/line_reader.h"
#include "cli/output_file.h"
#include "cli/path_tool.h"
#include "cmdline/exit_status.h"
#include "curve/scene_text.h"

namespace quillfen {
namespace {

// The limit is checked before each chunk is appended, so a file of exactly 67108864 bytes is read
// whole and one byte more is refused.
constexpr std::size_t MAX_PATH_FILE = 64u << 20;  // path data beyond 64 MiB is refused

// Flushing here and checking the result turns a failed write to standard output into
// STATUS_IO_ERROR. Without it, the failure would only surface at exit and go unreported.
int printAndExit(const std::string& text) {
    std::cout << text;
    if (!std::cout.flush()) {
        std::cerr << "quillfen-path: writing standard output failed\n";
        return STATUS_IO_ERROR;
    }
    return STATUS_OK;
}

// Reads the whole path file ("-": standard input) into `text`; "" or the message.
std::string readPathFile(const std::string& name, std::string& text) {
    // Standard input is used as it is, never opened, and so never closed below.
    const bool standardInput = name == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    const std::string shown = standardInput ? "standard input" : quotedForMessage(name, 256);
    if (fd < 0) return "cannot open " + shown + ": " + std::strerror(errno);
    char buffer[1 << 16];
    std::string error;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried rather than reported.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = "reading " + shown + " failed: " + std::strerror(errno);
            break;
        }
        if (got == 0) break;
        // Example: with 67108860 bytes held and a chunk of 8 arriving, the sum exceeds the limit.
        // The chunk is dropped and the error returned; the caller discards the partial text.
        if (text.size() + static_cast<std::size_t>(got) > MAX_PATH_FILE) {
            error = shown + " holds more than " + std::to_string(MAX_PATH_FILE) + " bytes";
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    if (!standardInput) ::close(fd);
    return error;
}

}  // namespace
}  // namespace quillfen

using namespace quillfen;

int main(int argc, char** argv) {
    // argv[0] is skipped when present; with argc of 0 the list is empty.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ParsedPathToolOptions parsed = parsePathToolOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << "quillfen-path: " << parsed.error << '\n';
        return STATUS_USAGE;
    }
    const PathToolOptions& options = parsed.options;
    // When --help or --version is given, parsePathToolOptions returns before any other option is
    // checked, so no path or query is needed.
    if (options.help) return printAndExit(pathToolHelpText());
    if (options.version) return printAndExit("quillfen-path " QUILLFEN_VERSION "\n");

    // combinationError rejects --path together with --path-file, so with --path-file this string
    // is empty and readPathFile appends the file's whole content to it.
    std::string data = options.pathText;
    // Names the option the data came from, so a bad-data message points at --path or --path-file.
    const char* source = "--path";
    if (options.pathFileGiven) {
        source = "--path-file";
        const std::string error = readPathFile(options.pathFile, data);
        if (!error.empty()) {
            std::cerr << "quillfen-path: --path-file: " << error << '\n';
            return STATUS_IO_ERROR;
        }
    }
    // Bad path data is a usage error (status 2), while failing to read the file above is an I/O
    // error (status 3).
    const PathFromData read = readPath(data);
    if (!read.error.empty()) {
        std::cerr << "quillfen-path: " << source << ": " << read.error << '\n';
        return STATUS_USAGE;
    }
    if (options.batch) {
        // Unsynchronised C++ streams make the many small writes of a batch cheaper; no output has
        // gone through std::cout at this point.
        std::ios::sync_with_stdio(false);
        const std::unique_ptr<LineReader> input = std::make_unique<LineReader>(STDIN_FILENO);
        return runPathBatch(*input, std::cout, std::cerr, read.path, options);
    }
    // The SVG is written before the JSON answer. With "-" the drawing itself is standard output,
    // so the answer is not printed after it.
    if (options.svgGiven) {
        std::string error;
        if (!writeOutputFile(options.svgPath, pathSvg(read.path, options.query), error)) {
            std::cerr << "quillfen-path: " << error << '\n';
            return STATUS_IO_ERROR;
        }
        if (options.svgPath == "-") return STATUS_OK;
    }
    // Only --within uses this buffer; answerQuery ignores it otherwise.
    std::vector<PathNearest> scratch;
    return printAndExit(answerQuery(read.path, options.query, options, scratch) + "\n");
}

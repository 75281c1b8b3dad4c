// quillfen-frame: the viewer's search and frame without a window. Prints one JSON line
// per scene; optionally writes the frame as SVG. Exit statuses are in exit_status.h.
#include <unistd.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/frame_options.h"
#include "cli/frame_report.h"
#include "cli/line_reader.h"
#include "cli/output_file.h"
#include "cmdline/exit_status.h"
#include "curve/scene_text.h"
#include "draw/svg_canvas.h"
#include "report/trace_report.h"
#include "search/search_trace.h"

namespace quillfen {
namespace {

int runSingle(const FrameOptions& options, const BernsteinTable& table) {
    const Scene scene = sceneFromOptions(options.scene);

    const std::unique_ptr<SearchState> state = std::make_unique<SearchState>();
    if (!options.svgGiven) {
        searchScene(*state, scene, table);
    } else {
        SvgCanvas canvas(scene.windowWidth, scene.windowHeight);
        drawScene(canvas, *state, scene, table);
        std::string error;
        if (!writeOutputFile(options.svgPath, canvas.document(), error)) {
            std::cerr << "quillfen-frame: " << error << '\n';
            return STATUS_IO_ERROR;
        }
        // The SVG took standard output; a JSON line after it would spoil the document.
        if (options.svgPath == "-") return STATUS_OK;
    }
    std::string report = formatReport(scene, *state, options.exact,
                                      options.allNearest ? &options.allNearestTolerance : nullptr);
    if (options.trace) {
        const std::unique_ptr<SearchTrace> trace = std::make_unique<SearchTrace>();
        const auto traced = std::make_unique<reference::ReferenceState>();
        recordSearchTrace(*trace, *traced, cubicOf(scene), queryPoint(scene), scene.bound, table);
        report = appendTraceKeys(std::move(report), *trace);
    }
    std::cout << report << '\n';
    if (!std::cout.flush()) {
        std::cerr << "quillfen-frame: writing standard output failed\n";
        return STATUS_IO_ERROR;
    }
    return STATUS_OK;
}

// Prints `text` to standard output; a failed write is an input/output failure.
int printAndExit(const std::string& text) {
    std::cout << text;
    if (!std::cout.flush()) {
        std::cerr << "quillfen-frame: writing standard output failed\n";
        return STATUS_IO_ERROR;
    }
    return STATUS_OK;
}

}  // namespace
}  // namespace quillfen

using namespace quillfen;

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ParsedFrameOptions parsed = parseFrameOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << "quillfen-frame: " << parsed.error << '\n';
        return STATUS_USAGE;
    }
    const FrameOptions& options = parsed.options;
    if (options.help) return printAndExit(frameHelpText());
    if (options.version) return printAndExit("quillfen-frame " QUILLFEN_VERSION "\n");

    BernsteinTable table;
    buildBernsteinTable(table, buildBinomials());
    if (!options.batch) return runSingle(options, table);
    // cout buffers on its own; the batch flushes it whenever it would wait for input.
    std::ios::sync_with_stdio(false);
    // The reader's buffer is large, and the SearchState is too: both live on the heap.
    const std::unique_ptr<LineReader> input = std::make_unique<LineReader>(STDIN_FILENO);
    return runBatch(*input, std::cout, std::cerr,
                    {options.scene.bound, options.exact, options.summary, options.trace,
                     options.allNearest, options.allNearestTolerance},
                    table);
}

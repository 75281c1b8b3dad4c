// Quillfen in the browser: the viewer's frame on an HTML canvas, its figures beside it.
// A second mode shows a whole path instead (path mode): SVG path data, Q dragged over
// it, the query's regions drawn as quillfen-path --svg draws them (draw/path_frame.h).
//
// The page (page/page.js) loads this module, hands it the canvas and drives it through
// the qf_* exports below. The page turns pointer events (mouse, finger, pen) into
// qf_pointer_* calls; wheel and keys arrive through emscripten/html5.h. All of them go
// to the viewer's own input handlers. A frame is drawn on requestAnimationFrame, and
// only when the scene, the view or the screen's pixel ratio changed since the last one.
// After each frame the page is told (Module.onFrameDrawn) and reads the figures, which
// the module reports as quillfen-frame does (qf_report).
//
// The step view shows one step of the search instead of its end: the search of the
// scene shown is recorded (search_trace.h) when the page first asks for a step, into
// fixed storage, and a step is drawn from the record (draw/step_frame.h). The last step
// is the frame itself, drawn as always; opening or changing the scene shows it again.
//
// The compare view draws the frame twice, capsules on the page's canvas and rounded
// boxes on a second one, from the one scene and view: an event on either canvas is
// translated against that canvas and goes to the same handlers, so the two stay in step.
//
// The effort map (draw/effort_map.h) is made here, a slice of rows at a time, for the
// curve, bound and view shown: the page asks for a slice when it has time (qf_effort_work)
// and for the picture once per animation frame (qf_effort_paint), which it lays over
// the canvas. A new curve, bound or view starts the map again; the old picture stays
// until the coarsest pass of the new one is done.
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "curve/bernstein.h"
#include "curve/scene_text.h"
#include "draw/affine_canvas.h"
#include "draw/effort_map.h"
#include "draw/frame.h"
#include "draw/path_frame.h"
#include "draw/step_frame.h"
#include "interact/input.h"
#include "interact/path_input.h"
#include "interact/scene.h"
#include "interact/view.h"
#include "path/path.h"
#include "report/path_report.h"
#include "report/report.h"
#include "report/trace_report.h"
#include "search/figures.h"
#include "search/search.h"
#include "search/search_trace.h"
#include "web/web_canvas.h"

// JavaScript bodies: clang-format would take them for C++ and split their operators.
// clang-format off
EM_JS(void, qfFrameDrawn, (), {
    if (Module['onFrameDrawn']) Module['onFrameDrawn']();
});

// The canvas position under a client position, in whole pixels of the 800 x 800 frame
// however large the canvas is shown: the pixel the pointer is on, as a window reports it.
// `target` is the canvas the event came to: 0 the page's own, 1 the compare view's second.
EM_JS(double, qfCanvasPixelX, (int target, double clientX, int frameWidth), {
    const c = (Module['qfCanvases'] && Module['qfCanvases'][target]) || Module['canvas'];
    const r = c.getBoundingClientRect();
    return Math.floor((clientX - r.left) * frameWidth / (r.width || frameWidth));
});
EM_JS(double, qfCanvasPixelY, (int target, double clientY, int frameHeight), {
    const c = (Module['qfCanvases'] && Module['qfCanvases'][target]) || Module['canvas'];
    const r = c.getBoundingClientRect();
    return Math.floor((clientY - r.top) * frameHeight / (r.height || frameHeight));
});
// Frame pixels per CSS pixel of the canvas as it is shown.
EM_JS(double, qfFrameScale, (int target, int frameWidth), {
    const c = (Module['qfCanvases'] && Module['qfCanvases'][target]) || Module['canvas'];
    const r = c.getBoundingClientRect();
    return frameWidth / (r.width || frameWidth);
});
EM_JS(double, qfPixelRatio, (), { return window.devicePixelRatio || 1; });
// clang-format on

namespace quillfen {
namespace {

// The curve basis, built once at start-up.
BernsteinTable gTable;
// The scene the user edits: five points, the drag, the view flags, the window size.
Scene gScene;
// The page's magnification: 1:1 is the window's view.
ViewTransform gView;
// The search's pool, queue and results, reused by every frame as in the viewer.
SearchState gSearch;
WebCanvas gCanvas;

// What the last drawn frame showed, to tell whether the next one would differ.
struct DrawnState {
    bool valid = false;
    bool compare = false;
    Scene scene;
    ViewTransform view;
    double pixelRatio = 0.0;
};
// The page's own option: outlines coloured by level rather than by order.
OutlineColors gOutlineColors = OutlineColors::ByOrder;
DrawnState gDrawn;
bool gFrameRequested = false;
// The compare view: both bounds side by side, capsules on canvas 0, boxes on canvas 1.
bool gCompare = false;
constexpr int COMPARE_CANVAS = 1;
// The canvas the event being handled came to (0 or COMPARE_CANVAS).
int gEventCanvas = 0;

// The report of the scene last set, made when the page asks for it: the search runs
// afresh on a state of its own, as quillfen-frame runs it, whenever the curve, Q or the
// bound changed since the last report, whether or not a frame has shown the change.
struct ReportCache {
    bool valid = false;
    Scene scene;  // its points and bound are what the line describes
    std::string line;
};
ReportCache gReport;
// The compare view's figures: one report for each bound, capsules first.
ReportCache gBoundReports[2];
SearchState gReportSearch;
// The texts qf_format_number and qf_quote returned last.
std::string gNumberText;
std::string gQuoted;

// The last message of a scene that could not be opened; empty after success.
std::string gSceneError;

// ---- path mode ----
bool gPathMode = false;
// The path last read without error, its data as given, and a count of the paths read
// (what a drawn frame or a report remembers of its path).
Path gPath;
std::string gPathText;
int gPathVersion = 0;
PathScene gPathScene;
ViewTransform gPathView;
std::string gPathError;
std::string gPathReportLine;
std::string gQueryError;

struct DrawnPathState {
    bool valid = false;
    int version = 0;
    Point2 query{};
    bool hidden = false;
    ViewTransform view;
    double pixelRatio = 0.0;
};
DrawnPathState gDrawnPath;

// The figures of the path and Q last set (see pathFigures).
struct PathFigureCache {
    bool valid = false;
    int version = 0;
    Point2 query{};
    PathFrame frame{};
};
PathFigureCache gPathFigures;
// The step view: the recorded search of the scene shown, and the step on the canvas.
struct StepView {
    bool recorded = false;  // gTrace holds the search of `scene`
    Scene scene;            // the scene whose search the step belongs to
    int step = -1;          // the step shown; -1 for the last, the frame itself
    int markedNode = -1;    // the piece the page's pointer marks, or -1
    int generation = 0;     // counts the records and returns to the last step
};
StepView gStep;
SearchTrace gTrace;
reference::ReferenceState gTraceState;
// The texts qf_trace and qf_step_queue returned last.
std::string gTraceText;
std::string gQueueText;

// The effort map of the curve, bound and view in `scene` and `view`.
constexpr int EFFORT_MAX_PIXELS = DEFAULT_WINDOW_WIDTH * DEFAULT_WINDOW_HEIGHT;
struct EffortRun {
    bool started = false;  // a map of `scene` and `view` is under way or done
    Scene scene;
    ViewTransform view;
    int pass = 0;  // the pass and row the next slice starts at
    int row = 0;
    bool done = false;
    double startMs = 0.0;
    double elapsedMs = 0.0;  // from the start to the last pixel, once done
    int least = 0;           // the picture's scale and marks, as last painted
    int most = 0;
    int notNearest = 0;
};
EffortRun gEffort;
EffortMapWork gEffortWork;
std::uint16_t gEffortExpansions[EFFORT_MAX_PIXELS];
std::uint8_t gEffortNotNearest[EFFORT_MAX_PIXELS];
std::uint8_t gEffortImage[EFFORT_MAX_PIXELS * 4];

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The same five points, to the bit, and the same bound.
bool sameSearch(const Scene& a, const Scene& b) {
    if (a.bound != b.bound) return false;
    for (int i = 0; i < SCENE_POINT_COUNT; ++i)
        if (!sameBits(a.points[i].x, b.points[i].x) || !sameBits(a.points[i].y, b.points[i].y))
            return false;
    return true;
}

bool sameFrame(const DrawnState& drawn, const Scene& scene, const ViewTransform& view,
               double ratio) {
    return drawn.valid && drawn.compare == gCompare && sameSearch(drawn.scene, scene) &&
           drawn.scene.hideOutlines == scene.hideOutlines && sameBits(drawn.pixelRatio, ratio) &&
           sameBits(drawn.view.zoom, view.zoom) && sameBits(drawn.view.center.x, view.center.x) &&
           sameBits(drawn.view.center.y, view.center.y);
}

// The same curve and bound (Q aside) seen through the same view in the same window.
bool sameMap(const EffortRun& run, const Scene& scene, const ViewTransform& view) {
    if (run.scene.bound != scene.bound || run.scene.windowWidth != scene.windowWidth ||
        run.scene.windowHeight != scene.windowHeight || !sameBits(run.view.zoom, view.zoom) ||
        !sameBits(run.view.center.x, view.center.x) || !sameBits(run.view.center.y, view.center.y))
        return false;
    for (int i = 0; i < CONTROL_POINT_COUNT; ++i)
        if (!sameBits(run.scene.points[i].x, scene.points[i].x) ||
            !sameBits(run.scene.points[i].y, scene.points[i].y))
            return false;
    return true;
}

EffortGrid effortGrid(const EffortRun& run) {
    return {run.scene.windowWidth, run.scene.windowHeight, run.view.center, run.view.zoom};
}

// The map's colours, pale to dark (yellow, orange, red, wine), for a fraction of the
// scale; where the answer is not the nearest sample, EFFORT_MARK_COLOR.
constexpr std::uint8_t EFFORT_RAMP[][3] = {
    {255, 255, 204}, {254, 217, 118}, {253, 141, 60}, {227, 26, 28}, {128, 0, 38}};
constexpr int EFFORT_RAMP_STOPS = sizeof EFFORT_RAMP / sizeof EFFORT_RAMP[0];
constexpr std::uint8_t EFFORT_MARK_COLOR[3] = {0, 200, 255};

void effortColor(double fraction, std::uint8_t* rgb) {
    const double x = std::clamp(fraction, 0.0, 1.0) * (EFFORT_RAMP_STOPS - 1);
    const int k = std::min(static_cast<int>(x), EFFORT_RAMP_STOPS - 2);
    const double f = x - k;
    for (int c = 0; c < 3; ++c)
        rgb[c] = static_cast<std::uint8_t>(
            std::lround(EFFORT_RAMP[k][c] + (EFFORT_RAMP[k + 1][c] - EFFORT_RAMP[k][c]) * f));
}

// Where `count` expansions sit on the map's scale, from `least` to `most`: logarithmic,
// since a few pixels near the curve cost tens of times what most of the view costs.
double effortFraction(int count, int least, int most) {
    if (most <= least) return 0.0;
    const double low = std::log(std::max(least, 1));
    const double high = std::log(std::max(most, 1));
    return high > low ? (std::log(std::max(count, 1)) - low) / (high - low) : 0.0;
}

// The report line of `scene`, kept in `cache` (see ReportCache).
const std::string& reportOf(ReportCache& cache, const Scene& scene) {
    if (cache.valid && sameSearch(cache.scene, scene)) return cache.line;
    const Cubic curve = cubicOf(scene);
    const Point2 q = queryPoint(scene);
    resetSearch(gReportSearch);
    runNearestSearch(gReportSearch, curve, q, scene.bound, gTable, [](const SearchNode&) {});
    const SearchFigures figures = searchFigures(gReportSearch);
    const ExactComparison exact = compareWithExact(curve, q, figures);
    cache.valid = true;
    cache.scene = scene;
    cache.line = formatReport(curve, q, scene.bound, figures, &exact);
    return cache.line;
}

const std::string& currentReport() {
    return reportOf(gReport, gScene);
}

bool samePoint(Point2 a, Point2 b) {
    return sameBits(a.x, b.x) && sameBits(a.y, b.y);
}

bool sameView(const ViewTransform& a, const ViewTransform& b) {
    return sameBits(a.zoom, b.zoom) && samePoint(a.center, b.center);
}

bool samePathFrame(const DrawnPathState& drawn, double ratio) {
    return drawn.valid && drawn.version == gPathVersion &&
           samePoint(drawn.query, gPathScene.query) && drawn.hidden == gScene.hideOutlines &&
           sameView(drawn.view, gPathView) && sameBits(drawn.pixelRatio, ratio);
}

// What the query for the path and Q last set found and visited, drawn yet or not.
const PathFrame& pathFigures() {
    if (gPathFigures.valid && gPathFigures.version == gPathVersion &&
        samePoint(gPathFigures.query, gPathScene.query))
        return gPathFigures.frame;
    NullCanvas nothing;  // the figures alone: the regions are counted, not drawn
    gPathFigures = {true, gPathVersion, gPathScene.query,
                    drawPathFrame(nothing, gPath, gPathScene.query, false)};
    return gPathFigures.frame;
}

// Back to the last step, the record dropped: a scene was opened.
void showLastStep() {
    gStep.recorded = false;
    gStep.step = -1;
    gStep.markedNode = -1;
    ++gStep.generation;
    gDrawn.valid = false;
}

// A step belongs to the search it was taken from: once the curve, Q or the bound
// differ, the last step of the new search is shown.
void followScene() {
    if (gStep.recorded && !sameSearch(gStep.scene, gScene)) showLastStep();
}

// The record of the current scene's search, made when first needed.
const SearchTrace& currentTrace() {
    followScene();
    if (!gStep.recorded) {
        recordSearchTrace(gTrace, gTraceState, cubicOf(gScene), queryPoint(gScene), gScene.bound,
                          gTable);
        gStep.recorded = true;
        gStep.scene = gScene;
    }
    return gTrace;
}

// Each bound's frame on its own canvas, each drawn as the page's canvas draws it alone.
void drawCompare() {
    constexpr Bound BOUNDS[2] = {Bound::Capsule, Bound::Box};
    for (int target = 0; target < 2; ++target) {
        gCanvas.beginFrame(gScene, gView, target);
        const OutlineStyle style = {BOUNDS[target], gScene.hideOutlines, gOutlineColors};
        drawFrame(gCanvas, cubicOf(gScene), queryPoint(gScene), style, gTable, gSearch);
        gCanvas.endFrame();
    }
}

void drawNow() {
    if (gPathMode) {
        gCanvas.beginFrame(gScene, gPathView);
        const PathPlacement& p = gPathScene.placement;
        AffineCanvas placed(gCanvas, p.tx, p.ty, p.scale, -p.scale);
        // The outline within a quarter of a screen pixel of the path, at any zoom.
        drawPathFrame(placed, gPath, gPathScene.query, !gScene.hideOutlines,
                      PATH_TOLERANCE / (p.scale * gPathView.zoom));
        gCanvas.endFrame();
        return;
    }
    if (gCompare) return drawCompare();
    followScene();
    gCanvas.beginFrame(gScene, gView);
    const OutlineStyle style = {gScene.bound, gScene.hideOutlines, gOutlineColors};
    if (gStep.step >= 0)
        drawTraceStep(gCanvas, cubicOf(gScene), currentTrace(), gStep.step, style, gTable,
                      gStep.markedNode);
    else
        drawFrame(gCanvas, cubicOf(gScene), queryPoint(gScene), style, gTable, gSearch);
    gCanvas.endFrame();
}

EM_BOOL onAnimationFrame(double, void*) {
    gFrameRequested = false;
    const double ratio = qfPixelRatio();
    if (gPathMode) {
        if (samePathFrame(gDrawnPath, ratio)) return EM_FALSE;
        drawNow();
        gDrawnPath = {true, gPathVersion, gPathScene.query, gScene.hideOutlines, gPathView, ratio};
    } else {
        if (sameFrame(gDrawn, gScene, gView, ratio)) return EM_FALSE;
        drawNow();
        gDrawn = {true, gCompare, gScene, gView, ratio};
    }
    qfFrameDrawn();
    return EM_FALSE;
}

void requestFrame() {
    if (gFrameRequested) return;
    gFrameRequested = true;
    emscripten_request_animation_frame(onAnimationFrame, nullptr);
}

// ---- events: translated into the viewer's handlers, nothing more ----

Point2 canvasPixel(double clientX, double clientY) {
    return {qfCanvasPixelX(gEventCanvas, clientX, gScene.windowWidth),
            qfCanvasPixelY(gEventCanvas, clientY, gScene.windowHeight)};
}

MouseButton toMouseButton(int button) {
    if (button == 0) return MouseButton::Left;
    if (button == 2) return MouseButton::Right;
    return MouseButton::Other;
}

// Each mode keeps a view of its own.
ViewTransform& activeView() {
    return gPathMode ? gPathView : gView;
}

// One wheel notch (100 pixels in most browsers) zooms by 1.25.
constexpr double ZOOM_PER_PIXEL = 0.0032192809488736235;  // log2(1.25) / 100
constexpr double WHEEL_LINE_PIXELS = 33.0;
constexpr double WHEEL_PAGE_PIXELS = 800.0;
constexpr double WHEEL_STEP_LIMIT = 1000.0;  // pixels: no single event jumps further

// userData: the canvas the wheel turned over (a null pointer for canvas 0).
EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void* userData) {
    gEventCanvas = userData != nullptr ? COMPARE_CANVAS : 0;
    double pixels = e->deltaY;
    if (e->deltaMode == DOM_DELTA_LINE) pixels *= WHEEL_LINE_PIXELS;
    if (e->deltaMode == DOM_DELTA_PAGE) pixels *= WHEEL_PAGE_PIXELS;
    if (!std::isfinite(pixels) || pixels == 0.0) return EM_TRUE;
    if (pixels > WHEEL_STEP_LIMIT) pixels = WHEEL_STEP_LIMIT;
    if (pixels < -WHEEL_STEP_LIMIT) pixels = -WHEEL_STEP_LIMIT;
    const Point2 p =
        canvasPixel(static_cast<double>(e->mouse.clientX), static_cast<double>(e->mouse.clientY));
    ViewTransform& view = activeView();
    view = zoomAbout(gScene, view, p.x, p.y, std::exp2(-pixels * ZOOM_PER_PIXEL));
    requestFrame();
    return EM_TRUE;  // the page must not scroll
}

// The key as the 8-bit character the window would deliver, or 0 for keys it has none for.
unsigned char keyCharacter(const EmscriptenKeyboardEvent& e) {
    const std::string_view key(e.key);
    if (key == "Enter") return KEY_ENTER;
    if (key == "Escape") return KEY_ESCAPE;
    if (key.size() == 1) return static_cast<unsigned char>(key[0]);
    return 0;
}

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* e, void*) {
    if (e->ctrlKey || e->altKey || e->metaKey) return EM_FALSE;  // the browser's shortcuts
    const unsigned char key = keyCharacter(*e);
    if (key == 0) return EM_FALSE;
    // A path has no bounds to switch: only the regions' switch (backquote) applies.
    if (gPathMode && key != KEY_BACKQUOTE) return EM_FALSE;
    // Escape quits the window; a page has nothing to quit, so the answer is dropped.
    handleKey(gScene, key);
    requestFrame();
    return key == KEY_ENTER || key == KEY_BACKQUOTE ? EM_TRUE : EM_FALSE;
}

// The scene of ten numbers, as the programs open one (sceneFromNumbers), in the canvas
// the page has now.
void applyNumbers(const double* numbers, int box, int hidden) {
    std::array<double, SCENE_NUMBER_COUNT> values;
    std::copy_n(numbers, SCENE_NUMBER_COUNT, values.begin());
    Scene scene = sceneFromNumbers(values, box != 0 ? Bound::Box : Bound::Capsule);
    scene.hideOutlines = hidden != 0;
    scene.windowWidth = gScene.windowWidth;
    scene.windowHeight = gScene.windowHeight;
    gScene = scene;
}

// Q back to the middle of the path's box.
void resetPathQuery() {
    const Box2 box = gPath.bounds();
    gPathScene.selected = false;
    if (box.lo.x <= box.hi.x)
        gPathScene.query = {box.lo.x + (box.hi.x - box.lo.x) / 2,
                            box.lo.y + (box.hi.y - box.lo.y) / 2};
}
}  // namespace
}  // namespace quillfen

using namespace quillfen;

// ---- the page's interface ----
extern "C" {

// The scene last set as quillfen-frame --exact reports it: one JSON line, the same
// bytes, whether or not a frame has shown that scene yet.
EMSCRIPTEN_KEEPALIVE const char* qf_report() {
    return currentReport().c_str();
}

// One number as the report prints it (for the panel, the link and the command).
EMSCRIPTEN_KEEPALIVE const char* qf_format_number(double v) {
    gNumberText = formatReportNumber(v);
    return gNumberText.c_str();
}

// What the report leaves out: whether outlines are hidden, and the view's zoom.
EMSCRIPTEN_KEEPALIVE int qf_outlines_hidden() {
    return gScene.hideOutlines ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE double qf_zoom_level() {
    return activeView().zoom;
}

// Opens the scene written as ten numbers (the reader every front end shares) with the
// given flags. `length` bytes are read, NUL bytes included: a NUL in a link must not cut
// off what follows it. Returns an empty string, or the problem; the scene is then
// unchanged.
EMSCRIPTEN_KEEPALIVE const char* qf_set_scene_text(const char* text, int length, int box,
                                                   int hidden) {
    const SceneNumbers parsed = parseSceneNumbers(
        std::string_view(text, length > 0 ? static_cast<std::size_t>(length) : 0));
    gSceneError = parsed.error;
    if (gSceneError.empty()) {
        applyNumbers(parsed.numbers.data(), box, hidden);
        showLastStep();
        requestFrame();
    }
    return gSceneError.c_str();
}

// Opens the scene of ten numbers given as doubles; the coordinate bound applies.
// Returns the index of the first number out of bounds, or -1 when the scene was opened.
EMSCRIPTEN_KEEPALIVE int qf_set_scene_numbers(const double* numbers, int box, int hidden) {
    for (int i = 0; i < SCENE_NUMBER_COUNT; ++i)
        if (!withinCoordinateBound(numbers[i])) return i;
    applyNumbers(numbers, box, hidden);
    showLastStep();
    requestFrame();
    return -1;
}

EMSCRIPTEN_KEEPALIVE void qf_set_flags(int box, int hidden) {
    gScene.bound = box != 0 ? Bound::Box : Bound::Capsule;
    gScene.hideOutlines = hidden != 0;
    requestFrame();
}

// The reset button: what the right button does (in path mode: Q back to the middle of
// the path's box).
EMSCRIPTEN_KEEPALIVE void qf_reset() {
    if (gPathMode) {
        resetPathQuery();
    } else {
        handleMouse(gScene, gView, MouseButton::Right, ButtonState::Down, 0, 0);
        showLastStep();
    }
    requestFrame();
}

// Back to the window's 1:1 view (in path mode: the whole path).
EMSCRIPTEN_KEEPALIVE void qf_view_reset() {
    activeView() = ViewTransform{};
    requestFrame();
}

// Zooms by `factor` about the canvas centre (the page's zoom buttons).
EMSCRIPTEN_KEEPALIVE void qf_zoom(double factor) {
    ViewTransform& view = activeView();
    view = zoomAbout(gScene, view, gScene.windowWidth / 2, gScene.windowHeight / 2, factor);
    requestFrame();
}

// ---- pointers: the page listens to pointer events and passes them on ----

// The canvas the next pointer calls come from: 0 the page's own, 1 the compare view's
// second. Both show the same frame of the same size, so either maps to the one scene.
EMSCRIPTEN_KEEPALIVE void qf_pointer_canvas(int target) {
    gEventCanvas = target == COMPARE_CANVAS ? COMPARE_CANVAS : 0;
}

// A pointer pressed on the canvas at a client position; `button` as DOM events number
// them (0 main, 2 secondary). A mouse picks as the window does; a finger or a pen
// (reach > 0, in CSS pixels) takes the nearest point within that reach.
EMSCRIPTEN_KEEPALIVE void qf_pointer_down(double clientX, double clientY, int button,
                                          double reach) {
    const Point2 p = canvasPixel(clientX, clientY);
    if (gPathMode) {
        if (button == 0) {
            // A mouse picks within a point's reach, as in curve mode; a finger within its own.
            pickPathQuery(gPathScene, gScene, gPathView, p.x, p.y,
                          reach * qfFrameScale(gEventCanvas, gScene.windowWidth));
        } else if (button == 2) {
            resetPathQuery();
            requestFrame();
        }
        return;
    }
    if (reach > 0.0 && button == 0) {
        pickNearestPoint(gScene, gView, p.x, p.y,
                         reach * qfFrameScale(gEventCanvas, gScene.windowWidth));
        return;
    }
    if (handleMouse(gScene, gView, toMouseButton(button), ButtonState::Down, p.x, p.y))
        requestFrame();
}

// The pressed pointer moved: the picked point, if any, follows it.
EMSCRIPTEN_KEEPALIVE void qf_pointer_move(double clientX, double clientY) {
    if (gPathMode) {
        const Point2 p = canvasPixel(clientX, clientY);
        if (dragPathQuery(gPathScene, gScene, gPathView, p.x, p.y)) requestFrame();
        return;
    }
    if (gScene.selected < 0) return;
    const Point2 p = canvasPixel(clientX, clientY);
    handleMotion(gScene, gView, p.x, p.y);
    requestFrame();
}

EMSCRIPTEN_KEEPALIVE void qf_pointer_up(double clientX, double clientY, int button) {
    if (gPathMode) {
        if (button == 0) dropPathQuery(gPathScene);
        return;
    }
    const Point2 p = canvasPixel(clientX, clientY);
    handleMouse(gScene, gView, toMouseButton(button), ButtonState::Up, p.x, p.y);
}

// Two fingers: the view zoomed by `factor`, the scene point under the first client
// position moved to the second.
EMSCRIPTEN_KEEPALIVE void qf_pinch(double fromX, double fromY, double toX, double toY,
                                   double factor) {
    const Point2 from = canvasPixel(fromX, fromY);
    const Point2 to = canvasPixel(toX, toY);
    ViewTransform& view = activeView();
    view = zoomAndMove(gScene, view, from.x, from.y, to.x, to.y, factor);
    requestFrame();
}

// Outlines coloured by level (1) or by order (0, the viewer's).
EMSCRIPTEN_KEEPALIVE void qf_set_outline_colors(int byLevel) {
    gOutlineColors = byLevel != 0 ? OutlineColors::ByLevel : OutlineColors::ByOrder;
    gDrawn.valid = false;
    requestFrame();
}

// A level's outline colour as 0xRRGGBB, for the page's legend.
EMSCRIPTEN_KEEPALIVE int qf_level_color(int level) {
    const Rgb c = levelOutlineColor(level);
    const auto byte = [](double v) { return static_cast<int>(std::lround(v * 255.0)); };
    return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// How far from Q the search looks for a sample at all.
EMSCRIPTEN_KEEPALIVE double qf_search_reach() {
    return INITIAL_BEST_DISTANCE;
}

// `length` bytes of text quoted for a message as every front end quotes input
// (quotedForMessage): control, direction and other non-ASCII bytes escaped, long text cut.
EMSCRIPTEN_KEEPALIVE const char* qf_quote(const char* text, int length) {
    gQuoted =
        quotedForMessage(std::string_view(text, length > 0 ? static_cast<std::size_t>(length) : 0));
    return gQuoted.c_str();
}

// ---- path mode ----

// Curve mode (0) or path mode (1). A drag in progress ends; each mode keeps its view.
EMSCRIPTEN_KEEPALIVE void qf_set_mode(int path) {
    gPathMode = path != 0;
    if (gPathMode) gCompare = false;  // the compare view is the curve's
    gScene.selected = NO_SELECTION;
    dropPathQuery(gPathScene);
    gDrawn.valid = false;
    gDrawnPath.valid = false;
    requestFrame();
}

EMSCRIPTEN_KEEPALIVE int qf_mode() {
    return gPathMode ? 1 : 0;
}

// Reads `length` bytes of SVG path data (NUL bytes included: the reader refuses them).
// A path read takes the place of the last one, fitted to the window in a view of its
// own at 1:1; Q stays where it was if the window shows it there, and goes to the middle
// of the path's box otherwise. Returns "" or the reader's message with the data at the
// byte it names, quoted; the last path read then stays.
EMSCRIPTEN_KEEPALIVE const char* qf_set_path_text(const char* text, int length) {
    const std::string_view data(text, length > 0 ? static_cast<std::size_t>(length) : 0);
    PathFromData read = readPath(data);
    if (!read.error.empty()) {
        gPathError = read.error;
        gPathError += read.errorOffset < data.size()
                          ? ", at " + quotedForMessage(data.substr(read.errorOffset), 16)
                          : ", at the end of the data";
        return gPathError.c_str();
    }
    gPathError.clear();
    const bool first = gPathVersion == 0;
    gPath = std::move(read.path);
    gPathText = data;
    ++gPathVersion;
    const Box2 box = gPath.bounds();
    gPathScene.placement = placePath(box.lo, box.hi, gScene.windowWidth, gScene.windowHeight);
    gPathScene.selected = false;
    gPathView = ViewTransform{};
    const Point2 at = pathToScene(gPathScene.placement, gPathScene.query);
    if (first || !(std::fabs(at.x) <= gScene.windowWidth / 2) ||
        !(std::fabs(at.y) <= gScene.windowHeight / 2))
        resetPathQuery();
    requestFrame();
    return gPathError.c_str();
}

// The data of the path last read, as it was given.
EMSCRIPTEN_KEEPALIVE const char* qf_path_text() {
    return gPathText.c_str();
}

// Q from "X,Y" (quillfen-path's --query reader). Returns "" or the problem; Q is then
// unchanged.
EMSCRIPTEN_KEEPALIVE const char* qf_set_path_query_text(const char* text, int length) {
    Point2 q{};
    gQueryError = readQueryPoint(
        std::string_view(text, length > 0 ? static_cast<std::size_t>(length) : 0), q);
    if (gQueryError.empty()) {
        gPathScene.query = q;
        requestFrame();
    }
    return gQueryError.c_str();
}

EMSCRIPTEN_KEEPALIVE double qf_path_query_x() {
    return gPathScene.query.x;
}

EMSCRIPTEN_KEEPALIVE double qf_path_query_y() {
    return gPathScene.query.y;
}

// The path and Q last set, drawn yet or not: {"nearest": quillfen-path's line for them,
// "segments": all, "solved": segments solved exactly, "visited": index nodes visited,
// "regions": regions drawn, "pruned": of those, the ones never opened}.
EMSCRIPTEN_KEEPALIVE const char* qf_path_report() {
    const PathFrame& f = pathFigures();
    gPathReportLine = "{\"nearest\":" + formatPathNearest(f.answer) +
                      ",\"segments\":" + std::to_string(gPath.segments().size()) +
                      ",\"solved\":" + std::to_string(f.answer.segmentsSolved) +
                      ",\"visited\":" + std::to_string(f.answer.nodesVisited) +
                      ",\"regions\":" + std::to_string(f.regions) +
                      ",\"pruned\":" + std::to_string(f.pruned) + "}";
    return gPathReportLine.c_str();
}

// ---- the step view ----

// The step shown, or -1 for the last (the frame itself).
EMSCRIPTEN_KEEPALIVE int qf_step() {
    followScene();
    return gStep.step;
}

// Changes whenever the step view turns to a new search or back to its last step: what
// the page read of the record before is stale.
EMSCRIPTEN_KEEPALIVE int qf_step_generation() {
    followScene();
    return gStep.generation;
}

// Shows step k (0 <= k <= qf_step_count()); returns 0, leaving the step as it was, for
// any other k.
EMSCRIPTEN_KEEPALIVE int qf_set_step(int k) {
    if (gCompare) return 0;  // the compare view shows both searches' ends
    const SearchTrace& trace = currentTrace();
    if (k < 0 || k > trace.stepCount) return 0;
    gStep.step = k == trace.stepCount ? -1 : k;
    gStep.markedNode = -1;
    gDrawn.valid = false;
    requestFrame();
    return 1;
}

// Marks the piece on row `row` of the queue shown (qf_step_queue), or none for -1.
EMSCRIPTEN_KEEPALIVE void qf_step_mark(int row) {
    const SearchTrace& trace = currentTrace();
    static int queue[QUEUE_CAPACITY];
    const int count = traceQueueAt(trace, gStep.step < 0 ? trace.stepCount : gStep.step, queue);
    const int node = row >= 0 && row < count ? queue[row] : -1;
    if (node == gStep.markedNode) return;
    gStep.markedNode = node;
    gDrawn.valid = false;
    requestFrame();
}

// The search of the scene shown as quillfen-frame --trace adds it: one JSON object with
// the keys start, trace and end.
EMSCRIPTEN_KEEPALIVE const char* qf_trace() {
    gTraceText = formatTraceKeys(currentTrace());
    return gTraceText.c_str();
}

// The pieces waiting at the step shown, smallest key first: a JSON array of
// {t0, t1, level, key}.
EMSCRIPTEN_KEEPALIVE const char* qf_step_queue() {
    const SearchTrace& trace = currentTrace();
    gQueueText = formatTraceQueue(trace, gStep.step < 0 ? trace.stepCount : gStep.step);
    return gQueueText.c_str();
}

// ---- the compare view ----

// Both bounds side by side (1) or the scene's bound alone (0); a path has no bounds to
// compare. Turning it on shows the end of the search, as stepping belongs to one bound.
EMSCRIPTEN_KEEPALIVE void qf_set_compare(int on) {
    const bool compare = on != 0 && !gPathMode;
    if (gCompare == compare) return;
    gCompare = compare;
    showLastStep();
    requestFrame();
}

EMSCRIPTEN_KEEPALIVE int qf_compare() {
    return gCompare ? 1 : 0;
}

// The report of the scene last set with the given bound (1 boxes, 0 capsules), whatever
// the scene's own bound: the compare view's figures.
EMSCRIPTEN_KEEPALIVE const char* qf_report_bound(int box) {
    Scene scene = gScene;
    scene.bound = box != 0 ? Bound::Box : Bound::Capsule;
    return reportOf(gBoundReports[box != 0 ? 1 : 0], scene).c_str();
}

// ---- the effort map ----

// Works on the effort map of the curve, bound and view shown for about `budgetMs`,
// starting it afresh if any of them changed. Returns 0 when more is to do, 2 when more
// is to do and a pass was finished by this call, 1 when the map was finished by this
// call, -1 when it was finished before (nothing new).
EMSCRIPTEN_KEEPALIVE int qf_effort_work(double budgetMs) {
    const bool fits = gScene.windowWidth > 0 && gScene.windowHeight > 0 &&
                      gScene.windowWidth * gScene.windowHeight <= EFFORT_MAX_PIXELS;
    if (!gEffort.started || !sameMap(gEffort, gScene, gView)) {
        gEffort.started = true;
        gEffort.scene = gScene;
        gEffort.view = gView;
        gEffort.pass = 0;
        gEffort.row = 0;
        gEffort.done = !fits;
        gEffort.startMs = emscripten_get_now();
        gEffort.elapsedMs = 0.0;
    }
    if (gEffort.done) return -1;
    const Cubic curve = cubicOf(gEffort.scene);
    const EffortGrid grid = effortGrid(gEffort);
    const EffortBuffers out = {gEffortExpansions, gEffortNotNearest};
    const double deadline = emscripten_get_now() + budgetMs;
    int result = 0;
    do {
        const int stride = effortStride(gEffort.pass);
        effortMapRows(gEffortWork, curve, gEffort.scene.bound, gTable, grid, gEffort.pass,
                      gEffort.row, gEffort.row + stride, out);
        gEffort.row += stride;
        if (gEffort.row >= grid.height) {
            gEffort.row = 0;
            if (++gEffort.pass == EFFORT_PASS_COUNT) {
                gEffort.done = true;
                gEffort.elapsedMs = emscripten_get_now() - gEffort.startMs;
                return 1;
            }
            result = 2;
        }
    } while (emscripten_get_now() < deadline);
    return result;
}

// Forgets the map: the next qf_effort_work starts it again.
EMSCRIPTEN_KEEPALIVE void qf_effort_stop() {
    gEffort.started = false;
}

// The map as RGBA pixels, width x height, marks included if `marks`; 0 while its
// coarsest pass is not done (the picture shown before stays).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* qf_effort_paint(int marks) {
    if (!gEffort.started || (gEffort.pass == 0 && !gEffort.done)) return nullptr;
    const int pixels = gEffort.scene.windowWidth * gEffort.scene.windowHeight;
    if (pixels > EFFORT_MAX_PIXELS) return nullptr;
    int least = 1 << 30, most = 0, marked = 0;
    for (int p = 0; p < pixels; ++p) {
        least = std::min<int>(least, gEffortExpansions[p]);
        most = std::max<int>(most, gEffortExpansions[p]);
        marked += gEffortNotNearest[p];
    }
    gEffort.least = least;
    gEffort.most = most;
    gEffort.notNearest = marked;
    // One colour per count: counts are at most the search's 1023 expansions.
    static std::uint8_t lut[POOL_CAPACITY / 2 + 1][3];
    for (int c = least; c <= most && c < POOL_CAPACITY / 2 + 1; ++c)
        effortColor(effortFraction(c, least, most), lut[c]);
    for (int p = 0; p < pixels; ++p) {
        const std::uint8_t* rgb =
            marks != 0 && gEffortNotNearest[p] != 0 ? EFFORT_MARK_COLOR : lut[gEffortExpansions[p]];
        std::uint8_t* out = gEffortImage + 4 * p;
        out[0] = rgb[0];
        out[1] = rgb[1];
        out[2] = rgb[2];
        out[3] = 255;
    }
    return gEffortImage;
}

// What the page's legend says of the map, as last painted or worked on: the finest
// stride reached (0 once done), the least and most expansions, the pixels marked, and
// the milliseconds from the start to the last pixel (0 until done).
EMSCRIPTEN_KEEPALIVE int qf_effort_stride() {
    return gEffort.done ? 0 : effortStride(gEffort.pass) * (gEffort.pass > 0 ? 2 : 1);
}
EMSCRIPTEN_KEEPALIVE int qf_effort_least() {
    return gEffort.least;
}
EMSCRIPTEN_KEEPALIVE int qf_effort_most() {
    return gEffort.most;
}
EMSCRIPTEN_KEEPALIVE int qf_effort_marked() {
    return gEffort.notNearest;
}
EMSCRIPTEN_KEEPALIVE double qf_effort_elapsed() {
    return gEffort.elapsedMs;
}
EMSCRIPTEN_KEEPALIVE int qf_effort_width() {
    return gEffort.scene.windowWidth;
}
EMSCRIPTEN_KEEPALIVE int qf_effort_height() {
    return gEffort.scene.windowHeight;
}

// Pixel (i, j) of a finished map: its expansions, plus 65536 where its answer is not the
// nearest sample; -1 while the map is not finished or outside it.
EMSCRIPTEN_KEEPALIVE int qf_effort_pixel(int i, int j) {
    if (!gEffort.done || i < 0 || j < 0 || i >= gEffort.scene.windowWidth ||
        j >= gEffort.scene.windowHeight)
        return -1;
    const int p = j * gEffort.scene.windowWidth + i;
    return gEffortExpansions[p] | (gEffortNotNearest[p] != 0 ? 1 << 16 : 0);
}

// The scale's colour at `fraction` (0 least, 1 most) as 0xRRGGBB, and the marks' colour.
EMSCRIPTEN_KEEPALIVE int qf_effort_color(double fraction) {
    std::uint8_t rgb[3];
    effortColor(fraction, rgb);
    return rgb[0] << 16 | rgb[1] << 8 | rgb[2];
}
EMSCRIPTEN_KEEPALIVE int qf_effort_mark_color() {
    return EFFORT_MARK_COLOR[0] << 16 | EFFORT_MARK_COLOR[1] << 8 | EFFORT_MARK_COLOR[2];
}

// Draws the frame now, whether or not anything changed: the benchmark's entry.
EMSCRIPTEN_KEEPALIVE void qf_draw_now() {
    drawNow();
}

// Asks for a frame even if nothing in the scene changed (the page was resized).
EMSCRIPTEN_KEEPALIVE void qf_invalidate() {
    gDrawn.valid = false;
    requestFrame();
}

}  // extern "C"

int main() {
    buildBernsteinTable(gTable, buildBinomials());
    resetScene(gScene);
    emscripten_set_wheel_callback("#canvas", nullptr, EM_FALSE, onWheel);
    static int compareCanvas = COMPARE_CANVAS;
    emscripten_set_wheel_callback("#canvas-box", &compareCanvas, EM_FALSE, onWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKeyDown);
    // The first frame waits for the page, which opens the link's scene and then asks.
    return 0;
}

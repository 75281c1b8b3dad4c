/*
 * Starts the viewer on a given X server and drives it for a test. launch forks it with a chosen
 * environment, then waits for its window and an acceptable first frame under one shared start
 * budget; on failure it fills in the error, returns null and the viewer is killed. Afterwards the
 * session maps scene points to window pixels through the live geometry and sends pointer and key
 * input, and the destructor releases buttons and kills the viewer.
 */
#include "harness/viewer_session.h"

#include <signal.h>

#include <cstdlib>
#include <utility>

#include "harness/x_input.h"

namespace quillfen {

namespace {
// LeakSanitizer reports Mesa's own leaks when the viewer exits; they are not ours.
std::string asanOptionsForViewer() {
    const char* inherited = std::getenv("ASAN_OPTIONS");
    std::string options = inherited != nullptr ? inherited : "";
    if (!options.empty()) options += ":";
    // An inherited "halt_on_error=1" becomes "ASAN_OPTIONS=halt_on_error=1:detect_leaks=0"; with
    // nothing inherited the value is just detect_leaks=0. As a setEnv entry it replaces the
    // inherited variable.
    return "ASAN_OPTIONS=" + options + "detect_leaks=0";
}

constexpr Milliseconds STOP_GRACE{2000};
}  // namespace

bool firstFrameDrawn(const Image& frame) {
    // The width test keeps at({0, 0}) off an empty image. The corner must be exact white, and each
    // point's pixel must carry its disc colour.
    if (frame.width() <= 0 || frame.at({0, 0}) != WHITE) return false;
    for (int i = 0; i < QUERY_INDEX; ++i) {
        const Pixel p =
            toPixel(DEFAULT_POINTS[static_cast<size_t>(i)], frame.width(), frame.height());
        if (!frame.contains(p) || !closeTo(frame.at(p), RED, SOLID_TOLERANCE)) return false;
    }
    const Pixel q = toPixel(DEFAULT_POINTS[QUERY_INDEX], frame.width(), frame.height());
    return frame.contains(q) && closeTo(frame.at(q), DARK_GREEN, SOLID_TOLERANCE);
}

std::unique_ptr<ViewerSession> ViewerSession::launch(XServer& server, const std::string& viewerPath,
                                                     std::string& error, const ViewerLaunch& how) {
    LaunchOptions options;
    options.argv = {viewerPath};
    options.argv.insert(options.argv.end(), how.args.begin(), how.args.end());
    options.setEnv = {asanOptionsForViewer()};
    // Indirect rendering breaks GLX on this server.
    options.unsetEnv = {"LIBGL_ALWAYS_INDIRECT"};
    if (how.displayByOption) {
        // When the display is passed as an option, DISPLAY is removed so that only the option
        // selects the server.
        options.argv.insert(options.argv.end(), {"-display", server.displayName()});
        options.unsetEnv.push_back("DISPLAY");
    } else {
        options.setEnv.push_back("DISPLAY=" + server.displayName());
    }
    std::optional<ChildProcess> process = ChildProcess::launch(options);
    if (!process) {
        error = "cannot fork the viewer";
        return nullptr;
    }
    // The window and the first frame share this deadline; the frame wait gets only what the window
    // wait left.
    const Deadline deadline(START_BUDGET);
    const std::optional<Window> window =
        waitForWindow(server.display(), server.root(), VIEWER_TITLE, deadline);
    if (!window) {
        error = process->running() ? "no viewable window titled Quillfen appeared"
                                   : "the viewer " + describe(process->stop(SIGKILL, {}));
        return nullptr;
    }
    std::unique_ptr<ViewerSession> session(new ViewerSession(server, std::move(*process), *window));
    FrameWait first = session->waitForFrame(how.firstFrame, deadline.remaining());
    if (!first.met) {
        ChildProcess& viewer = session->process_;
        error = viewer.running() ? "the first frame never showed the expected scene"
                                 : "the viewer " + describe(viewer.stop(SIGKILL, {}));
        // Returning drops the session, and its destructor stops the viewer.
        return nullptr;
    }
    session->firstFrame_ = std::move(first.frame);
    return session;
}

ViewerSession::ViewerSession(XServer& server, ChildProcess process, Window window)
    : server_(server), process_(std::move(process)), window_(window) {}

ViewerSession::~ViewerSession() {
    releaseAllButtons(display());
    process_.stop(SIGKILL, STOP_GRACE);
}

std::optional<WindowGeometry> ViewerSession::geometry() const {
    return windowGeometry(display(), window_);
}

std::optional<Image> ViewerSession::capture() const {
    return captureWindow(display(), window_);
}

FrameWait ViewerSession::waitForFrame(const std::function<bool(const Image&)>& accept,
                                      Milliseconds budget) {
    FrameWait wait{false, {}};
    pollUntil(Deadline(budget), [&] {
        // An exited viewer ends the wait at once with met still false, and a failed capture just
        // polls again. On timeout, frame holds the last capture.
        if (!process_.running()) return true;
        std::optional<Image> frame = capture();
        if (!frame) return false;
        wait.frame = std::move(*frame);
        wait.met = accept(wait.frame);
        return wait.met;
    });
    return wait;
}

Pixel ViewerSession::pixelOf(ScenePoint p) const {
    const std::optional<WindowGeometry> g = geometry();
    // Without geometry the result is (-1, -1), which Image::contains rejects.
    return g ? toPixel(p, g->width, g->height) : Pixel{-1, -1};
}

void ViewerSession::moveTo(Pixel windowPixel) {
    const std::optional<WindowGeometry> g = geometry();
    if (!g) return;
    // The window-relative pixel is offset by the geometry's x and y before the pointer is moved.
    movePointer(display(), g->x + windowPixel.x, g->y + windowPixel.y);
}

void ViewerSession::drag(Pixel from, const std::vector<Pixel>& via, Pixel to) {
    moveTo(from);
    pressButton(display(), 1);
    // Each intermediate pixel is a separate move while button 1 is held.
    for (Pixel p : via) moveTo(p);
    moveTo(to);
    releaseButton(display(), 1);
}

void ViewerSession::click(unsigned int button, Pixel at) {
    moveTo(at);
    pressButton(display(), button);
    releaseButton(display(), button);
}

void ViewerSession::key(KeySym keysym) {
    const std::optional<WindowGeometry> g = geometry();
    if (g) moveTo({g->width / 2, g->height / 2});
    XSetInputFocus(display(), window_, RevertToPointerRoot, CurrentTime);
    tapKey(display(), keysym);
}

void ViewerSession::resize(int width, int height) {
    resizeWindow(display(), window_, width, height);
}

}  // namespace quillfen

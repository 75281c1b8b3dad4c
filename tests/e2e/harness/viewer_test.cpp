/*
 * Ties the viewer session to GoogleTest: a global environment owns the single Xvfb, and each
 * ViewerTest starts a viewer on it in SetUp and drops it in TearDown. Checks go through await,
 * which polls frames through the session and turns a timeout into a failure message with a saved
 * PNG. saveShot numbers screenshots per test, so one test can keep several.
 */
#include "harness/viewer_test.h"

#include <X11/keysym.h>

#include "harness/png_writer.h"

namespace quillfen {

namespace {
// Set by the environment's SetUp before the tests and reset in its TearDown; nullptr after a
// failed start, which relaunch reports as a failure.
std::unique_ptr<XServer> gServer;

// Parameterised names contain '/', which cannot be part of a file name.
std::string fileSafe(std::string name) {
    // For example, suite "Shapes/DragTest" and test "Moves/2" give "Shapes_DragTest.Moves_2".
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}
}  // namespace

void XServerEnvironment::SetUp() {
    std::string error;
    gServer = XServer::start(Deadline(START_BUDGET), error);
    ASSERT_NE(gServer, nullptr) << "cannot start Xvfb: " << error;
}

void XServerEnvironment::TearDown() {
    gServer.reset();
}

XServer* XServerEnvironment::server() {
    return gServer.get();
}

void ViewerTest::SetUp() {
    ASSERT_TRUE(relaunch(launchOptions()));
}

bool ViewerTest::relaunch(const ViewerLaunch& how) {
    // The old viewer is ended first, so its window cannot be the one launch finds by title for the
    // new viewer.
    viewer_.reset();
    XServer* server = XServerEnvironment::server();
    if (server == nullptr) {
        ADD_FAILURE() << "no X server";
        return false;
    }
    std::string error;
    viewer_ = ViewerSession::launch(*server, QUILLFEN_VIEWER, error, how);
    if (viewer_ == nullptr) ADD_FAILURE() << "cannot start the viewer: " << error;
    return viewer_ != nullptr;
}

void ViewerTest::TearDown() {
    // Only when the test failed and saved no screenshot of its own; if the capture fails because
    // the window is gone, nothing is added.
    if (viewer_ && HasFailure() && shots_ == 0) {
        if (std::optional<Image> frame = viewer_->capture())
            ADD_FAILURE() << "screenshot of the window after the failure: " << saveShot(*frame);
    }
    viewer_.reset();
}

std::string ViewerTest::saveShot(const Image& frame) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string path = std::string(QUILLFEN_E2E_SHOT_DIR) + "/" +
                             fileSafe(std::string(test->test_suite_name()) + "." + test->name()) +
                             "-" + std::to_string(++shots_) + ".png";
    // A failed write still gives text for the message, so the failure is reported either way.
    return writePng(path, frame) ? path : "(could not write " + path + ")";
}

::testing::AssertionResult ViewerTest::shot(const Image& frame, ::testing::AssertionResult result) {
    if (result) return result;
    return ::testing::AssertionFailure()
           << result.message() << "\n  screenshot: " << saveShot(frame);
}

::testing::AssertionResult ViewerTest::await(const std::string& what, const FrameCheck& check,
                                             Image* frame) {
    // The lambda keeps only pass or fail; the check's message is computed again on the last frame
    // if the wait times out.
    const FrameWait wait = viewer().waitForFrame([&](const Image& f) { return bool(check(f)); });
    // Filled even on timeout, so callers can inspect the last frame read.
    if (frame != nullptr) *frame = wait.frame;
    if (wait.met) return ::testing::AssertionSuccess();
    // A viewer that crashed or quit explains the wait better than its last frame.
    if (!viewer().process().running())
        return ::testing::AssertionFailure()
               << "the viewer ended ("
               << describe(*viewer().process().waitForExit(Deadline(Milliseconds(0))))
               << ") before the window showed " << what;
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "the window never showed " << what << " within " << FRAME_BUDGET.count() << " ms";
    return shot(wait.frame, failure << "; on the last frame read, " << check(wait.frame).message());
}

::testing::AssertionResult ViewerTest::awaitScene(const ScenePoints& points, Image* frame) {
    return await(
        "the expected scene", [&](const Image& f) { return showsScene(f, points); }, frame);
}

::testing::AssertionResult ViewerTest::awaitFrame(const std::string& what, const Image& expected) {
    return await(what, [&](const Image& f) { return sameFrame(f, expected); });
}

::testing::AssertionResult ViewerTest::settle(Image& frame) {
    // Toggling twice leaves the outlines as they were before the call, and each toggle is awaited
    // on screen in turn.
    viewer().key(XK_grave);
    const ::testing::AssertionResult hidden =
        await("the outlines hidden (while settling)",
              [](const Image& f) { return outlinePixelsBetween(f, 0, 0); });
    if (!hidden) return hidden;
    viewer().key(XK_grave);
    // Any count from one up to every pixel of the frame passes, that is, at least one outline
    // pixel.
    return await(
        "the outlines shown again (while settling)",
        [](const Image& f) { return outlinePixelsBetween(f, 1, f.width() * f.height()); }, &frame);
}

}  // namespace quillfen

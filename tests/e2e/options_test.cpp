// The viewer's own options: --points opens another scene, --box and --hide-outlines
// set the switches Enter and backquote would, GLUT's -geometry and -display still
// reach GLUT (X's geometry grammar, offsets from the right and bottom included), and a
// bad option or -geometry ends the program before any window opens.
#include <X11/keysym.h>

#include "harness/viewer_test.h"

using namespace quillfen;

namespace {

// A scene unlike the default one, well inside the window.
const ScenePoints SCENE = {
    {{-300.0, -200.0}, {-150.0, 250.0}, {200.0, -250.0}, {300.0, 150.0}, {40.0, 80.0}}};
const char SCENE_TEXT[] = "-300,-200,-150,250,200,-250,300,150,40,80";

ViewerLaunch withScene(std::vector<std::string> extra) {
    ViewerLaunch how;
    how.args = {"--points", SCENE_TEXT};
    how.args.insert(how.args.end(), extra.begin(), extra.end());
    how.firstFrame = [](const Image& f) { return bool(showsScene(f, SCENE)); };
    return how;
}

class PointsOptionTest : public ViewerTest {
protected:
    ViewerLaunch launchOptions() const override { return withScene({}); }
};

// The scene of --points, with its outlines; the right button still brings back the
// start-up scene, not this one.
TEST_F(PointsOptionTest, OpensTheSceneAndTheRightButtonRestoresTheStartUpScene) {
    EXPECT_TRUE(shot(firstFrame(), showsScene(firstFrame(), SCENE)));
    EXPECT_TRUE(shot(firstFrame(), outlinePixelsBetween(firstFrame(), 1, 800 * 800)));
    viewer().click(3, viewer().pixelOf({380.0, -380.0}));
    EXPECT_TRUE(awaitScene(DEFAULT_POINTS));
}

// --box shows the very frame that Enter gives, --hide-outlines the one backquote gives.
TEST_F(PointsOptionTest, BoxAndHideOutlinesStartAsTheirKeysWouldSwitch) {
    const struct {
        const char* option;
        KeySym key;
    } cases[] = {{"--box", XK_Return}, {"--hide-outlines", XK_grave}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        ASSERT_TRUE(relaunch(withScene({})));
        viewer().key(c.key);
        Image switched;
        ASSERT_TRUE(await(
            "the frame after the key",
            [&](const Image& f) {
                return !sameFrame(f, firstFrame()) ? showsScene(f, SCENE)
                                                   : ::testing::AssertionFailure() << "unchanged";
            },
            &switched));
        ASSERT_TRUE(relaunch(withScene({c.option})));
        EXPECT_TRUE(shot(firstFrame(), sameFrame(firstFrame(), switched)));
    }
    EXPECT_TRUE(shot(firstFrame(), outlinePixelsBetween(firstFrame(), 0, 0)));
}

class GlutOptionsTest : public ViewerTest {
protected:
    ViewerLaunch launchOptions() const override {
        ViewerLaunch how;
        how.args = {"-geometry", "600x500+40+30"};
        how.displayByOption = true;
        return how;
    }
};

TEST_F(GlutOptionsTest, GeometryAndDisplayReachGlut) {
    const std::optional<WindowGeometry> g = viewer().geometry();
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->width, 600);
    EXPECT_EQ(g->height, 500);
    EXPECT_EQ(g->x, 40);
    EXPECT_EQ(g->y, 30);
    EXPECT_TRUE(shot(firstFrame(), showsScene(firstFrame(), DEFAULT_POINTS)));

    // "-X-Y": the window's far corner that far from the screen's (1280 x 1024); a size
    // alone keeps the start-up place.
    const struct {
        const char* geometry;
        WindowGeometry expected;
    } cases[] = {{"700x600-0-0", {580, 424, 700, 600}},
                 {"-10-20", {470, 204, 800, 800}},
                 {"640x480", {300, 100, 640, 480}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.geometry);
        ViewerLaunch how;
        how.args = {"-geometry", c.geometry};
        ASSERT_TRUE(relaunch(how));
        const std::optional<WindowGeometry> placed = viewer().geometry();
        ASSERT_TRUE(placed.has_value());
        EXPECT_EQ(placed->x, c.expected.x);
        EXPECT_EQ(placed->y, c.expected.y);
        EXPECT_EQ(placed->width, c.expected.width);
        EXPECT_EQ(placed->height, c.expected.height);
    }
}

TEST(ViewerUsageError, EndsWithStatusTwoAndNoWindow) {
    XServer* server = XServerEnvironment::server();
    ASSERT_NE(server, nullptr);
    // The sizes X or the GL driver would fail on (a raw X error, a crash) among them.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},          {"--points=1,2,3"},           {"-geometry", "banana"},
        {"-geometry", "0x0"}, {"-geometry", "32767x32767"}, {"-geometry", "40000x40000"},
    };
    for (const std::vector<std::string>& bad : cases) {
        SCOPED_TRACE(bad.back());
        LaunchOptions options;
        options.argv = {QUILLFEN_VIEWER};
        options.argv.insert(options.argv.end(), bad.begin(), bad.end());
        options.setEnv = {"DISPLAY=" + server->displayName()};
        options.silence = true;
        std::optional<ChildProcess> viewer = ChildProcess::launch(options);
        ASSERT_TRUE(viewer.has_value());
        const std::optional<ExitStatus> status = viewer->waitForExit(Deadline(FRAME_BUDGET));
        ASSERT_TRUE(status.has_value()) << "the viewer still runs";
        EXPECT_TRUE(status->exited && status->code == 2) << "the viewer " << describe(*status);
        EXPECT_FALSE(waitForWindow(server->display(), server->root(), VIEWER_TITLE,
                                   Deadline(Milliseconds(500))))
            << "a window opened";
    }
}

}  // namespace

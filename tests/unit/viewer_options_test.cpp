/*
 * Unit tests for parseViewerOptions and sceneFromOptions. Arguments meant for GLUT are copied in
 * order into glutArgs, the viewer's own options shape the start-up scene, and -geometry is
 * rewritten in full. Help and version are honoured even beside bad arguments.
 */
#include "app/viewer_options.h"

#include <gtest/gtest.h>

#include <cmath>

#include "interact/scene.h"

using namespace quillfen;

namespace {

// GLUT's options reach glutInit in order between the viewer's own, -geometry written
// out in full; the scene comes from the viewer's options and -geometry's size.
TEST(ViewerOptions, SeparatesTheViewersOptionsFromGluts) {
    const ParsedViewerOptions parsed =
        parseViewerOptions({"quillfen", "-display", ":3", "--box", "-geometry", "300x200+1+2",
                            "--points", "-1,2,3,4,5,6,7,8,9,-1e-400", "-iconic", "-sync"});
    ASSERT_EQ(parsed.error, "");
    const ViewerOptions& options = parsed.options;
    EXPECT_EQ(options.glutArgs, (std::vector<std::string>{"quillfen", "-display", ":3", "-geometry",
                                                          "300x200+1+2", "-iconic", "-sync"}));
    EXPECT_TRUE(options.displayGiven);
    EXPECT_EQ(options.display, ":3");

    Scene scene = sceneFromOptions(options.scene);
    EXPECT_EQ(scene.points[0].x, -1.0);
    EXPECT_EQ(scene.points[QUERY_POINT].x, 9.0);
    // -1e-400 underflows to negative zero, and signbit shows that sign survives parsing.
    EXPECT_TRUE(std::signbit(scene.points[QUERY_POINT].y));
    EXPECT_EQ(scene.bound, Bound::Box);
    EXPECT_FALSE(scene.hideOutlines);
    EXPECT_EQ(scene.windowWidth, 300);
    EXPECT_EQ(scene.windowHeight, 200);
    // The right button's reset goes back to the start-up scene, not to --points.
    resetScene(scene);
    EXPECT_EQ(scene.points[0].x, defaultScene().points[0].x);
}

TEST(ViewerOptions, GeometryIsHandedToGlutInFull) {
    const ParsedViewerOptions parsed = parseViewerOptions({"quillfen", "-geometry=-0-0"});
    ASSERT_EQ(parsed.error, "");
    // The "=" form is split into two arguments, and a geometry with only an offset gets the
    // default 800x800 size filled in.
    EXPECT_EQ(parsed.options.glutArgs,
              (std::vector<std::string>{"quillfen", "-geometry", "800x800-0-0"}));
    // A zero size is rejected with the 1 to 16384 range named in the error.
    EXPECT_EQ(parseViewerOptions({"quillfen", "-geometry", "0x0"}).error,
              "-geometry: '0x0': width and height must be from 1 to 16384");
}

TEST(ViewerOptions, NoOptionsLeaveTheStartUpScene) {
    const ParsedViewerOptions parsed = parseViewerOptions({"quillfen"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_FALSE(parsed.options.displayGiven);
    EXPECT_EQ(parsed.options.glutArgs, std::vector<std::string>{"quillfen"});
    const Scene scene = sceneFromOptions(parsed.options.scene);
    const Scene start = defaultScene();
    // Compares every scene point, both coordinates, against the start-up scene.
    for (int i = 0; i < SCENE_POINT_COUNT; ++i) {
        EXPECT_EQ(scene.points[i].x, start.points[i].x);
        EXPECT_EQ(scene.points[i].y, start.points[i].y);
    }
    EXPECT_EQ(scene.bound, Bound::Capsule);
    EXPECT_FALSE(scene.hideOutlines);
    EXPECT_EQ(scene.windowWidth, DEFAULT_WINDOW_WIDTH);
}

// Help and version are read before anything else is checked, as in quillfen-frame.
TEST(ViewerOptions, HelpWinsOverAValueAfterOrBefore) {
    // "banana" is not a valid geometry, yet -h after it still sets help.
    EXPECT_TRUE(parseViewerOptions({"quillfen", "-geometry", "banana", "-h"}).options.help);
    EXPECT_TRUE(parseViewerOptions({"quillfen", "--help", "--bogus"}).options.help);
    // -geometry lacks its value here, but --version before it is still reported.
    EXPECT_TRUE(parseViewerOptions({"quillfen", "--version", "-geometry"}).options.version);
}

}  // namespace

#include "app/viewer_options.h"

#include <gtest/gtest.h>

#include <cmath>

#include "interact/scene.h"

using namespace quillfen;

namespace {

// GLUT's options reach glutInit in order, values and all, between the viewer's own.
TEST(ViewerOptions, SeparatesTheViewersOptionsFromGluts) {
    const ParsedViewerOptions parsed =
        parseViewerOptions({"quillfen", "-display", ":3", "--box", "-geometry", "300x200+1+2",
                            "--points", "-1,2,3,4,5,6,7,8,9,-1e-400", "-iconic", "-sync"});
    ASSERT_EQ(parsed.error, "");
    const ViewerOptions& options = parsed.options;
    EXPECT_EQ(options.glutArgs, (std::vector<std::string>{"quillfen", "-display", ":3", "-geometry",
                                                          "300x200+1+2", "-iconic", "-sync"}));
    EXPECT_TRUE(options.box);
    EXPECT_FALSE(options.hideOutlines);
    ASSERT_TRUE(options.pointsGiven);

    Scene scene = defaultScene();
    applyViewerOptions(scene, options);
    EXPECT_EQ(scene.points[0].x, -1.0);
    EXPECT_EQ(scene.points[QUERY_POINT].x, 9.0);
    EXPECT_TRUE(std::signbit(scene.points[QUERY_POINT].y));
    EXPECT_EQ(scene.bound, Bound::Box);
    // The right button's reset goes back to the start-up scene, not to --points.
    resetScene(scene);
    EXPECT_EQ(scene.points[0].x, defaultScene().points[0].x);
}

TEST(ViewerOptions, NoOptionsLeaveTheStartUpScene) {
    const ParsedViewerOptions parsed = parseViewerOptions({"quillfen"});
    ASSERT_EQ(parsed.error, "");
    Scene scene = defaultScene();
    applyViewerOptions(scene, parsed.options);
    const Scene start = defaultScene();
    for (int i = 0; i < SCENE_POINT_COUNT; ++i) {
        EXPECT_EQ(scene.points[i].x, start.points[i].x);
        EXPECT_EQ(scene.points[i].y, start.points[i].y);
    }
    EXPECT_EQ(scene.bound, Bound::Capsule);
    EXPECT_FALSE(scene.hideOutlines);
    EXPECT_EQ(parsed.options.glutArgs, std::vector<std::string>{"quillfen"});
}

}  // namespace

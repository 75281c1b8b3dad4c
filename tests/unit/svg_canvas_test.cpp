/*
 * Tests the SVG canvas by reading the document it writes back into elements and checking them
 * against known values. The known values come from the viewer's layers for the default scene, from
 * a recording canvas's vertices, and from transform and short-batch cases worked by hand. Parsing
 * relies on each drawing element sitting on its own line and reads numbers with strtod, so every
 * comparison is an exact double comparison. Each frame is drawn into a freshly reset search state,
 * so no earlier call affects the result.
 */
#include "draw/svg_canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "draw/frame.h"
#include "draw/outline.h"
#include "interact/scene.h"
#include "recording_canvas.h"
#include "test_table.h"

using namespace quillfen;

namespace {

// One drawing element of the document: its tag, colour attribute and numbers in order.
struct Element {
    std::string tag;
    std::string color;  // stroke, or fill for circles
    std::string width;  // stroke-width, empty for circles
    std::vector<double> numbers;
};

// Returns the quoted value after ` name="`, or empty when the attribute is absent. The leading
// space and the `="` keep "width" from matching inside "stroke-width".
std::string attribute(const std::string& line, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const std::size_t start = line.find(key);
    if (start == std::string::npos) return {};
    const std::size_t from = start + key.size();
    return line.substr(from, line.find('"', from) - from);
}

// Every number in the text, read with strtod so the test sees the exact doubles.
std::vector<double> numbersIn(const std::string& text) {
    // Steps over any character strtod cannot start a number at, so separators, path letters and
    // "rgb(" are skipped; "rgb(255,0,128)" yields 255, 0, 128.
    std::vector<double> out;
    const char* p = text.c_str();
    while (*p != '\0') {
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        if (end == p) {
            ++p;
        } else {
            out.push_back(v);
            p = end;
        }
    }
    return out;
}

// The drawing elements after the background, one per line as the canvas writes them.
std::vector<Element> elementsOf(const std::string& svg) {
    std::vector<Element> out;
    std::istringstream lines(svg);
    for (std::string line; std::getline(lines, line);) {
        // rfind at position 0 is a starts-with test. The svg header, the background rect and the
        // closing tag start with none of the three tags, so they are left out.
        if (line.rfind("<path", 0) == 0) {
            out.push_back({"path", attribute(line, "stroke"), attribute(line, "stroke-width"),
                           numbersIn(attribute(line, "d"))});
        } else if (line.rfind("<polyline", 0) == 0) {
            out.push_back({"polyline", attribute(line, "stroke"), attribute(line, "stroke-width"),
                           numbersIn(attribute(line, "points"))});
        } else if (line.rfind("<circle", 0) == 0) {
            out.push_back({"circle",
                           attribute(line, "fill"),
                           "",
                           {std::strtod(attribute(line, "cx").c_str(), nullptr),
                            std::strtod(attribute(line, "cy").c_str(), nullptr),
                            std::strtod(attribute(line, "r").c_str(), nullptr)}});
        }
    }
    return out;
}

// Outline colours have equal red and green below 255 and full blue, as rgb(204,204,255) does. This
// excludes white, black, the orange connector and the red and green points.
bool isOutlineColor(const std::string& color) {
    const std::vector<double> rgb = numbersIn(color);
    return rgb.size() == 3 && rgb[0] == rgb[1] && rgb[0] < 255 && rgb[2] == 255;
}

struct DefaultFrame : ::testing::Test {
    const BernsteinTable& table = testTable();
    std::unique_ptr<SearchState> search = std::make_unique<SearchState>();

    std::string svg(const Scene& scene) {
        SvgCanvas canvas(scene.windowWidth, scene.windowHeight);
        *search = SearchState{};
        drawFrame(canvas, cubicOf(scene), queryPoint(scene), {scene.bound, scene.hideOutlines},
                  table, *search);
        return canvas.document();
    }
};

TEST_F(DefaultFrame, HasTheViewersLayersInWindowPixels) {
    const std::string document = svg(defaultScene());
    EXPECT_EQ(document.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" "
                             "height=\"800\" viewBox=\"0 0 800 800\">\n"
                             "<rect width=\"800\" height=\"800\" fill=\"rgb(255,255,255)\"/>\n",
                             0),
              0u);
    EXPECT_EQ(document.substr(document.size() - 7), "</svg>\n");

    const std::vector<Element> elements = elementsOf(document);
    std::vector<std::string> outlineColors;  // one entry per run of equal colours
    std::size_t i = 0;
    // Counts the leading outline elements. It adds a colour only when it differs from the previous
    // one, so 20 entries means 20 runs of equal colour.
    for (; i < elements.size() && isOutlineColor(elements[i].color); ++i) {
        EXPECT_EQ(elements[i].width, "2");
        if (outlineColors.empty() || outlineColors.back() != elements[i].color)
            outlineColors.push_back(elements[i].color);
    }
    EXPECT_EQ(i, 3u * 20);  // each capsule: its two sides, then an arc around each end
    ASSERT_EQ(outlineColors.size(), 20u);
    EXPECT_EQ(outlineColors[0], "rgb(204,204,255)");
    ASSERT_EQ(elements.size(), i + 7);  // connector, curve, five points

    const Element& connector = elements[i];
    EXPECT_EQ(connector.tag, "path");
    EXPECT_EQ(connector.color, "rgb(255,128,0)");
    EXPECT_EQ(connector.width, "1.5");
    // Window pixels are (400 + x, 400 - y). Q (-160, 160) becomes (240, 240), and the nearest
    // point (-84.375, 84.375) becomes (315.625, 315.625).
    EXPECT_EQ(connector.numbers, (std::vector<double>{240, 240, 315.625, 315.625}));

    const Element& curve = elements[i + 1];
    EXPECT_EQ(curve.tag, "polyline");
    EXPECT_EQ(curve.color, "rgb(0,0,0)");
    EXPECT_EQ(curve.width, "1");
    ASSERT_EQ(curve.numbers.size(), 2u * 65);
    // The first and last polyline numbers are 400 - 225 = 175 for P0's x and 400 - 225 = 175 for
    // P3's y.
    EXPECT_EQ(curve.numbers.front(), 175.0);  // P0 (-225, -225)
    EXPECT_EQ(curve.numbers.back(), 175.0);   // P3 (225, 225), its y

    const std::vector<double> discs[] = {
        {175, 625, 3}, {175, 400, 3}, {400, 175, 3}, {625, 175, 3}, {240, 240, 3}};
    for (int k = 0; k < 5; ++k) {
        const Element& disc = elements[i + 2 + static_cast<std::size_t>(k)];
        EXPECT_EQ(disc.tag, "circle");
        EXPECT_EQ(disc.color, k < 4 ? "rgb(255,0,0)" : "rgb(0,128,0)");
        EXPECT_EQ(disc.numbers, discs[k]);
    }
}

TEST_F(DefaultFrame, WritesEveryVertexExactlyAsTheFrameDrawsIt) {
    // The recording canvas applies the transform stack the same way, in double; the
    // document must hold the same values moved to window pixels, batch for batch.
    for (const bool box : {false, true}) {
        SCOPED_TRACE(box ? "rounded boxes" : "capsules");
        Scene scene = defaultScene();
        scene.bound = (box) ? Bound::Box : Bound::Capsule;
        RecordingCanvas recording;
        *search = SearchState{};
        drawFrame(recording, cubicOf(scene), queryPoint(scene), {scene.bound, scene.hideOutlines},
                  table, *search);
        const std::vector<Element> elements = elementsOf(svg(scene));

        std::size_t e = 0;
        for (const Batch& batch : recording.batches) {
            // Point batches come last and are written as circles rather than paths, so matching
            // stops there. The five circles are then counted separately below.
            if (batch.primitive == Primitive::Points) break;
            ASSERT_LT(e, elements.size());
            const std::vector<double>& numbers = elements[e++].numbers;
            // Each vertex contributes an x and a y, so an element must hold twice as many numbers
            // as its batch has vertices.
            ASSERT_EQ(numbers.size(), 2 * batch.vertices.size());
            for (std::size_t v = 0; v < batch.vertices.size(); ++v) {
                EXPECT_EQ(numbers[2 * v], 400 + batch.vertices[v].x);
                EXPECT_EQ(numbers[2 * v + 1], 400 - batch.vertices[v].y);
            }
        }
        EXPECT_EQ(elements.size(), e + 5);
    }
}

TEST_F(DefaultFrame, HiddenOutlinesLeaveOnlyConnectorCurveAndPoints) {
    Scene scene = defaultScene();
    scene.hideOutlines = true;
    const std::vector<Element> elements = elementsOf(svg(scene));
    ASSERT_EQ(elements.size(), 7u);
    EXPECT_EQ(elements[0].color, "rgb(255,128,0)");
}

TEST(SvgCanvas, MapsThroughTransformsAndOddWindowHalves) {
    // Window halves are 50 and 25, and a point maps to (50 + x, 25 - y).
    SvgCanvas canvas(101, 51);  // halves 50 and 25, truncated as the viewer's projection
    canvas.pushTransform(10, 20, 2);
    canvas.pushTransform(1, 1, 0.5);
    canvas.begin(Primitive::LineStrip);
    canvas.vertex(2, -2);  // (10 + 2 * (1 + 0.5 * 2), 20 + 2 * (1 - 0.5 * 2)) = (14, 20)
    canvas.popTransform();
    canvas.vertex(0.25, 0);  // (10.5, 20): the pop applies from the next vertex on
    canvas.popTransform();
    canvas.popTransform();  // unmatched: ignored
    canvas.vertex(-50, 25);
    canvas.end();
    const std::vector<Element> elements = elementsOf(canvas.document());
    ASSERT_EQ(elements.size(), 1u);
    // Mapped to the window, (14, 20) becomes (64, 5), (10.5, 20) becomes (60.5, 5), and (-50, 25)
    // becomes (0, 0).
    EXPECT_EQ(elements[0].numbers, (std::vector<double>{64, 5, 60.5, 5, 0, 0}));
}

// Only the first Lines batch and the Points batch should produce elements, since the one-vertex
// strip and the empty batch write nothing.
TEST(SvgCanvas, DrawsOnlyWhatGlWouldFromShortBatches) {
    SvgCanvas canvas(100, 100);
    canvas.begin(Primitive::Lines);
    canvas.vertex(0, 0);
    canvas.vertex(1, 1);
    canvas.vertex(5, 5);  // unpaired: GL drops it
    canvas.end();
    canvas.begin(Primitive::LineStrip);
    canvas.vertex(0, 0);  // a strip of one vertex draws nothing
    canvas.end();
    canvas.begin(Primitive::Lines);
    canvas.end();
    canvas.setColor({2.0, -1.0, 0.5});  // clamped like GL
    canvas.begin(Primitive::Points);
    canvas.vertex(0, 0);
    canvas.end();
    const std::vector<Element> elements = elementsOf(canvas.document());
    ASSERT_EQ(elements.size(), 2u);
    // The pair (0,0) and (1,1) maps to (50,50) and (51,49), and the unpaired third vertex adds no
    // numbers.
    EXPECT_EQ(elements[0].numbers, (std::vector<double>{50, 50, 51, 49}));
    // The clamped channels give 2.0 to 255, -1.0 to 0, and 0.5 × 255 = 127.5, written as 128.
    EXPECT_EQ(elements[1].color, "rgb(255,0,128)");
}

}  // namespace

/*
 * Checks the cubic Bernstein weight table, its row lookup and the default scene against values
 * that binary floating point holds exactly, so every comparison can demand equal bits. It then
 * checks which scene fields a reset restores and which it leaves alone.
 */
#include <gtest/gtest.h>

#include "curve/bernstein.h"
#include "interact/scene.h"
#include "test_table.h"

using namespace quillfen;

namespace {

struct TableFixture : ::testing::Test {
    const BernsteinTable& table = testTable();
};

TEST(Binomials, AreOneThreeThree) {
    const Binomials b = buildBinomials();
    EXPECT_EQ(b.c[0], 1);
    EXPECT_EQ(b.c[1], 3);
    EXPECT_EQ(b.c[2], 3);
}

struct RowCase {
    int row;
    double b0, b1, b2, b3;
};

TEST_F(TableFixture, KeyRowsAreExact) {
    // With 1024 steps, row 256 is t = 1/4, u = 3/4: u^3 = 0.421875, 3tu^2 = 0.421875, 3t^2u =
    // 0.140625 and t^3 = 0.015625, all dyadic and so stored without rounding.
    const RowCase cases[] = {
        {0, 1.0, 0.0, 0.0, 0.0},
        {512, 0.125, 0.375, 0.375, 0.125},
        {1024, 0.0, 0.0, 0.0, 1.0},
        {256, 0.421875, 0.421875, 0.140625, 0.015625},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.row);
        // EXPECT_EQ on doubles demands equal bits, which only works because each expected weight
        // is exactly representable.
        EXPECT_EQ(table.rows[c.row][0], c.b0);
        EXPECT_EQ(table.rows[c.row][1], c.b1);
        EXPECT_EQ(table.rows[c.row][2], c.b2);
        EXPECT_EQ(table.rows[c.row][3], c.b3);
    }
}

// Each entry is exact, so every row sums to exactly 1 and mirrors its partner row.
TEST_F(TableFixture, RowsSumToOneAndAreSymmetric) {
    // The bound is inclusive, so the table has TABLE_STEPS + 1 rows and row k pairs with row
    // TABLE_STEPS - k; ASSERT stops at the first bad row.
    for (int k = 0; k <= TABLE_STEPS; ++k) {
        const double* row = table.rows[k];
        const double* mirror = table.rows[TABLE_STEPS - k];
        ASSERT_EQ(row[0] + row[1] + row[2] + row[3], 1.0) << k;
        ASSERT_EQ(row[0], mirror[3]) << k;
        ASSERT_EQ(row[1], mirror[2]) << k;
    }
}

TEST_F(TableFixture, EvaluatesDefaultCurve) {
    const Scene scene = defaultScene();
    // Row 512 weights the control points 0.125, 0.375, 0.375, 0.125, so the middle point is 0.125
    // (p0 + p3) + 0.375 (p1 + p2).
    const Point2 start = evaluateRow(table, cubicOf(scene), 0);
    const Point2 middle = evaluateRow(table, cubicOf(scene), 512);
    const Point2 end = evaluateRow(table, cubicOf(scene), 1024);
    EXPECT_EQ(start.x, -225.0);
    EXPECT_EQ(start.y, -225.0);
    EXPECT_EQ(middle.x, -84.375);
    EXPECT_EQ(middle.y, 84.375);
    EXPECT_EQ(end.x, 225.0);
    EXPECT_EQ(end.y, 225.0);
}

// Each parameter is a multiple of 1/1024, so t * 1024 is whole and truncation gives it exactly:
// 2^-10 gives row 1 and 1023/1024 gives row 1023.
TEST(RowForParameter, TruncatesExactMultiples) {
    EXPECT_EQ(rowForParameter(0.0), 0);
    EXPECT_EQ(rowForParameter(0.5), 512);
    EXPECT_EQ(rowForParameter(1.0), 1024);
    EXPECT_EQ(rowForParameter(0.0009765625), 1);
    EXPECT_EQ(rowForParameter(0.99951171875), 1023);
}

TEST(Scene, ResetRestoresPointsAndKeepsFlagsAndSize) {
    Scene scene = defaultScene();
    EXPECT_EQ(scene.selected, NO_SELECTION);
    EXPECT_EQ(scene.bound, Bound::Capsule);
    EXPECT_FALSE(scene.hideOutlines);
    EXPECT_EQ(scene.windowWidth, 800);
    EXPECT_EQ(scene.windowHeight, 800);

    // Every field is changed first, so the checks after the reset tell apart the fields it
    // restores from those it keeps.
    scene.points[1] = {7.0, 9.0};
    scene.points[QUERY_POINT] = {1.0, 2.0};
    scene.selected = 3;
    scene.bound = Bound::Box;
    scene.hideOutlines = true;
    scene.windowWidth = 641;
    resetScene(scene);
    EXPECT_EQ(scene.points[1].x, -225.0);
    EXPECT_EQ(scene.points[1].y, 0.0);
    EXPECT_EQ(queryPoint(scene).x, -160.0);
    EXPECT_EQ(queryPoint(scene).y, 160.0);
    EXPECT_EQ(scene.selected, NO_SELECTION);
    EXPECT_EQ(scene.bound, Bound::Box);
    EXPECT_TRUE(scene.hideOutlines);
    EXPECT_EQ(scene.windowWidth, 641);
}

}  // namespace

/*
 * Tests the JSON frame report and batch mode against the shared test table. ReportFixture searches
 * each scene into one SearchState that it reuses, then formats that state with formatReport, so
 * the state carries over from one scene to the next. runBatchOn writes text into a memory file,
 * reads it back through a LineReader into runBatch, and collects standard output as lines and
 * standard error as one string. The checks cover an exact line for the default scene, doubles that
 * read back to the same bits, a null nearest point for an unreachable query, and how batch mode
 * answers malformed or over-long lines, byte-order marks and a failing output stream.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/frame_report.h"
#include "interact/scene.h"
#include "search/exact.h"
#include "test_table.h"

using namespace quillfen;

namespace {

struct ReportFixture : ::testing::Test {
    const BernsteinTable& table = testTable();
    // A single state lives for the whole test and every report() call overwrites it.
    // EachSceneStartsFromAFreshSearch depends on this.
    std::unique_ptr<SearchState> state = std::make_unique<SearchState>();

    // searchScene must run before formatReport, which only reads the state. Passing exact adds an
    // "exact" object with the exact nearest point and the table search's error against it.
    std::string report(const Scene& scene, bool exact = false) {
        searchScene(*state, scene, table);
        return formatReport(scene, *state, exact);
    }
};

using SceneNumberArray = std::array<double, SCENE_NUMBER_COUNT>;
const SceneNumberArray DEFAULT_NUMBERS = {-225, -225, -225, 0, 0, 225, 225, 225, -160, 160};
// The ten numbers are x and y of the four control points, then of the query. Here the curve lies
// within [0,30]x[0,20] and the query is at (1e6, 1e6), so the table search finds no nearest point.
const SceneNumberArray FAR_QUERY = {0, 0, 10, 20, 20, 20, 30, 0, 1e6, 1e6};

TEST_F(ReportFixture, DefaultSceneLineIsExact) {
    // The nearest point is the curve at t = 0.5, which is (p0 + 3p1 + 3p2 + p3) / 8. For x that is
    // (-225 - 675 + 0 + 225) / 8 = -84.375, and for y it is 675 / 8 = 84.375. Its distance from
    // (-160, 160) is 75.625 * sqrt(2) = 106.9499...
    EXPECT_EQ(report(defaultScene()),
              "{\"shape\":\"capsule\",\"points\":[[-225,-225],[-225,0],[0,225],[225,225],[-160,"
              "160]],\"expansions\":19,\"discarded\":18,\"retired\":20,\"maxQueue\":2,\"nearest\":"
              "{\"x\":-84.375,\"y\":84.375,\"t\":0.5,\"distance\":106.94990065446531}}");
}

TEST_F(ReportFixture, BoxFiguresAndNumbersReadBackExactly) {
    const Scene scene = sceneFromNumbers(DEFAULT_NUMBERS, Bound::Box);
    const nlohmann::json json = nlohmann::json::parse(report(scene));
    EXPECT_EQ(json["shape"], "box");
    EXPECT_EQ(json["expansions"], 49);
    EXPECT_EQ(json["discarded"], 22);
    EXPECT_EQ(json["retired"], 50);
    EXPECT_EQ(json["maxQueue"], state->maxQueue);
    EXPECT_EQ(json["nearest"]["distance"].get<double>(), state->bestDistance);
    EXPECT_EQ(json["nearest"]["t"].get<double>(), 0.5);
}

TEST_F(ReportFixture, EveryDoubleReadsBackToTheSameBits) {
    const Scene scene =
        sceneFromNumbers({-0.1, 1e-7, 123.456, -7.25, 1e6, -1e6, 3, 1.0 / 3, -0.0, 5});
    const nlohmann::json json = nlohmann::json::parse(report(scene, true));
    for (int i = 0; i < SCENE_POINT_COUNT; ++i) {
        EXPECT_EQ(json["points"][i][0].get<double>(), scene.points[i].x);
        EXPECT_EQ(json["points"][i][1].get<double>(), scene.points[i].y);
    }
    EXPECT_TRUE(std::signbit(json["points"][QUERY_POINT][0].get<double>()));  // -0 stays -0
    EXPECT_EQ(json["nearest"]["x"].get<double>(), state->bestPoint.x);
    EXPECT_EQ(json["nearest"]["y"].get<double>(), state->bestPoint.y);
    // t is the row divided by 1024, so the default scene's t of 0.5 is row 512.
    EXPECT_EQ(json["nearest"]["t"].get<double>(), state->bestRow / 1024.0);
    EXPECT_EQ(json["nearest"]["distance"].get<double>(), state->bestDistance);
    const NearestPoint exact = nearestPoint(cubicOf(scene), queryPoint(scene));
    EXPECT_EQ(json["exact"]["distance"].get<double>(), exact.distance);
    // The error is signed as table distance minus exact distance, so it is never negative when the
    // exact point is at least as near.
    EXPECT_EQ(json["exact"]["error"].get<double>(), state->bestDistance - exact.distance);
}

TEST_F(ReportFixture, QueryOutOfReachReportsNoNearestPoint) {
    const Scene scene = sceneFromNumbers(FAR_QUERY);
    const nlohmann::json json = nlohmann::json::parse(report(scene, true));
    EXPECT_TRUE(json["nearest"].is_null());
    // The exact point exists all the same; only the comparison has nothing to measure.
    const NearestPoint exact = nearestPoint(cubicOf(scene), queryPoint(scene));
    EXPECT_EQ(json["exact"]["x"].get<double>(), exact.point.x);
    EXPECT_EQ(json["exact"]["t"].get<double>(), exact.t);
    EXPECT_TRUE(json["exact"]["error"].is_null());
}

TEST_F(ReportFixture, EachSceneStartsFromAFreshSearch) {
    // An unreachable Q leaves the search's point where the search started it: (0, 0),
    // whatever an earlier scene found.
    report(defaultScene());
    report(sceneFromNumbers(FAR_QUERY));
    // NO_ROW here shows that the second search did not reuse the first scene's best row.
    EXPECT_EQ(state->bestRow, NO_ROW);
    EXPECT_EQ(state->bestPoint.x, 0.0);
    EXPECT_EQ(state->bestPoint.y, 0.0);
}

struct BatchRun {
    int status;
    std::vector<std::string> out;
    std::string err;
};

// Input from a memory file, as standard input redirected from a file would be.
BatchRun runBatchOn(const std::string& input, const BatchOptions& options = {}) {
    const int fd = ::memfd_create("batch-input", 0);
    // After the write the file offset sits at the end. Seeking back to zero lets the reader start
    // from the first byte.
    EXPECT_EQ(::write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ::lseek(fd, 0, SEEK_SET);
    const std::unique_ptr<LineReader> in = std::make_unique<LineReader>(fd);
    std::ostringstream out;
    std::ostringstream err;
    // Braced initializers run left to right, so err.str() is read only after runBatch has written
    // to err.
    BatchRun run{runBatch(*in, out, err, options, testTable()), {}, err.str()};
    ::close(fd);
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) run.out.push_back(line);
    return run;
}

TEST_F(ReportFixture, BatchAnswersEveryLineAndFlagsTheBadOnes) {
    const std::string input =
        "# capsules for the default scene\n"
        "-225,-225,-225,0,0,225,225,225,-160,160\n"
        "\n"
        "1,2,3\n"
        "   \t\n"
        "-225 -225 -225 0 0 225 225 225 -160 160\r\n"
        "0 0 10 20 20 20 30 0 1e6 1e6\n"
        "1,2,3,4,5,6,7,8,9,1e7\n"
        "0 0 10 20 20 20 30 0 5 5";  // last line without a newline
    const BatchRun run = runBatchOn(input);
    EXPECT_EQ(run.status, STATUS_BAD_LINE);
    ASSERT_EQ(run.out.size(), 6u);
    const std::string defaultLine = report(defaultScene());
    EXPECT_EQ(run.out[0], defaultLine);
    EXPECT_EQ(run.out[1], "{\"line\":4,\"error\":\"expected 10 numbers, found 3\"}");
    EXPECT_EQ(run.out[2], defaultLine);
    EXPECT_EQ(run.out[3], report(sceneFromNumbers(FAR_QUERY)));
    EXPECT_EQ(run.out[4], "{\"line\":8,\"error\":\"beyond the coordinate bound of 1e6: '1e7'\"}");
    EXPECT_EQ(run.out[5], report(sceneFromNumbers({0, 0, 10, 20, 20, 20, 30, 0, 5, 5})));
    EXPECT_EQ(run.err,
              "quillfen-frame: line 4: expected 10 numbers, found 3\n"
              "quillfen-frame: line 8: beyond the coordinate bound of 1e6: '1e7'\n");
}

TEST_F(ReportFixture, BatchOfGoodLinesSucceedsWithTheChosenOptions) {
    const BatchRun run =
        runBatchOn("-225,-225,-225,0,0,225,225,225,-160,160\n", {Bound::Box, true, false});
    EXPECT_EQ(run.status, STATUS_OK);
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(run.out.size(), 1u);
    EXPECT_EQ(run.out[0], report(sceneFromNumbers(DEFAULT_NUMBERS, Bound::Box), true));
    EXPECT_EQ(runBatchOn("").status, STATUS_OK);
}

TEST_F(ReportFixture, BatchReportsAnOutputFailure) {
    std::ostringstream out;
    // The input is an empty memory file, so no answer is ever written. The status still comes out
    // as an I/O error, so runBatch checks the stream state even when it writes nothing.
    out.setstate(std::ios::badbit);  // as a stream whose device refused a write
    std::ostringstream err;
    const int fd = ::memfd_create("batch-input", 0);
    const std::unique_ptr<LineReader> in = std::make_unique<LineReader>(fd);
    EXPECT_EQ(runBatch(*in, out, err, {}, table), STATUS_IO_ERROR);
    ::close(fd);
    EXPECT_EQ(err.str(), "quillfen-frame: writing standard output failed\n");
}

// A byte-order mark counts for nothing; an over-long line is one error line and costs
// no more memory than any other, whether a newline ends it or the input does.
TEST_F(ReportFixture, BatchSkipsAByteOrderMarkAndAnswersOverLongLinesWithAnError) {
    const std::string scene = "-225,-225,-225,0,0,225,225,225,-160,160";
    const std::string tooLong(MAX_LINE_LENGTH + 1, ' ');
    const std::string justFits = std::string(MAX_LINE_LENGTH - scene.size(), ' ') + scene;
    const BatchRun run = runBatchOn("\xEF\xBB\xBF# comment\n" + scene + "\n" + tooLong + "1\n" +
                                    justFits + "\n" + tooLong);
    EXPECT_EQ(run.status, STATUS_BAD_LINE);
    const std::string defaultLine = report(defaultScene());
    const std::string tooLongLine =
        "{\"line\":3,\"error\":\"longer than 65536 bytes; the line was skipped\"}";
    ASSERT_EQ(run.out.size(), 4u);
    EXPECT_EQ(run.out[0], defaultLine);
    EXPECT_EQ(run.out[1], tooLongLine);
    EXPECT_EQ(run.out[2], defaultLine);
    EXPECT_EQ(run.out[3],
              "{\"line\":5,\"error\":\"longer than 65536 bytes; the line was skipped\"}");
    // Not at the start, the mark is what it is: bytes that are not a number.
    EXPECT_EQ(runBatchOn(scene + "\n\xEF\xBB\xBF" + scene + "\n").out[1],
              "{\"line\":2,\"error\":\"not a number: '\\\\xef\\\\xbb\\\\xbf-225'\"}");
}

}  // namespace

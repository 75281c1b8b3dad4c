// The exact solver's answers on 400 fixed scenes, held to distances it gave before
// (kept below as bit patterns): a change to the solver may make an answer nearer,
// never farther. Each answer must also hold together: t in [0, 1], the point on the
// curve at t and the distance that point's. The scenes come from a fixed seed through
// std::mt19937_64, whose output the standard fixes, turned into numbers by this file
// alone, so they are the same with every standard library.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "de_casteljau.h"
#include "search/exact.h"

using namespace quillfen;

namespace {

// The four control points in ctrl are handed to the solver as a plain pointer, and q is the point
// whose nearest curve point is sought.
struct AnswerScene {
    std::array<Point2, 4> ctrl;
    Point2 q;
};

// All scene numbers come from this one engine in call order, so adding, removing or reordering any
// draw shifts every later scene and voids the known distances.
struct SceneSource {
    std::mt19937_64 rng{20261212u};
    // The top 53 bits of a 64-bit draw, scaled by 2^-53, convert exactly and give a multiple of
    // 2^-53 in [0, 1) that needs no library distribution.
    double unit() { return static_cast<double>(rng() >> 11) * 0x1p-53; }  // [0, 1)
    // An affine map of unit(): for example in(-400, 400) with unit() = 0.25 gives -200.
    double in(double lo, double hi) { return lo + (hi - lo) * unit(); }
    double whole(int bound) {
        // The modulus 2 * bound + 1 gives 0 to 2 * bound, and subtracting bound centres it: for
        // 400 that is 801 whole values from -400 to 400. The remainder is below 801, so it fits in
        // an int before the subtraction.
        return static_cast<double>(static_cast<int>(rng() % (2u * unsigned(bound) + 1u)) - bound);
    }
    // The elements of a braced list are evaluated left to right, so x is always drawn before y and
    // the stream stays in a fixed order.
    Point2 point(double lo, double hi) { return {in(lo, hi), in(lo, hi)}; }
};

// Four families of 100: whole numbers in +-400 as the viewer makes them; any number
// up to the coordinate bound; curves a thousandth of a unit across; near-degenerate
// curves (cusps, folded straight lines, bunched control points) with Q on or near the
// curve, where the roots crowd together.
std::vector<AnswerScene> answerScenes() {
    // One source feeds all four families in turn, so each family's scenes depend on every draw
    // made before it.
    SceneSource s;
    std::vector<AnswerScene> scenes;
    for (int i = 0; i < 100; ++i) {
        // Value-initialised so that no field is left indeterminate before it is filled.
        AnswerScene a{};
        // The control points are filled p0 to p3, each x before its y, and Q is drawn last.
        for (Point2& p : a.ctrl) p = {s.whole(400), s.whole(400)};
        a.q = {s.whole(400), s.whole(400)};
        scenes.push_back(a);
    }
    for (int i = 0; i < 100; ++i) {
        AnswerScene a{};
        // Coordinates anywhere in plus or minus 1e6, not whole, so these scenes test the solver at
        // large magnitudes.
        for (Point2& p : a.ctrl) p = s.point(-1e6, 1e6);
        a.q = s.point(-1e6, 1e6);
        scenes.push_back(a);
    }
    for (int i = 0; i < 100; ++i) {
        const Point2 origin = s.point(-400.0, 400.0);
        AnswerScene a{};
        // The control points lie in a square 1e-3 across from origin, and Q within 2e-3 of origin,
        // so Q may fall outside the curve's box.
        for (Point2& p : a.ctrl) p = {origin.x + s.in(0.0, 1e-3), origin.y + s.in(0.0, 1e-3)};
        a.q = {origin.x + s.in(-2e-3, 2e-3), origin.y + s.in(-2e-3, 2e-3)};
        scenes.push_back(a);
    }
    for (int i = 0; i < 100; ++i) {
        // p0 falls in the lower left quadrant and p3 in the upper right, so the two ends are never
        // in the same quadrant.
        const Point2 p0 = s.point(-400.0, 0.0);
        const Point2 p3 = s.point(0.0, 400.0);
        // The apex and jitter are drawn for every scene, even when the case below does not use
        // them; skipping those draws would change every later scene.
        const Point2 apex = s.point(-400.0, 400.0);
        const double jitter = s.in(0.0, 1e-6);
        AnswerScene a{};
        // With i % 3 choosing the shape here and i % 2 choosing between Q on and near the curve,
        // every pairing of the two recurs every six scenes.
        switch (i % 3) {
            case 0:  // a cusp: the inner control points crossed, nudged apart
                // The second control point takes p3's x and the third takes p0's x, both at the
                // apex's height, so the inner points cross. The jitter, below 1e-6, keeps them
                // from lining up exactly.
                a.ctrl = {p0, {p3.x + jitter, apex.y}, {p0.x, apex.y - jitter}, p3};
                break;
            case 1:  // a straight line folded back on itself
                // lerp extrapolates outside [0, 1]: the third point lies between a point before p0
                // and the middle, and the fourth between the middle and a point past p3. All four
                // points lie on the line through p0 and p3, and the curve runs back along it.
                a.ctrl = {p0, p3, lerp(p0, p3, s.in(-0.5, 0.5)), lerp(p0, p3, s.in(0.5, 1.5))};
                break;
            default:  // all control points within jitter of one another
                // The second and fourth control points are equal, and every point is within 1e-6
                // of p0, so the curve is nearly a single point.
                a.ctrl = {p0, {p0.x + jitter, p0.y}, {p0.x, p0.y - jitter}, {p0.x + jitter, p0.y}};
                break;
        }
        // The point on the curve comes from de Casteljau's construction rather than from the
        // solver, so Q's placement does not depend on the code under test.
        const Point2 on = deCasteljau(a.ctrl, s.unit());
        // For even i, Q is the computed curve point itself, so the true distance is at most
        // rounding error. For odd i, it is moved by up to one unit on each axis.
        a.q = i % 2 == 0 ? on : Point2{on.x + s.in(-1.0, 1.0), on.y + s.in(-1.0, 1.0)};
        scenes.push_back(a);
    }
    return scenes;
}

// The distances, scene by scene, as the solver gave them.
// clang-format off
constexpr double KNOWN_DISTANCES[] = {
0x1.7288e54a93dacp+6, 0x1.ba0b61f9bc663p+4, 0x1.75666ee744be7p+8, 0x1.243ad0487fd1bp+8,
0x1.14234c8273373p+7, 0x1.2c926fface261p+5, 0x1.16628b94c9f34p+7, 0x1.235eb37dfe22ep+5,
0x1.dfb7b64a41364p+8, 0x1.c514bebbdc97cp+5, 0x1.2848d4ecd940fp+8, 0x1.e22b8b4fa47f4p+7,
0x1.f4b001ca1f3ffp+6, 0x1.eec5ce089dc6dp+6, 0x1.49507f19ccf1cp+7, 0x1.a2f53f6015bep+3,
0x1.9420a600e5e0ap+8, 0x1.0c998f53f4e06p+8, 0x1.559053760f108p+6, 0x1.5031f39f73cd4p+1,
0x1.7645201fa9bcap+7, 0x1.a7e39c3d58e3cp+8, 0x1.245d17bc61b8dp+9, 0x1.26d26d4b1b0b9p+7,
0x1.046ece8c45a88p+9, 0x1.2c930f3b7b966p+3, 0x1.b472907a73325p+1, 0x1.7195637e9f8b2p+6,
0x1.551847e0e2232p+7, 0x1.45p+8, 0x1.7103a44cc1052p+4, 0x1.4d25d83d3740dp+6,
0x1.a934b17078443p+6, 0x1.80278adc88e16p+7, 0x1.00ff816c874dfp+8, 0x1.621b79df1eb46p+8,
0x1.70d49b60c4b5cp+7, 0x1.8377acaeb7e0dp+6, 0x1.76b6d262dd5a4p+6, 0x1.88ee1afaf859ap+4,
0x1.057d662fa1683p+8, 0x1.a85488dacdd5p+6, 0x1.fc84f8ad0103ep+6, 0x1.db743f5a4983p+1,
0x1.c27c1f2a11d8ap+7, 0x1.7427e7d68d4e7p+7, 0x1.38cfc0d95085ap+1, 0x1.42c7f93c39a17p+8,
0x1.c7c23968628a3p+6, 0x1.4d687d0f6ed8p+8, 0x1.5d9225fe33818p+5, 0x1.0e160cda29c19p+7,
0x1.bc6578376622p+5, 0x1.d687a9eeff7e4p+8, 0x1.0f1723da77d6fp+8, 0x1.5550aaa27fe37p+8,
0x1.4e1885ff76c9bp+7, 0x1.c55397ab337e7p+5, 0x1.06c59254be8p+8, 0x1.fc12e59345583p+7,
0x1.ef2b2d2df96d6p+7, 0x1.e1ed6e25c7acp+7, 0x1.5d99a1adc9ff3p+7, 0x1.9057a56c1424ep+6,
0x1.51b74265cb4c4p+7, 0x1.0fcfdbe3b7cb3p+4, 0x1.707caafdb500bp+8, 0x1.2c037ee487fc3p+7,
0x1.1565205eeee6ep+7, 0x1.9e90e7e08fdf9p+8, 0x1.035e407b42bacp+7, 0x1.2d28686596c0dp+3,
0x1.996497034855dp+3, 0x1.4c2c50dce7c27p+7, 0x1.a5f8773442e53p+8, 0x1.148de5edb6caep+6,
0x1.b934288581c01p+8, 0x1.66ee30e3002e1p+7, 0x1.66a6fef5e4446p+8, 0x1.120d0b56a46b4p+7,
0x1.2d8e7444ac52bp+8, 0x1.26d23c7d8d7c6p+8, 0x1.47a6d4cdd545ap+7, 0x1.addb4ed9cfe55p+6,
0x1.41dd68ad19a6fp+8, 0x1.ce6b72f3737f6p+7, 0x1.9ffc9d86523c8p+8, 0x1.3118944fa4bf8p+7,
0x1.3dc2615f8583cp+4, 0x1.729bff0ce4c8fp+9, 0x1.6ab1e16971bdbp+9, 0x1.300e1b5ca81fcp+8,
0x1.c634a2ad05b17p+6, 0x1.6c7b25352dc89p+8, 0x1.d3cccd903eca7p+7, 0x1.aefd866fd0a6ap+8,
0x1.24fc1172b189bp+8, 0x1.6a2075a11d332p+5, 0x1.b4930c7eda26dp+7, 0x1.9170f6f069e46p+7,
0x1.b75d070ad48edp+19, 0x1.99627c0b739fep+12, 0x1.9350caaa57062p+19, 0x1.951480c7900e9p+19,
0x1.9b44ecb561a4cp+17, 0x1.65f30338afc66p+16, 0x1.3f4cf15b53c0ep+19, 0x1.8acf7c301d503p+17,
0x1.12a33b43f180dp+18, 0x1.b20f25e570308p+19, 0x1.eaafb27c3ba0cp+19, 0x1.5677a454ea80ep+18,
0x1.3e924667e4f16p+11, 0x1.bb52bdba59ceep+19, 0x1.5a53f83b2e8c8p+20, 0x1.3467e582ea8c2p+15,
0x1.a145b34068392p+17, 0x1.c2481f5f197cap+19, 0x1.bd9508dc8fd11p+18, 0x1.3174c05cf66bdp+13,
0x1.7cb26f6716814p+19, 0x1.bd6ebfafaae56p+17, 0x1.284cb36c8da29p+20, 0x1.ed2467a34fb82p+18,
0x1.7b966d5c06531p+18, 0x1.57e38743ea5d8p+18, 0x1.1d9a21c13fd2fp+17, 0x1.b131ababda8a4p+19,
0x1.b373e01f5eb48p+18, 0x1.7011cfa1b4e57p+18, 0x1.4c91d67b5b731p+19, 0x1.07d0d1c3a09d2p+17,
0x1.444bd4d1d4432p+20, 0x1.3e2835d1821f4p+18, 0x1.52355fed53b66p+19, 0x1.0d89443e4c43ep+19,
0x1.0aa33097c6f6fp+20, 0x1.d87d261a589fcp+14, 0x1.1950157bd80eap+19, 0x1.412f14e2dfffp+20,
0x1.e4fcf6b1a47d8p+16, 0x1.3d43ad8a29bbcp+17, 0x1.4e8987af1a66p+18, 0x1.b4af4a0399214p+18,
0x1.cdf75506f7ffbp+18, 0x1.9c73c8e9498dap+17, 0x1.357f9be438bfdp+19, 0x1.732c938f304c2p+16,
0x1.93973560ba3f6p+18, 0x1.1225269f0ae24p+19, 0x1.07d0d3e617b5ap+18, 0x1.62452b1bcd627p+19,
0x1.17c8630ac1ba5p+19, 0x1.6891fa758dfe5p+19, 0x1.5151af39df1a6p+18, 0x1.56c50692b9294p+18,
0x1.e83ed477ce6dfp+19, 0x1.5b1b7f4e262c8p+13, 0x1.af2cf79242612p+19, 0x1.31edb7420b6d3p+19,
0x1.47e35f13334fap+17, 0x1.7cd750169d508p+18, 0x1.7107a9dceb7cap+19, 0x1.a15300935d0bep+17,
0x1.169e2f1c65607p+19, 0x1.1722c0cf02207p+19, 0x1.1a2dfaa85c34bp+19, 0x1.092deb340f315p+20,
0x1.68935bdea92cbp+16, 0x1.c7a89cf385e0dp+19, 0x1.3855d11ed5231p+19, 0x1.2eed1726cdefp+17,
0x1.3f8412a6d2b91p+16, 0x1.01032ade2fff1p+16, 0x1.c69fd9546729ap+19, 0x1.17e1d526c34d5p+19,
0x1.3afc8d4c05bbbp+16, 0x1.a1cbb1036fddap+18, 0x1.31680aaef726ap+20, 0x1.c5d775ff2063fp+18,
0x1.826cbaf718985p+19, 0x1.b01eac745aeeep+18, 0x1.096e5f65cefb6p+18, 0x1.accb0c69af468p+18,
0x1.d0ce762b7af2fp+18, 0x1.032e58746cd66p+16, 0x1.5b252b4f9974ap+19, 0x1.97a8475a2715ap+19,
0x1.c7eaff1832515p+18, 0x1.28a8fe1d2f38fp+20, 0x1.1a6308c8e3397p+17, 0x1.e67fcb4fc592fp+19,
0x1.1c61e4fecdef4p+18, 0x1.c53ccb2caf06fp+17, 0x1.aff9580728efdp+16, 0x1.64fe7b48843aap+18,
0x1.409eaffe4ffd3p+18, 0x1.5ba994de9b87p+15, 0x1.1c542e6c72047p+18, 0x1.5fcdb22752b81p+17,
0x1.dd742284dd068p-10, 0x1.66a5cd5ab1204p-11, 0x1.f9bc6333c44edp-10, 0x1.0e8eae5837a43p-10,
0x1.674546d940c3p-10, 0x1.16838d615d89ap-9, 0x1.4abd64e239e8p-10, 0x1.6b8477bf4521ap-10,
0x1.fcc9395687f59p-11, 0x1.c30a230f96d9fp-10, 0x1.69d5a90be1694p-11, 0x1.7740973142c79p-10,
0x1.1cbf69ed7a47cp-9, 0x1.036ee971b996bp-9, 0x1.57de25cd738fcp-9, 0x1.fd40be78e5739p-11,
0x1.3a43d048ad9a2p-9, 0x1.c7dc94a10f71ep-11, 0x1.0ccb08cc0d3d1p-12, 0x1.a34b79b34398dp-10,
0x1.27fbdfee3f77bp-10, 0x1.ae6778d0b654p-10, 0x1.388ba1b40f516p-9, 0x1.894f70748a78fp-10,
0x1.c42b47eede3cdp-10, 0x1.695ba9d79f169p-9, 0x1.7b569c109dc9bp-10, 0x1.025601c89b55cp-10,
0x1.3f9df1610bc3p-14, 0x1.ce421672307a5p-11, 0x1.12c4b043b03c6p-9, 0x1.d981ba96a8d09p-12,
0x1.bc88d7c5edccp-12, 0x1.78b40ff809b9cp-11, 0x1.43a61ab59fef8p-11, 0x1.1f20747ca1cf4p-9,
0x1.1bc2320a19e6ep-9, 0x1.420771d22b828p-9, 0x1.082bfa48ede71p-9, 0x1.69cddbc5ff987p-10,
0x1.2580800b50f1ep-9, 0x1.6e2e9fc51b03fp-11, 0x1.5283738a2cee9p-12, 0x1.176e562b543e9p-10,
0x1.37928172de8c5p-10, 0x1.63dfec65d364cp-10, 0x1.d13c36e4365e5p-11, 0x1.2ead0942bd96cp-10,
0x1.5f0c21c27d6f9p-9, 0x1.721d7e233e825p-10, 0x1.4fe36d8c96436p-9, 0x1.c5a08738beb43p-11,
0x1.abf2f00fdf689p-10, 0x1.1131c6da99bc2p-10, 0x1.c4fd828dbb474p-11, 0x1.788b7d22994abp-10,
0x1.a925ec201d1ep-10, 0x1.f455d48963c23p-10, 0x1.103105aa32604p-10, 0x1.a8520c83f9ce3p-10,
0x1.aabc6d4cb330ep-11, 0x1.4fcfa86c7984bp-11, 0x1.2c4e1f2092cbp-9, 0x1.64a58b8e0495cp-9,
0x1.d8132d81a4674p-12, 0x1.1fdce1bfdd16cp-9, 0x1.1fd232f92df6ap-9, 0x1.4617e9a0f381cp-10,
0x1.d256a1ffee327p-9, 0x1.c6b8923be80dp-10, 0x1.cb2fdc8197e91p-10, 0x1.c771e3c7e6171p-10,
0x1.dc5cb0176efe7p-16, 0x1.64c2ed3c78d6cp-10, 0x1.2f1da97ff138p-9, 0x1.7d29caa2a25p-10,
0x1.dff3e1957f262p-10, 0x1.9a0d0230d7839p-10, 0x1.bb56d8c86682ap-10, 0x1.037af1a4fd7efp-10,
0x1.1db5b513330ep-12, 0x1.019fca5834e44p-12, 0x1.2d6eb19259d64p-9, 0x1.255855d2bee13p-10,
0x1.97910dc1ed13fp-10, 0x1.2bfdc61b38af6p-9, 0x1.9297eed7b59a9p-11, 0x1.27132c12a01d6p-11,
0x1.b59d025ddfc8dp-11, 0x1.1f326250654f2p-9, 0x1.15b8395a7225cp-10, 0x1.c8e9202f26c2ep-10,
0x1.0e1907e436e02p-13, 0x1.09219b9b39689p-11, 0x1.8b25200433bfcp-10, 0x1.276d6269d32cap-9,
0x1.60c97471a0c4fp-9, 0x1.c10cc2d83130dp-12, 0x1.f7ac9761452fcp-10, 0x1.5eb4154ffdd53p-10,
0x0p+0, 0x1.a4aa141534184p-3, 0x0p+0, 0x1.d7af0ff9f7ed4p-1,
0x1p-45, 0x1.84b535463f829p-1, 0x1.99ccc999fffp-44, 0x1.0c25553e677cfp-3,
0x1p-47, 0x1.a9423ddd94ecp-4, 0x1p-47, 0x1.1268b38d6b17dp+0,
0x1.1e3779b97f4a8p-45, 0x1.737e24f5ffacap-3, 0x1.007fe00ff607p-45, 0x1.149cfd7395fcbp-2,
0x1.1e3779b97f4a8p-46, 0x1.cd717a1aff1e1p-1, 0x1p-45, 0x1.166807e7e6ea2p-1,
0x1.07e0f66afed07p-45, 0x1.408c143753b25p-2, 0x1p-46, 0x1.57e1fe9638a2p-1,
0x1.4p-44, 0x1.fdbb2029d430dp-5, 0x1.04760c95db31p-44, 0x1.e645877d865a4p-2,
0x1.6a09e667f3bcdp-45, 0x1.cb1364e2864c6p-1, 0x1.1e3779b97f4a8p-45, 0x1.0792b667b335ep-1,
0x1.1e3779b97f4a8p-43, 0x1.82f34ab24130ap-3, 0x1.2p-46, 0x1.856ee8da1ac32p-1,
0x1.00f18e09a1879p-44, 0x1.330d1809c096dp+0, 0x1.07e0f66afed07p-48, 0x1.06f346db36053p-1,
0x0p+0, 0x1.5baa836fced64p-1, 0x1.6a09e667f3bcdp-45, 0x1.0c0d05e2be72p-1,
0x1p-46, 0x1.eeae9107ef3ffp-1, 0x1p-45, 0x1.33849c4a23cfp-1,
0x1.04760c95db31p-46, 0x1.8c411417ffc6ep-1, 0x1p-44, 0x1.7e5dfac49193ep-4,
0x1.4p-45, 0x1.bbffee90318e9p-1, 0x1.cd82b446159f3p-44, 0x1.c106d3e9e3db7p-7,
0x1p-44, 0x1.371743deb979dp+0, 0x1.07e0f66afed07p-45, 0x1.749bbe68e1988p-1,
0x1.04760c95db31p-45, 0x1.545e3bb3d8f4bp-2, 0x1p-45, 0x1.26862544aaf3fp+0,
0x1.716380ce7039ap-42, 0x1.75bc28640bbaep-2, 0x1.1e3779b97f4a8p-45, 0x1.d4973d93fa69p-1,
0x0p+0, 0x1.02424339fc649p-2, 0x1p-44, 0x1.b2c7abf36fae4p-1,
0x1p-47, 0x1.af274d13305b3p-2, 0x1.1e3779b97f4a8p-44, 0x1.59e08bee49801p-1,
0x1.c51d19a043914p-45, 0x1.3847829cde5cep-1, 0x1p-46, 0x1.2ba24066d562cp-2,
0x1.1e3779b97f4a8p-43, 0x1.a67e07c55aa57p-3, 0x1.1e3779b97f4a8p-45, 0x1.8e2bd6ba4f78dp-3,
0x0p+0, 0x1.153dacee760d3p-1, 0x1.07e0f66afed07p-44, 0x1.cdd0843c4943bp-3,
0x1.5a22073490377p-43, 0x1.d50f2a6f5161cp-1, 0x1.6a09e667f3bcdp-45, 0x1.1e0a3d5c9386p-2,
0x1p-46, 0x1.299c611ad21b3p-2, 0x1.01fe03f61badp-44, 0x1.42c201c7aa3e9p-1,
0x1.cd82b446159f3p-44, 0x1.dbf7fc3c0eb37p-1, 0x0p+0, 0x1.ac5eb6e0062bbp-4
};
// clang-format on

TEST(ExactAnswers, NoAnswerFartherThanKnownAndEachHoldsTogether) {
    const std::vector<AnswerScene> scenes = answerScenes();
    // The table and the scene list must have the same length, or the comparisons below would pair
    // the wrong entries.
    ASSERT_EQ(scenes.size(), std::size(KNOWN_DISTANCES));
    int nearer = 0;
    for (size_t i = 0; i < scenes.size(); ++i) {
        const AnswerScene& a = scenes[i];
        const ExactNearest r = exactNearest(a.ctrl.data(), a.q);
        SCOPED_TRACE(testing::Message() << "scene " << i);
        // An equal distance passes, a nearer one is allowed, and only a farther one fails.
        EXPECT_LE(r.distance, KNOWN_DISTANCES[i]);
        // Nearer answers are counted and reported, not failed, so the known distances can be
        // tightened later.
        if (r.distance < KNOWN_DISTANCES[i]) ++nearer;
        // ASSERT ends the test here, because the checks below evaluate the curve at t and mean
        // nothing outside [0, 1].
        ASSERT_TRUE(r.t >= 0.0 && r.t <= 1.0) << r.t;
        const double dx = r.point.x - a.q.x;
        const double dy = r.point.y - a.q.y;
        // The reported distance must equal, bit for bit, this recomputation from the reported
        // point.
        EXPECT_EQ(r.distance, std::sqrt(dx * dx + dy * dy));
        const Point2 at = deCasteljau(a.ctrl, r.t);
        // The tolerance grows with the point's size: at (400, -300) it is 1e-9 * 701, about 7e-7.
        // The added 1 keeps it from shrinking to nothing near the origin, as in the tiny scenes.
        const double slack = 1e-9 * (1.0 + std::fabs(at.x) + std::fabs(at.y));
        EXPECT_NEAR(r.point.x, at.x, slack);
        EXPECT_NEAR(r.point.y, at.y, slack);
    }
    // The count goes into Google Test's recorded properties, such as its XML report, and has no
    // effect on whether the test passes.
    RecordProperty("nearer", nearer);
}

}  // namespace

/*
 * Reads SVG path data into segments. read() walks the command letters, readArguments with
 * readNumber and readFlag takes each repetition's arguments, and runCommand turns them into
 * absolute points, checks them against the coordinate bound and appends segments. The Reader
 * carries the current point, the subpath start, the last control points and the previous letter
 * from one repetition to the next, which is how relative commands, closepath and the S and T
 * reflections work. The first failure is recorded once, ends the reading, and the segments read so
 * far are returned with the message. arcFromEndpoints turns the endpoint form of an arc into its
 * centre form.
 */
#include "path/path_data.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <system_error>

namespace quillfen {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Decides whether another repetition follows without a comma: a sign or a dot counts, so in "1-2"
// the minus starts a second number.
bool startsNumber(char c) {
    return isDigit(c) || c == '.' || c == '+' || c == '-';
}

// Arguments per repetition of each command letter (upper case); -1: not a command.
int argumentCount(char upper) {
    // Z answers 0, not -1, so it passes the letter check yet takes no arguments.
    switch (upper) {
        case 'M':
        case 'L':
        case 'T':
            return 2;
        case 'H':
        case 'V':
            return 1;
        case 'C':
            return 6;
        case 'S':
        case 'Q':
            return 4;
        case 'A':
            return 7;
        case 'Z':
            return 0;
        default:
            return -1;
    }
}

// Upper-cases only ASCII letters; any other byte passes through unchanged and argumentCount then
// rejects it.
char upperCase(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    PathData read();

private:
    // Later failures do nothing, so the message and offset always name the earliest problem even
    // if a caller keeps going.
    void fail(std::size_t offset, std::string message) {
        if (!failed_) {
            failed_ = true;
            data_.error = "byte " + std::to_string(offset) + ": " + std::move(message);
            data_.errorOffset = offset;
        }
    }
    bool atEnd() const { return pos_ >= text_.size(); }
    // Answers '\0' at the end, which is neither a comma, a flag digit nor the start of a number,
    // so callers need no separate end test.
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    void skipSpace() {
        while (!atEnd() && isSpace(text_[pos_])) ++pos_;
    }
    // Whitespace, then at most one comma and the whitespace after it. Returns true
    // when a comma was taken (another argument must follow).
    bool skipSeparator() {
        skipSpace();
        if (peek() != ',') return false;
        ++pos_;
        skipSpace();
        return true;
    }
    bool readNumber(double& value);
    bool readFlag(bool& value);
    bool readArguments(char upper, double* args);
    bool checkPoint(Point2 p, std::size_t offset, const char* what);
    void runCommand(char letter, const double* args, std::size_t offset);
    void add(const Segment& s) { data_.segments.push_back(s); }

    std::string_view text_;
    std::size_t pos_ = 0;
    bool failed_ = false;
    PathData data_;
    Point2 current_ = {0.0, 0.0};
    Point2 start_ = {0.0, 0.0};
    // The second control point of the last C or S; an S reflects it about current_, and only when
    // previous_ is C or S.
    Point2 lastCubicControl_ = {0.0, 0.0};
    Point2 lastQuadraticControl_ = {0.0, 0.0};
    // Set by runCommand and by Z; read only to decide whether S and T reflect.
    char previous_ = '\0';  // upper-case letter of the previous command
};

// One number at pos_, skipping nothing before it.
bool Reader::readNumber(double& value) {
    // Errors name begin, the sign's byte, not the first digit.
    const std::size_t begin = pos_;
    std::size_t p = pos_;
    const auto digitsFrom = [&](std::size_t at) {
        while (at < text_.size() && isDigit(text_[at])) ++at;
        return at;
    };
    bool negative = false;
    // The sign is taken here and applied at the end, so from_chars, which accepts no leading '+',
    // sees only the unsigned text from mantissa.
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) negative = text_[p++] == '-';
    const std::size_t mantissa = p;
    std::size_t q = digitsFrom(p);
    std::size_t digits = q - p;
    // A dot takes any digits after it, even none: "1." reads as 1, a lone "." has no digits and
    // fails, and a second dot in "1.5.5" ends the number.
    if (q < text_.size() && text_[q] == '.') {
        const std::size_t fraction = digitsFrom(q + 1);
        digits += fraction - (q + 1);
        q = fraction;
    }
    if (digits == 0) {
        fail(begin, "expected a number");
        return false;
    }
    std::size_t end = q;
    // "1e" or "1e+" fails at the byte where the exponent's digits should begin.
    if (q < text_.size() && (text_[q] == 'e' || text_[q] == 'E')) {
        std::size_t e = q + 1;
        if (e < text_.size() && (text_[e] == '+' || text_[e] == '-')) ++e;
        const std::size_t exponentEnd = digitsFrom(e);
        if (exponentEnd == e) {
            fail(e, "expected the digits of an exponent");
            return false;
        }
        end = exponentEnd;
    }
    double magnitude = 0.0;
#if defined(__cpp_lib_to_chars)
    const char* first = text_.data() + mantissa;
    const char* last = text_.data() + end;
    const std::from_chars_result parsed =
        std::from_chars(first, last, magnitude, std::chars_format::general);
    // The result's side follows from the power of ten of the first significant digit plus the
    // exponent. "0.001e-400" gives place -3 and sum -403, so zero; "12e400" gives place 1 and sum
    // 401, so HUGE_VAL.
    if (parsed.ec == std::errc::result_out_of_range) {
        // Too large reads as infinite (and fails the coordinate bound); too small as a
        // zero, as rounding would have it. The first significant digit's place tells.
        std::size_t k = mantissa;
        while (k < q && text_[k] == '0') ++k;
        const std::size_t integerEnd = digitsFrom(k);
        // A run of integer digits from the first nonzero one: "12" has place 1 and "5" has place
        // 0.
        long long place = static_cast<long long>(integerEnd - k) - 1;  // units = 0
        // No integer digit is significant, so count the fraction's leading zeros: ".001" gives
        // place -3.
        if (integerEnd == k) {
            std::size_t f = integerEnd < q && text_[integerEnd] == '.' ? integerEnd + 1 : q;
            place = -1;
            while (f < q && text_[f] == '0') ++f, --place;
        }
        long long exponent = 0;
        if (q < end) {
            std::size_t e = q + 1;
            const bool negativeExponent = text_[e] == '-';
            if (text_[e] == '+' || text_[e] == '-') ++e;
            // Clamped: anything past 10^9 is equally out of range.
            for (; e < end && exponent < 1000000000LL; ++e)
                exponent = exponent * 10 + (text_[e] - '0');
            if (negativeExponent) exponent = -exponent;
        }
        // A negative sign applied later turns this zero into -0.
        magnitude = place + exponent < 0 ? 0.0 : HUGE_VAL;
    } else if (parsed.ec != std::errc() || parsed.ptr != last) {
        fail(begin, "expected a number");
        return false;
    }
#else
    // Without from_chars for doubles (Emscripten's libc++): strtod, whose C library
    // there always reads '.' as the decimal point, rounds underflow to the nearest
    // double and returns HUGE_VAL on overflow. The text was checked above.
    const std::string copy(text_.substr(mantissa, end - mantissa));
    magnitude = std::strtod(copy.c_str(), nullptr);
#endif
    value = negative ? -magnitude : magnitude;
    // pos_ moves only on success; on failure reading stops anyway.
    pos_ = end;
    return true;
}

bool Reader::readFlag(bool& value) {
    const char c = peek();
    if (c != '0' && c != '1') {
        fail(pos_, "expected a flag (0 or 1)");
        return false;
    }
    value = c == '1';
    ++pos_;
    return true;
}

// One repetition's arguments, the first at pos_. Separators between them are
// optional; a comma must be followed by an argument.
bool Reader::readArguments(char upper, double* args) {
    const int count = argumentCount(upper);
    for (int i = 0; i < count; ++i) {
        // The comma result is ignored: a comma with no argument after it fails in readNumber or
        // readFlag. No separator is skipped before the first argument, so "L,1 2" fails at the
        // comma.
        if (i > 0) skipSeparator();
        // Arguments 3 and 4 of an arc are its large-arc and sweep flags, stored as 1.0 or 0.0.
        if (upper == 'A' && (i == 3 || i == 4)) {
            bool flag = false;
            if (!readFlag(flag)) return false;
            args[i] = flag ? 1.0 : 0.0;
        } else if (!readNumber(args[i])) {
            return false;
        }
    }
    return true;
}

bool Reader::checkPoint(Point2 p, std::size_t offset, const char* what) {
    if (withinCoordinateBound(p.x) && withinCoordinateBound(p.y)) return true;
    fail(offset, std::string(what) + " lies beyond the coordinate bound (1e6)");
    return false;
}

void Reader::runCommand(char letter, const double* args, std::size_t offset) {
    const char upper = upperCase(letter);
    const bool relative = letter != upper;
    // The index this command will get; read() increases commandCount only after runCommand
    // succeeds.
    const int command = data_.commandCount;
    const Point2 origin = relative ? current_ : Point2{0.0, 0.0};
    // Absolute values as read: adding a zero origin would turn -0 into 0.
    const auto point = [&](int i) {
        const Point2 p = {args[i], args[i + 1]};
        return relative ? origin + p : p;
    };
    switch (upper) {
        case 'M': {
            const Point2 p = point(0);
            if (!checkPoint(p, offset, "the point")) return;
            current_ = start_ = p;
            break;
        }
        case 'L':
        case 'H':
        case 'V': {
            Point2 p = current_;
            if (upper == 'L') p = point(0);
            // H and V keep the other coordinate of current_: h 5 from (2, 3) gives (7, 3).
            if (upper == 'H') p.x = relative ? origin.x + args[0] : args[0];
            if (upper == 'V') p.y = relative ? origin.y + args[0] : args[0];
            if (!checkPoint(p, offset, "the point")) return;
            add(lineSegment(current_, p, command));
            current_ = p;
            break;
        }
        case 'C':
        case 'S': {
            Point2 c1 = current_;
            int next = 0;
            if (upper == 'C') {
                c1 = point(0);
                next = 2;
            } else if (previous_ == 'C' || previous_ == 'S') {
                c1 = current_ + (current_ - lastCubicControl_);
            }
            const Point2 c2 = point(next);
            const Point2 p = point(next + 2);
            // Every point is checked before anything is added, so a failing command adds no
            // segment and leaves current_ unchanged.
            if (!checkPoint(c1, offset,
                            upper == 'S' ? "the reflected control point" : "the point") ||
                !checkPoint(c2, offset, "the point") || !checkPoint(p, offset, "the point"))
                return;
            add(cubicSegment({{current_, c1, c2, p}}, command));
            lastCubicControl_ = c2;
            current_ = p;
            break;
        }
        case 'Q':
        case 'T': {
            Point2 c = current_;
            int next = 0;
            if (upper == 'Q') {
                c = point(0);
                next = 2;
            } else if (previous_ == 'Q' || previous_ == 'T') {
                c = current_ + (current_ - lastQuadraticControl_);
            }
            const Point2 p = point(next);
            if (!checkPoint(c, offset,
                            upper == 'T' ? "the reflected control point" : "the point") ||
                !checkPoint(p, offset, "the point"))
                return;
            add(quadraticSegment(current_, c, p, command));
            lastQuadraticControl_ = c;
            current_ = p;
            break;
        }
        case 'A': {
            const Point2 p = point(5);
            if (!checkPoint(p, offset, "the point")) return;
            // The radii are bounded by magnitude here, before arcFromEndpoints may scale them up.
            if (!withinCoordinateBound(std::fabs(args[0])) ||
                !withinCoordinateBound(std::fabs(args[1]))) {
                fail(offset, "the arc's radii lie beyond the coordinate bound (1e6)");
                return;
            }
            if (!std::isfinite(args[2])) {
                fail(offset, "the arc's rotation is not finite");
                return;
            }
            const EndpointArc arc = arcFromEndpoints(current_, args[0], args[1], args[2],
                                                     args[3] != 0.0, args[4] != 0.0, p);
            // EndpointArcKind::None adds nothing; current_ still moves to p, which equals it.
            if (arc.kind == EndpointArcKind::Line) add(lineSegment(current_, p, command));
            if (arc.kind == EndpointArcKind::Arc) {
                const Segment s = arcSegment(arc.arc, command);
                // The arc can bulge past the bound even with both ends inside, so its box is
                // checked. The scaled radii and centre are checked too.
                const Box2 box = segmentBounds(s);
                const bool finite = std::isfinite(arc.arc.rx) && std::isfinite(arc.arc.ry) &&
                                    std::isfinite(arc.arc.centre.x) &&
                                    std::isfinite(arc.arc.centre.y);
                // checkPoint fails first with "the arc", and fail keeps only the first message, so
                // the general message appears only for a non-finite or over-large ellipse.
                if (!finite || !withinCoordinateBound(arc.arc.rx) ||
                    !withinCoordinateBound(arc.arc.ry) || !checkPoint(box.lo, offset, "the arc") ||
                    !checkPoint(box.hi, offset, "the arc")) {
                    fail(offset, "the arc lies beyond the coordinate bound (1e6)");
                    return;
                }
                add(s);
            }
            current_ = p;
            break;
        }
        default:
            break;
    }
    // Reached only when the command succeeded; an early return leaves previous_ as it was, and
    // reading stops.
    previous_ = upper;
}

PathData Reader::read() {
    skipSpace();
    if (atEnd()) {
        fail(pos_, "expected a moveto (M or m); the path data is empty");
        return std::move(data_);
    }
    while (!failed_) {
        skipSpace();
        if (atEnd()) break;
        const std::size_t letterAt = pos_;
        const char letter = text_[pos_];
        const char upper = upperCase(letter);
        const int count = argumentCount(upper);
        // commandCount counts commands that succeeded, so this holds until the first moveto has
        // run.
        if (data_.commandCount == 0 && upper != 'M') {
            fail(letterAt, "expected a moveto (M or m) at the start");
            break;
        }
        if (count < 0) {
            fail(letterAt, "expected a command letter (M L H V C S Q T A Z, or lower case)");
            break;
        }
        ++pos_;
        // Z takes no arguments and never repeats. Its line is added only when needed, and
        // previous_ 'Z' keeps a following S or T from reflecting.
        if (upper == 'Z') {
            if (current_ != start_) add(lineSegment(current_, start_, data_.commandCount));
            current_ = start_;
            previous_ = 'Z';
            ++data_.commandCount;
            continue;
        }
        skipSpace();
        // The first repetition with the letter, then as many as follow; after a moveto
        // they are linetos of the same case.
        char repeated = letter;
        for (;;) {
            // The byte of the repetition's first argument; runCommand's errors name it.
            const std::size_t offset = pos_;
            // Seven slots, the most any command takes (A); unused ones stay zero.
            double args[7] = {};
            if (!readArguments(upperCase(repeated), args)) break;
            runCommand(repeated, args, offset);
            if (failed_) break;
            ++data_.commandCount;
            if (repeated == 'M') repeated = 'L';
            if (repeated == 'm') repeated = 'l';
            // A taken comma or a following number starts another repetition; a letter ends them.
            // In "L 1 2 3 4 Z" the 3 starts a second L, and Z ends the run.
            const bool comma = skipSeparator();
            if (!comma && !startsNumber(peek())) break;
        }
    }
    // Returned on failure too, with the segments read before the problem.
    return std::move(data_);
}

}  // namespace

EndpointArc arcFromEndpoints(Point2 from, double rx, double ry, double rotationDegrees,
                             bool largeArc, bool sweep, Point2 to) {
    if (from == to) return {EndpointArcKind::None, {}};
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0.0 || ry == 0.0) return {EndpointArcKind::Line, {}};
    // Reducing the rotation modulo 360 first keeps the angle small before sin and cos, and keeps
    // its sign.
    const double phi = std::fmod(rotationDegrees, 360.0) * (std::numbers::pi / 180.0);
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    // The start relative to the chord's middle, in the ellipse's frame, over the radii.
    const double hx = 0.5 * (from.x - to.x);
    const double hy = 0.5 * (from.y - to.y);
    // The start's offset from the chord's midpoint in the ellipse's frame, divided by the radii,
    // so lambda is the notes' radius check computed without squaring a radius.
    double x = (cosPhi * hx + sinPhi * hy) / rx;
    double y = (-sinPhi * hx + cosPhi * hy) / ry;
    const double lambda = x * x + y * y;
    // Radii too small to span the chord are scaled until they just do, leaving the centre on the
    // chord. From (0, 0) to (4, 0) with radii 1: x is -1 after scaling by 2, the radii become 2,
    // the coefficient is 0 and the centre is (2, 0).
    if (lambda > 1.0) {
        const double scale = std::sqrt(lambda);
        rx *= scale;
        ry *= scale;
        x /= scale;
        y /= scale;
    }
    const double reach = x * x + y * y;
    // reach is recomputed after scaling; fmax guards against 1 - reach rounding slightly below
    // zero.
    double coefficient = std::sqrt(std::fmax(0.0, (1.0 - reach) / reach));
    if (largeArc == sweep) coefficient = -coefficient;
    // Centre in the ellipse's frame: (coefficient rx y, -coefficient ry x).
    const double cx = coefficient * rx * y;
    const double cy = -coefficient * ry * x;
    EllipticalArc arc{};
    arc.centre = {cosPhi * cx - sinPhi * cy + 0.5 * (from.x + to.x),
                  sinPhi * cx + cosPhi * cy + 0.5 * (from.y + to.y)};
    arc.rx = rx;
    arc.ry = ry;
    arc.cosPhi = cosPhi;
    arc.sinPhi = sinPhi;
    // The ends on the unit circle: u for the start, v for the end.
    const Point2 u = {x - coefficient * y, y + coefficient * x};
    const Point2 v = {-x - coefficient * y, -y + coefficient * x};
    arc.theta1 = std::atan2(u.y, u.x);
    // atan2 gives the angle from u to v in (-pi, pi]; the sweep flag then fixes its sign. In the
    // example delta is pi, kept when sweep is set and turned into -pi otherwise.
    double delta = std::atan2(cross(u, v), dot(u, v));
    constexpr double TURN = 2.0 * std::numbers::pi;
    if (!sweep && delta > 0.0) delta -= TURN;
    if (sweep && delta < 0.0) delta += TURN;
    arc.sweep = delta;
    return {EndpointArcKind::Arc, arc};
}

PathData readPathData(std::string_view text) {
    // Each call reads with a fresh Reader, so no state passes between calls.
    return Reader(text).read();
}

}  // namespace quillfen

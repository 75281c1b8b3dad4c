// outline.h — draws the region of a search node the search retired.
//
// The shape follows the frame's bound (capsule or rounded box, as bounds.h defines
// them). Outlines fade within a frame: the k-th (from 0) is coloured
// (d, d, 1) with d = 0.8 * 0.9^k, from pale blue towards deep blue. A style may colour
// them by the piece's level instead (the page offers it): one colour per level, from
// the largest pieces to the finest. Arcs are line
// strips with a vertex every ARC_STEP radians plus the exact end vertex. Degenerate
// capsules draw what the region really is (the chord, a circle, or nothing), so
// no vertex is ever non-finite. No allocation.
#pragma once

#include <numbers>

#include "../search/bound.h"
#include "../search/search_node.h"
#include "canvas.h"

namespace quillfen {

inline constexpr double ARC_STEP = std::numbers::pi / 30.0;  // 6 degrees
inline constexpr double OUTLINE_WIDTH = 2.0;

// Arc of the circle (cx, cy, r) from angle a0 to a1 (radians, counter-clockwise,
// a1 >= a0), as unit-circle vertices under a translate-and-scale transform.
void drawArc(Canvas& canvas, double cx, double cy, double r, double a0, double a1);

// Colour of the k-th outline of a frame (k >= 0).
Rgb outlineColor(int k);

// The colour of each level's outlines when a style colours by level: levels 0 to
// MAX_OUTLINE_LEVEL, from yellow-green for the largest pieces to deep violet for the
// finest (a sequential scale, so neighbouring levels stay near in colour).
inline constexpr int MAX_OUTLINE_LEVEL = 10;
Rgb levelOutlineColor(int level);

enum class OutlineColors {
    ByOrder,  // fading in the order the search retired them (the viewer's)
    ByLevel,  // one colour per level (levelOutlineColor)
};

// How a frame draws the regions the search retired: in the search's own bound, or not at
// all, coloured by order or by level.
struct OutlineStyle {
    Bound bound = Bound::Capsule;
    bool hidden = false;
    OutlineColors colors = OutlineColors::ByOrder;
};

// Draws node's region in the given bound with the canvas's current colour and width.
void drawRegion(Canvas& canvas, Bound bound, const SearchNode& node);

// Draws node's region unless the style hides outlines; then advances outlineCount.
void drawOutline(Canvas& canvas, const OutlineStyle& style, int& outlineCount,
                 const SearchNode& node);

}  // namespace quillfen

// step_frame.h — one step of a recorded search (search/search_trace.h), described to a
// canvas: the frame a student steps through to watch the search think.
//
// Step k is the search after k expansions. Layers, back to front:
//   - the outlines retired so far, coloured as the finished frame colours them (each
//     keeps its place in the fading, or its level's colour), unless the style hides them;
//   - the pieces waiting in the queue, thin, in QUEUE_COLOR;
//   - the piece just split (expansion k) in SPLIT_COLOR, its two halves over it, a
//     queued half in QUEUE_COLOR and a discarded one in DISCARDED_COLOR, both wider,
//     and around Q a circle of each half's key in the half's colour: a half whose
//     circle lies outside the best circle was discarded;
//   - the circle of the best distance so far around Q, in CONNECTOR_COLOR;
//   - the piece split next, wide, in NEXT_COLOR; then the marked piece, if any (the
//     page's pointer on a row of its queue list), widest, in MARK_COLOR;
//   - the connector from Q to the best sample so far, the curve, the best sample and
//     the midpoint just sampled as points, then P0..P3 and Q as the frame draws them.
// Pieces are drawn as their regions, in the trace's bound. The last step draws the
// finished search: every retired outline, the connector, the curve and the points,
// the very calls drawFrame makes for the same search. No allocation.
#pragma once

#include "../curve/bernstein.h"
#include "../curve/cubic.h"
#include "../search/search_trace.h"
#include "canvas.h"
#include "outline.h"

namespace quillfen {

inline constexpr Rgb QUEUE_COLOR = {0.0, 0.6, 0.45};
inline constexpr Rgb SPLIT_COLOR = {0.45, 0.45, 0.45};
inline constexpr Rgb DISCARDED_COLOR = {0.85, 0.1, 0.1};
inline constexpr Rgb NEXT_COLOR = {0.85, 0.0, 0.65};
inline constexpr Rgb MARK_COLOR = {0.1, 0.1, 0.1};
inline constexpr Rgb MIDPOINT_COLOR = {0.45, 0.45, 0.45};
inline constexpr double QUEUE_WIDTH = 1.5;
inline constexpr double SPLIT_WIDTH = 1.0;
inline constexpr double CHILD_WIDTH = 2.5;
inline constexpr double KEY_CIRCLE_WIDTH = 1.0;
inline constexpr double NEXT_WIDTH = 3.0;
inline constexpr double MARK_WIDTH = 4.0;

// Draws step k (0 <= k <= trace.stepCount; others are clamped) of `trace`, which was
// recorded for `curve`. `markedNode` is a node index to mark, or -1. `style.bound` is
// ignored: pieces take the trace's own bound. Returns the number of retired outlines
// drawn.
int drawTraceStep(Canvas& canvas, const Cubic& curve, const SearchTrace& trace, int k,
                  const OutlineStyle& style, const BernsteinTable& table, int markedNode = -1);

}  // namespace quillfen

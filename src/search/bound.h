// bound.h — which region bounds each piece of the curve in the table search.
#pragma once

namespace quillfen {

enum class Bound {
    Capsule,  // points within r of the piece's chord: the tighter bound, the viewer's default
    Box,      // points within r of the rectangle spanned by the chord (a rounded box)
};

}  // namespace quillfen

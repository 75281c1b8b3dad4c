// test_table.h — the Bernstein table the unit tests evaluate curves through, built
// once for the whole test binary.
#pragma once

#include "curve/bernstein.h"

namespace quillfen {

inline const BernsteinTable& testTable() {
    static const BernsteinTable table = [] {
        BernsteinTable built;
        buildBernsteinTable(built, buildBinomials());
        return built;
    }();
    return table;
}

}  // namespace quillfen

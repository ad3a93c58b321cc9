// Checks of the promises the layout relies on, built in with the CMake
// option MIVO_LAYOUT_CHECKS (on in the sanitizer build): every deferred box
// is built both ways when it is made (measured and for real) and the two
// must agree, and every copy of a key-column cell handed out must match a
// fresh build of the cell. A broken promise fails with an assertion that
// says which, instead of showing as content over the next chunk.
#pragma once

#include <string>

namespace mivo {

class TBox;

#if defined(MIVO_LAYOUT_CHECKS) && MIVO_LAYOUT_CHECKS
inline constexpr bool LayoutChecks = true;
#else
inline constexpr bool LayoutChecks = false;
#endif

// How the two boxes differ in what their groups lay out and the page flow
// reads: placement and alignment, page-break mode, size, natural size and
// line count, and with `deep` also their class, position, shown text and
// children, box by box; empty where they agree.
std::string LayoutDifference(const TBox& a, const TBox& b, bool deep);

}  // namespace mivo

#pragma once
// District branding runs the district's name up the cover's left edge, from below the top band to
// above the bottom panel, whose height depends on the cover's chips and details. A script run in
// the laid-out page before it is printed measures that edge and sets the mark at its full size
// when the name fits it, smaller only for a longer name (down to a size still readable), and
// beyond that leaves the stylesheet to cut it at the edge's end with an ellipsis.
#include <string_view>

namespace vellora::generators {

// The script's expression. The sizes and the clearance above the panel are the mark's custom
// properties in the stylesheet (`--mark-largest-size`, `--mark-smallest-size`,
// `--mark-panel-clearance`, in pixels); a page without a vertical mark is left as it is. Its value
// is the mark's size in pixels, or 0 when there is none.
std::string_view district_mark_size_script();

}  // namespace vellora::generators

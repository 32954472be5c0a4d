#pragma once
// Blocks kept whole on one sheet (`break-inside: avoid`) that are taller than a sheet's page area
// would be moved whole to the next sheet and broken there all the same, leaving the sheet they
// follow nearly empty. A script run in the laid-out page before it is printed lets each of them
// break where it starts instead; a block that fits a sheet keeps moving on when it does not fit
// in what is left of one.
#include <string_view>

namespace vellora::generators {

// The script's expression. The page is laid out at the width of its printed line
// (`--printed-line-width` on the root) and measured against the height of a sheet's page area
// (`--printed-sheet-height`); a page without them is left as it is. Its value is the number of
// blocks released.
std::string_view tall_block_breaks_script();

}  // namespace vellora::generators

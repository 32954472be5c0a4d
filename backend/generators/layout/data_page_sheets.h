#pragma once
// A data-collection page is a column whose blank table takes the room left on its sheet. Where
// the notes and the table at its smallest rows do not fit one sheet, no stylesheet rule can say
// where the sheets will break, so a script run in the laid-out page before it is printed marks
// the page `multi-sheet-page` (its notes then run on across sheets from the first, and its rows
// keep their usual height), finds where the table starts (from the page's own boxes where its
// head and first rows end on the first sheet, else by laying the page out in columns of a sheet's
// size), and gives the table the blank rows that fill its last sheet down to the page
// foot, the notes heading and box included, so that box never lands alone on a sheet of its own
// (a table that can end on the sheet it starts on keeps its rows and shortens them instead).
#include <string_view>

namespace vellora::generators {

// The script's expression, measured like the tall-block script (`--printed-line-width` and
// `--printed-sheet-height` on the root; a page without them is left as it is). Its value is the
// number of pages marked.
std::string_view data_page_sheets_script();

}  // namespace vellora::generators

#pragma once
// What a reader takes as one unit and must never see split across two lines: a date written with
// numbers (2027-02-18, 3/18/2027), a time with its a.m. or p.m. (10:30 a.m., 1:05 PM, 10:30am),
// a time range (8:15-9:00, 8:15 - 9:00, 8:15–9:00) and a month with its year (May 2027,
// May 14, 2027, Sept. 2027). The packet keeps each in an element whose text does not wrap; the
// text itself is left as typed.
#include <cstddef>
#include <string_view>

namespace vellora::generators {

// The length of the phrase kept whole that starts `text` (escaped for HTML, at the start of a run
// without white space), with the brackets before it and the punctuation after it, when it ends
// where such a run ends; 0 when none starts there. A phrase of several runs is joined by spaces
// only: a line feed always breaks.
std::size_t whole_phrase_length(std::string_view text);

}  // namespace vellora::generators

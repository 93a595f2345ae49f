// Layout reader: turns the editor's layout text (one widget record a line,
// CR LF or bare LF) into LayoutRecords. A record line reads
//   CODE TLBR t l b r POS x y PAR type index tag PG page DLG dialog LAY layer L$label$
// with any blank spacing between items. A line whose first four characters are
// not a widget code (blank lines included) is passed over whole. At most 255
// characters after the code are read; the rest of a longer line is passed over
// and never read as a further record. Labels keep their first 31 characters.
// A record whose items do not all parse through the closing "$", or a text that
// ends inside a record, makes the whole text refused: the caller keeps the
// layout it had.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/layout_record.h"

namespace orlo {

inline constexpr int kLayoutLabelLimit = 31;    // characters of a label kept
inline constexpr int kLayoutRecordLimit = 255;  // characters read after a record's code
inline constexpr int kLayoutCodeLength = 4;

struct LayoutReadResult {
    bool ok = false;
    std::vector<LayoutRecord> records;  // in text order; empty when refused
    int errorLine = 0;                  // 1-based line of the fault when refused
    std::string error;                  // what is wrong there
};

// Reads a whole layout text. A text without any record is read as an empty
// layout (ok, no records).
LayoutReadResult readLayout(std::string_view text);

}  // namespace orlo

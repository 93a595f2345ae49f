// Layout writer: formats LayoutRecords as lines of the editor's layout text,
// numbers right-aligned in four-character fields and lines ended by CR LF, so
// that a text read by the layout reader and written again keeps its bytes.
#pragma once

#include <span>
#include <string>

#include "editor/layout_record.h"

namespace orlo {

// One record line, CR LF included:
//   "%4s TLBR %4d %4d %4d %4d POS %4d %4d PAR %4d %4d %4d PG %4d DLG %4d LAY %4d L$%s$"
// The label is written up to its first "$" or line break and at most 31
// characters, so that every written line reads back as the same record.
std::string formatLayoutRecord(const LayoutRecord& record);

// The records' lines in order.
std::string writeLayout(std::span<const LayoutRecord> records);

}  // namespace orlo

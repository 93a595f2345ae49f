/*
 * Formats each record with one snprintf into a fixed buffer and joins the lines. Each label is
 * first cut the way the reader cuts it, so reading the written text gives the same records back.
 */
#include "editor/layout_writer.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "editor/layout_reader.h"

namespace orlo {
namespace {

std::string_view writableLabel(std::string_view label) {
    // find_first_of answers npos when there is no '$' or newline; the min then keeps the whole
    // label.
    label = label.substr(0, std::min(label.find_first_of("$\n"), label.size()));
    return label.substr(0, kLayoutLabelLimit);
}

}  // namespace

std::string formatLayoutRecord(const LayoutRecord& r) {
    const std::string label(writableLabel(r.label));
    char line[400];
    const int length = std::snprintf(
        line, sizeof(line),
        "%4s TLBR %4d %4d %4d %4d POS %4d %4d PAR %4d %4d %4d PG %4d DLG %4d LAY %4d L$%s$\r\n",
        r.code.c_str(), r.rect.top, r.rect.left, r.rect.bottom, r.rect.right, r.x, r.y, r.type,
        r.index, r.tag, r.page, r.dialog, r.layer, label.c_str());
    if (length < 0) return {};
    // snprintf answers the length it wanted to write, so the min keeps only what fit in the
    // buffer.
    return std::string(line,
                       std::min<std::size_t>(static_cast<std::size_t>(length), sizeof(line) - 1));
}

std::string writeLayout(std::span<const LayoutRecord> records) {
    std::string text;
    for (const LayoutRecord& record : records) {
        text += formatLayoutRecord(record);
    }
    return text;
}

}  // namespace orlo

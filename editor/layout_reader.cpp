/*
 * Parses the layout text one line at a time. readLayout cuts out each line and skips any line that
 * does not start with a widget code. For each other line it hands at most 255 characters after the
 * code to a RecordParser, which takes the items strictly in format order and skips blanks before
 * each keyword and number. The first item that fails refuses the whole text, with its 1-based line
 * and the item's name. Any short tail left after the loop must be blank.
 */
#include "editor/layout_reader.h"

#include <charconv>

#include "editor/widget_codes.h"

namespace orlo {
namespace {

// A read ends when fewer characters than a code and one more remain; what is
// left then must be blank, or the text was cut off.
constexpr std::size_t kShortestRecord = kLayoutCodeLength + 1;

// These are the six whitespace characters of the C locale. Because '\r' is one of them, CR LF
// lines read the same as bare LF lines.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\n';
}

bool allBlank(std::string_view s) {
    for (char c : s) {
        if (!isBlank(c)) return false;
    }
    return true;
}

// Reads the items after a record's code, in the order of the record format.
class RecordParser {
  public:
    explicit RecordParser(std::string_view rest) : rest_(rest) {}

    // Fills `r`; on failure names the item that did not parse.
    bool parse(LayoutRecord& r, std::string& error) {
        int top = 0, left = 0, bottom = 0, right = 0;
        // The && chain consumes items in text order and stops at the first failure, so error_
        // names that item. Blanks between items are optional: "TLBR10" reads as the keyword
        // followed by 10.
        const bool ok = keyword("TLBR") && number(top, "top") && number(left, "left") &&
                        number(bottom, "bottom") && number(right, "right") && keyword("POS") &&
                        number(r.x, "x") && number(r.y, "y") && keyword("PAR") &&
                        number(r.type, "type") && number(r.index, "index") &&
                        number(r.tag, "tag") && keyword("PG") && number(r.page, "page") &&
                        keyword("DLG") && number(r.dialog, "dialog") && keyword("LAY") &&
                        number(r.layer, "layer") && label(r.label);
        if (!ok) {
            error = error_;
            return false;
        }
        // The text gives top, left, bottom, right, but Rect takes left, top, right, bottom. So
        // "TLBR 10 20 30 40" gives left 20, top 10, right 40, bottom 30.
        r.rect = Rect{left, top, right, bottom};
        return true;
    }

  private:
    void skipBlanks() {
        while (!rest_.empty() && isBlank(rest_.front())) rest_.remove_prefix(1);
    }

    bool fail(std::string what) {
        error_ = std::move(what);
        return false;
    }

    bool keyword(std::string_view word) {
        skipBlanks();
        if (!rest_.starts_with(word)) return fail("expected \"" + std::string(word) + "\"");
        rest_.remove_prefix(word.size());
        return true;
    }

    bool number(int& out, const char* item) {
        skipBlanks();
        std::string_view digits = rest_;
        // from_chars does not take a leading '+', so it is stripped here. "-5" reads as -5, "+-5"
        // is refused by the second test below, and a value outside the int range fails through the
        // error code.
        if (digits.starts_with('+')) digits.remove_prefix(1);
        int value = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (ec != std::errc{} || (digits.size() != rest_.size() && digits.starts_with('-'))) {
            return fail(std::string("expected a number for ") + item);
        }
        // end points into the same buffer as rest_, so measuring from rest_ also drops a stripped
        // '+'.
        rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
        out = value;
        return true;
    }

    bool label(std::string& out) {
        if (!keyword("L$")) return false;
        // The label runs to the next '$' within the characters read. Nothing after it on the line
        // is checked.
        const std::size_t close = rest_.find('$');
        if (close == std::string_view::npos) return fail("label not closed by \"$\"");
        out.assign(rest_.substr(0, std::min<std::size_t>(close, kLayoutLabelLimit)));
        return true;
    }

    std::string_view rest_;
    std::string error_;
};

LayoutReadResult refuse(int line, std::string error) {
    LayoutReadResult result;
    result.errorLine = line;
    result.error = std::move(error);
    return result;
}

}  // namespace

LayoutReadResult readLayout(std::string_view text) {
    LayoutReadResult result;
    int line = 1;
    std::size_t pos = 0;
    // The loop stops once fewer than five characters remain. A last line without a newline gets
    // contentEnd and next at the end of the text, which ends the loop.
    while (text.size() - pos >= kShortestRecord) {
        const std::size_t newline = text.find('\n', pos);
        const std::size_t contentEnd = newline == std::string_view::npos ? text.size() : newline;
        const std::size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
        const std::string_view content = text.substr(pos, contentEnd - pos);
        const std::string_view code = content.substr(0, kLayoutCodeLength);
        // Lines shorter than the code, blank lines and non-record lines only advance the line
        // count.
        if (code.size() == kLayoutCodeLength && isWidgetCode(code)) {
            LayoutRecord record;
            record.code = std::string(code);
            std::string error;
            RecordParser parser(content.substr(kLayoutCodeLength, kLayoutRecordLimit));
            if (!parser.parse(record, error)) {
                return refuse(line, std::string(code) + " record: " + error);
            }
            result.records.push_back(std::move(record));
        }
        pos = next;
        ++line;
    }
    // A tail such as "ABC" is too short to be a record but is not blank, so it is refused on the
    // line it starts.
    if (!allBlank(text.substr(pos))) {
        return refuse(line, "the text ends inside a record");
    }
    result.ok = true;
    return result;
}

}  // namespace orlo

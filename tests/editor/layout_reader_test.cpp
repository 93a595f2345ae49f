// The layout reader: spacing, line ends, labels, unknown codes and overlong
// lines that are read, and texts that are refused whole with the line at fault.
#include "editor/layout_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/layout_writer.h"

namespace orlo {
// Records print as their layout line in failure messages.
void PrintTo(const LayoutRecord& record, std::ostream* out) {
    *out << formatLayoutRecord(record);
}
}  // namespace orlo

namespace orlo::test {
namespace {

// A record laid out as the writer lays it out: each number right-aligned in four characters after
// one blank, then the label between dollar signs and a CRLF line end. TLBR gives top, left,
// bottom, right; POS gives x, y; PAR gives type, index, tag; then come page, dialog and layer.
const char* const kAligned =
    "KNOB TLBR  100   60  142  102 POS    0    0 PAR    0   16    0 PG    1 DLG    0 LAY    2 "
    "L$Cutoff$\r\n";

// The record kAligned reads as. Rect takes left, top, right, bottom, so TLBR 100 60 142 102
// becomes {60, 100, 102, 142}. x, y, tag and dialog are left unset, so the expected record relies
// on their defaults matching the zeros in the line.
LayoutRecord cutoffKnob() {
    LayoutRecord r;
    r.code = "KNOB";
    r.rect = Rect{60, 100, 102, 142};
    r.type = 0;
    r.index = 16;
    r.page = 1;
    r.layer = 2;
    r.label = "Cutoff";
    return r;
}

// Takes the record by value, so the caller's record keeps its own label.
LayoutRecord withLabel(LayoutRecord r, std::string label) {
    r.label = std::move(label);
    return r;
}

// A line as long as `length`: the aligned record, then blanks.
std::string paddedTo(const std::string& line, std::size_t length) {
    std::string padded(length, ' ');
    // At most length characters of line are copied over the blanks, so a longer line is cut to
    // length. A 100-character line padded to 259 keeps its 100 characters and gets 159 blanks
    // after them.
    padded.replace(0, std::min(line.size(), length), line, 0, length);
    return padded;
}

// One text, read as a whole, with the records it must give, in order.
struct ReadCase {
    const char* name;
    std::string text;
    std::vector<LayoutRecord> expected;
};

std::vector<ReadCase> readCases() {
    // The aligned record without its two-character CRLF end, so it can be joined with other line
    // ends or with none.
    const std::string record = std::string(kAligned).substr(0, std::string(kAligned).size() - 2);
    // The reader takes 255 characters after the code; a reader that went on
    // from there would find a record in the tail of this line.
    const std::string overlong = paddedTo(record, 4 + 255) + kAligned;
    // A dialog member whose numbers are negative and whose tag fills a four-character field. Its
    // label is left at its default, to match the empty L$$.
    const LayoutRecord dialogMember = [] {
        LayoutRecord r;
        r.code = "SLC2";
        r.rect = Rect{-300, -20, 43, 12};
        r.x = -5;
        r.y = 7;
        r.type = 0;
        r.index = 65;
        r.tag = 1000;
        r.page = -1;
        r.dialog = 2;
        r.layer = 2;
        return r;
    }();
    // In these cases "+16" reads as 16, and tabs and runs of blanks are accepted as spacing. A
    // 36-character label keeps its first 31 characters. The ZZZZ line is skipped whole, so the
    // KNOB later on it does not start a record. A final line holding one blank is skipped rather
    // than refused.
    return {
        {"aligned numbers", kAligned, {cutoffKnob()}},
        {"numbers without alignment",
         "KNOB TLBR 100 60 142 102 POS 0 0 PAR 0 16 0 PG 1 DLG 0 LAY 2 L$Cutoff$\r\n",
         {cutoffKnob()}},
        {"tabs and runs of blanks",
         "KNOB\tTLBR 100\t60   142 102 POS 0 0 PAR 0 +16 0 PG 1 DLG 0 LAY 2   L$Cutoff$\r\n",
         {cutoffKnob()}},
        {"negative numbers",
         "SLC2 TLBR -20 -300 12 43 POS -5 7 PAR 0 65 1000 PG -1 DLG 2 LAY 2 L$$\r\n",
         {dialogMember}},
        {"label with blanks",
         "RECT TLBR 100 60 142 102 POS 0 0 PAR 0 16 0 PG 1 DLG 0 LAY 2 L$FORMANT FILTER$\r\n",
         {withLabel(
             [] {
                 // The knob's fields under another code, so only the code and the label with
                 // blanks differ from cutoffKnob.
                 LayoutRecord r = cutoffKnob();
                 r.code = "RECT";
                 return r;
             }(),
             "FORMANT FILTER")}},
        {"label cut to 31 characters",
         "KNOB TLBR 100 60 142 102 POS 0 0 PAR 0 16 0 PG 1 DLG 0 LAY 2 "
         "L$abcdefghijklmnopqrstuvwxyz0123456789$\r\n",
         {withLabel(cutoffKnob(), "abcdefghijklmnopqrstuvwxyz01234")}},
        {"empty label",
         "KNOB TLBR 100 60 142 102 POS 0 0 PAR 0 16 0 PG 1 DLG 0 LAY 2 L$$\r\n",
         {withLabel(cutoffKnob(), "")}},
        {"bare LF line ends", record + "\n" + record + "\n", {cutoffKnob(), cutoffKnob()}},
        {"last line without a line end",
         std::string(kAligned) + record,
         {cutoffKnob(), cutoffKnob()}},
        {"unknown code skipped with its line",
         std::string("ZZZZ TLBR 1 2 3 4 POS 0 0 PAR 0 1 0 PG 0 DLG 0 LAY 2 L$x$ KNOB\r\n") +
             kAligned,
         {cutoffKnob()}},
        {"blank and short lines skipped",
         std::string("\r\n\r\n  \r\nAB\r\n") + kAligned,
         {cutoffKnob()}},
        {"overlong line's tail is not a record", overlong + kAligned, {cutoffKnob(), cutoffKnob()}},
        {"empty text", "", {}},
        {"blank tail shorter than a record", std::string(kAligned) + " \r\n", {cutoffKnob()}},
    };
}

// SCOPED_TRACE adds the case name to every failure. The ASSERT ends the whole test at the first
// text that fails, printing the line number and message the reader gave.
TEST(LayoutReader, ReadsRecordsAsWritten) {
    for (const ReadCase& c : readCases()) {
        SCOPED_TRACE(c.name);
        const LayoutReadResult result = readLayout(c.text);
        ASSERT_TRUE(result.ok) << "line " << result.errorLine << ": " << result.error;
        EXPECT_EQ(result.records, c.expected);
    }
}

// The one-based line the reader must report as at fault.
struct RefusedCase {
    const char* name;
    std::string text;
    int line;
};

// The second line stops after 45 characters, within its numbers. The third loses its last five
// characters, so its label is never closed. "KNO" ends the text inside a code. 99999999999 is
// larger than a 32-bit int can hold. The 300-character label puts its closing dollar beyond the
// 255 characters read after the code.
std::vector<RefusedCase> refusedCases() {
    const std::string good = kAligned;
    const std::string longLabel(300, 'x');
    return {
        {"text cut inside the numbers", good + good.substr(0, 45), 2},
        {"text cut inside the label", good + good + good.substr(0, good.size() - 5), 3},
        {"text cut inside the code", good + "KNO", 2},
        {"malformed number",
         "KNOB TLBR 100 6x0 142 102 POS 0 0 PAR 0 16 0 PG 1 DLG 0 LAY 2 L$Cutoff$\r\n", 1},
        {"number out of range",
         good + "KNOB TLBR 100 60 142 102 POS 0 0 PAR 0 99999999999 0 PG 1 DLG 0 LAY 2 L$a$\r\n",
         2},
        {"missing keyword", good + "KNOB TLBR 100 60 142 102 PAR 0 16 0 PG 1 DLG 0 LAY 2 L$a$\r\n",
         2},
        {"missing number", "KNOB TLBR 100 60 142 POS 0 0 PAR 0 16 0 PG 1 DLG 0 LAY 2 L$a$\r\n", 1},
        {"label closed beyond the characters read",
         "KNOB TLBR 100 60 142 102 POS 0 0 PAR 0 16 0 PG 1 DLG 0 LAY 2 L$" + longLabel + "$\r\n",
         1},
    };
}

// Records from the good lines before the fault are not returned either. A refused text gives no
// records at all, only the line number and a non-empty message.
TEST(LayoutReader, RefusesMalformedOrTruncatedTextsWhole) {
    for (const RefusedCase& c : refusedCases()) {
        SCOPED_TRACE(c.name);
        const LayoutReadResult result = readLayout(c.text);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.records.empty());
        EXPECT_EQ(result.errorLine, c.line);
        EXPECT_FALSE(result.error.empty());
    }
}

// The PG value is the word "one", so the message must name both the record's code and the page
// item.
TEST(LayoutReader, TheErrorNamesTheItemThatFailed) {
    const LayoutReadResult result =
        readLayout("KNOB TLBR 100 60 142 102 POS 0 0 PAR 0 16 0 PG one DLG 0 LAY 2 L$Cutoff$\r\n");
    ASSERT_FALSE(result.ok);
    EXPECT_NE(result.error.find("KNOB"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("page"), std::string::npos) << result.error;
}

// Twelve records cover negative and zero numbers, and numbers wider than the four-character field:
// i * 12345 reaches 135795 at i = 11. Labels run from empty up to 22 letters, within the 31 that
// are kept. The text written, read back and written again must come out identical.
TEST(LayoutReader, WrittenRecordsReadBackTheSame) {
    std::vector<LayoutRecord> records;
    for (int i = 0; i < 12; ++i) {
        LayoutRecord r = cutoffKnob();
        r.rect = Rect{-i * 37, i * 1000, i * 12345, -i};
        r.x = i - 6;
        r.y = 6 - i;
        r.type = i * 91;
        r.index = i * 1024 + 3;
        r.tag = i % 3 == 0 ? 1000 + i : i;
        r.page = i % 5 - 1;
        r.dialog = i % 6;
        r.layer = i % 3;
        r.label = std::string(static_cast<std::size_t>(i * 2), 'a' + static_cast<char>(i));
        records.push_back(r);
    }
    const std::string text = writeLayout(records);
    const LayoutReadResult result = readLayout(text);
    ASSERT_TRUE(result.ok) << "line " << result.errorLine << ": " << result.error;
    EXPECT_EQ(result.records, records);
    EXPECT_EQ(writeLayout(result.records), text);
}

}  // namespace
}  // namespace orlo::test

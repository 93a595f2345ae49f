// The layout writer: the record line's exact form, and labels that could not
// be read back.
#include "editor/layout_writer.h"

#include <gtest/gtest.h>

#include "editor/layout_reader.h"

namespace orlo::test {
namespace {

// A record whose y and page are negative and whose tag fills a whole four-character field.
LayoutRecord sample(std::string label) {
    LayoutRecord r;
    r.code = "SLC2";
    r.rect = Rect{244, 190, 287, 202};
    r.x = 2;
    r.y = -14;
    r.type = 0;
    r.index = 65;
    r.tag = 1000;
    r.page = -1;
    r.dialog = 5;
    r.layer = 2;
    r.label = std::move(label);
    return r;
}

struct FormatCase {
    const char* name;
    LayoutRecord record;
    const char* line;
};

// A number wider than four characters takes its full width after its single blank and pushes the
// rest of the line along. A label ends at its first dollar sign or line break, or after 31
// characters.
TEST(LayoutWriter, FormatsRecordsInFourCharacterFields) {
    LayoutRecord wide = sample("Src");
    wide.index = 123456;
    wide.rect.left = -12345;
    const FormatCase cases[] = {
        {"plain", sample("Source 1"),
         "SLC2 TLBR  190  244  202  287 POS    2  -14 PAR    0   65 1000 PG   -1 DLG    5 LAY    "
         "2 L$Source 1$\r\n"},
        {"numbers wider than their field", wide,
         "SLC2 TLBR  190 -12345  202  287 POS    2  -14 PAR    0 123456 1000 PG   -1 DLG    5 "
         "LAY    2 L$Src$\r\n"},
        {"label cut at a dollar sign", sample("A$B"),
         "SLC2 TLBR  190  244  202  287 POS    2  -14 PAR    0   65 1000 PG   -1 DLG    5 LAY    "
         "2 L$A$\r\n"},
        {"label cut at a line break", sample("two\nlines"),
         "SLC2 TLBR  190  244  202  287 POS    2  -14 PAR    0   65 1000 PG   -1 DLG    5 LAY    "
         "2 L$two$\r\n"},
        {"label cut to 31 characters", sample(std::string(40, 'q')),
         "SLC2 TLBR  190  244  202  287 POS    2  -14 PAR    0   65 1000 PG   -1 DLG    5 LAY    "
         "2 L$qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq$\r\n"},
    };
    // Only the rect is compared after reading back, because cut labels no longer match the record
    // they came from.
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = formatLayoutRecord(c.record);
        EXPECT_EQ(line, c.line);
        const LayoutReadResult back = readLayout(line);
        ASSERT_TRUE(back.ok) << back.error;
        ASSERT_EQ(back.records.size(), 1u);
        EXPECT_EQ(back.records[0].rect, c.record.rect);
    }
}

// The lines are joined in list order with nothing between them, and an empty list gives an empty
// text.
TEST(LayoutWriter, WritesRecordsInListOrder) {
    const LayoutRecord records[] = {sample("first"), sample("second"), sample("third")};
    EXPECT_EQ(writeLayout(records), formatLayoutRecord(records[0]) +
                                        formatLayoutRecord(records[1]) +
                                        formatLayoutRecord(records[2]));
    EXPECT_EQ(writeLayout({}), "");
}

}  // namespace
}  // namespace orlo::test

// Characters at and above 0x8000 in a text item's rich text: the writer
// gives them as negative Unicode escapes (RTF's signed 16-bit numbers), and
// both the text window's reader and the document export's plain-text
// conversion give back the same characters.

#include <gtest/gtest.h>

#include <QTextDocument>

#include "reports/viewer/ReportExport.h"
#include "reports/viewer_ui/RichTextRtf.h"
#include "support/QtTestApp.h"

TEST(RichTextHighCharacters, WrittenEscapesReadBackInTheWindowAndTheExport)
{
    test::EnsureQtApp();
    const struct {
        const char* name;
        std::u16string text;
        const char* escape;  // found in the written rich text
    } cases[] = {
        {"last positive", u"a\u7FFFb", "\\u32767?"},
        {"first negative", u"a\u8000b", "\\u-32768?"},
        {"CJK", u"\u8A9E", "\\u-30050?"},
        {"private use", u"\uF0B7", "\\u-3913?"},
        {"replacement character", u"\uFFFD", "\\u-3?"},
        {"euro sign (positive)", u"\u20AC", "\\u8364?"},
        {"a pair of surrogates", u"x\U0001F600y", "\\u-10179?\\u-8704?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        doc.setPlainText(QString::fromStdU16String(c.text));
        const std::string rtf = WriteRtf(doc);
        EXPECT_NE(rtf.find(c.escape), std::string::npos) << rtf;
        for (const char ch : rtf)
            EXPECT_LT(static_cast<unsigned char>(ch), 0x80u);

        QTextDocument back;
        ASSERT_TRUE(ReadRtfInto(rtf, back));
        EXPECT_EQ(back.toPlainText().toStdU16String(), c.text);
        std::u16string plain = RichTextToPlain(rtf);
        while (!plain.empty() && (plain.back() == u'\n' || plain.back() == u'\r'))
            plain.pop_back();
        EXPECT_EQ(plain, c.text);
    }
}

// File types remembered after a save, export encodings, the document's ECD
// form, a text item's text form and the export file write.

#include <gtest/gtest.h>

#include "platform/os/Files.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportTableData.h"
#include "reports/viewer/ReportExport.h"
#include "support/TempDir.h"

TEST(ReportExport, RememberedFileTypeByExtension)
{
    const struct {
        const char16_t* path;
        const char16_t* pattern;
    } cases[] = {
        {u"/data/run.xml", u"*.XML"}, {u"/data/run.XLS", u"*.XLS"}, {u"/data/run.txt", u"*.TXT"},
        {u"/data/run.Rep", u"*.TXT"}, {u"/data/run.pdf", u"*.PDF"}, {u"/data/run.ECD", u"*.PDF"},
        {u"/data/run", u"*.PDF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetSaveAsExtension(c.path), CStr(c.pattern)) << CStr(c.path).ToUtf8();
}

TEST(ReportExport, Utf16TextHasOneByteOrderMark)
{
    EXPECT_EQ(EncodeUtf16Text(u"A\u00B5\r\n"), std::string("\xFF\xFE" "A\0\xB5\0\r\0\n\0", 10));
}

TEST(ReportExport, DocumentEcdCoversEveryTableOfEveryReport)
{
    CReportModel model;
    CDataSetColumn a(1), b(2), c(3);
    a.AddString(u"5 \u00B5m");
    a.AddString(u"\u00C5ngstr\u00F6m \u2192");
    b.AddString(u"x");
    c.AddString(u"y");
    CReportTypeData* first = model.AddReportTypeData(u"First");
    first->AddHeader();
    first->AddTable()->InsertColumn(-1, u"A", &a);
    first->AddText()->SetText(u"not a table");
    CReportTypeData* second = model.AddReportTypeData(u"Second");
    CReportTableData* t = second->AddTable();
    t->InsertColumn(-1, u"B", &b);
    t->InsertColumn(-1, u"C", &c);
    EXPECT_EQ(ExportDocumentEcd(model), "5 \xB5m\r\n\xC5ngstr\xF6m ?\r\nx\ty\r\n");
}

TEST(ReportExport, TextItemParagraphsAreSeparated)
{
    CReportTextData item;
    item.SetText(u"hello\nworld\r\n\r\nagain");
    std::u16string out;
    WriteTextItemText(item, out);
    EXPECT_EQ(out, u"\r\nhello\r\nworld\r\nagain\r\n");

    // Rich text gives its characters, whatever the formatting.
    item.SetRichText(CStr::FromUtf8("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                                    "{\\*\\generator x;}\\f0\\b Bold\\b0  text\\par "
                                    "\\'b5m and \\u916?x\\tab end\\par}"));
    out.clear();
    WriteTextItemText(item, out);
    EXPECT_EQ(out, u"\r\nBold text\r\n\u00B5m and \u0394x\tend\r\n");
}

TEST(ReportExport, FailedWriteLeavesNothingBehind)
{
    test::TempDir dir;
    std::string error;
    EXPECT_FALSE(WriteExportFile(dir.File("missing/out.ECD"), "data", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(os::DirectoryExists(dir.File("missing")));

    const std::string path = dir.File("out.ECD");
    ASSERT_TRUE(test::WriteFileBytes(path, "old"));
    EXPECT_TRUE(WriteExportFile(path, "new", &error));
    EXPECT_EQ(test::ReadFileBytes(path), "new");
}

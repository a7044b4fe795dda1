// The collected data in the sample report, its captions and the export.
#include "collected/CGasAdsCollectedData.h"

#include "CollectedFixture.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

class ReportLinesTest : public test::CollectedFixture {
protected:
    static std::vector<std::string> Labels(const SReportTable& table)
    {
        std::vector<std::string> out;
        for (const SReportRow& row : table.rows)
            out.push_back(row.label.IsEmpty() ? row.value.ToUtf8() : row.label.ToUtf8());
        return out;
    }
    static std::string T(int n) { return CStr(n).ToUtf8(); }
};

} // namespace

TEST_F(ReportLinesTest, FreeSpaceLinesByKindAndClassicFlag)
{
    struct Case {
        std::initializer_list<int> flags;
        std::uint16_t type;
        std::vector<int> rows; // label (or, for a kind row, value) text numbers
    };
    const Case cases[] = {
        {{1051}, 2, {6692, 6693, 6694}},
        {{1051, kFlagClassicFreeSpace}, 2, {6692, 8252}}, // no ambient line under the classic rule
        {{1051}, 6, {6700, 8252}},
        {{1051}, 7, {6701}},
        {{1051, 8206}, 2, {6692, 6693, 6694, 8148}},      // and the port volume
    };
    for (const Case& c : cases) {
        owner.UseFlags(c.flags);
        CGasAdsCollectedData data(&owner);
        test::UseEnteredSources(data);
        data.GetFreeSpaceData().type = c.type;
        SReportTables out;
        data.AddFreeSpaceReportLines(out, true);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].title.ToUtf8(), T(6730));
        std::vector<std::string> expected;
        for (int n : c.rows)
            expected.push_back(T(n));
        EXPECT_EQ(Labels(out[0]), expected) << c.type;
    }
}

TEST_F(ReportLinesTest, SectionSwitchesAndReduction)
{
    owner.UseFlags({1051});
    CGasAdsCollectedData data(&owner);
    test::UseEnteredSources(data);
    data.SetPoint(0, 380.0, 50.0, 1, true);
    CGasAdsCollectedData::SCollectedReportContent content;
    content.flags.Set(4, true);
    SReportTables all;
    data.AddReportLines(all, content);
    ASSERT_GE(all.size(), 4u); // instrument, Po, free space, points
    EXPECT_EQ(all[0].rows.size(), 6u);
    EXPECT_EQ(all[0].rows[5].label.ToUtf8(), T(7019));
    EXPECT_EQ(data.GetPressureTable().GetAt(0).ValueAtConst(1), 0.5); // reduced before the points are listed

    content.collectedData = false;
    SReportTables poOnly;
    data.AddReportLines(poOnly, content);
    EXPECT_EQ(poOnly.size(), all.size() - 1);
    content.poAndFreeSpace = false;
    SReportTables pointsOnly;
    data.AddReportLines(pointsOnly, content);
    EXPECT_EQ(pointsOnly.size(), 1u);
}

TEST_F(ReportLinesTest, CaptionsAndExport)
{
    owner.UseFlags({1051});
    CGasAdsCollectedData data(&owner);
    test::UseEnteredSources(data);
    EXPECT_NE(data.GetPressureCaption(1).ToUtf8().find("760"), std::string::npos);
    EXPECT_EQ(data.GetPressureCaption(3).ToUtf8(), T(6453));
    EXPECT_TRUE(data.GetPressureCaption(9).IsEmpty());
    EXPECT_EQ(data.GetCompressibilitySourceText().ToUtf8(), T(6637));

    for (bool transpiration : {false, true}) {
        test::ReportOptionsStub options;
        options.transpiration = transpiration;
        data.SetReportOptions(&options);
        pugi::xml_document doc;
        pugi::xml_node info = doc.append_child("sampleInformation");
        data.ExportXml(info);
        EXPECT_STREQ(info.child("thermTransThreshold").child_value("value"), transpiration ? "0.99" : "0");
        EXPECT_STREQ(info.child("useCompressibility").child_value(), "true");
        data.SetReportOptions(nullptr);
    }
}

TEST_F(ReportLinesTest, QuasiHalvardKindListsItsReferencePoints)
{
    owner.UseFlags({1051});
    CGasAdsCollectedData data(&owner);
    test::UseEnteredSources(data);
    CGasCollFreespace& fs = data.GetFreeSpaceData();
    fs.type = kQuasiHalvardFreeSpace;
    SReportTables out;
    data.AddFreeSpaceReportLines(out, true);
    ASSERT_EQ(out.size(), 1u); // no reference points: no point table
    EXPECT_EQ(Labels(out[0]), std::vector<std::string>{T(6690)});
    fs.quasiHalvardPoints.Append({5.0, 76.0, 3});
    out.clear();
    data.AddFreeSpaceReportLines(out, true);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(out[1].standard);
    ASSERT_EQ(out[1].lines.size(), 1u);
    EXPECT_EQ(out[1].lines[0][0].ToUtf8(), "0");
    EXPECT_EQ(out[1].lines[0][1].ToUtf8(), "3");
}

// The collected data in the sample report, its captions and the export.
#include "collected/CGasAdsCollectedData.h"

#include "CollectedFixture.h"
#include "foundation/QuantityTypes.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include <pugixml.hpp>

namespace {

// Adds helpers that turn report tables and text numbers into UTF-8 strings, so expectations can be
// written as text numbers and a mismatch prints readably.
class ReportLinesTest : public test::CollectedFixture {
protected:
    // A row that names a kind has an empty label and carries its text in the value; taking the
    // value in that case lets both sorts of row be compared in one list.
    static std::vector<std::string> Labels(const SReportTable& table)
    {
        std::vector<std::string> out;
        for (const SReportRow& row : table.rows)
            out.push_back(row.label.IsEmpty() ? row.value.ToUtf8() : row.label.ToUtf8());
        return out;
    }
    // Looks the text up by number, so the expectations follow the text table and not one wording.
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
    // The classic flag turns 6693 and 6694 into the single 8252 for kinds 2 and 0, while kind 1
    // keeps 6693 beside it. Flag 8206 appends a line and leaves the others alone.
    const Case cases[] = {
        {{1051}, 2, {6692, 6693, 6694}},
        {{1051, kFlagClassicFreeSpace}, 2, {6692, 8252}}, // no ambient line under the classic rule
        {{1051}, 6, {6700, 8252}},
        {{1051}, 7, {6701}},
        {{1051, 8206}, 2, {6692, 6693, 6694, 8148}}, // and the port volume
        {{1051}, 0, {6687, 6693, 6694}},
        {{1051, kFlagClassicFreeSpace}, 0, {6687, 8252}},
        {{1051, kFlagClassicFreeSpace}, 1, {8249, 6693, 8252}}, // the preset kind keeps its ambient line
        {{1051}, 4, {6691, 6693, 6694}},
        {{1051}, 5, {6691, 6693, 6694}},
        {{1051}, 8, {}}, // a kind past the last has no line
    };
    for (const Case& c : cases) {
        owner.UseFlags(c.flags);
        CGasAdsCollectedData data(&owner);
        test::UseEnteredSources(data);
        // Set after the entered sources so that the kind of the row is the one reported.
        data.GetFreeSpaceData().type = c.type;
        SReportTables out;
        data.AddFreeSpaceReportLines(out, true);
        // Also holds for kind 8, whose table has its title but no rows. The assertion stops the
        // test before out[0] is read from an empty list.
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
    // Fatal on purpose, since all[0] and its sixth row are read next.
    ASSERT_GE(all.size(), 4u); // instrument, Po, free space, points
    EXPECT_EQ(all[0].rows.size(), 6u);
    EXPECT_EQ(all[0].rows[5].label.ToUtf8(), T(7019));
    // SetPoint stored pressure and dose alone; the 380 / 760 = 0.5 in column 1 shows that
    // AddReportLines ran the reduction, which means that listing a report writes to the record's
    // pressure table.
    EXPECT_EQ(data.GetPressureTable().GetAt(0).ValueAtConst(1), 0.5); // reduced before the points are listed

    // Switching this section off removes exactly one table, the instrument's. The switch stays off
    // for the next step, where Po and free space go as well and the point table alone remains.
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
    // The caption of the relative pressure column states the Po in use, here the entered 760 mmHg.
    EXPECT_NE(data.GetPressureCaption(1).ToUtf8().find("760"), std::string::npos);
    EXPECT_EQ(data.GetPressureCaption(3).ToUtf8(), T(6453));
    // An index without a caption gives an empty text, not an error.
    EXPECT_TRUE(data.GetPressureCaption(9).IsEmpty());
    EXPECT_EQ(data.GetCompressibilitySourceText().ToUtf8(), T(6637));

    for (bool transpiration : {false, true}) {
        test::ReportOptionsStub options;
        options.transpiration = transpiration;
        // The record is handed a pointer to a local of the loop body. It is reset at the end of
        // the pass because the record lives on after options is gone; the checks in between are
        // non-fatal, so the reset is reached.
        data.SetReportOptions(&options);
        pugi::xml_document doc;
        pugi::xml_node info = doc.append_child("sampleInformation");
        data.ExportXml(info);
        // Without transpiration the threshold is exported as 0, not left out, so the element is
        // there in both passes.
        EXPECT_STREQ(info.child("thermTransThreshold").child_value("value"), transpiration ? "0.99" : "0");
        EXPECT_STREQ(info.child("useCompressibility").child_value(), "true");
        data.SetReportOptions(nullptr);
    }
}

// The export names the rules the reduction uses, in the order the reader
// of the export expects.
TEST_F(ReportLinesTest, ExportNamesTheReductionsRules)
{
    struct Case {
        std::initializer_list<int> flags;
        std::uint16_t correctionSwitch;
        const char* useCompressibility;
        const char* useFullFPI;
        double nonIdeality;
    };
    // The first two rows differ in the correction flag alone: the switch at 1 has no effect until
    // the model also has the rule. The third has the rule but the switch at 0, and the table is
    // used again.
    const Case cases[] = {
        {{1051}, 1, "true", "false", 0.002}, // no correction rule: table used
        {{1051, kFlagNonIdealityCorrection}, 1, "false", "false", 0.002},
        {{1051, kFlagNonIdealityCorrection}, 0, "true", "false", 0.002}, // rule present, switched off
        {{1051, kFlagClassicFreeSpace, 8203}, 0, "true", "true", 0.0},   // the adsorptive's factor; none attached
    };
    for (const Case& c : cases) {
        owner.UseFlags(c.flags);
        CGasAdsCollectedData data(&owner);
        test::UseEnteredSources(data);
        data.GetFreeSpaceData().correction = c.correctionSwitch;
        // Entered in every row, so the 0.0 expected in the last one shows that flag 8203 takes the
        // factor from elsewhere.
        data.GetFreeSpaceData().nonIdeality.SetValue(0.002);
        pugi::xml_document doc;
        pugi::xml_node info = doc.append_child("sampleInformation");
        data.ExportXml(info);
        EXPECT_STREQ(info.child("useCompressibility").child_value(), c.useCompressibility);
        EXPECT_STREQ(info.child("useFullFPI").child_value(), c.useFullFPI);
        // Compared as a number, so the way the exporter formats 0.002 does not matter.
        EXPECT_DOUBLE_EQ(info.child("nonidealityFactor").child("value").text().as_double(), c.nonIdeality);
        std::vector<std::string> order;
        for (pugi::xml_node n : info.children())
            order.push_back(n.name());
        // Guards the iterator arithmetic below: five names from the front and five from the back
        // fit without overlap, with at least one element between them.
        ASSERT_GE(order.size(), 11u);
        EXPECT_EQ(
            std::vector<std::string>(order.begin(), order.begin() + 5),
            (std::vector<std::string>{"modelID", "serialNumber", "portNumber", "useCompressibility", "useFullFPI"}));
        // Only the two ends of the sequence are fixed here; Po and free space come between them
        // and are checked in ExportCarriesPoAndFreeSpaceValues.
        EXPECT_EQ(std::vector<std::string>(order.end() - 5, order.end()),
                  (std::vector<std::string>{"useFSCorrection", "thermTransThreshold", "freeSpaceFactor",
                                            "nonidealityFactor", "nonidealityCorrection"}));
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
    // No reference points: no point table, only the record's own tube data.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(Labels(out[0]), std::vector<std::string>{T(6690)});
    // The tube data form a non-standard table, the reference point table a standard one; the flag
    // tells them apart below as well.
    EXPECT_FALSE(out[1].standard);
    EXPECT_EQ(out[1].title.ToUtf8(), T(6961));
    fs.quasiHalvardPoints.Append({5.0, 76.0, 3});
    // Tables are added to the list passed in, so the two from the first call have to go before the
    // count of three can hold.
    out.clear();
    data.AddFreeSpaceReportLines(out, true);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_TRUE(out[1].standard);
    ASSERT_EQ(out[1].lines.size(), 1u);
    // The line starts with 0, where the Po point table further down starts with 1. The second cell
    // is the minute given to Append.
    EXPECT_EQ(out[1].lines[0][0].ToUtf8(), "0");
    EXPECT_EQ(out[1].lines[0][1].ToUtf8(), "3");
    EXPECT_EQ(out[2].title.ToUtf8(), T(6961)) << "the tube data follow the point table";
}

TEST_F(ReportLinesTest, OwnTubeDataLinesByTubeType)
{
    struct Case {
        std::initializer_list<int> flags;
        std::uint16_t tubeType;
        std::uint16_t seal;
        std::vector<int> labels;
        int sealText; // value of row 7000 (0: no such row)
    };
    // The seal text depends on the tube type too: seal 1 reads 7606 for a type-2 tube but 7002 for
    // type 1. Type 0 has neither the seal row nor the two free-space rows, and 8205 inserts 6999
    // after them.
    const Case cases[] = {
        {{1051}, 0, 0, {7591, 7590, 7601, 7602, 7603}, 0},
        {{1051}, 2, 1, {7591, 6995, 6996, 7602, 7603, 7000}, 7606}, // filler rod of a type-2 tube
        {{1051}, 1, 1, {7591, 6995, 6996, 7602, 7603, 7000}, 7002},
        {{1051, 8205}, 1, 2, {7591, 6995, 6996, 6999, 7602, 7603, 7000}, 7003}, // non-ideality with 8205
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tubeType);
        owner.UseFlags(c.flags);
        CGasAdsCollectedData data(&owner);
        CSampleTubeData& tube = data.GetFreeSpaceData().tubeData;
        tube.TubeType = c.tubeType;
        tube.SealType = c.seal;
        // Set for every tube type, but shown just for types 1 and 2, in the second row.
        tube.FreeSpace1 = 12.5;
        SReportTables out;
        data.GetFreeSpaceData().AddTubeReportLines(out, true);
        ASSERT_EQ(out.size(), 1u) << "no system volumes outside service mode";
        std::vector<std::string> labels, expected;
        for (const SReportRow& row : out[0].rows)
            labels.push_back(row.label.ToUtf8());
        for (int n : c.labels)
            expected.push_back(T(n));
        EXPECT_EQ(labels, expected);
        if (c.sealText != 0) {
            // Reading the last row relies on the seal row closing the table, as the label lists
            // above require.
            EXPECT_EQ(out[0].rows.back().value.ToUtf8(), T(c.sealText));
        }
        if (c.tubeType != 0) {
            // rfind with start 0 returning 0 is a "starts with" test: four decimals are required,
            // while the unit after them is left open.
            EXPECT_EQ(out[0].rows[1].value.ToUtf8().rfind("12.5000", 0), 0u) << out[0].rows[1].value.ToUtf8();
        }
    }
}

// The collected Po and temperature as the report lists them, by hand: Po
// measured at 10 and 20 minutes (700 and 724 mmHg) gives a mean Po of 712
// mmHg at the entered bath of 77.3 K, and the two points in their table;
// the model that keeps the interval points to itself (1032) lists none.
TEST_F(ReportLinesTest, PoAndTemperatureLinesWithTheirPoints)
{
    // The pass without the flag has to come first: 1032 is set on the shared owner and nothing in
    // the loop takes it off again.
    for (const bool hidePoints : {false, true}) {
        SCOPED_TRACE(hidePoints ? "1032" : "no flags");
        if (hidePoints)
            owner.UseFlags({1032});
        CGasAdsCollectedData data(&owner);
        CGasCollPoAndT& po = data.GetPoAndT();
        po.PoType = PoMeasureInterval;
        po.temperatureType = TempEntered;
        po.enteredTemperature = 77.3;
        ASSERT_TRUE(po.intervalPoPoints.SetPoint(0, 700.0, 10));
        ASSERT_TRUE(po.intervalPoPoints.SetPoint(1, 724.0, 20));
        SReportTables out;
        po.AddReportTables(out, true);
        ASSERT_EQ(out.size(), hidePoints ? 1u : 2u);
        // Finds a value by its label, so the test does not depend on the row order; the fallback
        // text makes an absent row obvious in the failure message.
        const auto value = [&](const CStr& label) {
            for (const SReportRow& row : out[0].rows)
                if (row.label == label)
                    return row.value.ToUtf8();
            return std::string("(no row)");
        };
        EXPECT_EQ(value(CStr(6335)), DBathTemp(77.3).GetTextWithLabel(0).ToUtf8());
        bool meanFound = false;
        // The mean, (700 + 724) / 2 = 712, is searched by value across all rows, whatever label it
        // carries.
        for (const SReportRow& row : out[0].rows)
            meanFound = meanFound || row.value == DPoPress(712.0).GetTextWithLabel(0);
        EXPECT_TRUE(meanFound) << "no row shows the mean Po of 712 mmHg";
        // With 1032 there is a single table, so reading out[1] would run past the end. The mean
        // above must be shown even then: the flag hides the points, not what is calculated from
        // them.
        if (hidePoints)
            continue;
        EXPECT_EQ(out[1].title, CStr(6370));
        ASSERT_EQ(out[1].lines.size(), 2u);
        // The cells are the point number counted from 1, the minute, and the Po in the form the
        // edit field uses, without a unit.
        EXPECT_EQ(out[1].lines[0], (std::vector<CStr>{u"1"_s, u"10"_s, DPoPress(700.0).GetEditText()}));
        EXPECT_EQ(out[1].lines[1], (std::vector<CStr>{u"2"_s, u"20"_s, DPoPress(724.0).GetEditText()}));
    }
}

TEST_F(ReportLinesTest, ExportCarriesPoAndFreeSpaceValues)
{
    owner.UseFlags({1051});
    CGasAdsCollectedData data(&owner);
    CGasCollPoAndT& po = data.GetPoAndT();
    po.PoType = PoMeasureAndAdjust; // without a Po over the sample: exported as measured each time
    po.enteredPo = 755.0;
    po.poOverSampleTime = 12;
    CGasCollFreespace& fs = data.GetFreeSpaceData();
    fs.type = FreeSpaceMeasured;
    // The entered values differ from the measured 42.5, so the export shows which source each
    // element was taken from.
    fs.enteredAmbient = 14.0;
    fs.enteredAnalysis = 40.0;
    data.SetMeasuredAnalysisFreeSpace(42.5, 1); // the ambient side was not measured
    pugi::xml_document doc;
    pugi::xml_node info = doc.append_child("sampleInformation");
    data.ExportXml(info);

    std::vector<std::string> order;
    for (pugi::xml_node n : info.children())
        order.push_back(n.name());
    // Gives the position of the first child of that name; several selectList elements may occur,
    // and the first one counts. An absent name gives the position after the last child.
    const auto at = [&](const char* name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
    EXPECT_LT(at("useFullFPI"), at("selectList"));
    EXPECT_LT(at("portVolume"), at("useFSCorrection")) << "Po and free space sit between the two";

    pugi::xml_node poList = info.find_child_by_attribute("selectList", "id", "PoType");
    ASSERT_TRUE(poList);
    // PoMeasureAndAdjust is stored, but havePoOverSample is 0, so measureEach is marked selected
    // and measureAndAdjust is not.
    EXPECT_STREQ(poList.find_child_by_attribute("item", "id", "measureEach").attribute("selected").value(), "1");
    EXPECT_STREQ(poList.find_child_by_attribute("item", "id", "measureAndAdjust").attribute("selected").value(), "0");
    EXPECT_STREQ(info.child("enteredPo").child_value("value"), "755");
    EXPECT_STREQ(info.child("poOverSampleTime").child_value("type"), "int");
    EXPECT_STREQ(info.child("poOverSampleTime").child_value("value"), "12");
    EXPECT_STREQ(info.find_child_by_attribute("paramBool", "id", "havePoOverSample").attribute("value").value(), "0");
    EXPECT_TRUE(info.find_child_by_attribute("data", "id", "psatGasPsatVsT")) << "written without flag 8203";

    pugi::xml_node fsList = info.find_child_by_attribute("selectList", "id", "freespaceType");
    ASSERT_TRUE(fsList);
    // This list marks its choice with "true", while the Po list above uses "1" and "0"; the two
    // spellings are part of the expected format.
    EXPECT_STREQ(fsList.find_child_by_attribute("item", "id", "measured").attribute("selected").value(), "true");
    // The measured analysis value goes out beside the entered 40, which keeps its own element. For
    // the ambient side nothing was measured, so the entered 14 fills the measured element.
    EXPECT_STREQ(info.child("measuredAnalysisFreeSpace").child_value("value"), "42.5");
    EXPECT_STREQ(info.child("measuredAmbientFreeSpace").child_value("value"), "14") << "entered where none measured";
    EXPECT_STREQ(info.child("enteredAnalysisFreeSpace").child_value("value"), "40");
}

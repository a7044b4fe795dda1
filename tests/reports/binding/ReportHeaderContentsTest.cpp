// The header of a real sample's report: a sample file written and opened
// again goes through the report binding, and the header block shows the
// sample's mass, bath temperature, free spaces, descriptions, comment and
// degas program, each value formatted with its unit.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions/CGasAdsAnalysisEquil.h"
#include "datafiles/CSubsetOptions.h"
#include "datafiles/CFileSubsystem.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/CGasAdsReportHeader.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/binding/GasAdsReportBinding.h"
#include "sample/CDegasCond.h"
#include "sample/CGasAdsSmpInfo.h"
#include "sample/SampleFixture.h"

namespace {

// Each test writes a sample file, opens it again and lets CGasAdsReportHeader fill an empty header
// block through a CGasAdsReportSample binding. The results are read back from the header's
// numbered columns: Pairs gathers the label and value columns into a map, and Texts copies a
// single column. One test also changes the open sample in memory and fills a new header after each
// change. The factories and the file subsystem are installed program-wide, so TearDown must
// withdraw them.
class ReportHeaderContentsTest : public test::SampleFixture {
protected:
    void SetUp() override
    {
        // The subsystem is a member of the fixture, so the pointer is valid only until the fixture
        // goes; TearDown resets it.
        SetFileSubsystem(&m_files);
        RegisterGasAdsReportList(m_files);
        RegisterGasAdsSubsetFactories(false);
        InstallConditionsParts();
        InstallCollectedDataParts();
        InstallReportOptionsParts();
        test::SampleFixture::SetUp();
    }
    void TearDown() override
    {
        // The base fixture finishes first, while the part factories and the file subsystem are
        // still installed.
        test::SampleFixture::TearDown();
        SetSamplePartFactories({});
        ClearSubsetFactories();
        SetFileSubsystem(nullptr);
    }
    static CGasAdsCollectedData& Collected(CGasAdsSample& sample)
    {
        // The cast is to a reference, so a collected part of another class throws std::bad_cast
        // instead of yielding a null pointer.
        return dynamic_cast<CGasAdsCollectedData&>(*sample.GetGasAdsCollectedData());
    }

    // A sample as an analysis leaves it: mass, descriptions, a comment, a
    // degas program of two steps, measured Po and free spaces, points.
    void WriteSample(const char* name, bool marker)
    {
        auto sample = NewSample(name);
        CGasAdsSmpInfo& info = *sample->GetInfo();
        info.GetSampleMass().SampleMass = 0.2513;
        info.GetSampleMass().Density = 2.2;
        info.SetPrompt(1, u"Sample:"_s);
        info.SetDescriptionAt(1, u"Alumina A-17"_s);
        info.SetPrompt(2, u"Operator:"_s);
        info.SetDescriptionAt(2, u"J. Doe"_s);
        info.SetComment(u"Dried overnight"_s);
        info.SetDegasFlag(1);
        CDegasTable& degas = sample->GetDegasConditions()->GetTable();
        // Emptying the table first makes the two steps inserted below the whole program, which the
        // header test relies on when it expects exactly two rows.
        degas.Clear();
        CDegasTableEntry step;
        step.SoakTemp = 90.0;
        step.SoakTime = 60;
        ASSERT_TRUE(degas.Insert(step, 0));
        // The same entry object is refilled for the second step; the position passed to Insert
        // keeps the steps in order.
        step.SoakTemp = 300.0;
        step.SoakTime = 240;
        ASSERT_TRUE(degas.Insert(step, 1));
        CGasAdsCollectedData& data = Collected(*sample);
        data.SetPoint(0, 38.0, 1.5, 10, true);
        data.SetPoint(1, 152.0, 3.0, 20, true);
        data.SetMeasuredPo(760.0, 5);
        data.GetFreeSpaceData().type = 0;
        data.SetMeasuredAmbientFreeSpace(15.25, 1);
        data.SetMeasuredAnalysisFreeSpace(45.5, 1);
        // The flag is set after the points and free spaces, so the marker argument has the last
        // word over those calls.
        data.SetReportFlag(marker ? 1 : 0);
        sample->SetStatus(1);
        ASSERT_TRUE(sample->SaveAs(Path(name)));
    }

    // Label to value of the header's pair table.
    static std::map<std::string, std::string> Pairs(const CReportHeaderData& header)
    {
        std::map<std::string, std::string> pairs;
        // The pair table stands in two halves: columns 7 and 8 for the first, 9 and 10 for the
        // second. Merging them lets a test ask for a label without knowing which half shows it.
        for (std::uint32_t pos = 0; pos < 2; ++pos) {
            const CDataSetColumn* labels = header.GetHeaderColumn(2 * pos + 7);
            const CDataSetColumn* values = header.GetHeaderColumn(2 * pos + 8);
            // Reading stops at the shorter column, so a label without a value is left out. A label
            // that occurs twice keeps its last value.
            for (std::size_t i = 0; i < labels->Texts().size() && i < values->Texts().size(); ++i)
                pairs[labels->Texts()[i].ToUtf8()] = values->Texts()[i].ToUtf8();
        }
        return pairs;
    }
    static std::vector<std::string> Texts(const CDataSetColumn* column)
    {
        std::vector<std::string> texts;
        for (const CStr& t : column->Texts())
            texts.push_back(t.ToUtf8());
        return texts;
    }

    CFileSubsystem m_files{u"5135"_s};
};

TEST_F(ReportHeaderContentsTest, HeaderOfASavedSampleShowsItsMassBathTemperatureFreeSpacesAndDegasProgram)
{
    WriteSample("H1.SMP", false);
    auto sample = NewSample("H1.SMP", accessvalue::kRead);
    ASSERT_TRUE(sample->IsAttached());
    CGasAdsReportSample binding(*sample);
    CReportModel model;
    // The header is reached through the model, so the model has to stay alive while its columns
    // are read.
    CReportHeaderData* header = model.AddReportTypeData(u"r"_s)->AddHeader();
    ASSERT_NE(header, nullptr);
    CGasAdsReportHeader(binding).Fill(*header);

    const std::map<std::string, std::string> pairs = Pairs(*header);
    auto pair = [&](int label) {
        const auto it = pairs.find(CStr(label).ToUtf8());
        // A missing label gives a visible marker text, so the failed comparison names the cause
        // and the remaining labels are still checked.
        return it == pairs.end() ? std::string("<missing>") : it->second;
    };
    EXPECT_EQ(pair(6872), DSampleMass(0.2513).GetTextWithLabel(0).ToUtf8());
    // The expected text above comes from the program's own formatter, so the digits are also
    // looked for literally.
    EXPECT_NE(pair(6872).find("0.2513"), std::string::npos) << pair(6872);
    const double bath = Collected(*sample).GetAnalysisTemperature();
    // WriteSample sets no bath temperature. The value comes from the opened sample and must be
    // positive for the comparison to mean something.
    ASSERT_GT(bath, 0.0);
    EXPECT_EQ(pair(6867), DBathTemp(bath).GetTextWithLabel(0).ToUtf8());
    // Measured free spaces with the method text after the ambient value.
    EXPECT_EQ(pair(6873), DFreespaceVolume(15.25).GetTextWithLabel(0).ToUtf8() + " " + CStr(6934).ToUtf8());
    EXPECT_EQ(pair(6874), DFreespaceVolume(45.5).GetTextWithLabel(0).ToUtf8());
    EXPECT_EQ(pair(6900), DSampleDensity(2.2).GetTextWithLabel(0).ToUtf8());
    EXPECT_EQ(pair(6901), CStr(1480).ToUtf8());
    EXPECT_EQ(pair(6865), Collected(*sample).GetAdsorptive()->GetAdsorptiveName().ToUtf8());

    // The used descriptions with their prompts, then the sample file.
    const std::vector<std::string> labels = Texts(header->GetHeaderColumn(5));
    const std::vector<std::string> values = Texts(header->GetHeaderColumn(6));
    // Two descriptions and the sample file make at least three rows; with fewer, the last label
    // could be one of the descriptions.
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels[0], "Sample:");
    EXPECT_EQ(values[0], "Alumina A-17");
    EXPECT_EQ(labels[1], "Operator:");
    EXPECT_EQ(values[1], "J. Doe");
    EXPECT_EQ(labels.back(), CStr(2183).ToUtf8());

    // The degas program, one row per step, under the temperature unit.
    ASSERT_NE(header->GetPrepTable(), nullptr);
    EXPECT_EQ(Texts(header->GetHeaderColumn(12)), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Texts(header->GetHeaderColumn(13)),
              (std::vector<std::string>{DSoakTemp(90.0).GetEditText().ToUtf8(), DSoakTemp(300.0).GetEditText().ToUtf8()}));
    EXPECT_EQ(Texts(header->GetHeaderColumn(15)), (std::vector<std::string>{"60", "240"}));
    // The comment, and no note without the marker.
    EXPECT_NE(header->GetCommentItem(), nullptr);
    EXPECT_EQ(Texts(header->GetHeaderColumn(11)).size(), 0u);
}

// A model with subset option 1030 names the sample's equilibration in place
// of the bath temperature: the table's first interval in seconds, or the
// second method's value in minutes; under secure accounts the header also
// names who is signed in.
TEST_F(ReportHeaderContentsTest, ModelWithTheConditionsLineNamesTheEquilibrationAndTheSignIn)
{
    WriteSample("H4.SMP", false);
    auto sample = NewSample("H4.SMP", accessvalue::kRead);
    ASSERT_TRUE(sample->IsAttached());
    auto set = std::make_shared<CSubsetOptions>();
    set->SetFieldFlag(1030, true);
    RegisterSubsetOptions(u"header1030"_s, set);
    sample->UseSubsetOptions(u"header1030"_s);
    // The option must have reached the sample, or the missing bath temperature line below would be
    // blamed on the header.
    ASSERT_TRUE(sample->GetSubsetOptions().GetFieldFlag(1030));
    auto* conditions = GetSamplePart<CGasAdsAnalysisCond>(*sample);
    ASSERT_NE(conditions, nullptr);
    std::array<CGasAdsAnalysisEquil::SEquil, CGasAdsAnalysisEquil::kMaxRows> rows{};
    // The two rows have different intervals, 15 and 40, and the second method's value is 12, so
    // the number shown tells which source was used.
    rows[0] = {15, 0.3};
    rows[1] = {40, 1.0};
    ASSERT_TRUE(conditions->equilibration.SetRows(rows, 2));
    conditions->equilibration.secondMethodValue = 12;
    // The source is installed before secure accounts are switched on. The missing sign-in line in
    // the loop therefore follows from the option key and not from a lack of a name.
    SetSignInDescriptionSource([] { return u"Analyst jdoe"_s; });

    // Every call builds a new binding, model and header, so no line of an earlier fill remains.
    // Pairs returns copied strings, which outlive the local model.
    const auto pairsOf = [&] {
        CGasAdsReportSample binding(*sample);
        CReportModel model;
        CReportHeaderData* header = model.AddReportTypeData(u"r"_s)->AddHeader();
        CGasAdsReportHeader(binding).Fill(*header);
        return Pairs(*header);
    };
    const auto has = [](const std::map<std::string, std::string>& pairs, int label) {
        return pairs.count(CStr(label).ToUtf8()) != 0;
    };
    const struct {
        std::uint16_t method;
        int label;
        std::string value;
        // The line belonging to the other method, which must not appear beside the expected one.
        int otherLabel;
    } cases[] = {
        {0, 6941, "15 " + CStr(10278).ToUtf8(), 6911},
        {1, 6911, "12 " + CStr(10279).ToUtf8(), 6941},
        // The editor's other buttons are the second method too.
        {3, 6911, "12 " + CStr(10279).ToUtf8(), 6941},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // The pointer leads into the open sample, so the change reaches the next fill without
        // saving the file.
        conditions->equilibration.analysisMethod = c.method;
        const auto pairs = pairsOf();
        // The lookup below throws on a missing label, so its presence is required first.
        ASSERT_TRUE(has(pairs, c.label));
        EXPECT_EQ(pairs.at(CStr(c.label).ToUtf8()), c.value);
        EXPECT_FALSE(has(pairs, c.otherLabel));
        EXPECT_FALSE(has(pairs, 6867)); // no bath temperature line
        EXPECT_FALSE(has(pairs, 3659)); // secure accounts off
    }

    SetOptionKey(8);
    const auto secure = pairsOf();
    // The key and the source are reset before the assertions, because a failed ASSERT leaves the
    // test at once and would otherwise leave them set for later tests.
    ClearOptionKey(8);
    SetSignInDescriptionSource({});
    ASSERT_TRUE(has(secure, 3659));
    EXPECT_EQ(secure.at(CStr(3659).ToUtf8()), "Analyst jdoe");
    EXPECT_TRUE(has(secure, 3657));

    // Without the option the bath temperature stands there instead.
    RegisterSubsetOptions(u"headerPlain"_s, std::make_shared<CSubsetOptions>());
    // The equilibration rows and the second method are still set on this sample, so the option set
    // alone decides that neither equilibration line appears.
    sample->UseSubsetOptions(u"headerPlain"_s);
    const auto plain = pairsOf();
    EXPECT_TRUE(has(plain, 6867));
    EXPECT_FALSE(has(plain, 6941));
    EXPECT_FALSE(has(plain, 6911));
}

// Both rounds store the same points and differ only in the report flag, so the note can be traced
// to that flag.
TEST_F(ReportHeaderContentsTest, ChangedCollectedDataGetTheirNoteAndPointsAloneDoNot)
{
    for (const bool marker : {false, true}) {
        SCOPED_TRACE(marker);
        const char* name = marker ? "H3.SMP" : "H2.SMP";
        WriteSample(name, marker);
        auto sample = NewSample(name, accessvalue::kRead);
        CGasAdsReportSample binding(*sample);
        CReportModel model;
        CReportHeaderData* header = model.AddReportTypeData(u"r"_s)->AddHeader();
        CGasAdsReportHeader(binding).Fill(*header);
        // Column 11 exists in both rounds; without a note it simply has no texts. With the marker
        // it holds one text, the two parts joined without a separator.
        const std::vector<std::string> notes = Texts(header->GetHeaderColumn(11));
        if (marker)
            EXPECT_EQ(notes, std::vector<std::string>{(CStr(1496) + CStr(6875)).ToUtf8()});
        else
            EXPECT_TRUE(notes.empty());
    }
}

} // namespace

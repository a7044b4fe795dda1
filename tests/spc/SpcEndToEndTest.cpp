// End to end without windows: SPC options over three gas-adsorption sample
// files give a control chart of the BET surface area and the tabular
// report; saved with their values kept, the options reproduce the same
// document from those values with the sample files gone.
#include <gtest/gtest.h>

#include <optional>

#include <cmath>
#include <functional>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/ProfileSettings.h"
#include "foundation/COptionKeyNotify.h"
#include "platform/os/CIniFile.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/binding/GasAdsReportBinding.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "reports/poresize/CMPMethodReportType.h"
#include "reports/poresize/PoreSizeReportTypes.h"
#include "sample/SampleFixture.h"
#include "spc/CGasLibSPCOpt.h"
#include "spc/CSPCSampleList.h"
#include "spc/SpcTestSupport.h"
#include "support/TempDir.h"

namespace {

// The known BET area of the synthetic isotherm (m2/g).
constexpr double kKnownBetArea = 217.6;

class SpcEndToEnd : public test::SampleFixture {
protected:
    void SetUp() override
    {
        for (int option : {0, 1, 26})
            SetOptionKey(option);
        ClearSettings();
        SetFileSubsystem(&m_files);
        RegisterGasAdsSubsetFactories(false);
        InstallConditionsParts();
        InstallCollectedDataParts();
        InstallReportOptionsParts();
        InstallIsothermReportTypes();
        InstallPoreSizeReportTypes();
        RegisterGasAdsReportList(m_files);
        RegisterSPCOptionsFactory();
        test::SampleFixture::SetUp();
    }
    void TearDown() override
    {
        test::SampleFixture::TearDown();
        SetSamplePartFactories({});
        ClearSubsetFactories();
        SetFileSubsystem(nullptr);
        for (int option : {0, 1, 26})
            ClearOptionKey(option);
        ClearSettings();
    }
    static void ClearSettings()
    {
        os::CIniFile& ini = os::GetSettingsFile();
        for (const std::string& section : ini.GetSections())
            ini.DeleteSection(section);
    }
    // Three sample files, each the synthetic isotherm with the summary
    // chosen beside its BET report, described by its own name.
    std::vector<CFileSpec> MakeSamples()
    {
        std::vector<CFileSpec> paths;
        for (const char* name : {"S2.SMP", "S1.SMP", "S3.SMP"}) {
            EXPECT_TRUE(test::WriteFileBytes(m_dir.File(name), test::ReadFileBytes(POROSA_SYNTHETIC_SAMPLE)));
            auto sample = NewSample(name, accessvalue::kEdit);
            sample->SetDescription(CStr::FromUtf8(std::string("Lot ") + name));
            if (auto* options = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions()))
                options->GetOptions().AddSelectedReport(ReportID::kSummary);
            EXPECT_TRUE(sample->SaveAs(CFileSpec()));
            paths.push_back(Path(name));
        }
        return paths;
    }

    // The sample's alpha-s report chosen with its own adsorption isotherm as
    // the reference: each point's alpha-s is its quantity / scale, so the fit
    // runs through the origin with slope scale, and the alpha-s surface area
    // is area x scale / quantityAt04 whatever the isotherm.
    void GiveAlphaSReference(const char* name, double scale, double area, double quantityAt04)
    {
        auto sample = NewSample(name, accessvalue::kEdit);
        auto* options = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(options, nullptr);
        auto* alphaS = options->GetOptions().GetReportList().FindReportAs<CAlphaSReportType>();
        ASSERT_NE(alphaS, nullptr);
        std::shared_ptr<GADList> sets = BuildGasAdsDataSets(*sample);
        ASSERT_TRUE(sets && sets->GetAt(0));
        std::vector<CKVPoint> points;
        sets->GetAt(0)->CollectReportPointsFor(points, SReportPoint::kRelative, *alphaS);
        ASSERT_GT(points.size(), 3u);
        alphaS->referenceTable.clear();
        for (const CKVPoint& pt : points)
            alphaS->referenceTable.emplace_back(pt.x, pt.y / scale);
        alphaS->SetAlphaSRange(0.0, 1000.0);
        alphaS->referenceArea = area;
        alphaS->referenceQuantityAt04 = quantityAt04;
        options->GetOptions().AddSelectedReport(ReportID::kAlphaS);
        EXPECT_TRUE(sample->SaveAs(CFileSpec()));
    }

    // Changes one report type's options in the sample file.
    template <typename T>
    void EditReport(const char* name, std::uint16_t id, const std::function<void(T&)>& edit)
    {
        auto sample = NewSample(name, accessvalue::kEdit);
        auto* options = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(options, nullptr);
        auto* type = options->GetOptions().GetReportList().FindReportAs<T>(id);
        ASSERT_NE(type, nullptr);
        edit(*type);
        EXPECT_TRUE(sample->SaveAs(CFileSpec()));
    }

    CFileSubsystem m_files{u"5135"_s};
};

std::vector<double> CurveValues(CReportModel& model, int slot)
{
    for (std::size_t r = 0; r < model.GetReportCount(); ++r) {
        auto& items = model.GetReportAt(r)->GetItemList();
        for (std::size_t i = 0; i < items.GetCount(); ++i)
            if (auto* graph = dynamic_cast<CReportGraphData*>(items.GetAt(i)))
                if (graph->GetCurveCount() > 0 && graph->GetCurveAt(0)->slots[slot].bound)
                    return graph->GetCurveAt(0)->slots[slot].bound->Values();
    }
    return {};
}

std::vector<std::string> TableTexts(CReportModel& model)
{
    std::vector<std::string> texts;
    for (std::size_t r = 0; r < model.GetReportCount(); ++r) {
        auto& items = model.GetReportAt(r)->GetItemList();
        for (std::size_t i = 0; i < items.GetCount(); ++i)
            if (auto* table = dynamic_cast<CReportTableData*>(items.GetAt(i)))
                for (std::size_t c = 0; c < table->GetColumnCount(); ++c)
                    for (std::size_t row = 0; row < table->GetColumn(c)->GetRowCount(); ++row)
                        texts.push_back(table->GetColumn(c)->GetCellText(row).ToUtf8());
    }
    return texts;
}

std::vector<std::string> ReportNames(const CReportModel& model)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < model.GetReportCount(); ++i)
        names.push_back(model.GetReportAt(i)->GetName().ToUtf8());
    return names;
}

} // namespace

TEST_F(SpcEndToEnd, ControlChartAndTableFromSamplesThenFromKeptValues)
{
    const std::vector<CFileSpec> samples = MakeSamples();
    const CFileSpec spcPath = Path("Lots.SPC");
    CReportModel first;
    {
        auto document = NewGasLibSPCOptFile(spcPath, accessvalue::kEdit);
        auto& file = dynamic_cast<CGasLibSPCOptFile&>(*document);
        ASSERT_TRUE(file.IsAttached());
        CGasLibSPCOpt& options = file.GetOptions();
        options.GetSampleList().SetPaths(samples);
        options.GetVarList().AddId(108);
        options.GetVarList().AddId(100);
        options.GetVarList().AddId(101);
        CSPCGraphSet& chart = spctest::Chart(options, 1);
        chart.calculation = CSPCGraphSet::kControl;
        chart.order = NSPC::kName;
        chart.yIds = {108, 0, 0};
        chart.control[0].centerKind = CSPCControlData::kMeanCenter;
        chart.control[0].limitKind = CSPCControlData::kSigmaLimits;
        spctest::Table(options).order = 1;
        spctest::Table(options).AddVariable(108);
        spctest::Table(options).AddVariable(100);
        ASSERT_TRUE(options.AddSelectedReport(3001));
        ASSERT_TRUE(options.AddSelectedReport(CSPCTabularReport::kReportId));

        EXPECT_EQ(options.GenerateReports(first), 2u);
        EXPECT_EQ(options.GetWork().samplesOpened, 3u);
        // Keep the values without asking.
        profile::WriteInt(u"public"_s, u"AskAboutSPCWrite"_s, 0);
        options.SetRecalculate(0);
        ASSERT_TRUE(file.SaveAs(CFileSpec()));
    }
    const std::vector<double> bet = CurveValues(first, 1);
    ASSERT_EQ(bet.size(), 3u);
    for (const double area : bet)
        EXPECT_NEAR(area, kKnownBetArea, 0.5);
    EXPECT_EQ(CurveValues(first, 0), (std::vector<double>{1.0, 2.0, 3.0}));
    const std::vector<std::string> texts = TableTexts(first);
    ASSERT_FALSE(texts.empty());
    // File-name order: S1, S2, S3, with their descriptions.
    const auto at = std::find(texts.begin(), texts.end(), "S1.SMP");
    ASSERT_NE(at, texts.end());
    EXPECT_EQ(*(at + 1), "S2.SMP");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Lot S3.SMP"), texts.end());

    // The samples are gone; the kept values reproduce the document.
    for (const CFileSpec& path : samples)
        std::remove(path.NativePath().c_str());
    auto reopened = NewGasLibSPCOptFile(spcPath, accessvalue::kRead);
    auto& again = dynamic_cast<CGasLibSPCOptFile&>(*reopened);
    ASSERT_TRUE(again.IsAttached());
    ASSERT_EQ(again.GetOptions().GetSeries().GetCount(), 3u);
    CReportModel second;
    EXPECT_EQ(again.GetOptions().GenerateReports(second), 2u);
    EXPECT_EQ(again.GetOptions().GetWork().samplesOpened, 0u);
    EXPECT_EQ(ReportNames(second), ReportNames(first));
    EXPECT_EQ(CurveValues(second, 1), bet);
    EXPECT_EQ(TableTexts(second), texts);

    // Loading other options over the kept values asks first; not agreeing
    // loads nothing, agreeing loads them and drops the kept values.
    const CFileSpec otherPath = Path("Other.SPC");
    {
        CGasLibSPCOptFile other(GetSPCReportPrototypes(), &m_manager, otherPath, accessvalue::kEdit);
        other.GetOptions().SetDescription(u"other lots"_s);
        ASSERT_TRUE(other.SaveAs(CFileSpec()));
    }
    auto editable = NewGasLibSPCOptFile(spcPath, accessvalue::kEdit);
    auto& target = dynamic_cast<CGasLibSPCOptFile&>(*editable);
    bool agree = false;
    int asked = 0;
    CSPCReportOpt::SetLoadQuestion([&] {
        ++asked;
        return agree;
    });
    // Its own file read again (a window's changes given up at its Close) is
    // no other options: nothing is asked, the changes go and the kept
    // values stay.
    target.GetOptions().SetDescription(u"given up"_s);
    EXPECT_TRUE(target.LoadFrom(CFileSpec(), accessvalue::kRead));
    EXPECT_EQ(asked, 0);
    EXPECT_NE(target.GetOptions().GetDescription(), u"given up"_s);
    EXPECT_EQ(target.GetOptions().GetSeries().GetCount(), 3u);
    EXPECT_TRUE(target.LoadFrom(otherPath, accessvalue::kRead));
    EXPECT_EQ(target.GetOptions().GetSeries().GetCount(), 3u);
    EXPECT_NE(target.GetOptions().GetDescription(), u"other lots"_s);
    agree = true;
    EXPECT_TRUE(target.LoadFrom(otherPath, accessvalue::kRead));
    EXPECT_EQ(target.GetOptions().GetSeries().GetCount(), 0u);
    EXPECT_EQ(target.GetOptions().GetDescription(), u"other lots"_s);
    EXPECT_EQ(asked, 2);
    CSPCReportOpt::SetLoadQuestion(nullptr);
}

// Each condition and saturation value is read from its own field: the
// evacuation rate and the minimum rate, the saturation pressure and the
// temperature would pass for each other in a chart.
TEST_F(SpcEndToEnd, ConditionAndSaturationValuesComeFromTheirOwnFields)
{
    const std::vector<CFileSpec> samples = MakeSamples();
    auto sample = NewSample("S2.SMP", accessvalue::kRead);
    const auto* cond = GetSamplePart<CGasAdsAnalysisCond>(*sample);
    auto* collected = dynamic_cast<CGasAdsCollectedData*>(sample->GetGasAdsCollectedData());
    ASSERT_TRUE(cond && collected);
    std::uint16_t shortest = 0, longest = 0;
    cond->GetEquilibrationRange(shortest, longest);
    const std::pair<std::uint16_t, double> expected[] = {
        {102, longest},
        {103, cond->preparation.evacuationRate},
        {104, cond->preparation.alternateEvacuationRate},
        {105, collected->GetAnalysisTemperature()},
        {106, collected->GetPo()},
    };
    auto data = ComputeGasAdsSampleData(&m_manager, samples[0], {102, 103, 104, 105, 106});
    for (const auto& [id, value] : expected) {
        ASSERT_TRUE(data->FindValue(id).has_value()) << id;
        EXPECT_DOUBLE_EQ(*data->FindValue(id), value) << id;
    }
    EXPECT_NE(expected[1].second, expected[2].second) << "the fixture tells the two rates apart";
    EXPECT_NE(expected[3].second, expected[4].second) << "the fixture tells Po and T apart";
}

TEST_F(SpcEndToEnd, ValuesOfOneSample)
{
    const std::vector<CFileSpec> samples = MakeSamples();
    SGasAdsSpcWork work;
    // Values needing no report type prepare none.
    auto plain = ComputeGasAdsSampleData(&m_manager, samples[0], {100, 105}, &work);
    EXPECT_EQ(work.preparedReportTypes, 0u);
    EXPECT_NEAR(plain->FindValue(100).value_or(0.0), 0.1, 1e-9);
    EXPECT_TRUE(plain->FindValue(105).has_value());
    EXPECT_EQ(plain->GetText(), u"Lot S2.SMP"_s);
    // 101 and 134 are the same analysis free space.
    auto spaces = ComputeGasAdsSampleData(&m_manager, samples[0], {101, 134});
    EXPECT_EQ(spaces->FindValue(101), spaces->FindValue(134));
    // 157 is the port volume the collected data keep, not a free space.
    {
        auto sample = NewSample("S2.SMP", accessvalue::kRead);
        auto* collected = dynamic_cast<CGasAdsCollectedData*>(sample->GetGasAdsCollectedData());
        ASSERT_NE(collected, nullptr);
        const double port = collected->GetFreeSpaceData().portVolume.GetValue();
        auto volume = ComputeGasAdsSampleData(&m_manager, samples[0], {101, 157});
        ASSERT_TRUE(volume->FindValue(157).has_value());
        EXPECT_DOUBLE_EQ(*volume->FindValue(157), port);
        EXPECT_NE(volume->FindValue(157), volume->FindValue(101));
    }
    // The total pore volume calculation runs once for 114 and 115 when it
    // succeeds.
    SGasAdsSpcWork pair;
    auto volumes = ComputeGasAdsSampleData(&m_manager, samples[0], {114, 115}, &pair);
    if (volumes->FindValue(114))
        EXPECT_EQ(pair.poreVolumeCalculations, 1u);
    else
        EXPECT_EQ(pair.poreVolumeCalculations, 2u);
    // 136 and 137 are the alpha-s report's surface area: with the
    // sample's own isotherm over 40 as reference (slope 40, intercept 0), a
    // reference area of 50 m2/g and a reference quantity at 0.4 of
    // 20 cm3/g STP give 50 x 40 / 20 = 100 m2/g, not the fit's slope or
    // intercept.
    GiveAlphaSReference("S2.SMP", 40.0, 50.0, 20.0);
    auto alphaS = ComputeGasAdsSampleData(&m_manager, samples[0], {136, 137});
    for (const std::uint16_t id : {136, 137}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(alphaS->FindValue(id).has_value());
        EXPECT_NEAR(*alphaS->FindValue(id), 100.0, 1e-6);
    }
    // A sample without the reference's quantity at 0.4 has no alpha-s area.
    GiveAlphaSReference("S1.SMP", 40.0, 50.0, 0.0);
    EXPECT_TRUE(ComputeGasAdsSampleData(&m_manager, samples[1], {136, 137})->GetValues().empty());
    // A user parameter not in use gives no value; a missing file no values.
    auto params = ComputeGasAdsSampleData(&m_manager, samples[0], {143, 144, 145});
    EXPECT_TRUE(params->GetValues().empty());
    auto missing = ComputeGasAdsSampleData(&m_manager, Path("NONE.SMP"), {100, 108});
    EXPECT_TRUE(missing->GetValues().empty());
    EXPECT_EQ(missing->GetFileSpec().GetFileName(), u"NONE.SMP"_s);
}

// The values an SPC chart plots for the synthetic sample (an isotherm made
// from BET C 100 and monolayer capacity 50 cm3/g STP, nitrogen): each
// family agrees with the quantities it is made from, so a value taken from
// the wrong report, row or unit shows here. Areas are 4.3526 m2/g per
// cm3/g STP of monolayer (0.162 nm2 a molecule); the t-plot's micropore and
// external areas add up to the BET area; an average pore width (4V/A) is
// 4 x volume / area in angstroms.
TEST_F(SpcEndToEnd, TheValueFamiliesAgreeWithWhatTheyAreMadeFrom)
{
    const std::vector<CFileSpec> samples = MakeSamples();
    std::vector<std::uint16_t> ids;
    for (std::uint16_t id = 100; id <= 157; ++id)
        ids.push_back(id);
    auto values = ComputeGasAdsSampleData(&m_manager, samples[0], ids);
    const auto v = [&](std::uint16_t id) {
        const std::optional<double> value = values->FindValue(id);
        EXPECT_TRUE(value.has_value()) << id;
        return value.value_or(-1.0);
    };
    constexpr double kAreaPerMonolayer = 4.3526;
    EXPECT_NEAR(v(119), 100.0, 0.01) << "BET C";
    EXPECT_NEAR(v(120), 50.0, 0.001) << "BET monolayer capacity";
    EXPECT_NEAR(v(121), 1.0, 1e-6) << "BET correlation";
    EXPECT_NEAR(v(108), kAreaPerMonolayer * v(120), 0.01) << "BET area";
    // The Langmuir line over the whole isotherm misses its points (r about
    // 0.13, an "area" of thousands of m2/g): the chart gets its
    // correlation, and no area, b or monolayer capacity.
    EXPECT_LT(v(124), 0.9975) << "Langmuir correlation";
    for (const std::uint16_t id : {109, 122, 123})
        EXPECT_FALSE(values->FindValue(id).has_value()) << id << " from a Langmuir line the report rejects";
    EXPECT_NEAR(v(110) + v(111), v(108), 1e-6) << "t-plot micropore + external area";
    EXPECT_NEAR(v(125), 4e4 * v(117) / v(112), 1e-6) << "BJH adsorption average width";
    EXPECT_NEAR(v(151), 4e4 * v(149) / v(147), 1e-6) << "DH adsorption average width";
    EXPECT_NEAR(v(153), 4e4 * v(114) / v(108), 1e-6) << "adsorption average width";
    EXPECT_LT(v(107), v(108)) << "the single point lies below the multipoint area";
    EXPECT_GT(v(107), 0.95 * v(108));
    EXPECT_DOUBLE_EQ(v(105), 77.3);
    EXPECT_DOUBLE_EQ(v(106), 760.0);
    // Without a desorption branch there is no desorption value at all (a
    // pore volume or width of 0 would be plotted as a measurement).
    for (const std::uint16_t id : {113, 115, 118, 126, 154})
        EXPECT_FALSE(values->FindValue(id).has_value()) << id;

    // Fitted where the line holds (relative pressures 0.05 to 0.15 of the
    // 760 mmHg Po), the Langmuir area is charted: the monolayer's area.
    EditReport<CLangmuirReportType>("S2.SMP", ReportID::kLangmuir,
                                    [](CLangmuirReportType& l) { l.SetFitRange(38.0, 114.0); });
    values = ComputeGasAdsSampleData(&m_manager, samples[0], {109, 122, 123, 124});
    EXPECT_GE(v(124), 0.9975) << "Langmuir correlation";
    EXPECT_GT(v(122), 0.0) << "Langmuir b";
    EXPECT_NEAR(v(109), kAreaPerMonolayer * v(123), 0.3) << "Langmuir area";
}

// The t-plot, MP and alpha-s values a chart plots are the ones the summary
// quotes: a t-plot that found no point in its thickness window succeeds
// with every result 0, an MP without its interval table has only zeros, and
// the alpha-s preparation leaves the last overlay's line, not the sample's.
TEST_F(SpcEndToEnd, TPlotMPAndAlphaSValuesOnlyWhereTheSummaryQuotesThem)
{
    const std::vector<CFileSpec> samples = MakeSamples();
    const std::vector<std::uint16_t> tplotIds{110, 111, 116};
    const auto has = [&](const std::vector<std::uint16_t>& ids) {
        auto values = ComputeGasAdsSampleData(&m_manager, samples[0], ids);
        std::vector<bool> found;
        for (const std::uint16_t id : ids)
            found.push_back(values->FindValue(id).has_value());
        return found;
    };
    // The thickness window around the synthetic isotherm's points and one
    // below its thinnest film (about 2.6 angstroms at 0.01).
    const struct {
        double lower, upper;
        bool line;
    } windows[] = {{3.5, 5.0, true}, {0.5, 1.0, false}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.lower);
        EditReport<CTPlotReportType>("S2.SMP", ReportID::kTPlot,
                                     [&](CTPlotReportType& t) { t.SetThicknessRange(w.lower, w.upper); });
        EXPECT_EQ(has(tplotIds), std::vector<bool>(3, w.line));
    }

    // A Halsey curve with its constant's sign turned gives negative films:
    // no slope rises from the origin, so the MP type prepares without an
    // interval table.
    const struct {
        double halseyConstant;
        bool table;
    } curves[] = {{3.54, true}, {-3.54, false}};
    for (const auto& c : curves) {
        SCOPED_TRACE(c.halseyConstant);
        EditReport<CMPMethodReportType>("S2.SMP", ReportID::kMP, [&](CMPMethodReportType& m) {
            m.thicknessType = CThicknessFunction::kHalsey;
            m.halseyCurve.param1 = c.halseyConstant;
        });
        EXPECT_EQ(has({131, 132, 133}), std::vector<bool>(3, c.table));
    }

    // The sample's own line has slope 40 (100 m2/g); the overlay's, with its
    // own reference, slope 80: its 200 m2/g is no value of this sample.
    GiveAlphaSReference("S3.SMP", 80.0, 50.0, 20.0);
    GiveAlphaSReference("S2.SMP", 40.0, 50.0, 20.0);
    EditReport<CAlphaSReportType>("S2.SMP", ReportID::kAlphaS, [](CAlphaSReportType& a) { a.plot.overlays = 1; });
    {
        auto sample = NewSample("S2.SMP", accessvalue::kEdit);
        auto* options = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(options, nullptr);
        options->GetOptions().GetOverlayList().SetName(0, u"S3.SMP"_s);
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    }
    auto alphaS = ComputeGasAdsSampleData(&m_manager, samples[0], {136, 137});
    for (const std::uint16_t id : {136, 137}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(alphaS->FindValue(id).has_value());
        EXPECT_NEAR(*alphaS->FindValue(id), 100.0, 1e-6);
    }
}

// A whole-folder series takes the folder's analysed samples only: a sample
// never analysed (status 8) has no values to chart.
TEST_F(SpcEndToEnd, TheFolderGivesItsAnalysedSamplesInNameOrder)
{
    for (const auto& [name, status] : {std::pair{"B.SMP", 1}, {"C.SMP", 8}, {"A.SMP", 0}}) {
        auto sample = NewSample("new.SMP");
        sample->SetStatus(static_cast<std::uint16_t>(status));
        ASSERT_TRUE(sample->SaveAs(Path(name)));
    }
    CSPCSampleList list;
    list.SetPaths({Path("B.SMP")});
    list.SetWholeFolder(1);
    std::vector<std::string> names;
    for (const CFileSpec& path : list.GetSampleFiles())
        names.push_back(path.GetFileName().ToUtf8());
    EXPECT_EQ(names, (std::vector<std::string>{"A.SMP", "B.SMP"}));
}

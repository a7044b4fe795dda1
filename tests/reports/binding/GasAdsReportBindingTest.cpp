// The report run of a real sample document: a sample file with collected
// points goes through the sample's report command, the binding builds its
// data set from the collected data, the selected report types write into
// the document in report-list order, and the file destination writes a
// "*.REP" file named from the sample that reads back the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <map>

#include "collected/CGasAdsCollectedData.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CReportDest.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CUserMessage.h"
#include "reports/framework/CGasAdsReportGen.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportDispatch.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/binding/GasAdsReportBinding.h"
#include "reports/binding/SampleReportRun.h"
#include "sample/SampleFixture.h"

namespace {

// What a report type saw of the first data set when it calculated.
struct SSeen {
    std::size_t points = 0;
    std::uint16_t adsorption = 0;
    bool firstExcluded = false;
    std::size_t sets = 0;
};
std::map<std::uint16_t, SSeen>& Seen()
{
    static std::map<std::uint16_t, SSeen> seen;
    return seen;
}

// A report type with one output item (the base class's table).
class COneItemType : public CStandInReportType {
public:
    using CStandInReportType::CStandInReportType;
    std::unique_ptr<CReportTypeBase> Clone(CBaseDataContainer* parent) const override
    {
        return std::make_unique<COneItemType>(GetReportId(), parent);
    }
    unsigned GetItemCount() const override { return 1; }
    bool IsDataReduction() const override { return true; }
    bool DoInitReport(GADList& list, unsigned n) override
    {
        SSeen& seen = Seen()[GetReportId()];
        seen.sets = n;
        if (const GAD* set = list.GetAt(0)) {
            seen.points = set->GetIsothermPoints().GetCount();
            seen.adsorption = set->GetAdsorptionCount();
            seen.firstExcluded = seen.points > 0 && set->GetIsothermPoints().IsExcluded(0, GetReportId());
        }
        return true;
    }
};

template <std::uint16_t Id>
std::unique_ptr<CReportType> MakeOneItem(CBaseDataContainer* parent)
{
    return std::make_unique<COneItemType>(Id, parent);
}

class GasAdsReportBindingTest : public test::SampleFixture {
protected:
    void SetUp() override
    {
        Seen().clear();
        SetOptionKey(0); // the switch that makes the report types available
        SetGasAdsReportTypeFactory(ReportID::kSummary, &MakeOneItem<ReportID::kSummary>);
        SetGasAdsReportTypeFactory(ReportID::kBET, &MakeOneItem<ReportID::kBET>);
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
        test::SampleFixture::TearDown();
        SetSamplePartFactories({});
        ClearSubsetFactories();
        SetFileSubsystem(nullptr);
        SetGasAdsReportTypeFactory(ReportID::kSummary, nullptr);
        SetGasAdsReportTypeFactory(ReportID::kBET, nullptr);
        ClearOptionKey(0);
    }
    static CGasAdsCollectedData& Collected(CGasAdsSample& sample)
    {
        return dynamic_cast<CGasAdsCollectedData&>(*sample.GetGasAdsCollectedData());
    }
    static CGasAdsReportOpt& Options(CGasAdsSample& sample)
    {
        return dynamic_cast<CSampleReportOptions&>(*sample.GetReportOptions()).GetOptions();
    }
    // A sample file with three adsorption points and one desorption point;
    // the first point left out of the BET report.
    void WriteSample(const char* name)
    {
        auto sample = NewSample((std::string("src-") + name).c_str());
        sample->GetInfo()->GetSampleMass().SampleMass = 0.25;
        CGasAdsCollectedData& data = Collected(*sample);
        data.SetPoint(0, 38.0, 1.5, 10, true);
        data.SetPoint(1, 152.0, 3.0, 20, true);
        data.SetPoint(2, 608.0, 6.0, 30, true);
        data.SetPoint(3, 304.0, 5.0, 40, false);
        data.SetMeasuredPo(760.0, 5);
        CGasAdsReportSample(*sample).SetCollectedPointExcluded(0, ReportID::kBET, true);
        CGasAdsReportOpt& o = Options(*sample);
        o.ClearSelectedReports();
        ASSERT_TRUE(o.AddSelectedReport(ReportID::kBET));
        ASSERT_TRUE(o.AddSelectedReport(ReportID::kSummary));
        sample->SetStatus(1);
        ASSERT_TRUE(sample->SaveAs(Path(name)));
    }

    CFileSubsystem m_files{u"5135"_s};
};

TEST_F(GasAdsReportBindingTest, SampleFileReportsInListOrderToANamedReportFileThatReadsBack)
{
    WriteSample("S1.SMP");
    auto sample = NewSample("S1.SMP", accessvalue::kRead);
    ASSERT_TRUE(sample->IsAttached());
    EXPECT_EQ(sample->GetReportCount(), 2);

    CReportDest file;
    file.SetDestination(kDestFile);
    file.SetFileType(kFileReport);
    file.SetFileSpec(Path("Run*.OUT"));
    ReportSample(std::move(sample), &file, false, EReportRunPurpose::kScreen);

    // The data set came from the collected points, with the exclusion bit
    // set through the sample carried over to the BET report.
    const SSeen& bet = Seen()[ReportID::kBET];
    EXPECT_EQ(bet.points, 4u);
    EXPECT_EQ(bet.adsorption, 3u);
    EXPECT_TRUE(bet.firstExcluded);
    EXPECT_FALSE(Seen()[ReportID::kSummary].firstExcluded);

    // "Run*" completed from the sample's base name, the report file's
    // extension taken from the file type.
    const CFileSpec written = Path((u"RunS1"_s + CStr(3745) + u".REP"_s).ToUtf8().c_str());
    ASSERT_TRUE(written.FileExists()) << written.GetFullPath().ToUtf8();
    std::ifstream is(written.GetFullPath().ToUtf8(), std::ios::binary);
    CReportModel back;
    ASSERT_TRUE(back.ReadBinary(is));

    // Report-list order (summary before BET), whatever the selection order;
    // an error report, when the data had a problem, comes first.
    std::vector<CStr> names;
    for (std::size_t i = 0; i < back.GetReportCount(); ++i)
        if (back.GetReportAt(i)->GetName() != u"Error Report"_s)
            names.push_back(back.GetReportAt(i)->GetName());
    const CReportListBase& list = *m_files.FindReportList(CGasAdsSample::kTypeCode);
    const std::vector<CStr> expected = {dynamic_cast<CReportType*>(list.FindReport(ReportID::kSummary))->GetItemName(0),
                                        dynamic_cast<CReportType*>(list.FindReport(ReportID::kBET))->GetItemName(0)};
    EXPECT_EQ(names, expected);
    for (std::size_t i = 0; i < back.GetReportCount(); ++i)
        EXPECT_NE(back.GetReportAt(i)->GetHeader(), nullptr);
}

// What a report window was asked (the window itself goes when the
// dispatch drops it).
struct SWindowRecord {
    int printed = 0;
    bool shown = false;
    bool closed = false;
    std::size_t reports = 0;
};

class CRecordingViewer : public CStandInReportViewer {
public:
    explicit CRecordingViewer(SWindowRecord& record) : m_record(record) {}
    bool Open(std::shared_ptr<CReportModel> document, std::uint16_t destination, std::int32_t group) override
    {
        m_record.reports = document ? document->GetReportCount() : 0;
        return CStandInReportViewer::Open(std::move(document), destination, group);
    }
    void Show(const CStr&) override { m_record.shown = true; }
    void PrintAll() override { ++m_record.printed; }
    void PostClose() override { m_record.closed = true; }

private:
    SWindowRecord& m_record;
};

// Screen and printer output through the sample's report command reach the
// report window; only a file destination keeps an export path.
TEST_F(GasAdsReportBindingTest, ScreenAndPrinterReachTheReportWindow)
{
    WriteSample("S2.SMP");
    struct SCase {
        std::uint16_t destination;
        int printed;
        bool shown;
    };
    const SCase cases[] = {{kDestScreen, 0, true}, {kDestPrinter, 2, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.destination);
        SWindowRecord record;
        SetReportViewerFactory([&record]() -> std::unique_ptr<IReportViewer> {
            return std::make_unique<CRecordingViewer>(record);
        });
        CReportDest dest;
        dest.SetDestination(c.destination);
        dest.SetCopies(2);
        ReportSample(NewSample("S2.SMP", accessvalue::kRead), &dest, false, EReportRunPurpose::kScreen);
        EXPECT_EQ(record.printed, c.printed);
        EXPECT_EQ(record.shown, c.shown);
        EXPECT_EQ(record.closed, !c.shown);
        EXPECT_GE(record.reports, 2u);
        SetReportViewerFactory({});
    }
}

TEST_F(GasAdsReportBindingTest, OverlaySampleBesideTheFileJoinsTheRunAndAMissingOneIsAProblem)
{
    WriteSample("main.SMP");
    WriteSample("over.SMP");
    {
        auto sample = NewSample("main.SMP");
        Options(*sample).GetOverlayList().SetName(0, u"over.SMP"_s);
        Options(*sample).GetOverlayList().SetName(1, u"gone.SMP"_s);
        ASSERT_TRUE(sample->SaveAs(Path("main.SMP")));
    }
    auto sample = NewSample("main.SMP", accessvalue::kRead);
    CGasAdsReportSample binding(*sample);
    CGasAdsSampleOpener opener(*sample);
    CReportModel model;
    CGasAdsReportGen run(binding, &model, opener);
    ASSERT_EQ(run.GetCount(), 2u);
    EXPECT_EQ(run.GetAt(1)->GetSampleFileSpec().GetFullPath(), Path("over.SMP").GetFullPath());
    EXPECT_EQ(run.GetAt(1)->GetIsothermPoints().GetCount(), 4u);
    const std::vector<CStr>& problems = run.GetProblems();
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                            [&](const CStr& p) { return p.Find(Path("gone.SMP").GetFullPath()) != -1; }));
}

// A sample whose points could not be reduced as asked is a line of the
// error report that names the cause the collected data found: a missing
// sample mass is not a saturation-pressure problem, a smoothing that could
// not be done leaves reports of unsmoothed points that must say so, and a
// sound sample gives no line.
TEST_F(GasAdsReportBindingTest, AnIsothermThatCouldNotBeReducedIsAProblemNamingItsCause)
{
    const struct {
        const char* what;
        double mass;
        bool smoothing; // asked of four points, too few to smooth
        int text;       // 0: no problem line
    } cases[] = {
        {"sound", 0.25, false, 0},
        {"no sample mass", 0.0, false, 8227},
        {"not smoothed", 0.25, true, 8226},
    };
    for (const auto& c : cases) {
        WriteSample("main.SMP");
        {
            auto sample = NewSample("main.SMP");
            sample->GetInfo()->GetSampleMass().SampleMass = c.mass;
            Options(*sample).SetIsothermSmoothing(c.smoothing ? 1 : 0);
            ASSERT_TRUE(sample->SaveAs(Path("main.SMP")));
        }
        auto sample = NewSample("main.SMP", accessvalue::kRead);
        CGasAdsReportSample binding(*sample);
        CGasAdsSampleOpener opener(*sample);
        CReportModel model;
        CGasAdsReportGen run(binding, &model, opener);
        const std::vector<CStr>& problems = run.GetProblems();
        if (c.text == 0) {
            EXPECT_TRUE(problems.empty()) << c.what;
            EXPECT_EQ(run.GetMainDataCode(), 0) << c.what;
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << c.what;
        EXPECT_NE(run.GetMainDataCode(), 0) << c.what;
        EXPECT_NE(problems[0].Find(CStr(c.text)), -1) << c.what << ": " << problems[0].ToUtf8();
        EXPECT_EQ(problems[0].Find(CStr(6255).Left(20)), -1) << c.what << ": blamed on Po";
    }
}

// The isotherm report's saturation-pressure check compares the measured
// readings with the span of the adsorptive's saturation-pressure list.
TEST_F(GasAdsReportBindingTest, SaturationPressureLimitsSpanTheAdsorptivesList)
{
    struct Case {
        std::vector<std::pair<double, double>> points; // (mmHg, K)
        bool found;
        double low, high;
    };
    const Case cases[] = {
        {{{700.0, 76.8}, {760.0, 77.35}, {800.0, 77.8}}, true, 700.0, 800.0},
        {{{800.0, 77.8}, {760.0, 77.35}, {700.0, 76.8}}, true, 700.0, 800.0}, // entered from the top down
        {{{755.0, 77.3}}, true, 755.0, 755.0},
        {{}, false, -1.0, -1.0},
    };
    for (const Case& c : cases) {
        auto sample = NewSample("P.SMP");
        auto* adsorptive = GetSamplePart<CAdsorptiveDataSubset>(*sample);
        ASSERT_NE(adsorptive, nullptr);
        CPsatVsTDC& list = adsorptive->GetPsatVsTData();
        list.Clear();
        for (const auto& [psat, t] : c.points)
            list.AddPoint(psat, t);
        double low = -1.0, high = -1.0;
        EXPECT_EQ(CGasAdsReportSample(*sample).GetSaturationPressureLimits(low, high), c.found) << c.points.size();
        EXPECT_DOUBLE_EQ(low, c.low);
        EXPECT_DOUBLE_EQ(high, c.high);
    }
}

} // namespace

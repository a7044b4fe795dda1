// The isotherm table of a real sample with its time columns: elapsed time
// and interval from the collected points' minutes, and the measured
// saturation pressures on the rows of their minutes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "collected/CGasAdsCollectedData.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CFileSubsystem.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/binding/GasAdsReportBinding.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "sample/CGasAdsSmpInfo.h"
#include "sample/SampleFixture.h"

namespace {

// Each test writes a small sample file with WriteSample, opens it again read-only under the same
// name, generates its reports into an in-memory model and looks columns up by heading with Column.
// The tests therefore see what survives saving and loading, not the state of the sample that was
// written. SetUp installs part factories, the file subsystem and an option key in program-wide
// places, and TearDown has to undo them so that later tests start without them.
class IsothermTimeColumnsTest : public test::SampleFixture {
protected:
    void SetUp() override
    {
        SetOptionKey(0);
        InstallIsothermReportTypes();
        // The address of a fixture member is handed out here, so TearDown must put nullptr back
        // before the fixture is destroyed.
        SetFileSubsystem(&m_files);
        RegisterGasAdsReportList(m_files);
        RegisterGasAdsSubsetFactories(false);
        InstallConditionsParts();
        InstallCollectedDataParts();
        InstallReportOptionsParts();
        // The base fixture starts after the registrations and, in TearDown, ends before they are
        // withdrawn, so the factories are in place for as long as it runs.
        test::SampleFixture::SetUp();
    }
    void TearDown() override
    {
        test::SampleFixture::TearDown();
        SetSamplePartFactories({});
        ClearSubsetFactories();
        SetFileSubsystem(nullptr);
        ClearOptionKey(0);
    }

    // Points at 10, 20 and 30 minutes; Po read at 5 and 20 minutes; the
    // isotherm table with its elapsed-time and interval columns.
    // with the adsorptive marked supercritical, the point table's switch and
    // the adsorptive's molecular weight as given.
    void WriteSample(const char* name, CollectedDataType kind, bool supercritical = false, bool tableSwitch = false,
                     double molecularWeight = 28.0134)
    {
        auto sample = NewSample(name);
        auto* adsorptive = GetSamplePart<CAdsorptiveDataSubset>(*sample);
        ASSERT_NE(adsorptive, nullptr);
        adsorptive->GetData().supercritical = supercritical ? 1 : 0;
        adsorptive->SetMolecularWeight(molecularWeight);
        sample->GetInfo()->GetSampleMass().SampleMass = 0.5;
        sample->GetInfo()->SetCollectedDataType(kind);
        auto& data = dynamic_cast<CGasAdsCollectedData&>(*sample->GetGasAdsCollectedData());
        // The minutes 10, 20 and 30 are chosen against the Po minutes 5 and 20: one reading
        // precedes the points and one coincides, so five entries give 3 + 2 - 1 = 4 table rows.
        data.SetPoint(0, 38.0, 1.5, 10, true);
        data.SetPoint(1, 152.0, 3.0, 20, true);
        data.SetPoint(2, 304.0, 5.0, 30, true);
        data.GetPoAndT().PoType = PoMeasureEach;
        ASSERT_TRUE(data.SetPoPoint(0, 758.0, 5));
        ASSERT_TRUE(data.SetPoPoint(1, 761.0, 20));
        auto& options = dynamic_cast<CSampleReportOptions&>(*sample->GetReportOptions()).GetOptions();
        // Whatever a new sample selects by itself is dropped, so the isotherm is the one report
        // generated.
        options.ClearSelectedReports();
        ASSERT_TRUE(options.AddSelectedReport(ReportID::kIsotherm));
        // This is the report type inside the sample's own options, so the settings made on it are
        // saved with the sample.
        auto& isotherm = dynamic_cast<CIsothermReportType&>(*options.GetReportList().FindReport(ReportID::kIsotherm));
        isotherm.items = {1, 0, 0, 0, 0, 0};
        isotherm.tableColumns = {1, 1, 1};
        data.GetPressureTable().Rows().SetAbsoluteCollection(tableSwitch);
        sample->SetStatus(1);
        ASSERT_TRUE(sample->SaveAs(Path(name)));
    }

    // The column of the isotherm table under the heading, as texts.
    static std::vector<std::string> Column(CReportModel& model, const CStr& heading, bool& found)
    {
        std::vector<std::string> cells;
        // Resetting the flag here lets a caller reuse one variable for several lookups. The flag
        // is needed beside the returned cells because a column can be present and still empty.
        found = false;
        for (std::size_t r = 0; r < model.GetReportCount(); ++r) {
            auto& items = model.GetReportAt(r)->GetItemList();
            for (std::size_t i = 0; i < items.GetCount(); ++i) {
                // Report items that are no tables give a null pointer and are passed over, as are
                // tables with another title.
                auto* table = dynamic_cast<CReportTableData*>(items.GetAt(i));
                if (!table || !table->GetTitle().Equals(CStr(5489)))
                    continue;
                for (std::size_t c = 0; c < table->GetColumnCount(); ++c) {
                    STableColumnInfo* info = table->GetColumn(c);
                    if (!info->heading.Equals(heading))
                        continue;
                    found = true;
                    // Texts are appended before numbers, so the result follows the table's rows
                    // only for a column that fills one of the two.
                    for (const CStr& t : info->bound->Texts())
                        cells.push_back(t.ToUtf8());
                    // NaN marks a row without a value and becomes "-"; it is tested first because
                    // rounding it to an integer gives no defined number. Other values are rounded
                    // to whole numbers, so 760.6 would read "761".
                    for (double v : info->bound->Values())
                        cells.push_back(std::isnan(v) ? "-" : std::to_string(static_cast<int>(std::lround(v))));
                }
            }
        }
        return cells;
    }

    CFileSubsystem m_files{u"5135"_s};
};

TEST_F(IsothermTimeColumnsTest, ElapsedTimeIntervalAndSaturationPressureFollowThePointsMinutes)
{
    WriteSample("T1.SMP", kAnalysisData);
    auto sample = NewSample("T1.SMP", accessvalue::kRead);
    CReportModel model;
    sample->GenerateReports(model, EReportRunPurpose::kUnattended);

    bool found = false;
    // The reading at 5 minutes stands on a row of its own before the first
    // point; the reading at 20 minutes shares the point's row. The first
    // row has no earlier minute to count an interval from.
    EXPECT_EQ(Column(model, CStr(7612), found), (std::vector<std::string>{"00:05", "00:10", "00:20", "00:30"}));
    EXPECT_TRUE(found);
    // Intervals run between neighbouring rows of the merged table, Po rows included: 10 - 5 = 5,
    // 20 - 10 = 10 and 30 - 20 = 10.
    EXPECT_EQ(Column(model, CStr(7613), found), (std::vector<std::string>{"", "0005", "0010", "0010"}));
    EXPECT_TRUE(found);
    // The heading carries the pressure unit, so it is composed with the unit currently in use;
    // Column compares whole headings.
    const CStr saturation = (CFormat(CStr(7614)) % DPressureAbs().GetUnitsText()).Str();
    const std::vector<std::string> po = Column(model, saturation, found);
    EXPECT_TRUE(found);
    // The checks below index four rows, so a different count has to end the test here.
    ASSERT_EQ(po.size(), 4u);
    // The stored pressure is converted to the display unit before rounding, the same order in
    // which the cell reaches Column.
    EXPECT_EQ(po[0], std::to_string(std::lround(DPressureAbs::GetStaticFormatter().ToDisplay(758.0))));
    EXPECT_EQ(po[1], "-");
    EXPECT_EQ(po[2], std::to_string(std::lround(DPressureAbs::GetStaticFormatter().ToDisplay(761.0))));
    EXPECT_EQ(po[3], "-");
}

// WriteSample stores the same minutes as for an analysed sample; the kind of data alone makes both
// columns disappear.
TEST_F(IsothermTimeColumnsTest, EnteredPointsHaveNoTimeColumns)
{
    WriteSample("T2.SMP", kEnteredData);
    auto sample = NewSample("T2.SMP", accessvalue::kRead);
    CReportModel model;
    sample->GenerateReports(model, EReportRunPurpose::kUnattended);
    // Starting from true shows that Column itself cleared the flag.
    bool found = true;
    Column(model, CStr(7612), found);
    EXPECT_FALSE(found);
    Column(model, CStr(7613), found);
    EXPECT_FALSE(found);
}

TEST_F(IsothermTimeColumnsTest, PressureColumnsFollowTheAdsorptiveAndHowThePointsWereTaken)
{
    const CStr relative = (CFormat(CStr(5490)) % DPressureRel().GetUnitsText()).Str();
    const CStr absolute = (CFormat(CStr(7610)) % DPressureAbs().GetUnitsText()).Str();
    const CStr saturation = (CFormat(CStr(7614)) % DPressureAbs().GetUnitsText()).Str();
    struct Case {
        const char* file;
        CollectedDataType kind;
        bool supercritical, tableSwitch;
        // These flags say whether each column is present, not what it contains.
        bool relative, absolute, saturation;
    };
    // Neighbouring cases differ in one input. P1 to P2 adds the supercritical mark and loses the
    // relative and saturation columns; P3 to P4 turns the table's switch on and gains the absolute
    // column. P1 against P3 shows the effect of the kind of data.
    for (const Case& c : {Case{"P1.SMP", kAnalysisData, false, false, true, true, true},
                          Case{"P2.SMP", kAnalysisData, true, false, false, true, false},
                          Case{"P3.SMP", kEnteredData, false, false, true, false, true},
                          // Points taken with their absolute pressures reduce
                          // with the entered Po: no measured saturation
                          // pressure belongs to them, yet the column stands
                          // (empty) as for any adsorptive that has one.
                          Case{"P4.SMP", kEnteredData, false, true, true, true, true}}) {
        SCOPED_TRACE(c.file);
        WriteSample(c.file, c.kind, c.supercritical, c.tableSwitch);
        auto sample = NewSample(c.file, accessvalue::kRead);
        CReportModel model;
        sample->GenerateReports(model, EReportRunPurpose::kUnattended);
        bool found = false;
        // The plain name is the heading to look for, while the member of the same name in the case
        // is the expected answer.
        Column(model, relative, found);
        EXPECT_EQ(found, c.relative);
        Column(model, absolute, found);
        EXPECT_EQ(found, c.absolute);
        Column(model, saturation, found);
        EXPECT_EQ(found, c.saturation);
    }
}

TEST_F(IsothermTimeColumnsTest, WeightPercentUsesTheSamplesAdsorptive)
{
    // The weight differs from WriteSample's default of 28.0134, so a heading built from that
    // default would not be found below.
    WriteSample("W1.SMP", kAnalysisData, false, false, 39.948);
    auto sample = NewSample("W1.SMP", accessvalue::kRead);
    CReportModel model;
    sample->GenerateReports(model, EReportRunPurpose::kUnattended);
    bool found = false;
    // The weight is part of the heading text, so finding the column is the whole check and its
    // cells are ignored.
    Column(model, (CFormat(CStr(8126)) % DAdsorbateMolWeight(39.948).GetEditText()).Str(), found);
    EXPECT_TRUE(found);
}

} // namespace

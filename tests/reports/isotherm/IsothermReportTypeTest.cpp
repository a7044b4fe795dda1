// The isotherm report type: its stored options, the calculation over the
// data sets of a run, the tabular report and the graphs it writes into the
// report document, and its plausibility checks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "datafiles/CExportOptions.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportGridDefaults.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/IsothermReportTypes.h"

namespace {

// One row of test input. The order in a vector is the order of measurement; the branch counts
// passed beside it tell where adsorption ends.
struct SPt {
    double p;   // relative pressure
    double q;   // quantity adsorbed, cm3/g STP
};

// A sample whose report options hold an isotherm report type; its points
// are (relative pressure, quantity) rows, absolute pressure p x 760.
class IsoSample : public IReportSample {
public:
    // The options are made from the prototype list, which is where the isotherm type that Own()
    // returns comes from.
    IsoSample(const CReportListBase& prototypes, const char16_t* path) : m_options(&prototypes), m_path(CStr(path)) {}

    CFileSpec GetFileSpec() const override { return m_path; }
    CReportOptionsBase* GetReportOptions() const override { return &m_options; }
    // Does nothing, because these tests fill their data sets directly through MakeIsothermSet and
    // never ask the sample to build one.
    int BuildDataSet(GAD&) override { return 0; }
    CStr GetDataProblemText(int) const override { return CStr(); }
    CStr GetIdentificationText() const override { return CStr(u"id"); }
    std::size_t GetCollectedPointCount() const override { return 0; }
    void SetCollectedPointExcluded(std::size_t, std::uint16_t, bool) override {}
    bool GetCompressibility(double, double t, double& z, double& used) const override
    {
        z = 1.0;
        used = t;
        return true;
    }
    // Both outputs are written in either case; the result says whether they count. With the
    // default ambient of 0 the sample reports no free spaces, so tests that leave it alone give
    // the ratio check no values to judge.
    bool GetFreeSpaces(double& a, double& b) const override
    {
        a = ambient, b = analysis;
        return ambient > 0.0;
    }
    std::vector<double> GetSaturationReadings() const override { return readings; }
    // Fixed limits for plausible saturation pressures. The 690 readings in the saturation test
    // fall below the lower one although they agree with each other.
    bool GetSaturationPressureLimits(double& lo, double& hi) const override
    {
        lo = 700.0, hi = 800.0;
        return true;
    }
    // A flag is on when a test lists it in flags. Flag 8203 can also be switched by
    // noFreeSpaceCheck, so the free-space test can turn it on and off without touching the list.
    bool GetSubsetOptionFlag(int flag) const override
    {
        return (flag == 8203 && noFreeSpaceCheck) || std::find(flags.begin(), flags.end(), flag) != flags.end();
    }
    double GetSampleMass() const override { return mass; }
    std::vector<SSaturationReading> GetTimedSaturationReadings() const override { return timedReadings; }
    int GetSampleModeSwitch() const override { return mode; }
    bool IsAdsorptiveSupercritical() const override { return supercritical; }
    bool GetPointTableSwitch() const override { return tableSwitch; }
    double GetAdsorptiveMolecularWeight() const override { return molecularWeight; }

    double ambient = 0.0, analysis = 0.0;
    std::vector<double> readings;
    std::vector<SSaturationReading> timedReadings;
    bool noFreeSpaceCheck = false;
    std::vector<int> flags;
    double mass = 0.0;
    int mode = 0;
    bool supercritical = false;
    bool tableSwitch = false;
    double molecularWeight = 0.0;

    // The isotherm type held in this sample's options, a different object from the type a test
    // runs. Settings that belong to the sample, such as its entered area or its pressure range,
    // are made here. The cast result is dereferenced at once, so the prototype list must contain
    // an isotherm type under id 102.
    CIsothermReportType& Own() const
    {
        return *dynamic_cast<CIsothermReportType*>(m_options.GetReportList().FindReport(102));
    }

    // Mutable so that the const accessors above can hand out options that tests then change.
    mutable CGasAdsReportOpt m_options;
    CFileSpec m_path;
};

// Builds a data set by hand, without a report run. Absolute pressure is p x 760, so every point
// implies a saturation pressure of 760. The set refers to the sample it is given: tests change the
// sample's members after this call and the next run sees the change, so the sample has to outlive
// the set.
std::unique_ptr<GAD> MakeIsothermSet(IReportSample* sample, const std::vector<SPt>& pts, std::uint16_t ads,
                             std::uint16_t des)
{
    auto set = std::make_unique<GAD>(sample);
    CReportPointTable table;
    for (const SPt& pt : pts) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = pt.p;
        row.values[SReportPoint::kCorrected] = pt.p * 760.0;
        row.values[SReportPoint::kAdsorbed] = pt.q;
        table.AddRow(row);
    }
    // The adsorption count goes to the table as well as to the set, so the two must be given the
    // same number. Where des includes the turning point, ads + des is one more than the number of
    // rows.
    table.SetAdsorptionCount(ads);
    set->CopyPoints(table);
    set->SetCounts(ads, des);
    set->SetAnalysisTemperature(77.35);
    return set;
}

// Holds what a run needs: a prototype list with the isotherm type, the samples made from it and
// the document the items go into. Run drives a report type through its protocol, and tests then
// inspect the returned items. The document is kept for the length of one test, so several runs in
// a test add several reports to it.
class IsothermReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list takes ownership of the types added to it, which is why a bare new is enough
        // here and in the tests that add further types.
        m_prototypes.SetOwning(true);
        m_prototypes.Add(new CIsothermReportType());
    }

    // Each sample sits in its own heap allocation, so a reference returned earlier stays valid
    // when the vector grows with the next call.
    IsoSample& NewSample(const char16_t* path)
    {
        m_samples.push_back(std::make_unique<IsoSample>(m_prototypes, path));
        return *m_samples.back();
    }
    // Runs the protocol the way a report run does; gives the items added.
    std::vector<CReportDataItemBase*> Run(CIsothermReportType& type, GADList& list)
    {
        std::vector<CReportDataItemBase*> out;
        CReportTypeData* report = m_model.AddReportTypeData(type.GetName());
        // Initialisation has to come before GetItemCount, because the number of items depends on
        // what the calculation found: missing branches remove graphs and errors add an item.
        const bool ok = type.DoInitReport(list, type.GetUsedSampleCount(list));
        CReportDataItemBase* previous = nullptr;
        // A failed initialisation still yields one item, the one that carries the errors, so
        // DoReport is called once with index 0.
        const unsigned count = ok ? type.GetItemCount() : 1;
        for (unsigned k = 0; k < count; ++k) {
            // Each call receives the item made before it, so that the new one can be placed
            // relative to it; the first call gets null.
            previous = type.DoReport(k, m_model, *report, list, previous);
            out.push_back(previous);
        }
        return out;
    }

    // Members are destroyed in reverse order: the document, then the samples, then the prototypes.
    // The samples' options were given a pointer to this list, so it has to stay declared before
    // them.
    CReportListBase m_prototypes;
    std::vector<std::unique_ptr<IsoSample>> m_samples;
    CReportModel m_model;
};

// Four adsorption points up to 0.3 and two on the way down. Tests mostly pass the counts 4 and 3,
// because the point at 0.3 also opens desorption. On the way down the quantities lie above those
// of the way up at the same pressure: 15 against 14 at 0.2, 13 against 12 at 0.1.
const std::vector<SPt> kIsotherm = {{0.05, 10}, {0.1, 12}, {0.2, 14}, {0.3, 16}, {0.2, 15}, {0.1, 13}};

std::string Utf8(const CStr& s) { return s.ToUtf8(); }

// The table column whose heading is made from text `number`: found by the
// text's part before its first placeholder, so that a test does not hang on
// which other columns stand before it.
STableColumnInfo* ColumnHeaded(CReportTableData& table, int number)
{
    const std::string format = Utf8(CStr(number));
    // A text without a placeholder is kept whole: find then gives npos, and substr up to npos
    // returns the full string.
    const std::string start = format.substr(0, format.find('%'));
    // rfind with position 0 can match only at the start of the heading, so this is a prefix test.
    // The first matching column wins, and null means there is none.
    for (std::size_t i = 0; i < table.GetColumnCount(); ++i)
        if (STableColumnInfo* column = table.GetColumn(i); column && Utf8(column->heading).rfind(start, 0) == 0)
            return column;
    return nullptr;
}

// ---------------------------------------------------------------- options

TEST(IsothermOptions, DefaultsAndStoredFormRoundTrip)
{
    CIsothermReportType type;
    EXPECT_EQ(type.GetReportId(), 102);
    EXPECT_EQ(type.GetSectionType(), 313);
    EXPECT_EQ(type.GetEditorTemplateId(), 5159);
    EXPECT_EQ(Utf8(type.GetClassText()), "IsothermReportType");
    EXPECT_EQ(type.tableColumns[0], 1);
    EXPECT_EQ(type.tableColumns[1], 0);
    EXPECT_EQ(type.basis, 0);
    for (std::int16_t s : type.items)
        EXPECT_EQ(s, 1);
    EXPECT_FALSE(type.WantsOverlaySamples());

    // Changes a value in each group of the stored options: basis and area, item switches,
    // branches, one plot's settings and the molecular weight. A field that is written but not read
    // back, or read in the wrong order, then shows up in the copy.
    type.basis = kIsoPerEnteredArea;
    type.enteredArea = 123.5;
    type.items[kIsoWeightPercent] = 0;
    type.branches[kIsoDesorption] = 0;
    type.plots[2].overlays = 1;
    type.plots[2].xAuto = 0;
    type.plots[2].maximum.x = 555.0;
    type.m_molWeight = 39.95;
    std::ostringstream os;
    ASSERT_TRUE(type.Write(os));
    // GetSize has to agree with the bytes Write really produces, the leading version byte
    // included.
    EXPECT_EQ(os.str().size(), type.GetSize());

    CIsothermReportType back;
    std::istringstream is(os.str());
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back.basis, kIsoPerEnteredArea);
    EXPECT_DOUBLE_EQ(back.enteredArea, 123.5);
    EXPECT_EQ(back.items[kIsoWeightPercent], 0);
    EXPECT_EQ(back.branches[kIsoDesorption], 0);
    EXPECT_EQ(back.plots[2].overlays, 1);
    EXPECT_DOUBLE_EQ(back.plots[2].maximum.x, 555.0);
    EXPECT_DOUBLE_EQ(back.GetMolecularWeightOption(), 39.95);
    // Overlays switched on in a single plot are enough for the type to ask for overlay samples;
    // with the defaults it asked for none.
    EXPECT_TRUE(back.WantsOverlaySamples());
    EXPECT_FALSE(back.IsFromOldVersion());
}

// A record of an older version: version byte, the old report-type head
// (168 bytes), then the body the caller writes.
std::string IsothermOldRecord(std::uint8_t version, const std::function<void(std::ostream&)>& body)
{
    std::ostringstream os;
    bin::Write(os, version);
    os << std::string(168, '\0');
    body(os);
    return os.str();
}

// The record asks for the linear relative graph with a fixed x minimum of 0.01. Scale word 0 moves
// both the switch and the plot settings to the logarithmic graph, whose settings are plots[1].
// Scale word 1 leaves the switch where it was, and plots[1] keeps its automatic x axis.
TEST(IsothermOptions, VersionOneScaleWordPicksTheLogarithmicGraph)
{
    for (std::int16_t scale : {std::int16_t{0}, std::int16_t{1}}) {
        SCOPED_TRACE(scale);
        CPlotData linear;
        linear.xAuto = 0;
        linear.minimum.x = 0.01;
        // The order of the writes is the stored layout: scale word, plot record, two branch words,
        // then the switches. The second branch word is 0, which is why desorption is expected to
        // be off in both rounds.
        const std::string record = IsothermOldRecord(1, [&](std::ostream& os) {
            bin::Write(os, scale);
            linear.Write(os);
            bin::Write(os, std::int16_t{1});
            bin::Write(os, std::int16_t{0}); // branches
            bin::Write(os, std::int16_t{1}); // tabular
            bin::Write(os, std::int16_t{1}); // linear relative graph
        });
        CIsothermReportType type;
        std::istringstream is(record);
        ASSERT_TRUE(type.Read(is));
        EXPECT_EQ(type.branches[kIsoDesorption], 0);
        EXPECT_TRUE(type.IsFromOldVersion());
        if (scale == 0) {
            EXPECT_EQ(type.items[kIsoLinearRelative], 0);
            EXPECT_EQ(type.items[kIsoLogRelative], 1);
            EXPECT_EQ(type.plots[1].xAuto, 0);
            EXPECT_DOUBLE_EQ(type.plots[1].minimum.x, 0.01);
        } else {
            EXPECT_EQ(type.items[kIsoLinearRelative], 1);
            EXPECT_EQ(type.items[kIsoLogRelative], 0);
            EXPECT_EQ(type.plots[1].xAuto, 1);
        }
    }
}

// The limit lies between the two stored versions: a record of version 5 counts as old, one of
// version 6 does not.
TEST(IsothermOptions, OldVersionFlagFollowsTheStoredVersion)
{
    // Versions 5 and 6 share the body layout; only the flag differs.
    for (std::uint8_t version : {std::uint8_t{5}, std::uint8_t{6}}) {
        CIsothermReportType source;
        std::ostringstream body;
        source.WriteBody(body);
        const std::string record = IsothermOldRecord(version, [&](std::ostream& os) { os << body.str(); });
        CIsothermReportType type;
        std::istringstream is(record);
        ASSERT_TRUE(type.Read(is)) << int(version);
        EXPECT_EQ(type.IsFromOldVersion(), version < 6);
    }
}

// A plot record the program cannot read (its version byte 0) leaves the
// bytes after it unplaced: the whole record is refused and the defaults
// stand, in the current layout and in the oldest alike.
TEST(IsothermOptions, AnUnreadablePlotRecordRefusesTheRecord)
{
    // The source's columns 0, 1, 1 differ from the defaults, so values taken over from the refused
    // record would be noticed.
    CIsothermReportType source;
    source.tableColumns = {0, 1, 1};
    std::ostringstream body;
    source.WriteBody(body);
    // The current layout has no 168-byte head: version byte 7 is followed directly by the body.
    // Index 1 is therefore the first byte of the body, where the first plot record begins.
    std::string current = std::string(1, '\x07') + body.str();
    current[1] = '\0'; // the first plot's version byte
    std::string oldest = IsothermOldRecord(1, [](std::ostream& os) {
        bin::Write(os, std::int16_t{1});
        bin::Write(os, std::uint8_t{0});
        // Eight readable words follow the bad plot record. A reader that carried on would find
        // data here instead of running into the end of the stream, so the refusal must come from
        // the plot record itself.
        for (int i = 0; i < 8; ++i)
            bin::Write(os, std::int16_t{1});
    });
    for (const std::string& record : {current, oldest}) {
        CIsothermReportType type;
        // These values differ from the defaults in elements 0 and 2. After the failed read the
        // type must hold the defaults 1 and 0 there, neither what it held before nor what the
        // record contains.
        type.tableColumns = {0, 0, 1};
        std::istringstream is(record);
        EXPECT_FALSE(type.Read(is));
        EXPECT_EQ(type.tableColumns[0], 1);
        EXPECT_EQ(type.tableColumns[2], 0);
    }
}

TEST(IsothermOptions, ElapsedMinutes)
{
    // Zero minutes gives an empty text, not 00:00.
    EXPECT_EQ(Utf8(FormatElapsedMinutes(0)), "");
    EXPECT_EQ(Utf8(FormatElapsedMinutes(5)), "00:05");
    // 125 minutes are 2 x 60 + 5.
    EXPECT_EQ(Utf8(FormatElapsedMinutes(125)), "02:05");
}

TEST(IsothermOptions, InstalledInTheReportList)
{
    InstallIsothermReportTypes();
    auto type = MakeGasAdsReportType(ReportID::kIsotherm);
    EXPECT_NE(dynamic_cast<CIsothermReportType*>(type.get()), nullptr);
    // Every id must now produce a type that reports the same id and is not the placeholder class.
    // The null factories set at the end undo the installation, since the factory table is shared
    // by the whole test program.
    for (std::uint16_t id : {ReportID::kIsotherm, ReportID::kOptions, ReportID::kSampleLog, ReportID::kValidation,
                             ReportID::kReferenceIsotherm}) {
        EXPECT_EQ(MakeGasAdsReportType(id)->GetReportId(), id);
        EXPECT_EQ(dynamic_cast<CStandInReportType*>(MakeGasAdsReportType(id).get()), nullptr) << id;
    }
    // Put the stand-ins back for the other tests of this program.
    for (std::uint16_t id : {ReportID::kIsotherm, ReportID::kOptions, ReportID::kSampleLog, ReportID::kValidation,
                             ReportID::kReferenceIsotherm})
        SetGasAdsReportTypeFactory(id, nullptr);
}

// ---------------------------------------------------------------- calculation

TEST_F(IsothermReport, DesorptionAloneNeedsTwoPointsForAGraph)
{
    // The turning point at 0.3 is the first desorption point. A count of 1 therefore adds no row
    // and leaves a single point, too few for a curve, while a count of 2 adds the row at 0.15.
    for (std::uint16_t des : {std::uint16_t{1}, std::uint16_t{2}}) {
        IsoSample& s = NewSample(u"/d/a.SMP");
        std::vector<SPt> pts = {{0.1, 10}, {0.2, 12}, {0.3, 14}};
        if (des == 2)
            pts.push_back({0.15, 12.5});
        GADList list;
        list.Add(MakeIsothermSet(&s, pts, 3, des));
        CIsothermReportType type;
        // With adsorption switched off only the desorption branch can supply a curve, so its point
        // count alone decides whether graphs are possible.
        type.branches[kIsoAdsorption] = 0;
        ASSERT_TRUE(type.DoInitReport(list, 1));
        EXPECT_EQ(type.GraphsPossible(), des == 2) << des;
        // Without a branch to draw the graph items are dropped and the error item says why.
        const bool hasError = type.HasErrors();
        // Two desorption points give the table and five graphs, 6 items; one point leaves just the
        // table. When there are errors, the item that lists them comes on top, so the case with
        // one point normally counts 1 + 1.
        EXPECT_EQ(type.GetItemCount(), (des == 2 ? 6u : 1u) + (hasError ? 1u : 0u));
        if (des == 1) {
            const auto& errors = type.GetErrors();
            EXPECT_EQ(Utf8(errors.back()).substr(0, 5), "1055-");
        }
    }
}

// A data set without points is fatal only in the main position. The first block expects a failed
// initialisation, the second a skipped overlay beside a working main set, and the third a failure
// for an empty list, reported as error 1056.
TEST_F(IsothermReport, MainDataSetWithoutPointsFailsAndOverlayWithoutPointsIsSkipped)
{
    IsoSample& s = NewSample(u"/d/a.SMP");
    {
        GADList list;
        list.Add(MakeIsothermSet(&s, {}, 0, 0));
        CIsothermReportType type;
        EXPECT_FALSE(type.DoInitReport(list, 1));
        EXPECT_TRUE(type.HasErrors());
        // Its one item: the error rows and the not-generated note below them.
        CReportModel model;
        CReportTypeData* report = model.AddReportTypeData(u"failed");
        // One DoReport call adds two items to the report here. It returns the lower one, the note,
        // which is what a following item would be placed against.
        auto* note = dynamic_cast<CReportTextData*>(type.DoReport(0, model, *report, list, nullptr));
        ASSERT_NE(note, nullptr);
        EXPECT_NE(Utf8(note->GetText()).find("not generated"), std::string::npos);
        EXPECT_EQ(report->GetItemList().GetCount(), 2u);
    }
    {
        GADList list;
        list.Add(MakeIsothermSet(&s, kIsotherm, 4, 3));
        list.Add(MakeIsothermSet(&NewSample(u"/d/empty.SMP"), {}, 0, 0));
        CIsothermReportType type;
        // Overlays are switched on and the count is asked of the type, so that the second data set
        // takes part in the calculation and can be skipped.
        type.plots[0].overlays = 1;
        ASSERT_TRUE(type.DoInitReport(list, type.GetUsedSampleCount(list)));
        EXPECT_FALSE(type.IsSkipped(0));
        EXPECT_TRUE(type.IsSkipped(1));
    }
    {
        GADList list;
        CIsothermReportType type;
        EXPECT_FALSE(type.DoInitReport(list, 0));
        EXPECT_EQ(Utf8(type.GetErrors().front()).substr(0, 5), "1056-");
    }
}

// Error rows live in the type and outlast a single initialisation. Repeating DoInitReport on the
// same list must not add a row a second time, whereas Recalculate starts from an empty list and
// must arrive at the same rows in the same order.
TEST_F(IsothermReport, OverlayNotesAreRecordedOncePerFile)
{
    GADList list;
    list.Add(MakeIsothermSet(&NewSample(u"/d/a.SMP"), kIsotherm, 4, 3));
    list.Add(MakeIsothermSet(&NewSample(u"/d/b.SMP"), kIsotherm, 4, 3));
    CIsothermReportType type;
    type.plots[0].overlays = 1;
    ASSERT_TRUE(type.DoInitReport(list, 2));
    const std::size_t first = type.GetErrors().size();
    ASSERT_TRUE(type.DoInitReport(list, 2));
    ASSERT_TRUE(type.DoInitReport(list, 2));
    EXPECT_EQ(type.GetErrors().size(), first);

    // A new calculation (the next report run, an editor's redraw) starts
    // with no rows: the overlay's note comes back with the main sample's.
    const std::vector<CStr> once = type.GetErrors();
    // The rows to compare with were copied by value before this loop, as each Recalculate rebuilds
    // the type's own list. Two rounds show that the result does not depend on what the round
    // before left behind.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(type.Recalculate(list));
        ASSERT_EQ(type.GetErrors().size(), once.size());
        for (std::size_t k = 0; k < once.size(); ++k)
            EXPECT_EQ(Utf8(type.GetErrors()[k]), Utf8(once[k])) << k;
    }
}

// ---------------------------------------------------------------- output

TEST_F(IsothermReport, ItemsAreNamedPlacedAndSized)
{
    IsoSample& s = NewSample(u"/d/a.SMP");
    GADList list;
    list.Add(MakeIsothermSet(&s, kIsotherm, 4, 3));
    CIsothermReportType type;
    // All item switches are on by default, so the run gives the tabular report first and then five
    // graphs. That order also fixes which name belongs to which index.
    const auto items = Run(type, list);
    ASSERT_FALSE(type.HasErrors());
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(Utf8(type.GetItemName(0)), Utf8(CStr(5489)));
    EXPECT_EQ(Utf8(type.GetItemName(1)), Utf8(CStr(7615)));
    EXPECT_EQ(Utf8(type.GetItemName(5)), Utf8(CStr(8123)));
    // An index beyond the last item still gets a name, the text 5488 followed by Unknown, and is
    // no error.
    EXPECT_EQ(Utf8(type.GetItemName(9)), Utf8(CStr(5488)) + " Unknown");
    EXPECT_EQ(items[0]->GetKind(), CReportDataItemBase::kTable);
    for (std::size_t k = 1; k < items.size(); ++k) {
        ASSERT_EQ(items[k]->GetKind(), CReportDataItemBase::kGraph);
        EXPECT_EQ(items[k]->GetRect().bottom, 630);
    }
    // A graph as the first item of the document is taller.
    CIsothermReportType graphsOnly;
    // With the table switched off, item 0 of the run is a graph and takes the larger height.
    graphsOnly.items[kIsoTabular] = 0;
    const auto graphItems = Run(graphsOnly, list);
    ASSERT_FALSE(graphItems.empty());
    EXPECT_EQ(graphItems[0]->GetRect().bottom, 650);
}

// Item 1 is the linear relative graph, item 2 the logarithmic one and item 5 the weight-percent
// graph. The test looks at their axes, and at how the two branches of a single data set become two
// curves.
TEST_F(IsothermReport, GraphAxesAndCurvesOfOneDataSet)
{
    IsoSample& s = NewSample(u"/d/a.SMP");
    GADList list;
    list.Add(MakeIsothermSet(&s, kIsotherm, 4, 3));
    CIsothermReportType type;
    // A fixed x range entered from 0.9 down to 0.1. The axis must hold it in ascending order,
    // minimum 0.1 and maximum 0.9, and keep the reversal only as bit 0 of its scale option.
    type.plots[0].xAuto = 0;
    type.plots[0].minimum.x = 0.9;
    type.plots[0].maximum.x = 0.1;
    const auto items = Run(type, list);
    auto* linear = dynamic_cast<CReportGraphData*>(items[1]);
    ASSERT_NE(linear, nullptr);
    EXPECT_EQ(linear->GetLegendStyle(), 2) << "curves named in a legend";
    const CRSGraphAxisData* x = linear->FindAxis(1);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->linear, 1);
    EXPECT_DOUBLE_EQ(x->minimum, 0.1);
    EXPECT_DOUBLE_EQ(x->maximum, 0.9);
    EXPECT_EQ(x->scaleOption & 1, 1) << "a range stored maximum first is not marked reversed";
    EXPECT_EQ(linear->FindAxis(2)->scaleOption & 1, 0) << "a y axis is never reversed";
    ASSERT_EQ(linear->GetCurveCount(), 2u);
    const CRSGraphCurveData* ads = linear->GetCurveAt(0);
    const CRSGraphCurveData* des = linear->GetCurveAt(1);
    EXPECT_EQ(Utf8(ads->GetTitle()), "a : id : " + Utf8(CStr(5506)));
    EXPECT_EQ(Utf8(des->GetTitle()), "a : id : " + Utf8(CStr(5507)));
    // The branches have 4 and 3 points for 6 rows because each curve contains the turning point at
    // 0.3.
    EXPECT_EQ(ads->slots[0].bound->GetLength(), 4u);
    EXPECT_EQ(des->slots[0].bound->GetLength(), 3u);
    // The desorption curve takes its adsorption curve's colour, greyed.
    EXPECT_EQ(des->lineColor, static_cast<std::int32_t>(ScaleColorSaturation(GetDefaultCurveColor(0), 0.5f)));

    auto* logRel = dynamic_cast<CReportGraphData*>(items[2]);
    ASSERT_NE(logRel, nullptr);
    EXPECT_EQ(logRel->FindAxis(1)->linear, 0);
    auto* weight = dynamic_cast<CReportGraphData*>(items[5]);
    ASSERT_NE(weight, nullptr);
    // This graph carries weight percent on x, so its logarithmic axis is y. In the logarithmic
    // relative graph above it is x.
    EXPECT_EQ(weight->FindAxis(2)->linear, 0);
}

// With two samples in one graph each sample has one curve in the graph's own list, its adsorption
// branch. The desorption curve hangs from that one through chained, so the count is 2 and not 4.
TEST_F(IsothermReport, OverlaidCurvesAreNamedBySampleAndChained)
{
    GADList list;
    list.Add(MakeIsothermSet(&NewSample(u"/d/a.SMP"), kIsotherm, 4, 3));
    list.Add(MakeIsothermSet(&NewSample(u"/d/b.SMP"), kIsotherm, 4, 3));
    CIsothermReportType type;
    type.items = {0, 1, 0, 0, 0, 0};
    type.plots[0].overlays = 1;
    const auto items = Run(type, list);
    // The run may return an error item beside the graph, so the graph is looked for by its type
    // and not by a fixed index.
    CReportGraphData* graph = nullptr;
    for (auto* item : items)
        if (auto* g = dynamic_cast<CReportGraphData*>(item))
            graph = g;
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetCurveCount(), 2u);
    // Overlaid titles carry the sample but no branch name. The trailing blanks belong to the
    // expected text.
    EXPECT_EQ(Utf8(graph->GetCurveAt(0)->GetTitle()), "a : id   ");
    EXPECT_EQ(Utf8(graph->GetCurveAt(1)->GetTitle()), "b : id   ");
    ASSERT_NE(graph->GetCurveAt(1)->chained, nullptr);
    EXPECT_EQ(Utf8(graph->GetCurveAt(1)->chained->GetTitle()), Utf8(CStr(5507)));
}

// Runs the table, the linear graph and the weight-percent graph for each area basis and checks
// that they agree. Using points with a known BET area lets the BET basis be checked against a
// computed number. A missing area must give unknown quantities and an error, never zeros.
TEST_F(IsothermReport, TabularReportAndAreaBasis)
{
    // Points on a BET isotherm with a monolayer capacity of 10 cm3/g STP and
    // C = 100, nitrogen's 0.162 nm2 per molecule: the BET report type of the
    // sample fits them to exactly 10 x 0.162 x Avogadro / 22414 cm3 m2/g.
    const double vm = 10.0, c = 100.0;
    // The BET equation solved for quantity. At x = 0.08 it gives 10 x 100 x 0.08 / (0.92 x 8.92) =
    // 9.75 cm3/g STP, the first quantity of the set.
    auto bet = [&](double x) { return vm * c * x / ((1.0 - x) * (1.0 - x + c * x)); };
    std::vector<SPt> pts;
    for (double x : {0.08, 0.12, 0.2, 0.25, 0.2, 0.12})
        pts.push_back({x, bet(x)});
    const double betArea = vm * 0.162 * 6.02214129e23 / 2.2414e22; // 43.53 m2/g
    const double q0 = bet(0.08);

    // The BET basis needs a BET report type among the sample's own reports, so it joins the
    // prototype list before the sample is made from that list.
    m_prototypes.Add(new CBETReportType());
    IsoSample& s = NewSample(u"/d/a.SMP");
    GADList list;
    list.Add(MakeIsothermSet(&s, pts, 4, 3));
    list.GetAt(0)->SetCrossSectionalArea(0.162);

    struct Case {
        std::uint16_t basis;
        double area;
        bool quantitiesShown;
        double firstQuantity;
    };
    // The first quantities expected are 9.75 per gram, 9.75 / 50 = 0.195 for the entered area and
    // 9.75 / 43.53 = 0.224 for the BET area. An entered area of 0 counts as no area at all.
    for (const Case& k : {Case{kIsoPerGram, 0.0, true, q0}, Case{kIsoPerEnteredArea, 50.0, true, q0 / 50.0},
                          Case{kIsoPerEnteredArea, 0.0, false, 0.0}, Case{kIsoPerBETArea, 0.0, true, q0 / betArea}}) {
        SCOPED_TRACE(k.basis * 1000 + k.area);
        // The entered area is set on the sample's own type only. The type that runs gets just the
        // basis, so a correct quotient shows that the area comes from the options of the sample it
        // belongs to.
        s.Own().basis = k.basis;
        s.Own().enteredArea = k.area;
        CIsothermReportType type;
        type.basis = k.basis;
        // Three items are selected: the table, the linear relative graph and the weight-percent
        // graph. The optional error item shifts them by one, which first accounts for.
        type.items = {1, 1, 0, 0, 0, 1};
        type.tableColumns = {0, 0, 1}; // weight percent, no time columns
        const auto items = Run(type, list);
        // Without an area the error item comes first and says why.
        const std::size_t first = k.quantitiesShown ? 0 : 1;
        ASSERT_EQ(items.size(), first + 3);
        if (!k.quantitiesShown) {
            auto* errors = dynamic_cast<CReportTableData*>(items[0]);
            ASSERT_NE(errors, nullptr);
            bool printed = false;
            for (const CStr& line : errors->GetColumn(0)->bound->Texts())
                printed = printed || Utf8(line).rfind(Utf8(CStr(5483)), 0) == 0;
            EXPECT_TRUE(printed) << "the error item does not name the missing area";
        }
        auto* table = dynamic_cast<CReportTableData*>(items[first]);
        ASSERT_NE(table, nullptr);
        // Relative and absolute pressure, quantity, weight percent and the
        // saturation pressure.
        ASSERT_EQ(table->GetColumnCount(), 5u);
        ASSERT_NE(ColumnHeaded(*table, 7611), nullptr);
        ASSERT_NE(ColumnHeaded(*table, 8126), nullptr);
        const auto& quantity = ColumnHeaded(*table, 7611)->bound->Values();
        const auto& weight = ColumnHeaded(*table, 8126)->bound->Values();
        ASSERT_EQ(quantity.size(), 6u);
        const std::string noArea = Utf8(CStr(5483));
        // The missing area must also be noted in the type's error list, in a row that starts with
        // text 5483 and names the file, so that a reader can tell which of several samples lacks
        // it.
        const bool noted = std::any_of(type.GetErrors().begin(), type.GetErrors().end(), [&](const CStr& e) {
            return Utf8(e).rfind(noArea, 0) == 0 && Utf8(e).find("a.SMP") != std::string::npos;
        });
        EXPECT_EQ(noted, !k.quantitiesShown);
        if (k.quantitiesShown)
            EXPECT_NEAR(quantity[0], k.firstQuantity, 1e-9 * k.firstQuantity);
        else
            EXPECT_TRUE(std::isnan(quantity[0]));
        // Weight percent stays the per-gram figure whatever the basis.
        EXPECT_NEAR(weight[0], q0 / 22414.0 * type.GetMolecularWeightOption() * 100.0, 1e-12);
        ASSERT_NE(ColumnHeaded(*table, 5490), nullptr);
        EXPECT_DOUBLE_EQ(ColumnHeaded(*table, 5490)->bound->Values()[1], 0.12);
        // The graph of the one data set plots the same per-area quantities;
        // without an area it has no curve (unknown quantities are not 0).
        auto* graph = dynamic_cast<CReportGraphData*>(items[first + 1]);
        ASSERT_NE(graph, nullptr);
        if (k.quantitiesShown) {
            ASSERT_GE(graph->GetCurveCount(), 1u);
            const CDataSetColumn* y = graph->GetCurveAt(0)->slots[1].bound;
            ASSERT_NE(y, nullptr);
            ASSERT_GE(y->GetLength(), 1u);
            // The tolerance scales with q0, the per-gram figure, while the value compared is the
            // one per area.
            EXPECT_NEAR(y->Values()[0], k.firstQuantity, 1e-9 * q0);
        } else {
            EXPECT_EQ(graph->GetCurveCount(), 0u);
        }
        // The weight-percent graph reads as the table's column does.
        auto* weightGraph = dynamic_cast<CReportGraphData*>(items.at(first + 2));
        ASSERT_NE(weightGraph, nullptr);
        ASSERT_GE(weightGraph->GetCurveCount(), 1u);
        const CDataSetColumn* weightX = weightGraph->GetCurveAt(0)->slots[0].bound;
        ASSERT_NE(weightX, nullptr);
        ASSERT_GE(weightX->GetLength(), 4u);
        // Only the four adsorption points are compared. They are the first four rows of the table,
        // so one index serves both sides.
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(weightX->Values()[i], weight[i], 1e-12) << i;
    }
}

// Checks which columns the tabular report has, by their headings and in order. The headings are
// put together from the same numbered texts and current units as the report's, so the test holds
// for whatever units the formatters are set to.
TEST_F(IsothermReport, TabularColumnsFollowTheAdsorptiveAndHowThePointsWereTaken)
{
    IsoSample& s = NewSample(u"/d/a.SMP");
    GADList list;
    list.Add(MakeIsothermSet(&s, kIsotherm, 4, 3));
    const std::string rel = Utf8((CFormat(CStr(5490)) % DPressureRel::GetStaticFormatter().GetUnitsText()).Str());
    const std::string abs = Utf8((CFormat(CStr(7610)) % DPressureAbs::GetStaticFormatter().GetUnitsText()).Str());
    const std::string sat = Utf8((CFormat(CStr(7614)) % DPressureAbs::GetStaticFormatter().GetUnitsText()).Str());
    const std::string elapsed = Utf8(CStr(7612));

    struct Case {
        bool supercritical;
        int mode;         // 1: entered points
        bool tableSwitch; // entered with absolute pressures
        bool readings;
        std::vector<std::string> headings; // without the quantity column
    };
    // Read as rules: a supercritical adsorptive has neither relative nor saturation pressure;
    // entered points have no elapsed time, and show absolute pressure only if they were entered
    // with it. Whether there are saturation readings makes no difference. A supercritical set of
    // entered points keeps only the quantity column, hence the empty list.
    const Case cases[] = {
        {false, 0, false, true, {rel, abs, elapsed, sat}},
        {false, 0, false, false, {rel, abs, elapsed, sat}},
        {true, 0, false, true, {abs, elapsed}},
        {false, 1, false, true, {rel, sat}},
        {false, 1, true, true, {rel, abs, sat}},
        {true, 1, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.supercritical << c.mode << c.tableSwitch << c.readings);
        s.supercritical = c.supercritical;
        s.mode = c.mode;
        s.tableSwitch = c.tableSwitch;
        // One sample serves all cases, so the readings of the case before have to be removed
        // first.
        s.timedReadings.clear();
        if (c.readings)
            s.timedReadings = {{750.0, 0u}, {752.0, 120000u}};
        CIsothermReportType type;
        type.items = {1, 0, 0, 0, 0, 0};
        type.tableColumns = {1, 0, 0}; // elapsed time only
        const auto items = Run(type, list);
        auto* table = dynamic_cast<CReportTableData*>(items.back());
        ASSERT_NE(table, nullptr);
        std::vector<std::string> headings;
        const std::string quantity = Utf8(
            (CFormat(CStr(7611)) % DVolumeAds::GetStaticFormatter().GetUnitsText() % CStr()).Str());
        for (std::size_t i = 0; i < table->GetColumnCount(); ++i) {
            const std::string h = Utf8(table->GetColumn(i)->heading);
            // The quantity column is left out of the comparison, which keeps the case table down
            // to the columns that vary.
            if (h != quantity)
                headings.push_back(h);
        }
        EXPECT_EQ(headings, c.headings);
    }
}

// A sample without saturation-pressure readings (its Po entered, 760 mmHg
// here) still gets the column, so that tables of several samples line up;
// each point's row shows the Po it was reduced with, in the user's unit and
// the number format the pressure formatter gives for it (before, the
// column stood empty though a Po was entered).
TEST_F(IsothermReport, SaturationPressureColumnShowsTheEnteredPoWithoutReadings)
{
    IsoSample& s = NewSample(u"/d/a.SMP");
    GADList list;
    list.Add(MakeIsothermSet(&s, kIsotherm, 4, 3));
    CIsothermReportType type;
    type.items = {1, 0, 0, 0, 0, 0};
    type.tableColumns = {0, 0, 0};
    const auto items = Run(type, list);
    auto* table = dynamic_cast<CReportTableData*>(items.back());
    ASSERT_NE(table, nullptr);
    STableColumnInfo* saturation = ColumnHeaded(*table, 7614);
    ASSERT_NE(saturation, nullptr);
    EXPECT_EQ(Utf8(saturation->heading),
              Utf8((CFormat(CStr(7614)) % DPressureAbs::GetStaticFormatter().GetUnitsText()).Str()));
    ASSERT_EQ(saturation->GetRowCount(), kIsotherm.size());
    // Each row's absolute pressure is p x 760, so every point was reduced with the same Po of 760,
    // here converted to the display unit.
    const double po = DPressureAbs::GetStaticFormatter().ToDisplay(760.0);
    for (double v : saturation->bound->Values())
        EXPECT_NEAR(v, po, po * 1e-12);
    // The expected format is made on a spare column by the same helper and compared field by
    // field. No digits or widths are written down here, so the test follows the formatter.
    STableColumnInfo expected;
    SetColumnNumberFormat(expected, DPressureAbs::GetStaticFormatter().GetDisplayFormatForValue(po));
    EXPECT_EQ(saturation->notation, expected.notation);
    EXPECT_EQ(saturation->digits, expected.digits);
    EXPECT_EQ(saturation->widthChars, expected.widthChars);
    // Right-aligned, as the other number columns.
    EXPECT_EQ(saturation->GetAlignment(), STableColumnInfo::kAlignRight);
}

// A molecular weight known for the adsorptive is preferred, and 0 means unknown and falls back to
// the value in the report type's options. For 39.948 the first row is 10 / 22414 x 39.948 x 100 =
// 1.782 percent.
TEST_F(IsothermReport, WeightPercentTakesTheAdsorptivesMolecularWeight)
{
    IsoSample& s = NewSample(u"/d/a.SMP");
    GADList list;
    list.Add(MakeIsothermSet(&s, kIsotherm, 4, 3));
    CIsothermReportType type;
    type.items = {1, 0, 0, 0, 0, 0};
    type.tableColumns = {0, 0, 1};
    for (double adsorptive : {39.948, 0.0}) {
        SCOPED_TRACE(adsorptive);
        s.molecularWeight = adsorptive;
        const double m = adsorptive != 0.0 ? adsorptive : type.GetMolecularWeightOption();
        EXPECT_DOUBLE_EQ(type.GetMolecularWeight(list, 0), m);
        const auto items = Run(type, list);
        auto* table = dynamic_cast<CReportTableData*>(items.back());
        ASSERT_NE(table, nullptr);
        const auto* weight = ColumnHeaded(*table, 8126);
        ASSERT_NE(weight, nullptr);
        EXPECT_NEAR(weight->bound->Values()[0], 10.0 / 22414.0 * m * 100.0, 1e-12);
        // The heading names the molecular weight that was really used, so it has to change with
        // the fallback as well.
        EXPECT_NE(Utf8(weight->heading).find(Utf8(DAdsorbateMolWeight(m).GetEditText())), std::string::npos);
    }
}

TEST_F(IsothermReport, GraphAxesTakeTheProgramsGridSettings)
{
    IsoSample& s = NewSample(u"/d/a.SMP");
    GADList list;
    list.Add(MakeIsothermSet(&s, kIsotherm, 4, 3));
    // A source that marks which settings an axis took, and its scale kind.
    SetReportGridDefaults([](CRSGraphAxisData& axis, bool horizontal) {
        axis.majorGrid = horizontal ? 1 : 2;
        // The source reads the axis's scale kind, so the setting must be applied after the axis
        // has been made linear or logarithmic. An axis asked too early would carry the wrong mark.
        axis.minorGrid = axis.linear != 0 ? 1 : 2;
    });
    CIsothermReportType type;
    type.items = {0, 1, 1, 0, 0, 1};
    const auto items = Run(type, list);
    // The source is shared by the whole program. It is removed right after the run, before the
    // first assertion that could leave the test.
    SetReportGridDefaults({});
    struct Expect {
        std::size_t item;
        int xMinor, yMinor; // 1 linear, 2 logarithmic
    };
    // Items 0, 1 and 2 are the linear, the logarithmic and the weight-percent graph. The first has
    // no logarithmic axis, the second has one on x and the third on y.
    for (const Expect& e : {Expect{0, 1, 1}, Expect{1, 2, 1}, Expect{2, 1, 2}}) {
        SCOPED_TRACE(e.item);
        auto* graph = dynamic_cast<CReportGraphData*>(items.at(e.item));
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->FindAxis(1)->majorGrid, 1);
        EXPECT_EQ(graph->FindAxis(1)->minorGrid, e.xMinor);
        EXPECT_EQ(graph->FindAxis(2)->majorGrid, 2);
        EXPECT_EQ(graph->FindAxis(2)->minorGrid, e.yMinor);
    }
}

TEST_F(IsothermReport, TabularReportShowsMeasuredPressuresWithoutRoundingNoise)
{
    // The analyzer's single-precision pressures: 0.15 and 0.30 arrive with
    // noise in the eighth digit, which nine decimals would show.
    IsoSample& s = NewSample(u"/d/a.SMP");
    GADList list;
    // Ends in two values with noise in the eighth digit. The last one's absolute pressure is
    // 0.30000002 x 760 = 228.0000152, which the table must hold as 228.
    list.Add(MakeIsothermSet(&s, {{0.05, 10}, {0.15000001, 12}, {0.30000002, 16}}, 3, 0));
    CIsothermReportType type;
    type.items = {1, 0, 0, 0, 0, 0};
    type.tableColumns = {0, 0, 0};
    const auto items = Run(type, list);
    auto* table = dynamic_cast<CReportTableData*>(items.back());
    ASSERT_NE(table, nullptr);
    const auto& relative = table->GetColumn(0)->bound->Values();
    const auto& absolute = table->GetColumn(1)->bound->Values();
    ASSERT_EQ(relative.size(), 3u);
    // Compared for exact equality: the column's values themselves are rounded, not merely their
    // printed text.
    EXPECT_EQ(relative[1], 0.15);
    EXPECT_EQ(relative[2], 0.3);
    EXPECT_EQ(absolute[2], 228.0);
    EXPECT_EQ(DPressureRel(relative[2]).GetEditText(), u"0.300000000"_s);
}

TEST_F(IsothermReport, ScanningCyclesAreTitledByCycle)
{
    IsoSample& s = NewSample(u"/d/a.SMP");
    // Main isotherm up to 0.9 and down, then four scanning cycles.
    std::vector<SPt> pts = {{0.1, 1}, {0.5, 2}, {0.9, 3}, {0.5, 2.5}, {0.1, 1.5}};
    // Each scanning cycle rises through 0.5 to 0.8 and falls through 0.4 to 0.1, which gives 5 + 4
    // x 4 = 21 rows in all.
    for (int c = 0; c < 4; ++c)
        for (SPt pt : {SPt{0.5, 2}, SPt{0.8, 2.8}, SPt{0.4, 2.2}, SPt{0.1, 1.4}})
            pts.push_back(pt);
    // The set itself holds only the main isotherm, five rows with the turning point in both
    // counts: 3 + 3 - 1 = 5. The full table goes to FindCycles afterwards, and the cycles come
    // from there.
    auto set = MakeIsothermSet(&s, {pts.begin(), pts.begin() + 5}, 3, 3);
    CReportPointTable all;
    for (const SPt& pt : pts) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = pt.p;
        row.values[SReportPoint::kCorrected] = pt.p * 760.0;
        row.values[SReportPoint::kAdsorbed] = pt.q;
        all.AddRow(row);
    }
    set->FindCycles(all);
    ASSERT_TRUE(set->HasCycles());
    GADList list;
    list.Add(std::move(set));
    CIsothermReportType type;
    type.items = {0, 1, 0, 0, 0, 0};
    const auto items = Run(type, list);
    auto* graph = dynamic_cast<CReportGraphData*>(items.back());
    ASSERT_NE(graph, nullptr);
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < graph->GetCurveCount(); ++i)
        titles.push_back(Utf8(graph->GetCurveAt(i)->GetTitle()));
    // The main isotherm is cycle 1 and the four scanning cycles follow as 2 to 5. Titles are
    // looked up by name, so the test does not depend on the order of adsorption and desorption
    // curves.
    for (int c = 1; c <= 5; ++c) {
        const std::string ads = (CFormat(u"%s-%d") % ("a : id : " + Utf8(CStr(5506))) % c).Str().ToUtf8();
        EXPECT_NE(std::find(titles.begin(), titles.end(), ads), titles.end()) << ads;
    }
}

// A last cycle that rises and ends at its top: its desorption run is that
// one point, and it is drawn as a curve of its own (one point), as every
// other cycle's.
TEST_F(IsothermReport, ACyclesDesorptionRunOfOnePointIsDrawn)
{
    IsoSample& s = NewSample(u"/d/a.SMP");
    // The first five rows are the main isotherm. The last two form a second cycle that stops at
    // 0.8, so its highest point is also the whole of its desorption run.
    const std::vector<SPt> pts = {{0.1, 1}, {0.5, 2}, {0.9, 3}, {0.5, 2.5}, {0.1, 1.5}, {0.5, 2}, {0.8, 2.8}};
    auto set = MakeIsothermSet(&s, {pts.begin(), pts.begin() + 5}, 3, 3);
    CReportPointTable all;
    for (const SPt& pt : pts) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = pt.p;
        row.values[SReportPoint::kCorrected] = pt.p * 760.0;
        row.values[SReportPoint::kAdsorbed] = pt.q;
        all.AddRow(row);
    }
    set->FindCycles(all);
    ASSERT_TRUE(set->HasCycles());
    GADList list;
    list.Add(std::move(set));
    CIsothermReportType type;
    type.items = {0, 1, 0, 0, 0, 0};
    const auto items = Run(type, list);
    auto* graph = dynamic_cast<CReportGraphData*>(items.back());
    ASSERT_NE(graph, nullptr);
    const std::string des = (CFormat(u"%s-%d") % ("a : id : " + Utf8(CStr(5507))) % 2).Str().ToUtf8();
    // The curve is looked up by title, as its position depends on how many curves come before it.
    const CRSGraphCurveData* found = nullptr;
    for (std::size_t i = 0; i < graph->GetCurveCount(); ++i)
        if (Utf8(graph->GetCurveAt(i)->GetTitle()) == des)
            found = graph->GetCurveAt(i);
    ASSERT_NE(found, nullptr) << des;
    ASSERT_NE(found->slots[0].bound, nullptr);
    ASSERT_EQ(found->slots[0].bound->Values().size(), 1u);
    EXPECT_DOUBLE_EQ(found->slots[0].bound->Values()[0], 0.8);
}

// ---------------------------------------------------------------- checks

TEST_F(IsothermReport, PointOrderCheck)
{
    // Points are in order when quantity follows pressure on the way up and on the way down, with a
    // single turn between them. The cases break this once each, beside an ordered set and an empty
    // one that must pass.
    struct Case {
        std::vector<SPt> points;
        bool warns;
    };
    const Case cases[] = {
        {{{0.1, 10}, {0.2, 12}, {0.3, 14}, {0.2, 13}, {0.1, 11}}, false},
        {{{0.1, 10}, {0.2, 9.999}, {0.3, 14}}, true},         // drop while pressure rises
        {{{0.1, 10}, {0.3, 14}, {0.2, 13}, {0.15, 12}, {0.1, 12.5}}, true}, // rise while pressure falls
        {{{0.1, 10}, {0.3, 14}, {0.2, 13}, {0.15, 12}, {0.18, 11}}, true},  // pressure rises on the way down
        {{}, false},
    };
    for (const Case& c : cases) {
        GADList list;
        // All points are counted as adsorption and none as desorption, yet faults on the way down
        // are still expected to be found. The check therefore has to find the turn from the
        // pressures and not from the counts.
        list.Add(MakeIsothermSet(&NewSample(u"/d/a.SMP"), c.points, static_cast<std::uint16_t>(c.points.size()), 0));
        CIsothermReportType type;
        EXPECT_EQ(type.CheckPointOrder(list, nullptr), c.warns) << c.points.size();
    }
}

// Desorption points are compared with the adsorption branch read at the same pressure, but only at
// low relative pressure. The tested type gets no report to write into, so just the verdict counts.
TEST_F(IsothermReport, DesorptionCheckComparesOnlyBelowPointFour)
{
    struct Case {
        std::vector<SPt> points;
        std::uint16_t ads;
        bool warns;
    };
    // At 0.2 the branch reads 10 + 4 x 0.1 / 0.2 = 12, so 12 passes and 13 warns. At 0.45 it reads
    // 17 and the point has 20, but that pressure is above the compared range and must not count.
    // The third case has no desorption point to compare.
    const Case cases[] = {
        {{{0.1, 10}, {0.3, 14}, {0.5, 18}, {0.45, 20}, {0.2, 12}}, 3, false},
        {{{0.1, 10}, {0.3, 14}, {0.5, 18}, {0.45, 20}, {0.2, 13}}, 3, true},
        {{{0.1, 10}, {0.3, 14}, {0.5, 18}}, 3, false},
    };
    for (const Case& c : cases) {
        GADList list;
        list.Add(MakeIsothermSet(&NewSample(u"/d/a.SMP"), c.points, c.ads, 0));
        CIsothermReportType type;
        EXPECT_EQ(type.CheckDesorptionBranch(list, nullptr), c.warns);
        // CheckWarnings runs the checks together. Expecting the same answer means that no other
        // check raises a warning for these points.
        EXPECT_EQ(type.CheckWarnings(list), c.warns);
    }
}

// The adsorption branch is read as a linear table: beyond its pressures
// its end segment carries on, and points at one pressure count as their
// mean. Without a model flag every deviation counts.
TEST_F(IsothermReport, DesorptionCheckReadsTheBranchAsALinearTable)
{
    struct Case {
        const char* name;
        std::vector<SPt> points;
        std::uint16_t ads;
        bool warns;
    };
    // The point at 0.45 lies exactly on the branch in every case, 12 + 6 x 0.25 / 0.3 = 17. It
    // cannot cause a warning, and the verdict rests on the last point alone.
    const Case cases[] = {
        // 10 + (12 - 10)(0.05 - 0.1)/0.1 = 9 below the first point.
        {"on the first segment carried on", {{0.1, 10}, {0.2, 12}, {0.5, 18}, {0.45, 17}, {0.05, 9}}, 3, false},
        {"at the first point's quantity", {{0.1, 10}, {0.2, 12}, {0.5, 18}, {0.45, 17}, {0.05, 10}}, 3, true},
        // The two points at 0.2 stand for 12.
        {"at the mean of one pressure", {{0.1, 10}, {0.2, 11}, {0.2, 13}, {0.5, 18}, {0.45, 17}, {0.2, 12}}, 4, false},
        {"at one of two at one pressure", {{0.1, 10}, {0.2, 11}, {0.2, 13}, {0.5, 18}, {0.45, 17}, {0.2, 11}}, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GADList list;
        list.Add(MakeIsothermSet(&NewSample(u"/d/a.SMP"), c.points, c.ads,
                                 static_cast<std::uint16_t>(c.points.size() - c.ads)));
        CIsothermReportType type;
        EXPECT_EQ(type.CheckDesorptionBranch(list, nullptr), c.warns);
    }
}

TEST_F(IsothermReport, DesorptionCheckToleranceShrinksPerGramWithTheSampleMass)
{
    // With the model flag 1057 a desorption point at p/p0 0.2 may lie
    // (0.2 x 2 x 0.5 + 0.15 + 0.15) / mass = 0.5 / mass cm3/g STP off the
    // adsorption branch; this one lies 1 cm3/g STP off (12 interpolated).
    struct Case {
        double mass;
        bool warns;
    };
    const Case cases[] = {
        {1.0, true},  {0.25, false}, // 2.0 allowed
        {0.5, false},                // exactly 1.0 allowed: not above it
        {4.0, true},  {0.0, true},   // no mass entered: taken as one gram
        {-1.0, true},                // nor a negative one
    };
    // The other tolerances are 0.5 / 4 = 0.125 for 4 g, and 0.5 for the two masses that are not
    // positive. The deviation of 1 exceeds both. A direct division by 0 or -1 would give no usable
    // limit, which is why those masses count as one gram.
    for (const Case& c : cases) {
        IsoSample& s = NewSample(u"/d/a.SMP");
        s.flags = {1057};
        s.mass = c.mass;
        GADList list;
        list.Add(MakeIsothermSet(&s, {{0.1, 10}, {0.3, 14}, {0.5, 18}, {0.45, 20}, {0.2, 13}}, 3, 2));
        CIsothermReportType type;
        EXPECT_EQ(type.CheckDesorptionBranch(list, nullptr), c.warns) << c.mass;
    }
}

// Builds the warnings table and then the options listing in one report, the second placed after
// the first. AddReportLines must return a new last item, because the caller chains whatever comes
// next to it.
TEST_F(IsothermReport, WarningReportAndOptionsListingBuildTables)
{
    GADList list;
    list.Add(MakeIsothermSet(&NewSample(u"/d/a.SMP"), kIsotherm, 4, 2));
    CIsothermReportType type;
    CReportTypeData* report = m_model.AddReportTypeData(u"w");
    CReportDataItemBase* item = type.DoWarningReport(list, *report, m_model, nullptr);
    ASSERT_NE(dynamic_cast<CReportTableData*>(item), nullptr);
    CReportDataItemBase* last = type.AddReportLines(report, &m_model, nullptr, item);
    EXPECT_NE(last, nullptr);
    EXPECT_NE(last, item);

    // The whole document survives its stored form.
    std::ostringstream os;
    ASSERT_TRUE(m_model.WriteBinary(os));
    // Reading into a fresh document and comparing the number of reports shows that the tables
    // built above can be stored and loaded again.
    CReportModel back;
    std::istringstream is(os.str());
    EXPECT_TRUE(back.ReadBinary(is));
    EXPECT_EQ(back.GetReportCount(), m_model.GetReportCount());
}

// The warnings table goes below whatever the validation report put before
// it: a table, or another report's note (before, a note left it unplaced).
TEST_F(IsothermReport, WarningTableIsPlacedBelowANoteAsBelowATable)
{
    GADList list;
    list.Add(MakeIsothermSet(&NewSample(u"/d/a.SMP"), kIsotherm, 4, 2));
    CIsothermReportType type;
    CReportTypeData* report = m_model.AddReportTypeData(u"w");
    CReportTextData* note = report->AddText();
    CReportTableData* table = report->AddTable();
    // The casts bring both items to their common base; without them the braced list would have no
    // single element type to loop over.
    for (CReportDataItemBase* above :
         {static_cast<CReportDataItemBase*>(note), static_cast<CReportDataItemBase*>(table)}) {
        SCOPED_TRACE(above->GetKind());
        CReportDataItemBase* item = type.DoWarningReport(list, *report, m_model, above);
        ASSERT_NE(item, above);
        EXPECT_EQ(item->GetPlacement(), CReportDataItemBase::kPlaceBelow);
        // The anchor refers to the item above by its id, so the position follows that item in the
        // document. A gap of 12 separates the two.
        EXPECT_EQ(item->GetAnchor(0).id, static_cast<std::int32_t>(above->GetId()));
        EXPECT_EQ(item->GetAnchor(0).gap, 12);
    }
}

// ---------------------------------------------------------------- editor graphs

TEST_F(IsothermReport, EditorCurvesUseTheReportsRangeForCycleZero)
{
    IsoSample& s = NewSample(u"/d/a.SMP");
    // The range is set on the sample's own type and not on the one that builds the graph, since
    // the points to use are a matter of each sample's options.
    s.Own().GetPressureRange().Set(0.0, 0.25, 1);
    GADList list;
    list.Add(MakeIsothermSet(&s, kIsotherm, 4, 3));
    CIsothermReportType type;
    CReportGraphData graph;
    type.BuildReportGraph(m_model, graph, list, true, true, false);
    // One curve for each branch. Of the adsorption points 0.05, 0.1 and 0.2 remain. The turning
    // point at 0.3 falls outside the range and is missing from both curves.
    ASSERT_EQ(graph.GetCurveCount(), 2u);
    // Adsorption points at or below 0.25 only; desorption 0.2 and 0.1.
    EXPECT_EQ(graph.GetCurveAt(0)->slots[0].bound->GetLength(), 3u);
    EXPECT_EQ(graph.GetCurveAt(1)->slots[0].bound->GetLength(), 2u);
    EXPECT_EQ(Utf8(graph.GetCurveAt(0)->GetTitle()), Utf8(list.GetAt(0)->FormatLabel()) + " : " + Utf8(CStr(5506)));

    // Absolute pressure refill: x values become pressures.
    type.UpdateReportGraph(graph, list, CIsothermReportType::kInterAbsolute, 1, true);
    // The first point's 0.05 x 760 = 38 in the display unit. The curves built before are refilled
    // in place, not replaced by new ones.
    EXPECT_NEAR(graph.GetCurveAt(0)->slots[0].bound->Values()[0],
                DPressureAbs::GetStaticFormatter().ToDisplay(0.05 * 760.0), 1e-9);
}

// Refreshing the graph with the same pressure kind must keep the range the user chose. A change of
// kind makes that range meaningless, as 0.5 would be a relative pressure on an absolute axis, so
// the maximum goes back to automatic and the minimum to 0.
TEST_F(IsothermReport, EditorAxesResetOnlyWhenTheKindChanges)
{
    IsoSample& s = NewSample(u"/d/a.SMP");
    GADList list;
    list.Add(MakeIsothermSet(&s, kIsotherm, 4, 3));
    CIsothermReportType type;
    CReportGraphData graph;
    type.BuildEditorGraph(m_model, graph, list, CIsothermReportType::kInterRelative, true);
    // This pointer is used again after both updates, so UpdateEditorGraph has to change the
    // existing axis and must not create another.
    CRSGraphAxisData* x = graph.FindAxis(1);
    ASSERT_NE(x, nullptr);
    EXPECT_DOUBLE_EQ(x->maximum, 1.0);
    x->maximum = 0.5; // the user zooms
    type.UpdateEditorGraph(graph, list, CIsothermReportType::kInterRelative, true);
    EXPECT_DOUBLE_EQ(x->maximum, 0.5);
    type.UpdateEditorGraph(graph, list, CIsothermReportType::kInterAbsolute, true);
    EXPECT_EQ(x->autoMax, 1);
    EXPECT_DOUBLE_EQ(x->minimum, 0.0);
    // The curve is refilled along with the axis and still has its four adsorption points.
    EXPECT_EQ(graph.GetCurveAt(0)->slots[0].bound->GetLength(), 4u);
}

// The editor's isotherm axes take the program's grid settings when built
// (the pressure axis the horizontal ones, the quantity axis the vertical
// ones), and the x axis again for the new scale when the pressure kind
// changes it to a logarithmic one (here a log axis is told apart by its
// minor lines). The isotherm editor's window shows the graph as built.
TEST_F(IsothermReport, EditorGraphTakesTheGridSettingsOfItsScale)
{
    IsoSample& s = NewSample(u"/d/a.SMP");
    GADList list;
    list.Add(MakeIsothermSet(&s, kIsotherm, 4, 3));
    SetReportGridDefaults([](CRSGraphAxisData& axis, bool horizontal) {
        axis.majorGrid = horizontal ? 1 : 2;
        axis.minorGrid = axis.linear != 0 ? 1 : 2;
    });
    // Its destructor removes the shared grid source however the test ends, including a return from
    // a failed assertion in the middle.
    struct Unset {
        ~Unset() { SetReportGridDefaults(nullptr); }
    } unset;
    CIsothermReportType type;
    CReportGraphData graph;
    type.BuildEditorGraph(m_model, graph, list, CIsothermReportType::kInterRelative, true);
    const CRSGraphAxisData* x = graph.FindAxis(1);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->majorGrid, 1);
    EXPECT_EQ(x->minorGrid, 1);
    const CRSGraphAxisData* y = graph.FindAxis(2);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->majorGrid, 2) << "the quantity axis took no vertical grid settings";
    EXPECT_EQ(y->minorGrid, 1);
    // The false argument brings the logarithmic scale here. The source must then be asked again
    // for x, since its answer depends on the scale.
    type.UpdateEditorGraph(graph, list, CIsothermReportType::kInterAbsolute, false);
    EXPECT_EQ(x->linear, 0);
    EXPECT_EQ(x->majorGrid, 1);
    EXPECT_EQ(x->minorGrid, 2) << "the logarithmic axis kept the linear axis's grid";
}

// The main isotherm and two scanning cycles make three cycles, each with an adsorption and a
// desorption curve: 3 x 2 = 6. A cycle's pair stands side by side in the graph.
TEST_F(IsothermReport, EditorGraphHasTwoCurvesPerCycle)
{
    IsoSample& s = NewSample(u"/d/a.SMP");
    std::vector<SPt> pts = {{0.1, 1}, {0.5, 2}, {0.9, 3}, {0.5, 2.5}, {0.1, 1.5}};
    for (int c = 0; c < 2; ++c)
        for (SPt pt : {SPt{0.5, 2}, SPt{0.8, 2.8}, SPt{0.4, 2.2}, SPt{0.1, 1.4}})
            pts.push_back(pt);
    auto set = MakeIsothermSet(&s, {pts.begin(), pts.begin() + 5}, 3, 3);
    CReportPointTable all;
    for (const SPt& pt : pts) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = pt.p;
        row.values[SReportPoint::kCorrected] = pt.p * 760.0;
        row.values[SReportPoint::kAdsorbed] = pt.q;
        all.AddRow(row);
    }
    set->FindCycles(all);
    ASSERT_EQ(set->GetCycleCount(), 3u);
    GADList list;
    list.Add(std::move(set));
    CIsothermReportType type;
    CReportGraphData graph;
    type.BuildEditorGraph(m_model, graph, list, CIsothermReportType::kInterRelative, true);
    ASSERT_EQ(graph.GetCurveCount(), 6u);
    for (int c = 1; c <= 3; ++c) {
        const std::string suffix = " - " + std::to_string(c);
        // Cycle c has its adsorption curve at index 2c - 2, so cycles 1 to 3 are read at 0, 2 and
        // 4. Editor titles end in a spaced number, unlike the report's.
        const std::string title = Utf8(graph.GetCurveAt(static_cast<std::size_t>(2 * c - 2))->GetTitle());
        EXPECT_EQ(title.substr(title.size() - suffix.size()), suffix);
    }
    // A refresh has to fill every curve again from its own cycle; a curve left without points
    // would mean that the pairing was lost.
    type.UpdateEditorGraph(graph, list, CIsothermReportType::kInterRelative, true);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_GT(graph.GetCurveAt(i)->slots[0].bound->GetLength(), 0u) << i;
}

} // namespace

namespace {

// Converts two old binary layouts and one import block into the same type, one after another. Each
// step must overwrite what the step before set, so the expected values change back and forth
// between them.
TEST(IsothermOptions, OlderLayoutsAndImport)
{
    // Second layout: tabular on (36), linear graph off (37), log graph on
    // (47 is 0), second curve only (64 = 1), x range 0.1 to 0.9 at 48.
    std::vector<std::uint8_t> second(100, 0);
    second[36] = 1;
    second[37] = 0;
    second[64] = 1;
    const float range[4] = {0.1f, 0.9f, 0.0f, 0.0f};
    // Copies four floats as raw bytes: x minimum, x maximum and a pair of zeros. The x range makes
    // the x axis fixed, while the y axis is expected to stay automatic.
    std::memcpy(second.data() + 48, range, sizeof range);
    CIsothermReportType type;
    std::vector<CStr> errors;
    type.CreateOldOptionsConverter()->ConvertGasDatmRecord(errors, second, CStr(u"N2"));
    EXPECT_EQ(type.items[kIsoTabular], 1);
    EXPECT_EQ(type.items[kIsoLinearRelative], 0);
    EXPECT_EQ(type.items[kIsoLogRelative], 1);
    // The 1 at offset 64 shows up twice: the desorption branch is off, and plots[0] has its first
    // plot off and its second on.
    EXPECT_EQ(type.branches[kIsoDesorption], 0);
    EXPECT_EQ(type.plots[0].firstPlot, 0);
    EXPECT_EQ(type.plots[0].secondPlot, 1);
    EXPECT_EQ(type.plots[0].xAuto, 0);
    // The stored value is a single-precision 0.9, which differs from the double 0.9 in the eighth
    // decimal, hence the tolerance.
    EXPECT_NEAR(type.plots[1].maximum.x, 0.9, 1e-6);
    EXPECT_EQ(type.plots[1].yAuto, 1);

    // Third layout: both branches (50 = 2).
    std::vector<std::uint8_t> third(60, 0);
    third[25] = 1;
    third[26] = 1;
    third[50] = 2;
    // The type still holds the second layout's results. Desorption and the linear graph, both
    // switched off there, have to come on again here.
    type.CreateOldOptionsConverter()->ConvertGasDatRecord(errors, third, CStr(u"N2"));
    EXPECT_EQ(type.branches[kIsoAdsorption], 1);
    EXPECT_EQ(type.branches[kIsoDesorption], 1);
    EXPECT_EQ(type.items[kIsoLinearRelative], 1);

    std::vector<std::uint8_t> hish(520, 0);
    // The import also replaces the earlier state: the linear relative graph goes off and the
    // linear absolute one takes its place, with interPlotType 1 to match.
    type.ImportOptions(hish);
    EXPECT_EQ(type.items[kIsoLinearRelative], 0);
    EXPECT_EQ(type.interPlotType, 1);
    EXPECT_EQ(type.items[kIsoLinearAbsolute], 1);
}

} // namespace

namespace {

// Branch choices matter only to graphs. With the table alone selected, the listing must leave out
// the rows 7044 and 7045; the weight-percent graph by itself is enough to bring them in.
TEST(IsothermOptions, ListingShowsBranchRowsWheneverAGraphIsSelected)
{
    for (bool anyGraph : {false, true}) {
        CIsothermReportType type;
        type.items = {1, 0, 0, 0, 0, static_cast<std::int16_t>(anyGraph ? 1 : 0)};
        CReportModel model;
        CReportTypeData* report = model.AddReportTypeData(u"o");
        type.AddReportLines(report, &model, nullptr, nullptr);
        auto* table = dynamic_cast<CReportTableData*>(report->GetItemList().GetAt(0));
        ASSERT_NE(table, nullptr);
        // The labels are joined with a separator, so that the end of one row and the start of the
        // next cannot form a false match.
        std::string labels;
        for (const CStr& t : table->GetColumn(0)->bound->Texts())
            labels += Utf8(t) + "|";
        EXPECT_EQ(labels.find(Utf8(CStr(7044))) != std::string::npos, anyGraph) << labels;
        EXPECT_EQ(labels.find(Utf8(CStr(7045))) != std::string::npos, anyGraph) << labels;
        // The weight-percent graph adds its own settings table.
        EXPECT_EQ(report->GetItemList().GetCount(), anyGraph ? 2u : 1u);
    }
}

} // namespace

namespace {

// Every graph switch has its Yes/No row, the logarithmic absolute-pressure
// graph included, and only the chosen graph reads Yes.
TEST(IsothermOptions, ListingNamesEveryGraphSwitch)
{
    const struct {
        int item;
        unsigned label;
    } rows[] = {{kIsoLinearRelative, 7043},
                {kIsoLogRelative, 7046},
                {kIsoLinearAbsolute, 7051},
                {kIsoLogAbsolute, 52180},
                {kIsoWeightPercent, 7055}};
    // Turns on one graph at a time and checks all five rows each time, so a row wired to the wrong
    // switch fails in at least one round.
    for (const auto& chosen : rows) {
        SCOPED_TRACE(chosen.label);
        CIsothermReportType type;
        type.items = {1, 0, 0, 0, 0, 0};
        type.items[static_cast<std::size_t>(chosen.item)] = 1;
        CReportModel model;
        CReportTypeData* report = model.AddReportTypeData(u"o");
        type.AddReportLines(report, &model, nullptr, nullptr);
        auto* table = dynamic_cast<CReportTableData*>(report->GetItemList().GetAt(0));
        ASSERT_NE(table, nullptr);
        const std::vector<CStr>& names = table->GetColumn(0)->bound->Texts();
        const std::vector<CStr>& values = table->GetColumn(1)->bound->Texts();
        for (const auto& row : rows) {
            // Finds the row by its label in the first column and reads the same index in the
            // second. The order of the rows is left open, but both columns must stay in step.
            const auto at = std::find(names.begin(), names.end(), CStr(row.label));
            ASSERT_NE(at, names.end()) << Utf8(CStr(row.label));
            const std::size_t r = static_cast<std::size_t>(at - names.begin());
            ASSERT_LT(r, values.size());
            // Text 1480 is the answer for the chosen graph and 1481 for the others.
            EXPECT_EQ(values[r], CStr(row.item == chosen.item ? 1480 : 1481)) << Utf8(CStr(row.label));
        }
    }
}

} // namespace

namespace {

// The listing follows the export options' title mode: with headings off
// every table of it (its own and each graph's settings) goes without its
// title and row labels; with headings on, or with no options, both show.
TEST(IsothermOptions, ListingFollowsTheTitleModeOfTheExportOptions)
{
    CExportOptions headings, none;
    headings.flag1 = 1;
    none.flag1 = 0;
    // Passing no options has to behave like headings switched on, so a null pointer is a valid
    // argument here.
    const struct {
        const char* name;
        const CExportOptions* options;
        bool labels;
    } cases[] = {{"headings", &headings, true}, {"no headings", &none, false}, {"no options", nullptr, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CIsothermReportType type;
        type.items = {1, 1, 0, 0, 0, 0};
        CReportModel model;
        CReportTypeData* report = model.AddReportTypeData(u"o");
        type.AddReportLines(report, &model, c.options, nullptr);
        // One table for the listing itself and one for the settings of the single selected graph.
        // Both must follow the title mode.
        ASSERT_EQ(report->GetItemList().GetCount(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            auto* table = dynamic_cast<CReportTableData*>(report->GetItemList().GetAt(i));
            ASSERT_NE(table, nullptr);
            EXPECT_EQ((table->GetDisplayFlags() & CReportTableData::kShowTitle) != 0, c.labels) << i;
            const std::vector<CStr>& names = table->GetColumn(0)->bound->Texts();
            // Looks for either of two row labels, so that the same test serves both tables
            // although their rows differ.
            const bool named = std::any_of(names.begin(), names.end(),
                                           [](const CStr& t) { return t == CStr(7047) || t == CStr(1907); });
            EXPECT_EQ(named, c.labels) << i;
        }
    }
}

// Checks the limits of the two plausibility checks on the sample itself. Values exactly on a limit
// must pass, and values just beyond it must warn.
TEST(IsothermChecks, FreeSpaceRatioAndSaturationPressures)
{
    CReportListBase prototypes;
    prototypes.SetOwning(true);
    prototypes.Add(new CIsothermReportType());
    IsoSample sample(prototypes, u"/d/c.SMP");
    GADList list;
    list.Add(MakeIsothermSet(&sample, {{0.1, 10}, {0.2, 12}}, 2, 0));
    CIsothermReportType type;

    struct FreeSpace {
        double analysis;
        bool warns;
    };
    // With an ambient free space of 10 the ratios are 3.0, 3.4, 2.99 and 3.41. The first two are
    // the ends of the accepted range and belong to it.
    for (const FreeSpace& c : {FreeSpace{30.0, false}, FreeSpace{34.0, false}, FreeSpace{29.9, true},
                               FreeSpace{34.1, true}}) {
        sample.ambient = 10.0;
        sample.analysis = c.analysis;
        EXPECT_EQ(type.CheckFreeSpaceRatio(list, nullptr), c.warns) << c.analysis;
        EXPECT_EQ(type.CheckWarnings(list), c.warns) << c.analysis;
    }
    // The model flag that turns the free-space check off.
    sample.noFreeSpaceCheck = true;
    // The analysis value is still 34.1 from the last case, which warned. Only the flag can
    // therefore be the reason for the silence here.
    EXPECT_FALSE(type.CheckWarnings(list));
    sample.noFreeSpaceCheck = false;
    sample.analysis = 32.0;

    struct Readings {
        std::vector<double> values;
        bool warns;
    };
    // The second case has a mean of 750 and deviates by 7.5, exactly 1 percent, which still
    // passes. The third deviates by 10. The two equal readings of 690 do not scatter at all, but
    // lie below the lower limit of 700 the sample gives.
    const Readings cases[] = {
        {{}, false},
        {{742.5, 750.0, 757.5}, false}, // exactly 1 % of the mean
        {{740.0, 750.0, 760.0}, true},
        {{690.0, 690.0}, true}, // below the table
    };
    for (const Readings& c : cases) {
        sample.readings = c.values;
        EXPECT_EQ(type.CheckSaturationPressures(list, nullptr), c.warns) << c.values.size();
    }
}

} // namespace

// The report-type interface, the data sets of a report run, and the run
// itself over stand-in and test report types.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "reports/framework/CGasAdsReportGen.h"
#include "reports/framework/CGasAdsReportHeader.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportTypeRows.h"

namespace {

// ---------------------------------------------------------------- doubles

// What a test report type does, shared by its clones (keyed by report id).
struct STypeBehaviour {
    bool initOk = true;
    // The item count decides how many reports a successful type contributes to a run: 2 gives two
    // reports, and 0 gives a "no output" problem line.
    unsigned items = 1;
    // Unlike the other fields, this one is read once, in the constructor of TestReportType. A
    // change reaches types and clones made afterwards, not those that exist already.
    int availabilitySwitch = 0;
    bool wantsOverlays = false;
    // Counted across all clones with the same id, so a test can tell a single calculation from a
    // repeated one without knowing which clone ran.
    int initCalls = 0;
    unsigned lastUsed = 0;
    // The error rows each calculation records.
    std::vector<CStr> errors;
};

class TestReportType : public CReportType {
public:
    // operator[] adds a default entry for an id the map does not know yet, so building a type is
    // enough to give it a behaviour. The map must outlive the type and its clones, which keep the
    // pointer to it.
    TestReportType(std::uint16_t id, std::map<std::uint16_t, STypeBehaviour>* behaviours,
                   CBaseDataContainer* parent = nullptr)
        : CReportType(parent, (*behaviours)[id].availabilitySwitch), m_id(id), m_behaviours(behaviours)
    {
    }
    std::uint16_t GetReportId() const override { return m_id; }
    std::unique_ptr<CReportTypeBase> Clone(CBaseDataContainer* parent) const override
    {
        return std::make_unique<TestReportType>(m_id, m_behaviours, parent);
    }
    CStr GetClassText() const override { return CStr(u"TestReportType"); }
    CStr GetName() const override { return CStr::FromUtf8("Report " + std::to_string(m_id)); }
    unsigned GetItemCount() const override { return Behaviour().items; }
    CStr GetItemName(unsigned k) const override
    {
        return CStr::FromUtf8("Item " + std::to_string(m_id) + "." + std::to_string(k));
    }
    bool WantsOverlaySamples() const override { return Behaviour().wantsOverlays; }
    bool IsDataReduction() const override { return true; }
    bool CheckWarnings(const GADList&) const override { return false; }
    // The rows are recorded before the result is returned, so a failing calculation leaves its
    // error rows too. The call counter and the number of samples are written to the shared
    // behaviour, where the test reads them after the run.
    bool DoInitReport(GADList&, unsigned n) override
    {
        ++Behaviour().initCalls;
        Behaviour().lastUsed = n;
        for (const CStr& e : Behaviour().errors)
            AddError(e);
        return Behaviour().initOk;
    }
    CReportDataItemBase* DoReport(unsigned k, CReportModel& model, CReportTypeData& report, GADList& list,
                                  CReportDataItemBase* previous) override
    {
        // A failed type answers any item index with the note instead of an item.
        // AddNotGeneratedNote gives a note only when initialisation failed, so this branch and the
        // switch in DoInitReport have to use the same flag.
        if (!Behaviour().initOk)
            return AddNotGeneratedNote(list, report, previous);
        return CReportType::DoReport(k, model, report, list, previous);
    }

    void SetDefaults() override {}
    std::uint32_t GetSize() const override { return 1; }
    // The type has no body of its own: reading and writing move no bytes and just pass on the
    // state of the stream.
    bool ReadBody(std::istream& is) override { return static_cast<bool>(is); }
    bool WriteBody(std::ostream& os) const override { return static_cast<bool>(os); }

private:
    // The entry is looked up on each call, so a test can change a behaviour after the clones
    // exist. The method can be const and still return a writable reference because the map is
    // reached through a pointer.
    STypeBehaviour& Behaviour() const { return (*m_behaviours)[m_id]; }
    std::uint16_t m_id;
    std::map<std::uint16_t, STypeBehaviour>* m_behaviours;
};

// A sample with report options over a given prototype list, a path and
// points given as (relative pressure, quantity) rows.
class FakeSample : public IReportSample {
public:
    FakeSample(const CReportListBase& prototypes, const CStr& path) : m_options(&prototypes), m_path(path) {}

    CFileSpec GetFileSpec() const override { return m_path; }
    CReportOptionsBase* GetReportOptions() const override { return &m_options; }
    // The set is emptied first, so building it twice does not pile up rows. Each point (p, q)
    // becomes a row with a corrected pressure of 760 times p: (0.1, 10) gives 0.1 relative, 76
    // corrected and 10 adsorbed. The points are copied and counted even when m_code reports a
    // problem, so a problem code still comes with a usable set.
    int BuildDataSet(GAD& set) override
    {
        set.Reset();
        CReportPointTable table;
        for (const auto& [p, q] : m_points) {
            SReportPoint row;
            row.values[SReportPoint::kRelative] = p;
            row.values[SReportPoint::kCorrected] = p * 760.0;
            row.values[SReportPoint::kAdsorbed] = q;
            table.AddRow(row);
        }
        table.SetAdsorptionCount(m_adsorption);
        set.CopyPoints(table);
        set.SetCounts(m_adsorption, m_desorption);
        return m_code;
    }
    CStr GetDataProblemText(int code) const override
    {
        return FormatDataProblem(code, u"760", u"mmHg");
    }
    CStr GetIdentificationText() const override { return CStr(u"ident"); }
    std::size_t GetCollectedPointCount() const override { return m_points.size(); }
    // Marks are kept per row and report id, so a test can see that a selection made on a data set
    // was also written back to the sample.
    void SetCollectedPointExcluded(std::size_t row, std::uint16_t id, bool on) override
    {
        m_collectedMarks[{row, id}] = on;
    }
    void FillHeaderFacts(SReportHeaderFacts& facts) const override { facts = m_facts; }

    // Mutable because GetReportOptions is const and yet hands out a pointer through which the
    // options can be changed.
    mutable CGasAdsReportOpt m_options;
    CFileSpec m_path;
    std::vector<std::pair<double, double>> m_points{{0.1, 10.0}, {0.2, 12.0}};
    // The two counts describe m_points as rising and falling rows. The defaults match the two
    // default points; a test that builds its set through BuildDataSet must change points and
    // counts together.
    std::uint16_t m_adsorption = 2;
    std::uint16_t m_desorption = 0;
    // The result of BuildDataSet. With 0 the run adds no problem line for the sample; the tests
    // use 1 and 3 to provoke one.
    int m_code = 0;
    std::map<std::pair<std::size_t, std::uint16_t>, bool> m_collectedMarks;
    SReportHeaderFacts m_facts;
};

// Files by full path: absent, present but no sample, or a sample.
class FakeOpener : public IReportSampleOpener {
public:
    explicit FakeOpener(const CReportListBase& prototypes) : m_prototypes(prototypes) {}
    // Each question is logged before it is answered, so the tests can check the exact full paths
    // asked for and their order. A path in either set exists; whether it is a sample is decided in
    // OpenSample.
    bool FileExists(const CFileSpec& path) const override
    {
        asked.push_back(path.GetFullPath().ToUtf8());
        return samples.count(path.GetFullPath().ToUtf8()) != 0 || others.count(path.GetFullPath().ToUtf8()) != 0;
    }
    std::unique_ptr<IReportSample> OpenSample(const CFileSpec& path) override
    {
        // A path that exists only in others yields null here, which is how a file that is present
        // but no sample is played.
        if (samples.count(path.GetFullPath().ToUtf8()) == 0)
            return nullptr;
        auto sample = std::make_unique<FakeSample>(m_prototypes, path.GetFullPath());
        // An unreduced sample still opens. Its problem shows up later, when its data set is built
        // and returns code 1.
        if (unreduced.count(path.GetFullPath().ToUtf8()) != 0)
            sample->m_code = 1;
        return sample;
    }
    std::set<std::string> samples;
    std::set<std::string> unreduced;
    std::set<std::string> others;
    // Mutable because the const FileExists writes to it.
    mutable std::vector<std::string> asked;

private:
    // Held by reference and passed to each sample that is opened, so the list must outlive the
    // opener.
    const CReportListBase& m_prototypes;
};

// Option keys are state shared by the whole test program. The fixture sets key 0 before each test
// and clears 0, 1 and 6 afterwards, so nothing leaks into the next test. A test that sets another
// key has to clear it itself, as is done with key 8.
class SwitchZeroOn : public ::testing::Test {
protected:
    void SetUp() override { SetOptionKey(0); }
    void TearDown() override
    {
        ClearOptionKey(0);
        ClearOptionKey(1);
        ClearOptionKey(6);
    }
};

// A missing column gives an empty list, so a comparison fails with a readable message instead of
// crashing on a null pointer.
std::vector<CStr> ColumnTexts(const CDataSetColumn* column)
{
    return column ? column->Texts() : std::vector<CStr>();
}

std::vector<std::string> ReportNames(const CReportModel& model)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < model.GetReportCount(); ++i)
        names.push_back(model.GetReportAt(i)->GetName().ToUtf8());
    return names;
}

// ---------------------------------------------------------------- report-type interface

using ReportTypeInterface = SwitchZeroOn;

TEST_F(ReportTypeInterface, UsedSampleCountFollowsOverlayChoiceAndInteractiveSwitch)
{
    std::map<std::uint16_t, STypeBehaviour> behaviours;
    TestReportType type(103, &behaviours);
    GADList empty;
    GADList three;
    // Empty data sets are enough here, because the answer depends on the length of the list and
    // not on its points.
    for (int i = 0; i < 3; ++i)
        three.Add(std::make_unique<GAD>());

    // In the first two rows the type is not interactive and its own wish decides: without overlays
    // 1 sample, with overlays all 3. In the last two it is interactive and the overlay switch
    // decides against that wish, giving 3 and then 1. An empty list gives 0 in all four rows.
    const struct {
        bool wants, interactive, overlaySwitch;
        std::uint16_t empty, three;
    } cases[] = {
        {false, false, true, 0, 1}, {true, false, false, 0, 3},
        {false, true, true, 0, 3},  {true, true, false, 0, 1},
    };
    for (const auto& c : cases) {
        behaviours[103].wantsOverlays = c.wants;
        type.SetInteractive(c.interactive);
        type.SetOverlaySamples(c.overlaySwitch);
        EXPECT_EQ(type.GetUsedSampleCount(empty), c.empty);
        EXPECT_EQ(type.GetUsedSampleCount(three), c.three) << c.wants << c.interactive << c.overlaySwitch;
    }
}

TEST_F(ReportTypeInterface, ErrorRowsAndErrorTable)
{
    CStandInReportType type(ReportID::kBET);
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"r");

    // With no rows recorded, the error table still has one column, holding the fixed "no errors"
    // text, so the report is not left with an empty table. Null stands for no preceding item.
    CReportTableData* table = type.DoError(*report, model, nullptr);
    ASSERT_EQ(table->GetColumnCount(), 1u);
    EXPECT_EQ(ColumnTexts(table->GetColumn(0)->bound), std::vector<CStr>{CStr(CReport::kNoErrorsError)});
    EXPECT_EQ(table->GetColumn(0)->columnWidth, 500);
    EXPECT_EQ(table->GetRect(), (SReportRect{75, 0, 775, 50}));

    // With collection off, the Add calls return false and store nothing. The return value
    // therefore tells the caller whether the row was taken.
    type.SetErrorCollection(false);
    EXPECT_FALSE(type.AddMemoryError());
    EXPECT_FALSE(type.AddError(u"x"));
    EXPECT_TRUE(type.GetErrors().empty());

    type.SetErrorCollection(true);
    EXPECT_TRUE(type.AddNoDataError());
    EXPECT_TRUE(type.AddMemoryError());
    ASSERT_EQ(type.GetErrors().size(), 2u);
    // The "no data" row is the fixed text followed directly by the class text, so the row names
    // the type that had no data.
    EXPECT_EQ(type.GetErrors()[0], CStr(CReport::kNoDataError) + CStr(u"CStandInReportType"));
    // Passing the first table as the preceding item ties the new one to it: its first anchor
    // carries the id of that table and a gap of 6. The column now lists the recorded rows in order
    // instead of the "no errors" text.
    CReportTableData* second = type.DoError(*report, model, table);
    EXPECT_EQ(ColumnTexts(second->GetColumn(0)->bound), type.GetErrors());
    EXPECT_EQ(second->GetAnchor(0).id, static_cast<std::int32_t>(table->GetId()));
    EXPECT_EQ(second->GetAnchor(0).gap, 6);
}

TEST_F(ReportTypeInterface, ItemNamesAvailabilityAndDataReductionByReportId)
{
    EXPECT_EQ(GetDefaultItemName(ReportID::kSummary, 0), CStr(6169));
    // The first item has the bare text; later ones add their position counted from 1, so index 2
    // reads " - 3".
    EXPECT_EQ(GetDefaultItemName(ReportID::kSummary, 2), CStr(6169) + CStr(u" - 3"));
    EXPECT_TRUE(GetDefaultItemName(115, 0).IsEmpty());
    EXPECT_EQ(GetDefaultItemName(ReportID::kSampleLog, 0), CStr(3313));
    // With key 8 on, the sample log takes its name from another text, 3724 instead of 3313. The
    // key is cleared right below because the fixture's TearDown does not touch it.
    SetOptionKey(8);
    EXPECT_EQ(GetDefaultItemName(ReportID::kSampleLog, 0), CStr(3724));
    ClearOptionKey(8);

    CStandInReportType reference(ReportID::kReferenceIsotherm);
    CStandInReportType hk(ReportID::kHorvathKawazoe);
    CStandInReportType isotherm(ReportID::kIsotherm);
    EXPECT_FALSE(reference.IsAvailable());
    EXPECT_FALSE(hk.IsAvailable());
    EXPECT_TRUE(isotherm.IsAvailable());
    // The reference isotherm becomes available with key 6. The type was built before the key was
    // set, so IsAvailable asks for the key at the time of the call and keeps no earlier answer.
    SetOptionKey(6);
    EXPECT_TRUE(reference.IsAvailable());
    EXPECT_FALSE(isotherm.IsDataReduction());
    EXPECT_TRUE(hk.IsDataReduction());
    EXPECT_EQ(hk.GetEditorTemplateId(), 5140);
    // Id 123 has an item name, as the next test shows, but no row in the table of report types.
    // Code that looks up a row must be ready for null.
    EXPECT_EQ(FindReportTypeRow(123), nullptr);
}

TEST_F(ReportTypeInterface, ItemNameTextOfEveryReportId)
{
    // Pairs of report id and the number of its name text. A new report id needs a row here. Id 115
    // is left out because it has no default name.
    const std::pair<std::uint16_t, int> names[] = {
        {100, 6169}, {101, 6202}, {102, 5488}, {103, 5201}, {104, 5131}, {105, 5607}, {106, 5221}, {107, 5223},
        {108, 5791}, {109, 5626}, {110, 5951}, {111, 6481}, {112, 3313}, {113, 7211}, {114, 7241}, {116, 7286},
        {117, 7322}, {118, 7392}, {119, 7393}, {120, 7831}, {121, 7833}, {122, 7991}, {123, 8174}, {125, 7445}};
    for (const auto& [id, text] : names) {
        EXPECT_EQ(GetDefaultItemName(id, 0), CStr(text)) << id;
        EXPECT_EQ(GetDefaultItemName(id, 1), CStr(text) + CStr(u" - 2")) << id;
    }
    // The user-defined report stays without a name for later items too: no lone " - 2" is made
    // from an empty text.
    EXPECT_TRUE(GetDefaultItemName(ReportID::kUserDefined, 1).IsEmpty());
}

TEST_F(ReportTypeInterface, NotGeneratedNoteOnlyWhenInitialisationFails)
{
    std::map<std::uint16_t, STypeBehaviour> behaviours;
    TestReportType type(104, &behaviours);
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"r");
    GADList list;
    list.Add(std::make_unique<GAD>());

    // The note asks whether initialisation fails. It succeeds here, so the result is null and
    // nothing is added, although a report and a data set are at hand.
    EXPECT_EQ(type.AddNotGeneratedNote(list, *report, nullptr), nullptr);
    behaviours[104].initOk = false;
    // The same type object now gives a note, because the behaviour is read again on each call and
    // the earlier success is not remembered outside a run.
    auto* note = dynamic_cast<CReportTextData*>(type.AddNotGeneratedNote(list, *report, nullptr));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetText(), CStr(u"Report 104 not generated."));
    EXPECT_EQ(note->GetFont().styleIndex, 2);
    // The options are masked before the comparison, since the alignment shares that value with
    // other flags.
    EXPECT_EQ(note->GetOptions() & CReportTextData::kAlignMask, CReportTextData::kAlignCenter);
}

TEST_F(ReportTypeInterface, APausedErrorCollectionComesBackAsItWas)
{
    // A calculation made for another report records nothing, and leaves the
    // switch as it found it: a caller that had switched it off keeps it off.
    CStandInReportType type(ReportID::kBET);
    // Both starting states are tried. A pause that simply switched collection on at its end would
    // pass with true and fail with false.
    for (const bool before : {true, false}) {
        type.SetErrorCollection(before);
        {
            CErrorCollectionPause quiet(type);
            EXPECT_FALSE(type.IsErrorCollectionOn());
            EXPECT_FALSE(type.AddError(u"1010- not for this report"_s));
            {
                // The inner pause finds collection off and must put back "off". If it switched
                // collection on instead, the rest of the outer pause would record rows.
                CErrorCollectionPause nested(type);
            }
            EXPECT_FALSE(type.IsErrorCollectionOn()) << "a nested pause ends in the outer one";
        }
        EXPECT_EQ(type.IsErrorCollectionOn(), before);
    }
    EXPECT_TRUE(type.GetErrors().empty());
}

class PointsView : public IPointsEditorView {
public:
    bool HasWindow() const override { return window; }
    IReportSample* GetOwningSample() const override { return sample; }
    // The fake dialog changes everything it is given, the point marks, both ranges and the flag,
    // whether or not it is going to confirm. That makes the cancel case a real test: the caller
    // has to undo all of it when false comes back.
    bool RunPointsDialog(std::uint16_t templateId, const CStr& title, std::uint16_t reportId, GAD& set,
                         CPressureRange& range, CPressureRange* second, std::uint16_t* flag) override
    {
        shownTemplate = templateId;
        shownTitle = title.ToUtf8();
        // One flag for each adsorption point, since the end of that branch is also its row count.
        // The first point is marked as left out; an empty set has no first point, hence the check.
        std::vector<std::uint16_t> flags(set.GetBranchEndPoint(true), 0);
        if (!flags.empty())
            flags[0] = 1;
        set.SetPointSelections(true, reportId, flags);
        range.Set(0.05, 0.3, 1);
        if (second)
            second->Set(1, 2, 0);
        if (flag)
            *flag = 7;
        return confirm;
    }
    void SetModified() override { modified = true; }

    bool window = true;
    bool confirm = false;
    bool modified = false;
    IReportSample* sample = nullptr;
    std::uint16_t shownTemplate = 0;
    std::string shownTitle;
};

TEST_F(ReportTypeInterface, ChoosingPointsRestoresOnCancelAndStoresOnConfirm)
{
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    FakeSample sample(prototypes, u"/d/s.SMP");
    auto* bet = dynamic_cast<CReportType*>(sample.m_options.GetReportList().FindReport(ReportID::kBET));
    ASSERT_NE(bet, nullptr);
    PointsView view;
    // The view has a window but no owning sample yet, so there are no points to choose from. The
    // template id still being 0 shows that the dialog was not opened.
    EXPECT_FALSE(bet->EditPressurePoints(view)); // options of no sample: nothing runs
    EXPECT_EQ(view.shownTemplate, 0);

    view.sample = &sample;
    CPressureRange second(0, 10, 0);
    std::uint16_t flag = 1;
    EXPECT_FALSE(bet->EditPressurePoints(view, &second, &flag));
    // The template depends on what is edited: 5173 when a second range and a flag are passed, 5175
    // further down when only the report's own range is.
    EXPECT_EQ(view.shownTemplate, 5173);
    EXPECT_EQ(view.shownTitle, bet->GetName().ToUtf8());
    // The dialog had set the range to end at 0.3, the second range to end at 2 and the flag to 7.
    // All three are back at the values from before the call, and the view is not marked as
    // modified.
    EXPECT_DOUBLE_EQ(bet->GetPressureRange().GetMaximum(), 1.0);
    EXPECT_DOUBLE_EQ(second.GetMaximum(), 10.0);
    EXPECT_EQ(flag, 1);
    EXPECT_FALSE(view.modified);
    // The dialog marked the sample's points while it ran; the cancel took that back.
    EXPECT_FALSE((sample.m_collectedMarks[{0, ReportID::kBET}]));

    view.confirm = true;
    // On confirm the same changes stay: the range now ends at 0.3, the view is marked as modified,
    // and row 0 is marked for BET in the sample itself while row 1 is not.
    EXPECT_TRUE(bet->EditPressurePoints(view));
    EXPECT_EQ(view.shownTemplate, 5175);
    EXPECT_DOUBLE_EQ(bet->GetPressureRange().GetMaximum(), 0.3);
    EXPECT_TRUE(view.modified);
    EXPECT_TRUE((sample.m_collectedMarks[{0, ReportID::kBET}]));
    EXPECT_FALSE((sample.m_collectedMarks[{1, ReportID::kBET}]));
}

TEST_F(ReportTypeInterface, PlotCurvesFollowTheInteractiveFlag)
{
    CStandInReportType type(ReportID::kBET);
    CReportModel model;
    CReportGraphData graph;
    // Outside interactive use the symbol number goes through unchanged, 3 in and 3 out.
    EXPECT_EQ(type.AddPlotCurve(graph, model, u"c", 1, 2, 3, 1, false, 0)->symbol, 3);
    type.SetInteractive(true);
    EXPECT_EQ(type.AddPlotCurve(graph, model, u"c", 1, 2, 3, 1, false, 0)->symbol, 6); // (3 mod 6) + 3
}

TEST(SkipLegacyReportHeader, TaggedAndOldTextsThenEightBytes)
{
    std::ostringstream tagged;
    reportio::WriteString(tagged, u"a");
    reportio::WriteString(tagged, u"bc");
    // The X behind the eight bytes is a marker. Reading it next proves that exactly the header was
    // skipped, since one byte too few or too many would give another character.
    tagged << std::string(8, '\x01') << 'X';
    std::istringstream in(tagged.str());
    ASSERT_TRUE(SkipLegacyReportHeader(in));
    EXPECT_EQ(in.get(), 'X');

    // The old form has no tagged strings but a fixed block of 160 characters, again followed by
    // eight bytes, so the Y sits at offset 168.
    std::istringstream old(std::string(160, 'n') + std::string(8, '\0') + "Y");
    ASSERT_TRUE(SkipLegacyReportHeader(old));
    EXPECT_EQ(old.get(), 'Y');

    // 100 characters are fewer than the old block needs, so the skip reports failure instead of
    // leaving the caller at the end of the stream with a success.
    std::istringstream shortStream(std::string(100, 'n'));
    EXPECT_FALSE(SkipLegacyReportHeader(shortStream));
}

// ---------------------------------------------------------------- data sets

class DataSetTest : public SwitchZeroOn {
protected:
    void SetUp() override
    {
        // Hides the SetUp of the base fixture, which therefore has to be called by name; without
        // the call, key 0 would stay off for these tests.
        SwitchZeroOn::SetUp();
        BuildGasAdsReportList(m_prototypes);
    }
    // n rows of rising then falling relative pressure, quantity 10 x p.
    void Fill(GAD& set, std::size_t rows, std::uint16_t adsorption, std::uint16_t desorption)
    {
        CReportPointTable table;
        table.SetReportList(&m_prototypes);
        for (std::size_t i = 0; i < rows; ++i) {
            SReportPoint row;
            // With 10 adsorption rows, rows 0 to 9 rise from 0.05 to 0.86 in steps of 0.09, and
            // row 10 starts the fall at 0.82 in steps of 0.08, reaching 0.34 at row 16. Many
            // expected values in these tests come from this formula, so changing a step means
            // working them out again.
            const double p = i < adsorption ? 0.05 + 0.09 * static_cast<double>(i)
                                            : 0.9 - 0.08 * static_cast<double>(i - adsorption + 1);
            row.values[SReportPoint::kRelative] = p;
            row.values[SReportPoint::kCorrected] = p * 700.0;
            row.values[SReportPoint::kAdsorbed] = 10.0 * p;
            table.AddRow(row);
        }
        set.CopyPoints(table);
        // The counts may add up to one more than the rows. That is how a test asks for a top point
        // that belongs to both branches.
        set.SetCounts(adsorption, desorption);
    }
    CReportListBase m_prototypes;
};

TEST_F(DataSetTest, DesorptionBranchSharesTheTopPointWhenCountsExceedTheRows)
{
    // Counts of 10 and 8 need 18 rows. With 17, the falling branch starts at row 9, the last
    // rising row, and ends at 17; with 18 it has rows of its own from 10 to 18. Either way it has
    // 8 points and the rising branch ends at 10.
    const struct {
        std::size_t rows;
        std::size_t first, end;
    } cases[] = {{17, 9, 17}, {18, 10, 18}};
    for (const auto& c : cases) {
        FakeSample sample(m_prototypes, u"/d/s.SMP");
        GAD set(&sample);
        Fill(set, c.rows, 10, 8);
        EXPECT_EQ(set.GetBranchFirstPoint(false), c.first) << c.rows;
        EXPECT_EQ(set.GetBranchEndPoint(false), c.end) << c.rows;
        EXPECT_EQ(set.GetBranchEndPoint(true), 10u);
        std::vector<CKVPoint> points;
        // The argument after the range picks the branch: 1 takes the falling points here, while
        // the tests below pass 0 for the rising ones.
        set.CollectReportPoints(points, SReportPoint::kRelative, ReportID::kBET, CPressureRange(0, 1, 1), 1, true);
        EXPECT_EQ(points.size(), 8u);
    }
}

TEST_F(DataSetTest, ExclusionBitLeavesThePointOutOfThatReportOnly)
{
    FakeSample sample(m_prototypes, u"/d/s.SMP");
    // The sample needs as many collected points as the set has rows, because the selections made
    // below are written back to it by row number.
    sample.m_points.resize(10);
    GAD set(&sample);
    Fill(set, 10, 10, 0);
    // The isotherm report keeps no bit of its own (not a data reduction).
    EXPECT_EQ(set.GetIsothermPoints().BitOf(ReportID::kIsotherm), -1);
    std::vector<std::uint16_t> flags(10, 0);
    flags[3] = 1;
    // Row 3 is left out for BET alone. The call changes the set and passes the mark on to the
    // sample, which is checked right after it.
    set.SetPointSelections(true, ReportID::kBET, flags);
    EXPECT_TRUE((sample.m_collectedMarks[{3, ReportID::kBET}]));

    std::vector<CKVPoint> bet, langmuir;
    set.CollectReportPoints(bet, SReportPoint::kRelative, ReportID::kBET, CPressureRange(0, 1, 1), 0, false);
    set.CollectReportPoints(langmuir, SReportPoint::kRelative, ReportID::kLangmuir, CPressureRange(0, 1, 1), 0,
                            false);
    // Ten points less the marked one leaves 9 for BET. Langmuir, asked in the same way, still gets
    // 10, so the mark of one report does not reach another.
    EXPECT_EQ(bet.size(), 9u);
    EXPECT_EQ(langmuir.size(), 10u);
    std::vector<std::uint16_t> back;
    set.GetPointSelections(true, ReportID::kBET, back);
    EXPECT_EQ(back, flags);
}

TEST_F(DataSetTest, RangeFlagChoosesCorrectedOrRelativePressure)
{
    FakeSample sample(m_prototypes, u"/d/s.SMP");
    GAD set(&sample);
    Fill(set, 10, 10, 0); // relative 0.05 .. 0.86, corrected 700 x relative
    std::vector<CKVPoint> points;
    // Relative 0.1 to 0.3: rows at 0.14 and 0.23.
    set.CollectReportPoints(points, SReportPoint::kRelative, ReportID::kBET, CPressureRange(0.1, 0.3, 1), 0, true);
    EXPECT_EQ(points.size(), 2u);
    // Absolute 0.1 to 0.3 mmHg: none; 90 to 170 mmHg: the same two rows.
    set.CollectReportPoints(points, SReportPoint::kRelative, ReportID::kBET, CPressureRange(0.1, 0.3, 0), 0, true);
    EXPECT_TRUE(points.empty());
    // Corrected pressures run 35, 98, 161, 224 and so on, so 90 to 170 holds 98 and 161, the rows
    // at 0.14 and 0.23. As x is now the corrected pressure, the first point reads 98.
    set.CollectReportPoints(points, SReportPoint::kCorrected, ReportID::kBET, CPressureRange(90, 170, 0), 0, true);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[0].x, 0.14 * 700.0, 1e-9);
}

TEST_F(DataSetTest, QuantityAtPressureOutsideTheGatheredPointsTakesTheNearestEnd)
{
    FakeSample sample(m_prototypes, u"/d/s.SMP");
    GAD set(&sample);
    Fill(set, 10, 10, 0);
    double p = 0.95, q = 0.0;
    // The target is passed by reference and comes back as the pressure really used. 0.95 lies
    // above the top point at 0.86, so nothing is extrapolated: the target moves to 0.86 and the
    // quantity is that point's own 8.6.
    EXPECT_TRUE(set.GetQuantityAtPressure(p, q, ReportID::kBET, CPressureRange(0, 1, 1), 0, true));
    EXPECT_NEAR(p, 0.86, 1e-12);
    EXPECT_NEAR(q, 8.6, 1e-12);

    p = 0.5; // between points: interpolated, the target kept
    EXPECT_TRUE(set.GetQuantityAtPressure(p, q, ReportID::kBET, CPressureRange(0, 1, 1), 0, true));
    EXPECT_DOUBLE_EQ(p, 0.5);
    EXPECT_NEAR(q, 5.0, 1e-9);

    // The nearest point without interpolation.
    p = 0.52;
    // 0.52 lies between the points at 0.50 and 0.59 and is nearer to 0.50. With interpolation off,
    // the target moves to that point and its quantity of 5.0 is returned.
    EXPECT_TRUE(set.GetQuantityAtPressure(p, q, ReportID::kBET, CPressureRange(0, 1, 1), 0, false));
    EXPECT_NEAR(p, 0.5, 1e-12);
    EXPECT_NEAR(q, 5.0, 1e-12);

    GAD empty(&sample);
    p = 0.4;
    q = -1.0;
    // With no points to choose from, the call returns false and leaves both arguments as they
    // were. A caller that ignores the result goes on with its old values.
    EXPECT_FALSE(empty.GetQuantityAtPressure(p, q, ReportID::kBET, CPressureRange(0, 1, 1), 0, true));
    EXPECT_DOUBLE_EQ(p, 0.4);
    EXPECT_DOUBLE_EQ(q, -1.0);
}

TEST_F(DataSetTest, ReportTypesReadTheirPointsThroughTheSamplesOwnRange)
{
    FakeSample sample(m_prototypes, u"/d/s.SMP");
    GAD set(&sample);
    // Adsorption rows 0 to 9 (0.05 .. 0.86), desorption rows 9 to 16 sharing
    // the top point (0.82 .. 0.34 after it).
    Fill(set, 17, 10, 8);
    // The caller's report type keeps the default 0 to 1: the sample's own
    // report type of that id decides which points count.
    const struct {
        std::uint16_t id;
        std::size_t points; // within 0.3 .. 0.8 relative
    } cases[] = {{ReportID::kBJHDesorption, 12},
                 {ReportID::kDHDesorption, 12},
                 {ReportID::kBJHAdsorption, 6},
                 {ReportID::kDHAdsorption, 6},
                 {ReportID::kBET, 6}};
    for (const auto& c : cases) {
        CReportType* own = set.FindReportType(c.id);
        ASSERT_NE(own, nullptr) << c.id;
        // The range is changed on the type found through the data set, which belongs to the
        // sample's options. The caller object made below never sees this range, so a count that
        // respects it proves where it was read.
        own->GetPressureRange() = CPressureRange(0.3, 0.8, 1);
        CStandInReportType caller(c.id);
        std::vector<CKVPoint> points;
        set.CollectReportPointsFor(points, SReportPoint::kRelative, caller);
        EXPECT_EQ(points.size(), c.points) << c.id;
    }

    // An empty range asks for the quantity within the sample's own BET range:
    // above its highest point, the target moves to that point (0.59).
    set.FindReportType(ReportID::kBET)->GetPressureRange() = CPressureRange(0.3, 0.6, 1);
    double p = 0.95, q = 0.0;
    // A range from 0.5 to 0.5 is empty and serves as the request for the sample's own one. Within
    // 0.3 to 0.6 the rows are 0.32, 0.41, 0.50 and 0.59, so a target of 0.95 ends at 0.59 with a
    // quantity of 5.9.
    EXPECT_TRUE(set.GetQuantityAtPressure(p, q, ReportID::kBET, CPressureRange(0.5, 0.5, 1), 0, true));
    EXPECT_NEAR(p, 0.59, 1e-12);
    EXPECT_NEAR(q, 5.9, 1e-12);
}

// The gas-property source is asked at the corrected pressure of the last
// adsorption point and the analysis temperature; the shift is the
// temperature it used less that temperature. The label names the file's
// base name and the sample's identification.
TEST_F(DataSetTest, TopPointCompressibilityLabelAndList)
{
    struct CGasSample : FakeSample {
        using FakeSample::FakeSample;
        bool GetCompressibility(double pressure, double temperature, double& z, double& used) const override
        {
            // The pressure is stored so the test can check which point was asked for. The
            // temperature reported as used is 0.25 above the one requested, so the expected shift
            // has a known value.
            asked = pressure;
            z = 0.998;
            used = temperature + 0.25;
            return true;
        }
        mutable double asked = -1.0;
    } sample(m_prototypes, u"/d/s.SMP");
    GAD set(&sample);
    // Four and four counts over 7 rows share the top point, row 3. The compressibility must be
    // asked there and not at the falling rows that follow.
    Fill(set, 7, 4, 4); // adsorption rows 0 to 3: the last at 0.32 relative, 224 corrected
    set.SetAnalysisTemperature(77.35);
    double shift = -1.0;
    EXPECT_DOUBLE_EQ(set.GetTopPointCompressibility(shift), 0.998);
    EXPECT_NEAR(sample.asked, 0.32 * 700.0, 1e-9);
    EXPECT_NEAR(shift, 0.25, 1e-12);

    GAD empty(&sample);
    // The shift starts at -1 so that the 0 below must have been written by the call: a set without
    // points gives 0 for the factor and resets the shift as well.
    shift = -1.0;
    EXPECT_DOUBLE_EQ(empty.GetTopPointCompressibility(shift), 0.0);
    EXPECT_DOUBLE_EQ(shift, 0.0);

    EXPECT_EQ(set.FormatLabel().ToUtf8(), "s: ident"); // text 5059 is "%s: %s"

    GADList list;
    EXPECT_TRUE(list.IsOwning());
    // The list owns its entries, so the raw pointer is handed over here and the test must not
    // delete it.
    list.Add(new GAD(&sample));
    // An index beyond the end is answered with null, and removing there returns false, so callers
    // can probe the list without checking its length first.
    EXPECT_EQ(list.GetAt(1), nullptr);
    EXPECT_FALSE(list.RemoveAt(1));
    // Growing the list keeps the existing entry and fills the new places with null. Code that
    // walks a list must therefore expect null entries as well.
    list.SetSize(3);
    EXPECT_EQ(list.GetCount(), 3u);
    EXPECT_NE(list.GetAt(0), nullptr);
    EXPECT_EQ(list.GetAt(2), nullptr);
    EXPECT_TRUE(list.RemoveAt(0)); // deleted by the owning list
    EXPECT_EQ(list.GetCount(), 2u);
}

TEST_F(DataSetTest, CyclesAfterTheMainIsotherm)
{
    FakeSample sample(m_prototypes, u"/d/s.SMP");
    GAD set(&sample);
    Fill(set, 6, 4, 3); // main isotherm: rows 0 to 5, sharing the top point
    CReportPointTable collected;
    // The collected table starts as a copy of the isotherm's own rows, so rows 0 to 5 have the
    // same numbers in both. The points after the main isotherm are appended from row 6 on.
    for (std::size_t i = 0; i < set.GetIsothermPoints().GetCount(); ++i)
        collected.AddRow(set.GetIsothermPoints().Row(i));

    set.FindCycles(collected);
    // The main isotherm counts as cycle 0, so the count is 1 although HasCycles is false. Its top
    // is row 3, the last of the four adsorption rows, and its end is row 5, the last row of the
    // set.
    EXPECT_FALSE(set.HasCycles());
    EXPECT_EQ(set.GetCycleCount(), 1u);
    EXPECT_EQ(set.GetCycleTops(), std::vector<std::uint32_t>{3});
    EXPECT_EQ(set.GetCycleEnds(), std::vector<std::uint32_t>{5});

    // These become rows 6 to 11: up to 0.9 at row 8, down to 0.1 at row 10, then one rising point
    // at row 11.
    for (double p : {0.1, 0.5, 0.9, 0.5, 0.1, 0.6}) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = p;
        collected.AddRow(row);
    }
    // The same set is searched again with the longer table. The index checks below would fail if
    // the results of the first search were still in front of the new ones.
    set.FindCycles(collected);
    ASSERT_TRUE(set.HasCycles());
    // Cycle 1 turns at the 0.9 point (row 8) and ends at the 0.1 point (row
    // 10); the next search starts at the 0.6 point, the last row.
    ASSERT_GE(set.GetCycleTops().size(), 2u);
    EXPECT_EQ(set.GetCycleTops()[1], 8u);
    EXPECT_EQ(set.GetCycleEnds()[1], 10u);
    ASSERT_EQ(set.GetCycleTops().size(), 3u);
    EXPECT_EQ(set.GetCycleTops()[2], 11u);

    std::vector<CKVPoint> relative, pressure;
    // The numbers after the vectors are the cycle and the branch. Cycle 1, branch 1 is the way
    // down, rows 8 to 10, with the top and the end both included.
    set.GetCyclePoints(relative, pressure, 1, 1);
    ASSERT_EQ(relative.size(), 3u);
    EXPECT_DOUBLE_EQ(relative.front().x, 0.9);
    EXPECT_DOUBLE_EQ(relative.back().x, 0.1);
    // Branch 0 is the way up and takes in the end of the cycle before: rows 5, 6, 7 and 8 make
    // four points.
    set.GetCyclePoints(relative, pressure, 1, 0);
    EXPECT_EQ(relative.size(), 4u); // the main end (row 5) up to the top
    // The vector still holds four points from the call before, so an empty result shows that the
    // request clears it.
    set.GetCyclePoints(relative, pressure, 0, 2);
    EXPECT_TRUE(relative.empty());
}

// ---------------------------------------------------------------- the run

class ReportRunTest : public SwitchZeroOn {
protected:
    void SetUp() override
    {
        SwitchZeroOn::SetUp();
        // Ownership is switched on before the raw pointers are added, so the list deletes the
        // prototypes at the end of each test.
        m_prototypes.SetOwning(true);
        for (std::uint16_t id : kGasAdsReportOrder)
            m_prototypes.Add(new TestReportType(id, &m_behaviours));
        // Set after the prototypes were built, so they still have switch 0 themselves. Cloning
        // goes through the constructor, which reads the switch again, and so the types in a
        // sample's options get 1. Key 1 is off in these tests, which makes this type unavailable
        // there.
        m_behaviours[ReportID::kHorvathKawazoe].availabilitySwitch = 1;
    }
    // Declared before m_prototypes and so destroyed after it: the types in that list hold a
    // pointer to this map.
    std::map<std::uint16_t, STypeBehaviour> m_behaviours;
    CReportListBase m_prototypes;
};

TEST_F(ReportRunTest, BareOverlayNameIsLookedUpBesideTheSampleAndAMissingOneIsAProblemLine)
{
    FakeSample sample(m_prototypes, u"/data/smp/main.SMP");
    sample.m_options.GetOverlayList().SetName(0, u"other.SMP");
    // A name stored with a folder of its own lies below the sample's folder too.
    sample.m_options.GetOverlayList().SetName(1, u"sub\\third.SMP");
    FakeOpener opener(m_prototypes);
    CReportModel model;
    // The constructor does the whole run. Data sets, problem lines and reports can be read as soon
    // as it returns, and the sample's options must be set up completely before it.
    CGasAdsReportGen run(sample, &model, opener);

    // Both names were resolved against /data/smp, the folder of the main sample, and the backslash
    // was taken as a folder separator. The order is that of the overlay slots.
    EXPECT_EQ(opener.asked, (std::vector<std::string>{"/data/smp/other.SMP", "/data/smp/sub/third.SMP"}));
    // A missing overlay adds no data set, so only the main sample is left, and each missing file
    // gives its own line. The line shows the full path that was tried, not the name as stored.
    EXPECT_EQ(run.GetCount(), 1u);
    ASSERT_EQ(run.GetProblems().size(), 2u);
    EXPECT_EQ(run.GetProblems()[0], (FormatFromResource(2629) % CStr(u"/data/smp/other.SMP")).Str());
    CReportTypeData* errors = model.FindReport(u"Error Report");
    ASSERT_NE(errors, nullptr);
    ASSERT_NE(errors->GetHeader(), nullptr);
    // The error report shows its lines through a column of the model, and these must be the same
    // lines, in the same order, as GetProblems returns.
    EXPECT_EQ(ColumnTexts(model.FindColumn(CGasAdsReportGen::kErrorColumnId)), run.GetProblems());
}

TEST_F(ReportRunTest, OverlaySetsFollowTheSlotsAndNonSamplesAreLeftOutSilently)
{
    FakeSample sample(m_prototypes, u"/data/smp/main.SMP");
    sample.m_options.GetOverlayList().SetName(0, u"/o/a.SMP");
    sample.m_options.GetOverlayList().SetName(2, u"/o/not-a-sample.SMP");
    sample.m_options.GetOverlayList().SetName(5, u"/o/b.SMP");
    FakeOpener opener(m_prototypes);
    opener.samples = {"/o/a.SMP", "/o/b.SMP"};
    opener.others = {"/o/not-a-sample.SMP"};

    opener.unreduced = {"/o/b.SMP"};

    // Without a model no reports are written, but the data sets and the problem lines are still
    // made.
    CGasAdsReportGen run(sample, nullptr, opener); // data sets only
    ASSERT_EQ(run.GetCount(), 3u);
    EXPECT_EQ(run.GetAt(0)->GetSampleFileSpec().GetFullPath(), CStr(u"/data/smp/main.SMP"));
    EXPECT_EQ(run.GetAt(1)->GetSampleFileSpec().GetFullPath(), CStr(u"/o/a.SMP"));
    EXPECT_EQ(run.GetAt(2)->GetSampleFileSpec().GetFullPath(), CStr(u"/o/b.SMP"));
    // GetAt counts the sets that were loaded, while GetOverlaySample takes the slot number. b.SMP
    // is therefore at position 2 in the list but in slot 5, and slot 2, whose file is no sample,
    // gives null.
    EXPECT_EQ(run.GetOverlaySample(2), nullptr);
    EXPECT_NE(run.GetOverlaySample(5), nullptr);
    // The overlay whose data set has a problem is kept and named in its line.
    const std::vector<CStr> expected = {CStr(u"\n") + CStr(2183) + CStr(u" /o/b.SMP\n") +
                                        FormatDataProblem(1, u"760", u"mmHg") + CStr(u"\n")};
    EXPECT_EQ(run.GetProblems(), expected);
}

class NoOptionsSample : public FakeSample {
public:
    using FakeSample::FakeSample;
    CReportOptionsBase* GetReportOptions() const override { return nullptr; }
};

TEST_F(ReportRunTest, SampleWithoutReportOptionsGivesItsDataSetOnly)
{
    NoOptionsSample sample(m_prototypes, u"/data/smp/main.SMP");
    FakeOpener opener(m_prototypes);
    CReportModel model;
    // Without options there is no selection of reports to go through. The model stays empty,
    // without even an error report, and the main data set is still built.
    CGasAdsReportGen run(sample, &model, opener);
    EXPECT_EQ(run.GetCount(), 1u);
    EXPECT_EQ(model.GetReportCount(), 0u);
}

TEST_F(ReportRunTest, SoundSampleWithOutputGivesNoErrorReport)
{
    FakeSample sample(m_prototypes, u"/data/smp/main.SMP");
    sample.m_options.AddSelectedReport(ReportID::kBET);
    m_behaviours[ReportID::kBET].items = 2;
    FakeOpener opener(m_prototypes);
    CReportModel model;
    CGasAdsReportGen run(sample, &model, opener);
    // Two items make two reports, each named by its item. There is no "Error Report" among them,
    // since the run had no problem to list.
    EXPECT_EQ(ReportNames(model), (std::vector<std::string>{"Item 103.0", "Item 103.1"}));
    EXPECT_EQ(model.GetReportAt(0)->GetHeader()->GetKind(), CReportDataItemBase::kHeader);
    // The type was initialised with one sample, because it asks for no overlays and is not
    // interactive.
    EXPECT_EQ(m_behaviours[ReportID::kBET].lastUsed, 1u);
}

TEST_F(ReportRunTest, FailedInitialisationNoOutputAndDataProblems)
{
    FakeSample sample(m_prototypes, u"/data/smp/main.SMP");
    sample.m_code = 3;
    // Langmuir is selected first on purpose: the results must follow the report list and not the
    // order of selection.
    sample.m_options.AddSelectedReport(ReportID::kLangmuir);
    sample.m_options.AddSelectedReport(ReportID::kBET);
    m_behaviours[ReportID::kBET].initOk = false;
    m_behaviours[ReportID::kBET].items = 3;
    m_behaviours[ReportID::kLangmuir].items = 0;
    FakeOpener opener(m_prototypes);
    CReportModel model;
    CGasAdsReportGen run(sample, &model, opener);

    // Report-list order: BET before Langmuir. BET failed: one report named
    // by the report with the note; Langmuir gave nothing: a problem line.
    EXPECT_EQ(ReportNames(model), (std::vector<std::string>{"Error Report", "Report 103"}));
    // The first line is the problem of the main sample's data set, which had code 3; unlike the
    // line for an overlay it carries no path. The second belongs to Report 104, which gave no
    // output. The failed BET has no line here, since its own report tells the failure.
    const std::vector<CStr> expected = {
        CStr(6453) + CStr(u"\n"),
        CStr(6456) + CStr(u"  ") + (FormatFromResource(6458) % CStr(u"Report 104")).Str() + CStr(u" ") + CStr(57210),
    };
    EXPECT_EQ(run.GetProblems(), expected);
    bool note = false;
    // The items of a report are of several kinds, so the cast picks out the texts. The flag keeps
    // the result of the last text looked at, so the note has to be the last text in the report.
    for (auto& node : model.FindReport(u"Report 103")->GetItemList().Nodes())
        if (auto* text = dynamic_cast<CReportTextData*>(node.element))
            note = text->GetText() == CStr(u"Report 103 not generated.");
    EXPECT_TRUE(note);
}

TEST_F(ReportRunTest, EachRunShowsTheErrorRowsOfItsOwnCalculationOnly)
{
    // The report types stay with the sample's options between runs (every
    // Report command): the second run's error table is the first one's.
    FakeSample sample(m_prototypes, u"/data/smp/main.SMP");
    sample.m_options.AddSelectedReport(ReportID::kBET);
    m_behaviours[ReportID::kBET].errors = {CStr(u"1010- first"), CStr(u"1011- second")};
    FakeOpener opener(m_prototypes);
    auto* bet = dynamic_cast<CReportType*>(sample.m_options.GetReportList().FindReport(ReportID::kBET));
    ASSERT_NE(bet, nullptr);
    // Model and run are new each time, but the BET type is the same object throughout. If its rows
    // were not cleared between runs, the second pass would find four rows and the third six.
    for (int run = 0; run < 3; ++run) {
        CReportModel model;
        CGasAdsReportGen gen(sample, &model, opener);
        EXPECT_EQ(bet->GetErrors(), m_behaviours[ReportID::kBET].errors) << "run " << run;
    }
}

TEST_F(ReportRunTest, AFailedCalculationRunsOnceAndListsItsRowsOnce)
{
    // The not-generated note asks whether the calculation failed; within a
    // run it takes the run's answer instead of calculating again (which
    // listed every error row a second time).
    FakeSample sample(m_prototypes, u"/data/smp/main.SMP");
    sample.m_options.AddSelectedReport(ReportID::kBET);
    m_behaviours[ReportID::kBET].initOk = false;
    m_behaviours[ReportID::kBET].errors = {CStr(u"1010- first")};
    FakeOpener opener(m_prototypes);
    auto* bet = dynamic_cast<CReportType*>(sample.m_options.GetReportList().FindReport(ReportID::kBET));
    ASSERT_NE(bet, nullptr);
    CReportModel model;
    CGasAdsReportGen run(sample, &model, opener);
    // There is no "Error Report" although BET recorded an error row: rows recorded by a type stay
    // with that type and are not problem lines of the run.
    EXPECT_EQ(ReportNames(model), (std::vector<std::string>{"Report 103"}));
    EXPECT_EQ(m_behaviours[ReportID::kBET].initCalls, 1);
    EXPECT_EQ(bet->GetErrors(), m_behaviours[ReportID::kBET].errors);
}

TEST_F(ReportRunTest, AFailedCalculationWithoutItemsIsNotCalledOutputless)
{
    // A type whose calculation failed still writes its report (the
    // not-generated note), whatever item count it gives: a "gave no
    // output" line beside that report would contradict it.
    FakeSample sample(m_prototypes, u"/data/smp/main.SMP");
    sample.m_options.AddSelectedReport(ReportID::kBET);
    m_behaviours[ReportID::kBET].initOk = false;
    // No items and a failed calculation together: taken alone, the 0 would lead to the "no output"
    // line that Langmuir gets in the test above.
    m_behaviours[ReportID::kBET].items = 0;
    FakeOpener opener(m_prototypes);
    CReportModel model;
    CGasAdsReportGen run(sample, &model, opener);
    EXPECT_EQ(ReportNames(model), (std::vector<std::string>{"Report 103"}));
    EXPECT_TRUE(run.GetProblems().empty());
}

TEST_F(ReportRunTest, UnavailableSelectedTypeDoesNotCutOffTheLaterOnes)
{
    FakeSample sample(m_prototypes, u"/data/smp/main.SMP");
    for (std::uint16_t id : {ReportID::kBET, ReportID::kHorvathKawazoe, ReportID::kDubinin, ReportID::kMP})
        sample.m_options.AddSelectedReport(id);
    FakeOpener opener(m_prototypes);
    CReportModel model;
    CGasAdsReportGen run(sample, &model, opener);
    // The second of the four selected types is not available and is passed over without a report;
    // the two after it still come out. The counter below shows that it was not even initialised.
    EXPECT_EQ(ReportNames(model), (std::vector<std::string>{"Item 103.0", "Item 109.0", "Item 110.0"}));
    EXPECT_EQ(m_behaviours[ReportID::kHorvathKawazoe].initCalls, 0);
}

TEST_F(ReportRunTest, ErrorColumnIsReusedAndMarkedDocumentsTitleEveryReport)
{
    FakeSample sample(m_prototypes, u"/data/smp/main.SMP");
    sample.m_options.SetHeaderText(u"Lab 4");
    // The options ask for no title. The marked model overrides that for the item reports, which is
    // what the header checks below tell apart.
    sample.m_options.SetHeaderTextShown(0);
    sample.m_options.GetOverlayList().SetName(1, u"gone.SMP");
    sample.m_options.AddSelectedReport(ReportID::kBET);
    FakeOpener opener(m_prototypes);
    CReportModel model;
    model.SetMarked(true);
    // The error column exists before the run starts. The run must find it by its id and fill it; a
    // second column with the same id would make a lookup by id ambiguous.
    model.GetOrAddColumn(CGasAdsReportGen::kErrorColumnId);
    const std::size_t columns = model.GetColumns().GetCount();
    CGasAdsReportGen run(sample, &model, opener);

    std::size_t errorColumns = 0;
    for (const auto& node : model.GetColumns().Nodes())
        errorColumns += node.key == CGasAdsReportGen::kErrorColumnId ? 1 : 0;
    EXPECT_EQ(errorColumns, 1u);
    // The total must still grow, because the run adds columns other than the error column.
    EXPECT_GT(model.GetColumns().GetCount(), columns);

    CReportHeaderData* header = model.FindReport(u"Item 103.0")->GetHeader();
    EXPECT_TRUE(header->GetShowTitle());
    // In a marked model the title is not the bare header text: it is set into text 3658, so "Lab
    // 4" appears inside that wording.
    EXPECT_EQ(header->GetTitleItem()->GetText(), (FormatFromResource(3658) % CStr(u"Lab 4")).Str());
    // The error report takes the options' title as it stands.
    EXPECT_FALSE(model.FindReport(u"Error Report")->GetHeader()->GetShowTitle());
}

TEST_F(ReportRunTest, StandInReportTypesGiveNoOutputLines)
{
    CReportListBase standIns;
    BuildGasAdsReportList(standIns);
    FakeSample sample(standIns, u"/data/smp/main.SMP");
    sample.m_options.AddSelectedReport(ReportID::kIsotherm);
    FakeOpener opener(standIns);
    CReportModel model;
    CGasAdsReportGen run(sample, &model, opener);
    ASSERT_EQ(run.GetProblems().size(), 1u);
    EXPECT_EQ(ReportNames(model), std::vector<std::string>{"Error Report"});
}

TEST_F(ReportRunTest, GeneratedDocumentRoundTripsThroughTheReportFileAndXml)
{
    FakeSample sample(m_prototypes, u"/data/smp/main.SMP");
    sample.m_options.GetOverlayList().SetName(3, u"missing.SMP");
    sample.m_options.AddSelectedReport(ReportID::kBET);
    sample.m_options.AddSelectedReport(ReportID::kTPlot);
    m_behaviours[ReportID::kTPlot].items = 2;
    FakeOpener opener(m_prototypes);
    CReportModel model;
    model.SetTitle(u"Report: main.SMP");
    CGasAdsReportGen run(sample, &model, opener);
    // The missing overlay brings in the error report, which comes first. The other reports follow
    // in list order, and the second item of 105 has a report of its own.
    ASSERT_EQ(ReportNames(model), (std::vector<std::string>{"Error Report", "Item 103.0", "Item 105.0", "Item 105.1"}));

    std::ostringstream os;
    ASSERT_TRUE(model.WriteBinary(os));
    CReportModel read;
    std::istringstream is(os.str());
    ASSERT_TRUE(read.ReadBinary(is));
    EXPECT_EQ(ReportNames(read), ReportNames(model));
    EXPECT_EQ(ColumnTexts(read.FindColumn(CGasAdsReportGen::kErrorColumnId)), run.GetProblems());
    for (std::size_t i = 0; i < read.GetReportCount(); ++i) {
        ASSERT_NE(read.GetReportAt(i)->GetHeader(), nullptr);
        EXPECT_EQ(read.GetReportAt(i)->GetItemList().GetCount(), model.GetReportAt(i)->GetItemList().GetCount());
    }
    std::ostringstream again;
    ASSERT_TRUE(read.WriteBinary(again));
    // The document read back is written again and compared byte for byte. This also catches a
    // field that is read wrongly but is not looked at by the checks above.
    EXPECT_EQ(again.str(), os.str());

    pugi::xml_document doc;
    model.WriteXml(doc);
    std::vector<std::string> xmlNames;
    for (pugi::xml_node r : doc.child("reportmodel").children("reporttype"))
        xmlNames.push_back(r.attribute("name").value());
    EXPECT_EQ(xmlNames, ReportNames(model));
}

// ---------------------------------------------------------------- header contents

std::vector<std::pair<std::string, std::string>> InfoPairs(const CReportHeaderData& header)
{
    // Columns 7 and 8 hold the labels and values of the left half, 9 and 10 those of the right.
    // The pairs are collected row by row, left before right. The columns are used without a null
    // check, so the header must have been filled before.
    std::vector<std::pair<std::string, std::string>> pairs;
    const CDataSetColumn* l0 = header.GetHeaderColumn(7);
    const CDataSetColumn* v0 = header.GetHeaderColumn(8);
    const CDataSetColumn* l1 = header.GetHeaderColumn(9);
    const CDataSetColumn* v1 = header.GetHeaderColumn(10);
    for (std::size_t r = 0; r < l0->Texts().size(); ++r) {
        pairs.emplace_back(l0->Texts()[r].ToUtf8(), v0->Texts()[r].ToUtf8());
        // The right half may have fewer rows than the left: with 3 entries, the left has 2 rows
        // and the right 1, giving left 0, right 0, left 1.
        if (r < l1->Texts().size())
            pairs.emplace_back(l1->Texts()[r].ToUtf8(), v1->Texts()[r].ToUtf8());
    }
    return pairs;
}

// Expected labels are fetched by text number, like those of the header itself, so the tests do not
// repeat the wording.
std::string Label(int n) { return CStr(n).ToUtf8(); }

bool HasPair(const std::vector<std::pair<std::string, std::string>>& pairs, int label, const std::string& value)
{
    // Label and value must match in the same entry. Looking up the label first and then comparing
    // its value would miss a later entry with the same label.
    for (const auto& p : pairs)
        if (p.first == Label(label) && p.second == value)
            return true;
    return false;
}

bool HasLabel(const std::vector<std::pair<std::string, std::string>>& pairs, int label)
{
    for (const auto& p : pairs)
        if (p.first == Label(label))
            return true;
    return false;
}

TEST_F(ReportRunTest, HeaderPairsFollowTheModelSwitches)
{
    FakeSample sample(m_prototypes, u"/data/smp/main.SMP");
    sample.m_facts.saturationPressure = u"760 mmHg";
    sample.m_facts.smallestInterval = 10;
    sample.m_facts.largestInterval = 10;
    {
        // A new header is filled in each block, so no pair from an earlier setting can satisfy a
        // check.
        CReportHeaderData header;
        CGasAdsReportHeader(sample).Fill(header);
        const auto pairs = InfoPairs(header);
        EXPECT_TRUE(HasPair(pairs, 6873, Label(6690)));
        EXPECT_TRUE(HasPair(pairs, 6874, Label(6690)));
        EXPECT_TRUE(HasPair(pairs, 6871, Label(1481)));
        // The saturation pressure is set in the facts but must not appear while option1030 is off;
        // label 6871 stands in its place. The second block shows the reverse.
        EXPECT_FALSE(HasLabel(pairs, 6930));
        // Smallest and largest interval are equal, so one number is shown; the third block has 10
        // and 45 and shows "10 to 45".
        EXPECT_TRUE(HasPair(pairs, 6876, "10 " + Label(10278)));
        EXPECT_TRUE(HasPair(pairs, 6877, Label(6890)));
    }
    sample.m_facts.option1030 = true;
    sample.m_facts.analysisFreeSpaceText = u"12.5 cm3";
    sample.m_facts.freeSpaceMethod = 2;
    {
        CReportHeaderData header;
        CGasAdsReportHeader(sample).Fill(header);
        const auto pairs = InfoPairs(header);
        EXPECT_TRUE(HasPair(pairs, 6930, "760 mmHg"));
        EXPECT_FALSE(HasLabel(pairs, 6871));
        EXPECT_TRUE(HasPair(pairs, 6940, "12.5 cm3"));
        EXPECT_TRUE(HasPair(pairs, 6937, Label(6935)));
        EXPECT_FALSE(HasLabel(pairs, 6873));
    }
    // The facts carry over from block to block. Only the changed fields are set here, so the
    // free-space method is still the 2 from the block above, and the checks below depend on that.
    sample.m_facts.option1030 = false;
    sample.m_facts.largestInterval = 45;
    sample.m_facts.ambientFreeSpace = 30.0;
    sample.m_facts.ambientFreeSpaceText = u"30 cm3";
    sample.m_facts.option8209 = true;
    sample.m_facts.instrumentTypeLetter = 'Q';
    {
        CReportHeaderData header;
        CGasAdsReportHeader(sample).Fill(header);
        const auto pairs = InfoPairs(header);
        EXPECT_TRUE(HasPair(pairs, 6876, "10 to 45 " + Label(10278)));
        EXPECT_TRUE(HasPair(pairs, 6873, "30 cm3 " + Label(6935)));
        // The method reads as the collected listing's kind: an entered free
        // space (kind 2, "Entered free space") is "Entered", a calculated one
        // (kinds 4 and 5) is not.
        EXPECT_TRUE(HasPair(pairs, 6873, "30 cm3 " + Label(3460)));
        EXPECT_TRUE(HasPair(pairs, 6943, "Q"));
        EXPECT_FALSE(header.GetShowLogo()); // no logo file anywhere
    }
    // Everything else stays as in the last block, so the missing "entered" wording can be traced
    // to the method number alone.
    for (const std::int32_t calculated : {4, 5}) {
        sample.m_facts.freeSpaceMethod = calculated;
        CReportHeaderData header;
        CGasAdsReportHeader(sample).Fill(header);
        EXPECT_FALSE(HasPair(InfoPairs(header), 6873, "30 cm3 " + Label(3460))) << calculated;
    }
}

TEST(UserReportOutputNames, SharedNamesTakeTheKindAndThenThePosition)
{
    const std::vector<SUserReportOutput> outputs = {
        {u"Fit", 2, u"Graph"}, {u"Fit", 1, u"Table"}, {u"Fit", 2, u"Graph"}, {u"Summary", 1, u"Table"},
    };
    // "Summary" occurs once and stays bare. "Fit" occurs three times and takes its kind. The two
    // graphs still share name and kind, so they are numbered among themselves, 1 and 2, and the
    // table between them does not count.
    const char* expected[] = {"Fit (Graph 1)", "Fit (Table)", "Fit (Graph 2)", "Summary"};
    for (std::size_t i = 0; i < outputs.size(); ++i)
        EXPECT_EQ(MakeUserReportOutputName(outputs, i).ToUtf8(), expected[i]) << i;
    // The index is one past the last output, and the result is an empty name instead of a read
    // beyond the vector.
    EXPECT_TRUE(MakeUserReportOutputName(outputs, 4).IsEmpty());

    CReportHeaderData header;
    FillUserReportHeader(header, SUserReportHeaderSettings{u"Lab", false, u"/no/logo.bmp"}, u"Porosa", u"now");
    EXPECT_FALSE(header.GetShowTitle());
    EXPECT_FALSE(header.GetShowLogo());
    // A user report's header has a single pair, the time text under label 2209; none of the
    // sample's facts appear. The logo stays off because the file named in the settings is not
    // there.
    EXPECT_EQ(InfoPairs(header), (std::vector<std::pair<std::string, std::string>>{{Label(2209), "now"}}));
}

} // namespace

namespace {

// A report type of its own class, to tell an installed factory's type from
// the stand-in.
class CInstalledBETType : public CStandInReportType {
public:
    explicit CInstalledBETType(CBaseDataContainer* parent) : CStandInReportType(ReportID::kBET, parent) {}
    CStr GetClassText() const override { return CStr(u"CInstalledBETType"); }
};

std::unique_ptr<CReportType> MakeInstalledBET(CBaseDataContainer* parent)
{
    return std::make_unique<CInstalledBETType>(parent);
}

TEST(GasAdsReportTypeFactory, InstalledTypeTakesItsPlaceAndNullPutsTheStandInBack)
{
    // The installed factories outlive this test, as they belong to no object here. The call with
    // null near the end is a check and also the cleanup: without it, lists built by later tests
    // would contain the installed type.
    SetGasAdsReportTypeFactory(ReportID::kBET, &MakeInstalledBET);
    SetGasAdsReportTypeFactory(115, &MakeInstalledBET); // no report: ignored
    CReportListBase list;
    BuildGasAdsReportList(list);
    ASSERT_EQ(list.GetCount(), kGasAdsReportOrder.size());
    EXPECT_NE(dynamic_cast<CInstalledBETType*>(list.GetAt(2)), nullptr); // BET is third in report order
    EXPECT_EQ(dynamic_cast<CInstalledBETType*>(list.GetAt(3)), nullptr);
    EXPECT_EQ(MakeGasAdsReportType(ReportID::kBET)->GetClassText(), CStr(u"CInstalledBETType"));
    EXPECT_EQ(MakeGasAdsReportType(115)->GetClassText(), CStr(u"CStandInReportType"));
    SetGasAdsReportTypeFactory(ReportID::kBET, nullptr);
    EXPECT_EQ(MakeGasAdsReportType(ReportID::kBET)->GetClassText(), CStr(u"CStandInReportType"));
}

} // namespace

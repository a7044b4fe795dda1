// The listing of report options: the settings table and one line per
// report type of the list.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datafiles/CCoordSubset.h"
#include "datafiles/CExportOptions.h"
#include "datafiles/CSubsetOptions.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GasAdsReportList.h"

namespace {

// Checks what a set of report options writes into a report when asked to list itself. Each test
// sets up report types and options, calls AddOptionsTable on a new report, and reads back the
// items it added: a table of labels and values, then text lines for the report types. List
// flattens those items into plain strings, kept in this struct, for tests that care about content.
// The test of placement walks the items itself, because it needs their ids and anchors. Two helper
// classes supply a report type with a listing of its own and an owner whose flag decides whether
// the correction rows appear.
struct SListing {
    std::vector<std::string> labels;
    // Parallel to the labels: entry i of both belongs to the same table row.
    std::vector<std::string> values;
    std::vector<std::string> lines;
};

// Each call builds its own model, so listings of the same options never pile up. The results are
// copied out as UTF-8 strings because the items die with the model on return.
SListing List(CReportOptionsBase& options)
{
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"Options"_s);
    CExportOptions flags;
    // Turns the labels on; with 0 every label would be the same blank text and rows could not be
    // told apart.
    flags.flag1 = 1;
    // The last argument is the item to follow; a null one means the listing starts the report.
    options.AddOptionsTable(report, &model, &flags, nullptr);
    SListing out;
    for (const auto& node : report->GetItemList().Nodes()) {
        // The list holds items by their base type, so the cast decides between a table and a text;
        // other kinds are passed over.
        if (auto* table = dynamic_cast<CReportTableData*>(node.element)) {
            STableColumnInfo* label = table->GetColumn(0);
            STableColumnInfo* value = table->GetColumn(1);
            // A missing column ends the loop before it starts, and the test then fails on its
            // comparison rather than on a null pointer.
            for (std::size_t r = 0; label && value && r < label->GetRowCount(); ++r) {
                out.labels.push_back(label->GetCellText(r).ToUtf8());
                out.values.push_back(value->GetCellText(r).ToUtf8());
            }
        } else if (auto* text = dynamic_cast<CReportTextData*>(node.element)) {
            out.lines.push_back(text->GetText().ToUtf8());
        }
    }
    return out;
}

TEST(ReportOptionsListingTest, SwitchesDecideTheRowsAndEveryReportTypeGetsALine)
{
    CReportListBase prototypes;
    // The list takes over the objects added with new below, so the test does not delete them.
    prototypes.SetOwning(true);
    prototypes.Add(new CStandInReportType(ReportID::kSummary));
    prototypes.Add(new CStandInReportType(ReportID::kIsotherm));
    CGasAdsReportOpt options(&prototypes);
    options.SetDescription(u"Routine"_s);
    // Just one of the two types is selected, so the lines must show both a yes and a no.
    ASSERT_TRUE(options.AddSelectedReport(ReportID::kIsotherm));

    options.SetHeaderTextShown(0);
    // File name and sizes are set although the logo is off, to show that the switch alone keeps
    // their rows out.
    options.SetLogo(0, u"logo.emf"_s, 0.5, 2.0);
    SListing off = List(options);
    // With both switches off three rows remain: description, header switch and logo switch. Labels
    // are compared through their text numbers, so the test does not depend on the wording.
    EXPECT_EQ(off.labels, (std::vector<std::string>{CStr(1894).ToUtf8(), CStr(1899).ToUtf8(), CStr(1900).ToUtf8()}));
    EXPECT_EQ(off.values, (std::vector<std::string>{"Routine", CStr(1481).ToUtf8(), CStr(1481).ToUtf8()}));
    const std::string yes = CStr(1480).ToUtf8();
    const std::string no = CStr(1481).ToUtf8();
    // Each report type is listed under its display name.
    const std::string summary = CStandInReportType(ReportID::kSummary).GetDisplayName().ToUtf8();
    const std::string isotherm = CStandInReportType(ReportID::kIsotherm).GetDisplayName().ToUtf8();
    // The type lines need no selection to appear: each is eight spaces, the name, a colon and the
    // answer, in the order the types were added.
    EXPECT_EQ(off.lines, (std::vector<std::string>{"        " + summary + ": " + no, "        " + isotherm + ": " + yes}));

    options.SetHeaderTextShown(1);
    options.SetHeaderText(u"Lab 4"_s);
    // Same file and sizes as before; only the switch differs, and it brings in three more rows.
    options.SetLogo(1, u"logo.emf"_s, 0.5, 2.0);
    options.GetOverlayList().SetName(0, u"a.SMP"_s);
    options.GetOverlayList().SetName(4, u"b.SMP"_s);
    SListing on = List(options);
    // The header text adds a row at index 2 and the logo adds file, height and width at 4 to 6.
    // Label 1896 appears twice because two overlay slots are named; the empty slots between them
    // give no row.
    const std::vector<int> labels = {1894, 1899, 1895, 1900, 1901, 1902, 1903, 1896, 1896};
    // Stops the test on a wrong count, since the loop and the fixed indexes below would otherwise
    // read past the end.
    ASSERT_EQ(on.labels.size(), labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(on.labels[i], CStr(labels[i]).ToUtf8()) << i;
    EXPECT_EQ(on.values[2], "Lab 4");
    EXPECT_EQ(on.values[4], "logo.emf");
    EXPECT_EQ(on.values[7], "a.SMP");
    EXPECT_EQ(on.values[8], "b.SMP");
}

TEST(ReportOptionsListingTest, OverlayNamesAndPositions)
{
    CReportListBase prototypes;
    prototypes.SetOwning(true);
    prototypes.Add(new CStandInReportType(ReportID::kSummary));
    prototypes.Add(new CStandInReportType(ReportID::kBET));
    CGasAdsReportOpt options(&prototypes);
    // Slot 24 is the last of the 25; the numbers on either side of the range give an empty name
    // instead of an error.
    options.GetOverlayList().SetName(24, u"last.SMP"_s);
    EXPECT_EQ(options.GetOverlayName(24).ToUtf8(), "last.SMP");
    EXPECT_TRUE(options.GetOverlayName(25).IsEmpty());
    EXPECT_TRUE(options.GetOverlayName(-1).IsEmpty());
    ASSERT_TRUE(options.AddSelectedReport(ReportID::kBET));
    // Positions count through the list of report types, not through the selection: BET was added
    // second, so it is at 1 although it is the only one selected. Position 2 is past the end and
    // counts as not selected.
    EXPECT_FALSE(options.IsReportSelectedAt(0));
    EXPECT_TRUE(options.IsReportSelectedAt(1));
    EXPECT_FALSE(options.IsReportSelectedAt(2));
}

// A report type whose own listing is one text item, placed below the item
// it is given; it notes what it was handed.
class CListedReportType : public CStandInReportType {
public:
    explicit CListedReportType(std::uint16_t id) : CStandInReportType(id) {}
    // Must give back this same class, or the cast in the test below would be wrong for a copied
    // type. A clone starts with both noted pointers null, so what they hold later was handed to
    // that very object.
    std::unique_ptr<CReportTypeBase> Clone(CBaseDataContainer*) const override
    {
        return std::make_unique<CListedReportType>(GetReportId());
    }
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions, CReportDataItemBase* last) override
    {
        (void)context;
        // Noted so that the test can check which export flags and which preceding item reached
        // this type.
        handedExport = exportOptions;
        handedLast = last;
        CReportTextData* own = report->AddText();
        own->SetText(u"own listing"_s);
        // A gap of 3 differs from the 6 used for the report-type lines, so the two kinds of link
        // cannot be confused.
        own->PlaceBelow(last, 3);
        // The caller places its next line below the item returned here, so returning the given
        // item instead would make that line overlap this listing.
        return own;
    }
    // Mutable because the listing call that fills them is const.
    mutable const CExportOptions* handedExport = nullptr;
    mutable CReportDataItemBase* handedLast = nullptr;
};

// The report-type lines: each sits below the item before it with gap 6, at
// (30, 0, 775, 25), marked as holding its text; a selected type's own listing
// follows its line, and the next line sits below what that listing gave.
// Without the label flag the settings table's labels are the blank text; the logo sizes
// show three decimals and their unit.
TEST(ReportOptionsListingTest, ReportLinesAreChainedAndASelectedTypeListsItsOwnOptions)
{
    CReportListBase prototypes;
    prototypes.SetOwning(true);
    prototypes.Add(new CListedReportType(ReportID::kSummary));
    prototypes.Add(new CListedReportType(ReportID::kBET));
    prototypes.Add(new CListedReportType(ReportID::kTPlot));
    CGasAdsReportOpt options(&prototypes);
    // The selected type is the middle one of three, so its own listing has to be fitted into the
    // chain and not merely put at the end.
    ASSERT_TRUE(options.AddSelectedReport(ReportID::kBET));
    options.SetLogo(1, u"logo.emf"_s, 0.5, 2.25);

    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"Options"_s);
    CExportOptions noLabels;
    noLabels.flag1 = 0;
    // The return value is kept because the caller is meant to go on placing items below it.
    CReportDataItemBase* last = options.AddOptionsTable(report, &model, &noLabels, nullptr);

    CReportTableData* table = nullptr;
    std::vector<CReportTextData*> texts;
    for (const auto& node : report->GetItemList().Nodes()) {
        // Takes the first table as the settings table; text items are collected in list order,
        // which is the order they were added in.
        if (auto* t = dynamic_cast<CReportTableData*>(node.element); t && !table)
            table = t;
        else if (auto* text = dynamic_cast<CReportTextData*>(node.element))
            texts.push_back(text);
    }
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(texts.size(), 4u); // three lines and the BET type's own listing
    CReportTextData* summaryLine = texts[0];
    CReportTextData* betLine = texts[1];
    CReportTextData* own = texts[2];
    CReportTextData* tPlotLine = texts[3];
    EXPECT_EQ(own->GetText(), u"own listing"_s);
    EXPECT_EQ(last, tPlotLine) << "the last line added is given back";

    // Looked up in the options' own list, since those are the objects whose listing call ran. The
    // cast relies on the types added above, and on clones keeping their class.
    const auto* bet = static_cast<const CListedReportType*>(options.GetReportList().FindReport(ReportID::kBET));
    const auto* summary = static_cast<const CListedReportType*>(options.GetReportList().FindReport(ReportID::kSummary));
    EXPECT_EQ(bet->handedLast, betLine) << "the selected type's listing follows its own line";
    EXPECT_EQ(bet->handedExport, &noLabels);
    // A null here means the call was never made, because a call would have handed over the line
    // above.
    EXPECT_EQ(summary->handedLast, nullptr) << "a type not selected lists nothing of its own";

    // Pairs each line with the item it must sit below. The t-Plot line hangs on the BET type's own
    // listing and not on the BET line, so a longer listing pushes it down.
    const std::pair<CReportTextData*, CReportDataItemBase*> placed[] = {
        {summaryLine, table}, {betLine, summaryLine}, {tPlotLine, own}};
    for (const auto& [line, above] : placed) {
        SCOPED_TRACE(line->GetText().ToUtf8());
        EXPECT_EQ(line->GetPlacement(), CReportDataItemBase::kPlaceBelow);
        // The link is stored as the upper item's id, not as a pointer, so ids are what must be
        // compared.
        EXPECT_EQ(line->GetAnchor(0).id, static_cast<std::int32_t>(above->GetId()));
        EXPECT_EQ(line->GetAnchor(0).gap, 6);
        EXPECT_EQ(line->GetRect(), (SReportRect{30, 0, 775, 25}));
        EXPECT_NE(line->GetFlags() & 16, 0);
    }

    STableColumnInfo* labels = table->GetColumn(0);
    STableColumnInfo* values = table->GetColumn(1);
    ASSERT_TRUE(labels && values);
    // Seven rows are needed because the sizes are read by index. The header text was not switched
    // off, so it has its row and the sizes fall on 5 and 6.
    ASSERT_GE(labels->GetRowCount(), 7u);
    for (std::size_t r = 0; r < labels->GetRowCount(); ++r)
        EXPECT_EQ(labels->GetCellText(r), CStr(1926)) << r; // the blank label
    // Rows: description, header switch, header text, logo switch, file, height, width.
    EXPECT_EQ(values->GetCellText(5).ToUtf8(), "0.500 " + CStr(10202).ToUtf8());
    EXPECT_EQ(values->GetCellText(6).ToUtf8(), "2.250 " + CStr(10202).ToUtf8());
}

// A sample part whose subset options decide whether the model carries the
// thermal-transpiration correction.
class COwnerPart : public CCoordSubset {
public:
    // The cast gives the null pointer a type, which picks the base constructor that takes a file
    // manager.
    explicit COwnerPart(bool thermTrans) : CCoordSubset(static_cast<CFileManager*>(nullptr))
    {
        auto set = std::make_shared<CSubsetOptions>();
        set->SetFieldFlag(CGasAdsReportOpt::kThermTransFlag, thermTrans);
        // Each variant has its own name, so two parts alive at the same time do not end up sharing
        // one set of flags.
        const CStr name = thermTrans ? u"listing-tt"_s : u"listing-plain"_s;
        RegisterSubsetOptions(name, set);
        // Has to follow the registration, as the set is chosen by the name it was registered
        // under.
        UseSubsetOptions(name);
    }
    std::uint16_t GetSubsetType() const override { return CReportOptionsSubset::kSubsetType; }
    void SetDefaults() override {}
    std::uint32_t GetSize() const override { return 1; }
    // Nothing is stored for this part; reading and writing simply succeed.
    bool ReadBody(std::istream&) override { return true; }
    bool WriteBody(std::ostream&) const override { return true; }
};

TEST(ReportOptionsListingTest, TheThermalTranspirationRowsFollowTheModelAndTheSwitch)
{
    // One options object serves the whole test, so between two listings only the owner, the switch
    // or the diameter changes.
    CGasAdsReportOpt options;
    const std::string yes = CStr(1480).ToUtf8(), no = CStr(1481).ToUtf8();
    const std::string row = CStr(CGasAdsReportOpt::kTextThermTransRow).ToUtf8();
    const std::string diameter = CStr(CGasAdsReportOpt::kTextTubeDiameterRow).ToUtf8();
    // Answers with a marker when no row has the label, so a missing row cannot be mistaken for a
    // row with an empty value.
    const auto valueOf = [](const SListing& l, const std::string& label) -> std::string {
        for (std::size_t i = 0; i < l.labels.size(); ++i)
            if (l.labels[i] == label)
                return l.values[i];
        return "(none)";
    };

    COwnerPart plain(false), carrying(true);
    options.SetOwnerPart(&plain);
    // The switch is on, yet no row may appear: the owner's flag is asked first, and the switch
    // matters only when that flag is set.
    options.SetUseThermTransCorrection(1);
    EXPECT_EQ(valueOf(List(options), row), "(none)") << "a model without the correction lists none";

    options.SetOwnerPart(&carrying);
    options.SetUseThermTransCorrection(0);
    SListing off = List(options);
    // Now the row is there and says no, which is different from the row being left out.
    EXPECT_EQ(valueOf(off, row), no);
    EXPECT_EQ(valueOf(off, diameter), "(none)") << "the diameter only matters with the correction on";

    options.SetUseThermTransCorrection(1);
    // The diameter is set while the correction is on. It is listed as 6.35, without padding,
    // unlike the logo sizes with their three decimals.
    ASSERT_TRUE(options.SetTubeInsideDiameter(6.35));
    SListing on = List(options);
    EXPECT_EQ(valueOf(on, row), yes);
    EXPECT_EQ(valueOf(on, diameter), "6.35 " + CStr(CGasAdsReportOpt::kTextMillimetres).ToUtf8());
    // The options were made before the two parts and so outlive them; letting go here keeps them
    // from holding a destroyed owner.
    options.SetOwnerPart(nullptr);
}

} // namespace

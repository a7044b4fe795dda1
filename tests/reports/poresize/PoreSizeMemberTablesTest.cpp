// Member tables of the MP and DFT report types and the plot-record listings
// inside the pore-size options listings.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "datafiles/CExportOptions.h"
#include "foundation/NMeta.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize/CDFTReportType.h"
#include "reports/poresize/CDubininReportType.h"
#include "reports/poresize/CHKReportType.h"
#include "reports/poresize/CMPMethodReportType.h"
#include "support/LabelWords.h"

namespace {

// The tests set a few options on a report type and check one of two views of it: the member tree
// from NMeta::DescribeObject or the tables AddReportLines puts in a report. Tree nodes are found
// by label with this helper, which searches direct children only, values before groups, and
// returns the first match or null. The result points into the given tree, so that tree must stay
// alive while it is used. Deeper nodes are reached by calling it again on the node found.
const NMeta::STypeValue* FindPoreSizeMemberNode(const NMeta::STypeValue& tree, const CStr& label)
{
    for (const auto* list : {&tree.values, &tree.groups})
        for (const NMeta::STypeValue& node : *list)
            if (node.label == label)
                return &node;
    return nullptr;
}

// The member count adds values and groups, because a member lands in one list or the other
// depending on its kind. The edits come before DescribeObject, which returns the tree by value.
TEST(PoreSizeMemberTables, MPListsItsSevenMembersInOrder)
{
    CMPMethodReportType mp;
    // Choice 5 is expected back twice: as the raw value "5" and as text 8774, the words for it.
    mp.thicknessType = 5;
    mp.columns.SetColumn(2, 7); // a choice the column texts do not list
    mp.plotSettings[1].overlay = eMPImportedData;
    const NMeta::STypeValue tree = NMeta::DescribeObject(mp);
    // Values: type, switches, plots; groups: two equations, columns, range.
    EXPECT_EQ(tree.values.size() + tree.groups.size(), 7u);
    ASSERT_GE(tree.values.size(), 1u);
    EXPECT_EQ(tree.values[0].label, CStr(8776));
    EXPECT_EQ(tree.values[0].value, u"5"_s);
    EXPECT_EQ(tree.values[0].text, CStr(8774)); // Kruk-Jaroniec-Sayari

    const NMeta::STypeValue* halsey = FindPoreSizeMemberNode(tree, CStr(8770));
    ASSERT_NE(halsey, nullptr);
    EXPECT_FALSE(halsey->values.empty()); // the equation's own table

    const NMeta::STypeValue* switches = FindPoreSizeMemberNode(tree, CStr(3564));
    ASSERT_NE(switches, nullptr);
    ASSERT_EQ(switches->values.size(), 6u);
    // The switches are left at their defaults here, so these two checks also pin the defaults:
    // first one on, last one off.
    EXPECT_EQ(switches->values[0].value, u"1"_s);
    EXPECT_EQ(switches->values[5].value, u"0"_s);

    // Label 3589 occurs at two levels. The path runs from the column choice to its single group,
    // from there to the single value holding the array, and then to the six positions.
    const NMeta::STypeValue* columns = FindPoreSizeMemberNode(tree, CStr(3589));
    ASSERT_NE(columns, nullptr);
    ASSERT_EQ(columns->groups.size(), 1u); // the column-array part, a record
    ASSERT_EQ(columns->groups[0].values.size(), 1u);
    const NMeta::STypeValue& positions = columns->groups[0].values[0];
    EXPECT_EQ(positions.label, CStr(3589));
    ASSERT_EQ(positions.values.size(), 6u);
    EXPECT_EQ(positions.values[0].value, u"8"_s);
    EXPECT_TRUE(positions.values[0].label.Left(1) == u"0"_s); // "%u" of the position
    // A choice without a listed text falls back to text 3433. Position 2 was given 7 above, so it
    // must show the fallback instead of failing or staying empty.
    EXPECT_EQ(positions.values[2].text, CStr(3433));         // 7 is not listed

    const NMeta::STypeValue* plots = FindPoreSizeMemberNode(tree, CStr(3559));
    ASSERT_NE(plots, nullptr);
    ASSERT_EQ(plots->values.size(), 4u);
    ASSERT_EQ(plots->values[1].values.size(), 2u); // kind, then overlay
    // The kind of plot 1 was not set here, so 3 is its default. The overlay set above must read as
    // text 3598.
    EXPECT_EQ(plots->values[1].values[0].value, u"3"_s);
    EXPECT_EQ(plots->values[1].values[1].text, CStr(3598));

    // The label is put together from two texts, the second in brackets. The helper matches whole
    // labels, so text 3566 alone would not find the node.
    const NMeta::STypeValue* range = FindPoreSizeMemberNode(tree, CStr(3566) + u" (" + CStr(3514) + u")");
    EXPECT_NE(range, nullptr);
}

// Every overlay choice, plotted quantity and column choice of the MP options
// shows words in the settings' member table, none an empty or unknown text.
TEST(PoreSizeMemberTables, MPLabelsAndChoicesReadAsWords)
{
    // Each pass gives all plots the same overlay, so seven passes show each plot with each of the
    // choices 0 to 6.
    for (std::uint16_t overlay = 0; overlay <= 6; ++overlay) {
        SCOPED_TRACE(overlay);
        CMPMethodReportType mp;
        for (std::size_t i = 0; i < mp.plotSettings.size(); ++i) {
            mp.plotSettings[i].overlay = overlay;
            // The remainder keeps the kind within 2 to 5: overlay 3 on plot 2 gives 2 + 5 % 4 = 3.
            // Over the passes each plot takes all four kinds.
            mp.plotSettings[i].kind = static_cast<std::uint32_t>(2 + (overlay + i) % 4);
        }
        // Positions 0 and 1 keep their defaults. The others get a value from 0 to 6, for example
        // (6 + 3) % 7 = 2, and over the seven passes each of them takes all seven choices.
        for (unsigned position = 2; position <= 5; ++position)
            mp.columns.SetColumn(position, static_cast<int>((overlay + position) % 7));
        // Faults are gathered in a list and reported with ADD_FAILURE, so one run names them all
        // instead of stopping at the first.
        std::vector<std::string> faults;
        test::CollectLabelFaults(NMeta::DescribeObject(mp), "MP", faults);
        // The column choice holds its column array as a base part, which
        // has no label of its own.
        const std::string columnBase = "MP / " + CStr(3589).ToUtf8() + " / : label is empty";
        // The accepted fault is matched by its full path and message. An empty label at another
        // place in the tree still fails.
        for (const std::string& f : faults)
            if (f != columnBase)
                ADD_FAILURE() << f;
    }
}

TEST(PoreSizeMemberTables, DFTTypesShareTheTableUnderTheirOwnLabels)
{
    // The three types are held by pointers to their common base, so the same checks run on each.
    // Only the dual model gets a sample path, which is looked up at the end.
    CDFTPoreSizeReportType poreSize;
    CDFTSurfaceEnergyReportType surfaceEnergy;
    CDFTDualModelReportType dual;
    dual.dualSamplePath = u"/data/carbon.SMP"_s;
    const struct {
        const CDFTReportType* type;
        int label;
    } cases[] = {{&poreSize, 3418}, {&surfaceEnergy, 3419}, {&dual, 3425}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // typeid on the dereferenced pointer gives the concrete class, not CDFTReportType, so each
        // type must have an entry with its own label.
        const auto& entry = NMeta::FindTypeEntry(typeid(*c.type));
        EXPECT_EQ(NMeta::LabelText(entry.label), CStr(c.label));
        const NMeta::STypeValue tree = NMeta::DescribeObject(*c.type);
        EXPECT_EQ(tree.values.size() + tree.groups.size(), 7u);
        const NMeta::STypeValue* items = FindPoreSizeMemberNode(tree, CStr(3564));
        ASSERT_NE(items, nullptr);
        // One node per item, in list order, labelled with the item's name
        // (as the options listing names it); its first member is the
        // sub-report's switch under text 3633, Yes or No as the item is on.
        ASSERT_EQ(items->values.size(), c.type->items.size());
        for (std::size_t i = 0; i < c.type->items.size(); ++i) {
            const NMeta::STypeValue& item = items->values[i];
            EXPECT_EQ(item.label.ToUtf8(), c.type->items[i].GetName().ToUtf8()) << i;
            ASSERT_FALSE(item.values.empty()) << i;
            EXPECT_EQ(item.values[0].label.ToUtf8(), CStr(3633).ToUtf8()) << i;
            // The expected text follows IsOn, so this check holds for whatever defaults the items
            // have. The off state is forced separately below.
            EXPECT_EQ(item.values[0].text.ToUtf8(), CStr(c.type->items[i].IsOn() ? 1480 : 1481).ToUtf8()) << i;
        }
    }
    // An item switched off shows No under its own name.
    CDFTPoreSizeReportType off;
    // A new object is used, so the three types above keep their default items. Item 1 is switched
    // off and must show the raw value 0 together with text 1481.
    off.items[1].SetSelected(false);
    const NMeta::STypeValue offTree = NMeta::DescribeObject(off);
    const NMeta::STypeValue* offItems = FindPoreSizeMemberNode(offTree, CStr(3564));
    ASSERT_NE(offItems, nullptr);
    ASSERT_GE(offItems->values.size(), 2u);
    const NMeta::STypeValue& second = offItems->values[1];
    EXPECT_EQ(second.label, off.items[1].GetName());
    ASSERT_FALSE(second.values.empty());
    EXPECT_EQ(second.values[0].value, u"0"_s);
    EXPECT_EQ(second.values[0].text, CStr(1481));
    const NMeta::STypeValue tree = NMeta::DescribeObject(dual);
    // The path is a direct member of the dual model's tree, labelled with text 3629 and text 3563
    // in brackets, and its value is the path exactly as set.
    const NMeta::STypeValue* path = FindPoreSizeMemberNode(tree, CStr(3629) + u" (" + CStr(3563) + u")");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->value, u"/data/carbon.SMP"_s);
}

// The audit of a secured sample file compares these trees before and after
// an edit: the pore table's column choice and each result graph's options
// must be in them, or their changes go unrecorded.
TEST(PoreSizeMemberTables, DFTItemsCarryTheColumnChoiceAndTheGraphOptions)
{
    CDFTPoreSizeReportType type;
    // An index equal to the item count means "not found yet". The loop replaces it once, so each
    // index ends at the first item of its kind, and the two ASSERT_LT checks stop the test if none
    // was found.
    std::size_t table = type.items.size(), graph = type.items.size();
    for (std::size_t i = 0; i < type.items.size(); ++i) {
        if (type.items[i].kind == SDFTItem::kResultTable && table == type.items.size())
            table = i;
        if (type.items[i].kind == SDFTItem::kResultGraph && graph == type.items.size())
            graph = i;
    }
    ASSERT_LT(table, type.items.size());
    ASSERT_LT(graph, type.items.size());
    // This tree of an unedited object is the reference for all the edits below. It has to stay
    // alive as well, because the node pointers that follow point into it.
    const NMeta::STypeValue before = NMeta::DescribeObject(type);
    const NMeta::STypeValue* items = FindPoreSizeMemberNode(before, CStr(3564));
    ASSERT_NE(items, nullptr);
    // The item nodes carry the item's name as label, so the table's node is found by name and not
    // by its index in the list.
    const NMeta::STypeValue* tableItem = FindPoreSizeMemberNode(*items, type.items[table].GetName());
    ASSERT_NE(tableItem, nullptr);
    const NMeta::STypeValue* columns = FindPoreSizeMemberNode(*tableItem, CStr(3589));
    ASSERT_NE(columns, nullptr);
    ASSERT_EQ(columns->groups.size(), 1u);
    ASSERT_EQ(columns->groups[0].values.size(), 1u);
    const NMeta::STypeValue& positions = columns->groups[0].values[0];
    ASSERT_EQ(positions.values.size(), 6u);
    // The raw value and the words are both checked: choice 1 must read as text 3642 with text 3581
    // in brackets.
    EXPECT_EQ(positions.values[0].value, u"1"_s); // pore width first by default
    EXPECT_EQ(positions.values[0].text, CStr(3642) + u" (" + CStr(3581) + u")");

    // Each edit changes one setting. The graph index is captured by value and applied to another
    // default-built object, which works because default objects have the same item list.
    const struct {
        const char* name;
        std::function<void(CDFTPoreSizeReportType&)> edit;
    } edits[] = {
        {"a column", [](CDFTPoreSizeReportType& t) { t.poreColumns.SetColumn(5, 9); }},
        {"bars", [graph](CDFTPoreSizeReportType& t) { t.items[graph].graph.plotStyle = 1; }},
        {"second plot", [graph](CDFTPoreSizeReportType& t) { t.items[graph].graph.secondPlot = 0; }},
        {"fixed y axis", [graph](CDFTPoreSizeReportType& t) { t.items[graph].graph.yAxis.automatic = 0; }},
        {"x maximum", [graph](CDFTPoreSizeReportType& t) { t.items[graph].graph.xAxis.maximum.SetValue(123.0); }},
    };
    for (const auto& e : edits) {
        // Each edit gets a new object, so a change missing from the tree cannot hide behind an
        // earlier one. The comparison needs two default objects to give equal trees, and each edit
        // to differ from the default it replaces.
        CDFTPoreSizeReportType edited;
        e.edit(edited);
        EXPECT_FALSE(NMeta::DescribeObject(edited) == before) << e.name << " left the tree unchanged";
    }
}

// Titles of the tables a listing added, in document order.
std::vector<CStr> PoreSizeListingTitles(const CReportTypeData& report)
{
    std::vector<CStr> titles;
    const auto& items = report.GetItemList();
    // Items that are not tables are skipped by the cast, so an index into the titles need not be
    // an index into the report's item list.
    for (std::size_t i = 0; i < items.GetCount(); ++i)
        if (const auto* table = dynamic_cast<const CReportTableData*>(items.GetAt(i)))
            titles.push_back(table->GetTitle());
    return titles;
}

// Listings of different types start with different tables, so only the last titles are compared.
// That is enough to show that a switched-on plot adds its tables at the end and in the right
// order.
TEST(PoreSizeOptionsListings, SwitchedOnPlotsListTheirRecordAndOverlay)
{
    CBJHAdReportType bjh;
    // Plot switches sit at an offset in the switch array: kBJHPlot1 + 1 goes with plotSettings[1],
    // whose overlay is set on the next line.
    bjh.itemSwitches[kBJHPlot1 + 1] = 1; // the second plot only
    bjh.plotSettings[1].overlay = 1;
    CHKReportType hk; // tabular report and both plots by default
    CMPMethodReportType mp;
    // Switch 3 goes with plotSettings[2]. Its x axis is made fixed here for the row count at the
    // end of the test, where the same object is listed again.
    mp.itemSwitches = {0, 0, 0, 1, 0, 0}; // the cumulative-area plot only
    mp.plotSettings[2].xAuto = 0;
    CDubininReportType dub;
    dub.reportSwitches = {0, 1, 1, 0};
    // The objects are held by pointer, so the settings above must be complete before the loop
    // runs. The BJH titles are built from the plot's own kind, so they follow its default.
    const struct {
        CReportType* type;
        std::vector<CStr> tail; // titles the listing ends with
    } cases[] = {
        {&bjh, {CBJHBaseReportType::GetOverlayName(bjh.plotSettings[1].kind) + u" axis data",
                CBJHBaseReportType::GetOverlayName(bjh.plotSettings[1].kind) + CStr(3073)}},
        {&hk, {CStr(5796), CStr(5797) + u" axis data", CStr(5797) + CStr(3073), CStr(5798) + u" axis data",
               CStr(5798) + CStr(3073)}},
        {&mp, {CMPMethodReportType::GetOverlayName(4) + u" axis data", CMPMethodReportType::GetOverlayName(4) + CStr(3073)}},
        {&dub, {CStr(5626), CStr(5646), CStr(5632) + u" axis data"}},
    };
    CExportOptions labels;
    labels.flag1 = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type->GetClassText().ToUtf8());
        // Model and report are new for each case, so the titles collected come from one type
        // alone.
        CReportModel model;
        CReportTypeData report(u"Options");
        // AddReportLines returns the last item it added. The cast checks that it is a table, and
        // its title is compared with the end of the tail below.
        auto* last = dynamic_cast<CReportTableData*>(c.type->AddReportLines(&report, &model, &labels, nullptr));
        ASSERT_NE(last, nullptr);
        const std::vector<CStr> titles = PoreSizeListingTitles(report);
        ASSERT_GE(titles.size(), c.tail.size());
        // The size check before this keeps the start iterator inside the vector. With five titles
        // and a tail of two, the titles at index 3 and 4 are compared. The cast to a signed type
        // is for the iterator subtraction.
        EXPECT_EQ(std::vector<CStr>(titles.end() - static_cast<std::ptrdiff_t>(c.tail.size()), titles.end()), c.tail);
        EXPECT_EQ(last->GetTitle(), c.tail.back());
    }
    // The BJH overlay row names the overlay choice; the MP plot with a fixed
    // x axis lists its range (six rows: two curves, overlay, x auto, x range, y auto).
    CReportModel model;
    CReportTypeData report(u"Options");
    // The overlay table is the last one of the BJH listing, as the loop above showed, so the
    // returned item can be used directly. Its second column must hold exactly one text.
    auto* overlay = dynamic_cast<CReportTableData*>(bjh.AddReportLines(&report, &model, &labels, nullptr));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetColumn(1)->bound->Texts(), std::vector<CStr>{CBJHBaseReportType::GetOverlayName(1)});
    CReportTypeData mpReport(u"Options");
    mp.AddReportLines(&mpReport, &model, &labels, nullptr);
    const auto& items = mpReport.GetItemList();
    // The MP listing ends with the axis table followed by the overlay table, so the axis table is
    // the last but one. The tail check above has already shown both titles.
    auto* axes = dynamic_cast<CReportTableData*>(items.GetAt(items.GetCount() - 2));
    ASSERT_NE(axes, nullptr);
    EXPECT_EQ(axes->GetColumn(0)->bound->GetLength(), 6u);
}

// The Dubinin transform plots' fixed ranges say what their numbers are: the
// abscissa Log(Po/P)^n, the ordinate the logarithm of the quantity in the
// unit picked (mmol/g here, shifted by log10 of 1/22.414 from the stored
// cm3/g STP); each row once ended in a blank or a bare name.
TEST(PoreSizeOptionsListings, DubininTransformRangesNameTheirUnits)
{
    // The active unit is held by a shared object and affects other display texts too. It is kept
    // here and put back at the end.
    const std::int16_t quantityUnit = units::GasAdsorbed.GetActiveUnit();
    units::GasAdsorbed.SetActiveUnit(26); // mmol/g
    CDubininReportType dub;
    dub.reportSwitches = {0, 1, 0, 0};
    // Both axes must be fixed, otherwise the limits set below would not be what the rows show.
    dub.transformPlot.xAuto = dub.transformPlot.yAuto = 0;
    // The pairs hold x first, then y. A stored y minimum of 0.0 is shown as 0 + log10(1 / 22.414),
    // about -1.3505, once the unit is mmol/g.
    dub.transformPlot.minimum = {0.5, 0.0};
    dub.transformPlot.maximum = {2.0, 1.0};
    CExportOptions labels;
    labels.flag1 = 1;
    CReportModel model;
    CReportTypeData report(u"Options");
    dub.AddReportLines(&report, &model, &labels, nullptr);
    CReportTableData* axes = nullptr;
    for (auto& node : report.GetItemList().Nodes())
        if (auto* t = dynamic_cast<CReportTableData*>(node.element); t && t->GetTitle() == CStr(5646))
            axes = t;
    ASSERT_NE(axes, nullptr) << "no transform plots table";
    // Both strings start empty, so a missing row is caught by the length checks below and not
    // mistaken for a match.
    std::string x, y;
    const std::vector<CStr>& labelsColumn = axes->GetColumn(0)->bound->Texts();
    const std::vector<CStr>& values = axes->GetColumn(1)->bound->Texts();
    // The loop ends with the shorter of the two columns, so a label without a value is not read
    // past the end.
    for (std::size_t r = 0; r < labelsColumn.size() && r < values.size(); ++r) {
        if (labelsColumn[r] == CStr(1910))
            x = values[r].ToUtf8();
        if (labelsColumn[r] == CStr(1911))
            y = values[r].ToUtf8();
    }
    // The expected units are read while mmol/g is still active, so they match the unit the listing
    // was made with.
    const std::string xUnit = "Log(" + units::GasPressureSym_Alt3.GetUnitText(true).ToUtf8() + ")^n";
    const std::string yUnit = "log(" + DVolumeAds().GetUnitsText().ToUtf8() + ")";
    // The text must be longer than the unit, because the start position below is unsigned and
    // would wrap. With a text of 20 characters and a unit of 8, the tail starts at 11 and includes
    // the blank before the unit.
    ASSERT_GT(x.size(), xUnit.size());
    ASSERT_GT(y.size(), yUnit.size());
    EXPECT_EQ(x.substr(x.size() - xUnit.size() - 1), " " + xUnit) << x;
    EXPECT_EQ(y.substr(y.size() - yUnit.size() - 1), " " + yUnit) << y;
    // strtod reads the leading number and stops at the first character that does not belong to it,
    // so this checks the lower limit of the range. The tolerance leaves room for rounding in the
    // display.
    EXPECT_NEAR(std::strtod(y.c_str(), nullptr), std::log10(1.0 / 22.414), 1e-3) << y;
    units::GasAdsorbed.SetActiveUnit(quantityUnit);
}

// The Dubinin and Horvath-Kawazoe listings show their fit ranges and report
// ranges as relative pressures, as the program shows them and with their
// unit, not as bare numbers.
TEST(PoreSizeOptionsListings, PressureRangesAreRelativePressuresWithTheirUnit)
{
    // The four fit limits and the report range all get different values, so a row that shows the
    // wrong one of them cannot pass by chance.
    CDubininReportType dub;
    dub.drLower = 0.0002;
    dub.drUpper = 0.03;
    dub.daLower = 0.0005;
    dub.daUpper = 0.04;
    dub.GetPressureRange().Set(0.001, 0.2, 1);
    CHKReportType hk;
    hk.GetPressureRange().Set(1e-7, 0.15, 1);
    // The expected texts come from DPressureRel itself, so they follow its number format and unit
    // instead of fixing them here.
    auto pressure = [](double x) {
        return DPressureRel(x).GetDisplayText().ToUtf8() + " " + DPressureRel(x).GetUnitsText().ToUtf8();
    };
    // A range names its unit once, after the upper limit, while a single pressure has it directly
    // after its number.
    auto range = [](double low, double high) {
        return DPressureRel(low).GetDisplayText().ToUtf8() + " to " + DPressureRel(high).GetDisplayText().ToUtf8() +
               " " + DPressureRel(low).GetUnitsText().ToUtf8();
    };
    // Each row names the table by title, the line by label and the expected value. The fit ranges
    // are one row each, but the report range is split into a lower and an upper row.
    const struct {
        CReportType* type;
        int title;
        int label;
        std::string value;
    } rows[] = {
        {&dub, 5626, 5726, range(0.0002, 0.03)}, {&dub, 5626, 5727, range(0.0005, 0.04)},
        {&dub, 5626, 5693, pressure(0.001)},     {&dub, 5626, 5694, pressure(0.2)},
        {&hk, 5791, 5800, pressure(1e-7)},       {&hk, 5791, 5801, pressure(0.15)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        CReportModel model;
        CReportTypeData report(u"Options");
        // No export options are passed here, unlike in the other listing tests, so the rows must
        // show their units without them.
        row.type->AddReportLines(&report, &model, nullptr, nullptr);
        CReportTableData* options = nullptr;
        // The test on options keeps the first table with this title, even if a later one has the
        // same title.
        for (auto& node : report.GetItemList().Nodes())
            if (auto* t = dynamic_cast<CReportTableData*>(node.element);
                t && !options && t->GetTitle() == CStr(row.title))
                options = t;
        ASSERT_NE(options, nullptr);
        const std::vector<CStr>& labels = options->GetColumn(0)->bound->Texts();
        const std::vector<CStr>& values = options->GetColumn(1)->bound->Texts();
        // The start text tells a missing label apart from a wrong value when the comparison fails.
        std::string value = "(no row)";
        for (std::size_t r = 0; r < labels.size() && r < values.size(); ++r)
            if (labels[r] == CStr(row.label))
                value = values[r].ToUtf8();
        EXPECT_EQ(value, row.value);
    }
}

TEST(PoreSizeMemberTables, DubininListsItsTwelveMembersInOrder)
{
    CDubininReportType dub;
    // The middle switch is off between two that are on, so values listed in the wrong place would
    // show up.
    dub.methodSwitches = {1, 0, 1};
    dub.columns.SetColumn(3, 9); // a choice the column texts do not list
    dub.drUpper = 0.02;
    const NMeta::STypeValue tree = NMeta::DescribeObject(dub);
    EXPECT_EQ(tree.values.size() + tree.groups.size(), 12u);

    const NMeta::STypeValue* methods = FindPoreSizeMemberNode(tree, CStr(3561));
    ASSERT_NE(methods, nullptr);
    ASSERT_EQ(methods->values.size(), 3u);
    EXPECT_EQ(methods->values[0].label, CStr(8789));
    EXPECT_EQ(methods->values[0].value, u"1"_s);
    EXPECT_EQ(methods->values[1].value, u"0"_s);
    EXPECT_EQ(methods->values[2].label, CStr(3637) + CStr(u", ") + CStr(8789));

    const NMeta::STypeValue* outputs = FindPoreSizeMemberNode(tree, CStr(3564));
    ASSERT_NE(outputs, nullptr);
    EXPECT_EQ(outputs->values.size(), 4u);

    // The label joins three texts with a comma and brackets. It is printed on failure, because a
    // null result alone would not tell which words were expected.
    const CStr drUpperLabel = CStr(8790) + CStr(u", ") + CStr(3550) + CStr(u" (") + CStr(3514) + CStr(u")");
    const NMeta::STypeValue* upper = FindPoreSizeMemberNode(tree, drUpperLabel);
    ASSERT_NE(upper, nullptr) << drUpperLabel.ToUtf8();
    // Only the first four characters are compared, so trailing digits such as in "0.0200" do not
    // matter.
    EXPECT_EQ(upper->value.ToUtf8().substr(0, 4), "0.02");

    const NMeta::STypeValue* columns = FindPoreSizeMemberNode(tree, CStr(3589));
    ASSERT_NE(columns, nullptr);
    ASSERT_EQ(columns->groups.size(), 1u);
    ASSERT_EQ(columns->groups[0].values.size(), 1u);
    const NMeta::STypeValue& positions = columns->groups[0].values[0];
    ASSERT_EQ(positions.values.size(), 6u);
    // Column 0 was not set, so 2 is its default, and the text is the words for that choice.
    EXPECT_EQ(positions.values[0].value, u"2"_s);
    EXPECT_EQ(positions.values[0].text, CStr(3544) + CStr(u", ") + CStr(3514));
    // Column 3 was given 9, which has no text, so it shows the fallback text 3433.
    EXPECT_EQ(positions.values[3].text, CStr(3433));

    EXPECT_NE(FindPoreSizeMemberNode(tree, CStr(3468)), nullptr);
    EXPECT_NE(FindPoreSizeMemberNode(tree, CStr(3514) + CStr(u", ") + CStr(3566)), nullptr);
}

} // namespace

// The listing names each column choice with the label words of the option
// listings, not with the column dialog's entries, and every choice reads as
// words.
TEST(PoreSizeMemberTables, DubininColumnChoicesCarryTheirListingLabels)
{
    const CStr comma(u", ");
    // The position in this vector is the choice number stored in the column, so the order of the
    // entries matters.
    const std::vector<CStr> labels = {CStr(3590),
                                      CStr(3543) + comma + CStr(3514),
                                      CStr(3544) + comma + CStr(3514),
                                      CStr(8804),
                                      CStr(3593) + comma + CStr(8804),
                                      CStr(54900),
                                      CStr(3581) + comma + CStr(8777),
                                      CStr(54901)};
    // Eight choices do not fit into six slots, so two passes are made. The first sets choices 0 to
    // 5, the second 6 and 7 and then 0 to 3 again through the remainder.
    for (std::size_t first = 0; first < labels.size(); first += 6) {
        CDubininReportType dub;
        for (unsigned slot = 0; slot < 6; ++slot)
            dub.columns.SetColumn(slot, static_cast<int>((first + slot) % labels.size()));
        const NMeta::STypeValue tree = NMeta::DescribeObject(dub);
        const NMeta::STypeValue* columns = FindPoreSizeMemberNode(tree, CStr(3589));
        ASSERT_NE(columns, nullptr);
        ASSERT_EQ(columns->groups.size(), 1u);
        // at() throws if the group has no values, so an empty group ends the test with an error
        // instead of an invalid read.
        const NMeta::STypeValue& positions = columns->groups[0].values.at(0);
        ASSERT_EQ(positions.values.size(), 6u);
        for (unsigned slot = 0; slot < 6; ++slot) {
            const std::size_t choice = (first + slot) % labels.size();
            SCOPED_TRACE(choice);
            EXPECT_EQ(positions.values[slot].text, labels[choice]);
            // LabelFault gives an empty string when the text has no fault, so a failure prints the
            // fault it found.
            EXPECT_EQ(test::LabelFault(positions.values[slot].text), "");
        }
    }
}

TEST(PoreSizeMemberTables, BJHListsItsTwentyOptionsUnderEachTypesLabel)
{
    // One of the four concrete types stands for the option checks. The other three are checked at
    // the end for their own label.
    CBJHDesReportType des;
    des.correction = 0;
    // The third plot's switch is read back at index 3 of the switch list below.
    des.itemSwitches[kBJHPlot1 + 2] = 1;
    const NMeta::STypeValue tree = NMeta::DescribeObject(des);
    // The concrete type lists its base part under its own label.
    ASSERT_EQ(tree.values.size() + tree.groups.size(), 1u);
    // The single base part may be in either list, so it is taken from whichever one holds it. The
    // reference points into the tree, which stays alive to the end of the test.
    const NMeta::STypeValue& base = tree.groups.empty() ? tree.values[0] : tree.groups[0];
    EXPECT_EQ(base.values.size() + base.groups.size(), 20u);
    const NMeta::STypeValue* correction = FindPoreSizeMemberNode(base, CStr(3592));
    ASSERT_NE(correction, nullptr);
    EXPECT_EQ(correction->text, CStr(3586)); // standard
    const NMeta::STypeValue* switches = FindPoreSizeMemberNode(base, CStr(3564));
    ASSERT_NE(switches, nullptr);
    ASSERT_EQ(switches->values.size(), 8u);
    EXPECT_EQ(switches->values[3].value, u"1"_s);
    const NMeta::STypeValue* ads = FindPoreSizeMemberNode(base, CStr(3468));
    ASSERT_NE(ads, nullptr);

    // The column choices and the plot records are in the tree, so the audit
    // trail sees a changed column or plot setting.
    des.columns.SetColumn(1, kBJHColAreaPerLogDiameter);
    des.plotSettings[2].logX = 1;
    des.plotSettings[2].overlay = kBJHOverlaySamples;
    const NMeta::STypeValue changed = NMeta::DescribeObject(des);
    const NMeta::STypeValue& changedBase = changed.groups.empty() ? changed.values[0] : changed.groups[0];
    const NMeta::STypeValue* columns = FindPoreSizeMemberNode(changedBase, CStr(3589));
    ASSERT_NE(columns, nullptr);
    ASSERT_EQ(columns->groups.size(), 1u);
    ASSERT_EQ(columns->groups[0].values.size(), 1u);
    const NMeta::STypeValue& positions = columns->groups[0].values[0];
    ASSERT_EQ(positions.values.size(), 6u);
    // Column 0 still has its default choice 11, while column 1 shows the 9 that was just set.
    EXPECT_EQ(positions.values[0].value, u"11"_s);
    EXPECT_EQ(positions.values[1].value, u"9"_s);
    std::vector<CStr> choiceTexts;
    // The texts are indexed by choice number, so the same constant that was stored in the column
    // picks the expected words.
    des.columns.GetChoiceTexts(choiceTexts);
    EXPECT_EQ(positions.values[1].text, choiceTexts[kBJHColAreaPerLogDiameter]);
    const NMeta::STypeValue* plots = FindPoreSizeMemberNode(changedBase, CStr(3559));
    ASSERT_NE(plots, nullptr);
    ASSERT_EQ(plots->values.size(), 6u);
    const NMeta::STypeValue& third = plots->values[2];
    // The plot record's own part first, then logarithmic x, kind, overlay.
    ASSERT_EQ(third.values.size() + third.groups.size(), 4u);
    const NMeta::STypeValue* logX = FindPoreSizeMemberNode(third, CStr(3571) + u" (" + CStr(45700) + u")");
    ASSERT_NE(logX, nullptr);
    EXPECT_EQ(logX->value, u"1"_s);
    const NMeta::STypeValue* overlay = FindPoreSizeMemberNode(third, CStr(3465));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->text, CBJHBaseReportType::GetOverlayName(kBJHOverlaySamples));
    // The kind is the type the plot shows, told from the overlay's.
    const NMeta::STypeValue* kind = FindPoreSizeMemberNode(third, CStr(3465) + u" (" + CStr(3597) + u")");
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->text, CBJHBaseReportType::GetOverlayName(des.plotSettings[2].kind));

    // The label of an entry is a callable, so it is called here to get the text. The four types
    // must each give their own text although they share the same options.
    const std::pair<CStr, CStr> labels[] = {{NMeta::FindTypeEntry(typeid(CBJHAdReportType)).label(), CStr(3406)},
                                            {NMeta::FindTypeEntry(typeid(CBJHDesReportType)).label(), CStr(3407)},
                                            {NMeta::FindTypeEntry(typeid(CDHAdReportType)).label(), CStr(3420)},
                                            {NMeta::FindTypeEntry(typeid(CDHDesReportType)).label(), CStr(3421)}};
    for (const auto& [label, expected] : labels)
        EXPECT_EQ(label, expected);
}

TEST(PoreSizeMemberTables, HKListsItsTenOptionsInOrder)
{
    CHKReportType hk;
    // Geometry 2 must read as text 3461 in the selection node below, so the choice is checked by
    // its words.
    hk.poreGeometry = 2;
    hk.plots[1].overlay = eHKImportedData;
    const NMeta::STypeValue tree = NMeta::DescribeObject(hk);
    EXPECT_EQ(tree.values.size() + tree.groups.size(), 10u);
    ASSERT_FALSE(tree.values.empty());
    EXPECT_EQ(tree.values[0].label, CStr(3564));
    ASSERT_EQ(tree.values[0].values.size(), 4u);
    EXPECT_EQ(tree.values[0].values[3].value, u"0"_s); // not in the summary by default
    const NMeta::STypeValue* selection = FindPoreSizeMemberNode(tree, CStr(8810));
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->text, CStr(3461));
    const NMeta::STypeValue* plots = FindPoreSizeMemberNode(tree, CStr(3559));
    ASSERT_NE(plots, nullptr);
    ASSERT_EQ(plots->values.size(), 2u);
    ASSERT_FALSE(plots->values[1].values.empty());
    // The overlay is the first member of an HK plot record, whereas an MP plot record lists the
    // kind before it.
    EXPECT_EQ(plots->values[1].values[0].text, CStr(3598)); // the second plot's overlay

    // The physical parameters list the selections and both tables, so a
    // changed adsorbent is named by the secure-mode audit.
    const NMeta::STypeValue* physical = FindPoreSizeMemberNode(tree, CStr(3468));
    ASSERT_NE(physical, nullptr);
    ASSERT_EQ(physical->values.size(), 4u) << "adsorptive, adsorbent, two tables";
    // The adsorbent was not changed on this object, so 2 is the default choice. Index 0 is the
    // adsorptive and the two tables follow at 2 and 3.
    EXPECT_EQ(physical->values[1].value, u"2"_s);
    const NMeta::STypeValue& adsorbents = physical->values[2];
    EXPECT_EQ(adsorbents.label, CStr(3632));
    // The table's entries may be in either list, so both sizes are added.
    ASSERT_GE(adsorbents.groups.size() + adsorbents.values.size(), 4u);
    EXPECT_EQ(physical->values[1].label, CStr(3630) + u" (" + CStr(3468) + u")");
    CHKReportType other;
    // A second object is used, so the value 4 can only come from this selection. It must appear at
    // the same place where the default showed 2.
    other.physicalParams.Select(4);
    const NMeta::STypeValue otherTree = NMeta::DescribeObject(other);
    const NMeta::STypeValue* otherPhysical = FindPoreSizeMemberNode(otherTree, CStr(3468));
    ASSERT_NE(otherPhysical, nullptr);
    ASSERT_EQ(otherPhysical->values.size(), 4u);
    EXPECT_EQ(otherPhysical->values[1].value, u"4"_s);
}

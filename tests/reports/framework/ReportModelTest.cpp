// The report document, its observer links and its items' layout.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "foundation/BinaryIO.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"

namespace {

// Exercises the report document through its public calls and checks the outcome in two ways: by
// asking items for their state, and by the notification codes that views collect. A linked object
// passes its codes to OnLinkNotify, and the recorder here keeps them in arrival order, so a test
// can compare the whole sequence. A view therefore has to be attached before the change it is
// meant to witness. Exports are checked the same way, by a sheet that records its cells instead of
// producing a document.
class CRecordingView : public CLinkView {
public:
    // Repeats are kept on purpose: an unwanted second notification then shows up as an extra entry
    // rather than vanishing.
    void OnLinkNotify(std::uint32_t code) override { codes.push_back(code); }
    std::vector<std::uint32_t> codes;
};

TEST(ReportModel, FreeColumnIdIsTheLowestUnused)
{
    CReportModel model;
    EXPECT_EQ(model.GetFreeColumnId(), 0u);
    model.GetOrAddColumn(0);
    model.GetOrAddColumn(1);
    // Ids 0, 1 and 3 leave a gap at 2, so a search for the lowest unused id must give 2 and not
    // one above the highest.
    model.GetOrAddColumn(3);
    EXPECT_EQ(model.GetFreeColumnId(), 2u);
    // This call changes the model: the new column takes the gap at 2. With 0 to 3 now in use, the
    // next free id is 4.
    EXPECT_EQ(model.AddDataSetColumn()->element->GetId(), 2u);
    EXPECT_EQ(model.GetFreeColumnId(), 4u);
}

TEST(ReportModel, AReportOfTheSameNameReplacesTheEarlierOne)
{
    CReportModel model;
    CReportTypeData* first = model.AddReportTypeData(u"BET"_s);
    model.AddReportTypeData(u"t-Plot"_s);
    CReportTypeData* second = model.AddReportTypeData(u"BET"_s);
    ASSERT_EQ(model.GetReportCount(), 2u);
    // The earlier pointer is compared by address only; the report it named has been replaced and
    // must not be used again.
    EXPECT_NE(first, second);
    // The replacement goes to the end instead of taking over the old position: t-Plot moves up to
    // index 0 and the new BET report stands at 1.
    EXPECT_EQ(model.GetReportAt(1), second);
    EXPECT_EQ(model.FindReport(u"BET"_s), second);
}

TEST(LinkBase, HeldCodesAreCollectedWithoutRepeatsAndAFullRefreshAbsorbsTheRest)
{
    CReportTextData item;
    // Until the matching EndUpdate, codes are held back in the pending list and not delivered.
    item.BeginUpdate();
    item.Notify(3);
    EXPECT_TRUE(item.GetPendingCodes().empty()); // nobody to tell: nothing recorded

    CRecordingView view;
    // From here on someone is listening, so the same Notify call that left no trace above is now
    // recorded.
    view.Attach(&item);
    item.Notify(3);
    item.Notify(3);
    item.Notify(4);
    // The second 3 is dropped because it is already pending: 3, 3, 4 becomes 3, 4, in order of
    // first arrival.
    EXPECT_EQ(item.GetPendingCodes(), (std::vector<std::uint32_t>{3, 4}));
    // Code 0 stands for a full refresh, so it replaces the narrower codes gathered so far, and the
    // 2 sent afterwards adds nothing to it.
    item.Notify(0);
    EXPECT_EQ(item.GetPendingCodes(), (std::vector<std::uint32_t>{0}));
    item.Notify(2);
    EXPECT_EQ(item.GetPendingCodes(), (std::vector<std::uint32_t>{0}));
    EXPECT_TRUE(view.codes.empty());
    // Ending the update delivers what is pending, here a single 0 in place of five calls, and
    // leaves the pending list empty.
    item.EndUpdate();
    EXPECT_EQ(view.codes, (std::vector<std::uint32_t>{0}));
    EXPECT_TRUE(item.GetPendingCodes().empty());

    // With no update open the code reaches the view at once.
    item.Notify(6);
    EXPECT_EQ(view.codes.back(), 6u);
}

TEST(LinkBase, ViewsAndObjectsForgetEachOtherWhicheverDiesFirst)
{
    CRecordingView view;
    {
        // The inner block makes the item die while the view is still alive.
        CReportTextData item;
        view.Attach(&item);
        EXPECT_EQ(view.GetLinked(), &item);
    }
    // The dying item has cleared the view's link; otherwise the view would be left with a dangling
    // pointer.
    EXPECT_EQ(view.GetLinked(), nullptr);

    // Now the opposite order. The item must drop a view that dies first, or its next notification
    // would call a destroyed object.
    CReportTextData item;
    {
        CRecordingView shortLived;
        shortLived.Attach(&item);
        EXPECT_EQ(item.GetViewCount(), 1u);
    }
    EXPECT_EQ(item.GetViewCount(), 0u);
}

TEST(LinkBase, AGraphTellsItsViewsCodeFiveWhateverChanged)
{
    CReportGraphData graph;
    CRecordingView view;
    view.Attach(&graph);
    // On a text item these two calls send 3 and 4; a graph sends 5 for both, so its views cannot
    // tell a move from a change of anchors.
    graph.SetRect(SReportRect{0, 0, 10, 10});
    graph.ClearAnchors();
    EXPECT_EQ(view.codes, (std::vector<std::uint32_t>{5, 5}));
}

TEST(ReportTypeData, SortItemsPutsHeadersFirstThenOrdersByTop)
{
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"r"_s);
    // The items are added as text, header, table with tops 300, 25 and 100, so the sorted order
    // differs from the order of adding.
    CReportTextData* text = report->AddText();
    text->SetRect(SReportRect{75, 300, 775, 320});
    CReportHeaderData* header = report->AddHeader();
    header->SetRect(SReportRect{75, 25, 775, 25});
    CReportTableData* table = report->AddTable();
    table->SetRect(SReportRect{75, 100, 775, 150});
    report->SortItems();
    ASSERT_EQ(report->GetItemList().GetCount(), 3u);
    EXPECT_EQ(report->GetItemList().GetAt(0), header);
    EXPECT_EQ(report->GetItemList().GetAt(1), table);
    EXPECT_EQ(report->GetItemList().GetAt(2), text);
    EXPECT_EQ(report->GetHeader(), header);
}

TEST(ReportItems, SizeAndPositionKeepTheInclusiveRectangle)
{
    CReportTextData item;
    CRecordingView view;
    view.Attach(&item);
    // The false argument keeps SetRect silent, which is why the only code seen below is the 2 from
    // SetSize.
    item.SetRect(SReportRect{75, 0, 100, 10}, false);
    item.SetSize(700, 50);
    // Right and bottom belong to the rectangle, so one is taken off each: 75 + 700 - 1 = 774 and 0
    // + 50 - 1 = 49.
    EXPECT_EQ(item.GetRect(), (SReportRect{75, 0, 774, 49}));
    EXPECT_EQ(view.codes, (std::vector<std::uint32_t>{2}));
    item.SetSize(700, 50);
    EXPECT_EQ(view.codes.size(), 1u); // same size: nothing sent

    item.SetRect(SReportRect{75, 0, 775, 50}, false);
    item.MoveTo(75, 100);
    // Moving keeps the distance between the edges: the bottom was 50 below the top, so a top of
    // 100 gives 150. The left edge does not change, so the right one stays at 775.
    EXPECT_EQ(item.GetRect(), (SReportRect{75, 100, 775, 150}));
}

TEST(ReportItems, HeightForLinesFollowsTheFontSize)
{
    struct SCase {
        std::int32_t size;
        int lines;
        std::int32_t height;
    };
    // Single lines at sizes 10 and 13 give 23 and 26, so three more in size adds three to the
    // height. The last two rows bring in several lines together with other sizes.
    const SCase cases[] = {{13, 1, 26}, {10, 1, 23}, {15, 3, 86}, {20, 2, 66}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.size);
        CReportTextData item;
        // The size must be set first, because the height is worked out from the font at the time
        // of the call and is not recomputed later by this test.
        item.Font().size = c.size;
        item.SetHeightForLines(c.lines);
        EXPECT_EQ(item.GetRect().Height(), c.height);
    }
}

TEST(ReportItems, PlaceBelowRefusesACycleAndKeepsTheFirstFollower)
{
    CReportTextData a, b, c;
    // The link is written on both sides: anchor 0 of the lower item holds the upper item's id and
    // the gap, and anchor 1 of the upper item holds the id of its follower.
    a.PlaceBelow(&b, 12);
    EXPECT_EQ(a.GetPlacement(), CReportDataItemBase::kPlaceBelow);
    EXPECT_EQ(a.GetAnchor(0).id, static_cast<std::int32_t>(b.GetId()));
    EXPECT_EQ(a.GetAnchor(0).gap, 12);
    EXPECT_EQ(b.GetAnchor(1).id, static_cast<std::int32_t>(a.GetId()));

    // Accepting this would put each item below the other, leaving neither with a position to start
    // from. The refusal returns 0 and leaves b without a placement rule.
    EXPECT_EQ(b.PlaceBelow(&a, 12), 0); // a already sits below b
    EXPECT_EQ(b.GetPlacement(), CReportDataItemBase::kPlaceNone);

    // Two items may sit below b, but its anchor 1 has room for one id, and the first follower, a,
    // keeps it.
    c.PlaceBelow(&b, 6);
    EXPECT_EQ(b.GetAnchor(1).id, static_cast<std::int32_t>(a.GetId()));
    // Having no item to sit below and sitting below itself are both refused with 0, like the cycle
    // above.
    EXPECT_EQ(a.PlaceBelow(nullptr, 6), 0);
    EXPECT_EQ(a.PlaceBelow(&a, 6), 0);
    EXPECT_EQ(CReportDataItemBase::Create(5), nullptr);
}

// Keeps the cells in the order they were written, so a test can check both what an export wrote
// and in which order. Numbers are stored as text, letting one list hold both sorts of cell.
class CCellSheet : public IReportSheet {
public:
    void WriteText(std::int32_t row, std::int32_t column, const CStr& text) override
    {
        cells.push_back({row, column, text.ToUtf8()});
    }
    void WriteNumber(std::int32_t row, std::int32_t column, double value) override
    {
        // std::to_string prints six decimals, so 2.5 would be recorded as 2.500000.
        cells.push_back({row, column, std::to_string(value)});
    }
    struct SCell {
        std::int32_t row, column;
        std::string text;
        // Lets EXPECT_EQ compare whole cells, and vectors of them, by row, column and text.
        bool operator==(const SCell&) const = default;
    };
    std::vector<SCell> cells;
};

// Every new item starts with flags 0x0B (bit 2 clear, so printing may split
// it; bit 3 set, so the viewer offers its edit commands), no placement rule,
// four empty anchors, a name of its own and an id whose low half counts the
// items made; a new text is plain, left aligned, scrolls both ways and uses
// report style 1.
TEST(ReportItems, NewItemsAndTextsStartWithTheirDefaults)
{
    CReportTextData a;
    // Made directly after a, with no item in between, because the id check below expects
    // consecutive counts.
    CReportTextData b;
    EXPECT_EQ(a.GetFlags(), 0x0B);
    EXPECT_EQ(a.GetPlacement(), CReportDataItemBase::kPlaceNone);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a.GetAnchor(i).id, -1) << i;
        EXPECT_TRUE(a.GetAnchor(i).name.IsEmpty()) << i;
    }
    EXPECT_TRUE(a.HasNoAnchors());
    EXPECT_NE(a.GetName(), b.GetName());
    // Masking after adding 1 keeps the check right when the counter wraps: a low half of 0xFFFF
    // must be followed by 0.
    EXPECT_EQ((b.GetId() & 0xFFFFu), ((a.GetId() + 1) & 0xFFFFu));

    EXPECT_EQ(a.GetOptions(), CReportTextData::kAutoVScroll | CReportTextData::kAutoHScroll);
    EXPECT_EQ(a.GetPlain(), 1);
    EXPECT_EQ(a.GetFont().useStyle, 1);
    EXPECT_EQ(a.GetFont().styleIndex, 1);

    // A font on its own starts with style index 0, so the 1 seen in the new text comes from the
    // text item and not from the font's defaults.
    const CReportFont font;
    EXPECT_EQ(font.face, CStr(u"Microsoft Sans Serif"));
    EXPECT_EQ(font.size, 13);
    EXPECT_EQ(font.second, 0);
    EXPECT_EQ(font.escapement, 0);
    EXPECT_EQ(font.style, CReportFont::kAutoColor);
    EXPECT_EQ(font.useStyle, 1);
    EXPECT_EQ(font.styleIndex, 0);

    const struct {
        std::int32_t kind;
        bool made;
    } kinds[] = {{0, true}, {1, true}, {2, true}, {3, true}, {4, true}, {5, false}, {-1, false}};
    // The table covers the valid kinds 0 to 4 and the nearest value on either side, 5 and -1.
    for (const auto& k : kinds) {
        const auto item = CReportDataItemBase::Create(k.kind);
        EXPECT_EQ(item != nullptr, k.made) << k.kind;
        if (item)
            EXPECT_EQ(item->GetKind(), k.kind);
    }
}

// Each text setter tells the views its own code and touches only its bits.
TEST(ReportItems, TextSettersSendTheirCodesAndSetTheirBits)
{
    CReportTextData item;
    CRecordingView view;
    view.Attach(&item);
    item.SetRichText(u"{\\rtf1 x}"_s);
    item.SetText(u"plain again"_s);
    // Setting text by SetText makes the item plain again even though rich text was stored just
    // before.
    EXPECT_EQ(item.GetPlain(), 1);
    CReportFont font;
    font.size = 20;
    item.SetFont(font);
    EXPECT_EQ(item.GetFont(), font);
    item.AlignRight();
    // The mask isolates the alignment, so the scroll bits set from the start do not disturb the
    // comparison.
    EXPECT_EQ(item.GetOptions() & CReportTextData::kAlignMask, CReportTextData::kAlignRight);
    item.AlignCenter();
    EXPECT_EQ(item.GetOptions() & CReportTextData::kAlignMask, CReportTextData::kAlignCenter);
    item.AlignLeft();
    EXPECT_EQ(item.GetOptions() & CReportTextData::kAlignMask, CReportTextData::kAlignLeft);
    item.SetGrowToFit(true);
    item.SetUniformFormat(true);
    // Comparing the whole value shows that the scroll bits survived the alignment changes and that
    // left alignment adds no bit of its own.
    EXPECT_EQ(item.GetOptions(), CReportTextData::kAutoVScroll | CReportTextData::kAutoHScroll |
                                     CReportTextData::kGrowToFit | CReportTextData::kUniformFormat);
    item.SetGrowToFit(false);
    EXPECT_EQ(item.GetOptions() & CReportTextData::kGrowToFit, 0);
    // The last six codes are the three alignment calls, 8 each, and the three switch calls, 9
    // each; clearing a switch notifies just as setting it does.
    EXPECT_EQ(view.codes, (std::vector<std::uint32_t>{6, 7, 8, 8, 8, 9, 9, 9}));

    item.SetRect(SReportRect{75, 0, 775, 50});
    // Setting the same rectangle again, or moving to the position already held, must send nothing.
    item.SetRect(SReportRect{75, 0, 775, 50});
    item.MoveTo(75, 0);
    item.MoveTo(80, 10);
    item.ClearAnchors();
    // Skips the eight codes checked above. What remains is 3 for the first SetRect, 1 for the real
    // move and 4 for clearing the anchors.
    EXPECT_EQ(std::vector<std::uint32_t>(view.codes.begin() + 8, view.codes.end()),
              (std::vector<std::uint32_t>{3, 1, 4}));

    CCellSheet sheet;
    std::int32_t rows = 0, columns = 0;
    item.WriteToSheet(sheet, 4, 2, rows, columns);
    EXPECT_EQ(sheet.cells, (std::vector<CCellSheet::SCell>{{4, 2, "plain again"}}));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(columns, 1);
    pugi::xml_document xml;
    item.WriteXml(xml);
    // If the element were absent, pugixml would give an empty string here, so the check fails
    // cleanly instead of crashing.
    EXPECT_STREQ(xml.child("text").text().get(), "plain again");
}

// A stored kind outside 0 to 4 makes no item and nothing after it is read.
TEST(ReportItems, AnUnknownStoredKindReadsNothingFurther)
{
    std::ostringstream os(std::ios::binary);
    bin::Write(os, std::int32_t{5});
    bin::Write(os, std::int32_t{77});
    std::istringstream is(os.str(), std::ios::binary);
    EXPECT_EQ(CReportDataItemBase::CreateFromStream(is), nullptr);
    // The number after the kind is still there to be read, which shows that reading stopped right
    // behind the kind.
    EXPECT_EQ(bin::Read<std::int32_t>(is), 77);
}

// The sheet export sorts the report (header first, then by top) and stacks
// the items from row 0 down, each at column 0; it answers the rows in all
// and the widest item's columns. Adding items tells the report's views 0.
TEST(ReportTypeData, SheetStacksSortedItemsAndCountsRowsAndColumns)
{
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"r"_s);
    CRecordingView view;
    view.Attach(report);
    // Items are added from the bottom of the page upwards, so the export comes out right only if
    // it sorts first.
    CReportTextData* lower = report->AddText();
    lower->SetText(u"lower"_s);
    lower->SetRect(SReportRect{75, 400, 775, 420});
    CReportTableData* table = report->AddTable();
    table->SetRect(SReportRect{75, 200, 775, 250});
    CDataSetColumn* a = model.AddDataSetColumn()->element.get();
    CDataSetColumn* b = model.AddDataSetColumn()->element.get();
    a->AddString(u"a1"_s);
    a->AddString(u"a2"_s);
    b->AddString(u"b1"_s);
    b->AddString(u"b2"_s);
    table->InsertColumn(-1, CStr(), a);
    table->InsertColumn(-1, CStr(), b);
    table->ShowColumnHeadings(false);
    table->SetDisplayFlag1(false);
    CReportTextData* upper = report->AddText();
    upper->SetText(u"upper"_s);
    upper->SetRect(SReportRect{75, 100, 775, 120});
    // One 0 for each item added. Later changes to an item's text or rectangle go to that item's
    // own views and not to the report's.
    EXPECT_EQ(view.codes, (std::vector<std::uint32_t>{0, 0, 0}));

    std::int32_t tableRows = 0, tableColumns = 0;
    CCellSheet probe;
    // A trial export measures how many rows the table takes, so the sums below do not depend on a
    // fixed number.
    table->WriteToSheet(probe, 0, 0, tableRows, tableColumns);
    ASSERT_EQ(tableColumns, 2);

    CCellSheet sheet;
    // Starting at -1 shows that the export sets both counts itself and does not add to what the
    // caller passed in.
    std::int32_t rows = -1, columns = -1;
    report->WriteToSheet(sheet, rows, columns);
    EXPECT_EQ(report->GetItemList().GetAt(0), upper);
    EXPECT_EQ(report->GetItemList().GetAt(2), lower);
    // One row for each text plus the table's own. Were the table two rows high, that would be 4 in
    // all, with the lower text in row 3.
    EXPECT_EQ(rows, 1 + tableRows + 1);
    EXPECT_EQ(columns, 2);
    ASSERT_FALSE(sheet.cells.empty());
    EXPECT_EQ(sheet.cells.front(), (CCellSheet::SCell{0, 0, "upper"}));
    EXPECT_EQ(sheet.cells.back(), (CCellSheet::SCell{1 + tableRows, 0, "lower"}));

    // Removing the report also ends its life, which breaks the link to the view; the report
    // pointer must not be used after this.
    model.RemoveReport(report);
    EXPECT_EQ(model.GetReportCount(), 0u);
    EXPECT_EQ(view.GetLinked(), nullptr);
}

} // namespace

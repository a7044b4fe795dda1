// Curve styles, report identifier texts, option XML, table builders, plot
// data, pressure ranges, HK physical parameters and imported plot columns.

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/NMeta.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "foundation/UserLocale.h"
#include "reports/framework/CHKPhysicalParams.h"
#include "reports/framework/CPlotData.h"
#include "reports/framework/CPressureRange.h"
#include "reports/framework/CReportGraphData.h"
#include "foundation/CCompositeUnit.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/ImportedPlotColumns.h"
#include "reports/framework/NumberColumns.h"
#include "reports/framework/ReportIdText.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/framework/ReportXml.h"

namespace {

// Checks the helpers that put reports together: curve styles, report names, option XML, tables
// built row by row, plot options, pressure ranges, physical parameters and imported columns. Many
// tests build a fresh model, let a helper add tables or curves and then look at the items in the
// model, because the builders hand out pointers to them. Tests of stored forms write older layouts
// by hand and check what the reader makes of them. Number separators and the active gas unit are
// shared state, so the test that changes them puts them back.
TEST(CurveStyles, DesaturationMovesChannelsTowardsTheirMean)
{
    // For (255, 0, 0) the mean is 85, and at a factor of 0.4 red becomes 85 + 170 x 0.4 = 153 and
    // the others 85 - 85 x 0.4 = 51. For 224 the exact results are 134.4 and 44.8, and the
    // expected 44 shows that they are not rounded up. Grey equals its own mean and stays as it is.
    const struct {
        ReportColor in;
        float factor;
        ReportColor out;
    } cases[] = {
        {MakeReportColor(255, 0, 0), 0.4f, MakeReportColor(153, 51, 51)},
        {MakeReportColor(224, 0, 0), 0.4f, MakeReportColor(134, 44, 44)},
        {MakeReportColor(90, 90, 90), 0.5f, MakeReportColor(90, 90, 90)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleColorSaturation(c.in, c.factor), c.out);
    // Colours and symbols repeat at different lengths, 16 and 9. Number 16 has the colour of 0 but
    // the symbol 16 mod 9 = 7, so curves of the same colour still differ in their marks.
    EXPECT_EQ(GetDefaultCurveColor(16), GetDefaultCurveColor(0));
    EXPECT_EQ(GetDefaultCurveSymbol(16), 7);
    EXPECT_EQ(GetDefaultCurveSymbol(9), 0);
}

TEST(CurveStyles, NumberFormatsMapToColumnNotations)
{
    STableColumnInfo column;
    SNumberFormat format;
    format.width = 8;
    format.digits = 3;
    format.notation = SNumberFormat::kByMagnitude;
    format.upperBound = 1e4;
    format.lowerBound = 1e-3;
    format.scientificDigits = 2;
    SetColumnNumberFormat(column, format);
    // The format's choice by magnitude becomes the column's automatic notation, and both bounds
    // have to go with it, since they decide when a value changes to exponent form.
    EXPECT_EQ(column.notation, STableColumnInfo::kAutomatic);
    EXPECT_EQ(column.widthChars, 8);
    EXPECT_EQ(column.upperBound, 1e4);
    EXPECT_EQ(column.lowerBound, 1e-3);
    EXPECT_EQ(column.digits, 3);
    EXPECT_EQ(column.exponentDigits, 2);
    // The same column is set a second time, which shows that a new format replaces the notation
    // left by the earlier one.
    format.notation = SNumberFormat::kScientific;
    SetColumnNumberFormat(column, format);
    EXPECT_EQ(column.notation, STableColumnInfo::kExponential);
}

TEST(CurveStyles, AStyledCurveGetsTwoFreshColumnsAndItsDefaultStyle)
{
    CReportModel model;
    CReportGraphData graph;
    CRSGraphCurveData* curve = AddStyledPlotCurve(graph, model, u"c"_s, 1, 2, 3, 1, false, 0, false);
    // The chained curve gets columns of its own, so one call adds four to the model. In an empty
    // model they have the ids 0 to 3, and the first two belong to the outer curve.
    EXPECT_EQ(model.GetColumns().GetCount(), 4u); // two for the curve, two for its chain
    EXPECT_EQ(curve->slots[0].columnId, 0u);
    EXPECT_EQ(curve->symbol, 3);
    EXPECT_EQ(curve->lineColor, static_cast<std::int32_t>(GetDefaultCurveColor(3)));
    ASSERT_NE(curve->chained, nullptr);
    EXPECT_EQ(curve->chained->title, CStr(5062));
    // With chain mode 1 the outer curve changes to draw type 2. The same curve without a chain
    // would have 3, as the cases further down show.
    EXPECT_EQ(curve->drawType, 2);
}

// Fixed, scientific and significant-digit formats keep their digits under
// the column's own notation numbers.
TEST(CurveStyles, EachNumberNotationHasItsColumnStyle)
{
    // The column has numbers of its own for the notations: 1 for fixed, 0 for scientific and 2 for
    // significant digits. They are written out here, so renumbering the column's constants fails
    // the test.
    const struct {
        std::int32_t notation;
        std::int32_t style;
    } cases[] = {{SNumberFormat::kFixed, 1}, {SNumberFormat::kScientific, 0}, {SNumberFormat::kSignificant, 2}};
    for (const auto& c : cases) {
        STableColumnInfo column;
        SNumberFormat format;
        format.width = 11;
        format.digits = 4;
        format.notation = c.notation;
        SetColumnNumberFormat(column, format);
        EXPECT_EQ(column.notation, c.style) << c.notation;
        EXPECT_EQ(column.digits, 4) << c.notation;
        EXPECT_EQ(column.widthChars, 11) << c.notation;
    }
}

// The curve of an interactive editor is told from the report's: its own
// symbol run for chained curves, and the data set's number (t) or a muted
// colour for the others; a marked curve draws symbols only, its marker in
// the muted colour.
TEST(CurveStyles, InteractiveCurvesAndMarkersTakeTheirOwnStyle)
{
    // The muted colour is the default colour at a saturation of 0.4. The test works it out in the
    // same way as the expected chain and marker colours, so it follows any change of the palette.
    const auto faded = [](unsigned n) {
        return static_cast<std::int32_t>(ScaleColorSaturation(GetDefaultCurveColor(n), 0.4f));
    };
    const auto plain = [](unsigned n) { return static_cast<std::int32_t>(GetDefaultCurveColor(n)); };
    // A plain report curve takes n mod 9 as its symbol: 10 gives 1. Interactive chained curves
    // follow another run, with 0 giving 1 and 7 giving 4. Interactive curves without a chain
    // change colour with t: n = 2 has colour 4, plain for t = 0 and muted for t = 1. The marker
    // case keeps symbol 3 and changes the draw type to 2.
    const struct {
        bool interactive;
        std::int32_t chain;
        std::uint16_t n, t;
        bool marker;
        std::uint8_t symbol;
        std::int32_t color;
        std::uint8_t drawType;
    } cases[] = {
        {false, 0, 10, 0, false, 1, plain(10), 3}, {true, 1, 0, 0, false, 1, plain(0), 2},
        {true, 1, 7, 0, false, 4, plain(7), 2},    {true, 0, 0, 1, false, 1, plain(1), 3},
        {true, 0, 2, 0, false, 9, plain(4), 3},    {true, 0, 2, 1, false, 9, faded(4), 3},
        {false, 0, 3, 0, true, 3, plain(3), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interactive << " chain " << c.chain << " n " << c.n << " t " << c.t);
        CReportModel model;
        CReportGraphData graph;
        CRSGraphCurveData* curve = AddStyledPlotCurve(graph, model, u"c"_s, 1, 2, c.n, c.chain, c.marker, c.t,
                                                      c.interactive);
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->symbol, c.symbol);
        EXPECT_EQ(curve->lineColor, c.color);
        EXPECT_EQ(curve->drawType, c.drawType);
        // The marker's own colour is the muted one, while the line keeps the plain colour, so the
        // two are checked apart.
        EXPECT_EQ(curve->marker.flag, c.marker ? 1 : 0);
        if (c.marker)
            EXPECT_EQ(curve->marker.color, faded(c.n));
        // A second curve exists exactly when the chain mode is not 0; the interactive switch has
        // no say in it.
        EXPECT_EQ(curve->chained != nullptr, c.chain != 0);
    }
}

// The sixteen curve colours, red in the low byte and blue in the high one;
// entries 8 and 10, 3 and 12, 4 and 13 repeat.
TEST(CurveStyles, TheSixteenCurveColoursInTheirByteOrder)
{
    const std::uint32_t expected[16] = {0x0000E0, 0x008000, 0xE10000, 0x808000, 0x800080, 0x008080, 0x000000, 0x808080,
                                        0xFFFF00, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x808000, 0x800080, 0x00FF00, 0x800000};
    // Going up to 31 covers the palette twice, so a table that ended at 16 without starting over
    // would be noticed.
    for (unsigned n = 0; n < 32; ++n)
        EXPECT_EQ(static_cast<std::uint32_t>(GetDefaultCurveColor(n)), expected[n % 16]) << n;
    EXPECT_EQ(ColorRed(GetDefaultCurveColor(0)), 224u);
    EXPECT_EQ(ColorBlue(GetDefaultCurveColor(2)), 225u);
    // The largest 16-bit number must still lead to one of the nine symbols: 65535 mod 9 is 6.
    EXPECT_EQ(GetDefaultCurveSymbol(65535), 65535 % 9);
}

// A chained curve stands on two further columns with the curve's option
// words. In chain mode 1 it draws symbols only, (n mod 2) x 2, in the muted
// colour, under text 5062 with its newer style byte set; any other chain
// mode leaves the second curve's own defaults. Both are solid and shown.
TEST(CurveStyles, TheChainedCurveOfEachChainMode)
{
    // In mode 1 the symbol is (n mod 2) x 2, so 3 gives 2 and 4 gives 0. Mode 2 leaves the second
    // curve at symbol 0, draw type 1 and no title, the defaults of a new curve.
    const struct {
        std::int32_t chain;
        std::uint16_t n;
        std::uint8_t symbol, drawType, further;
        bool titled;
    } cases[] = {{1, 3, 2, 2, 1, true}, {1, 4, 0, 2, 1, true}, {2, 3, 0, 1, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "chain " << c.chain << " n " << c.n);
        CReportModel model;
        CReportGraphData graph;
        CRSGraphCurveData* curve = AddStyledPlotCurve(graph, model, u"c"_s, 1, 2, c.n, c.chain, false, 0, false);
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(graph.GetCurveCount(), 1u);
        EXPECT_EQ(graph.GetCurveAt(0), curve);
        // The chained curve hangs on the outer one and is not in the graph's list, so the count
        // stays 1 and position 1 gives null. Code that goes through the curves of a graph has to
        // follow the chain itself.
        EXPECT_EQ(graph.GetCurveAt(1), nullptr);
        const CRSGraphCurveData* second = curve->chained.get();
        ASSERT_NE(second, nullptr);
        // The outer curve took columns 0 and 1, so the second one has 2 and 3. Both curves use the
        // same axes, 1 for x and 2 for y.
        EXPECT_EQ(second->slots[0].columnId, 2u);
        EXPECT_EQ(second->slots[0].axisId, 1u);
        EXPECT_EQ(second->slots[1].columnId, 3u);
        EXPECT_EQ(second->slots[1].axisId, 2u);
        EXPECT_EQ(second->symbol, c.symbol);
        EXPECT_EQ(second->drawType, c.drawType);
        EXPECT_EQ(second->furtherStyle, c.further);
        EXPECT_EQ(second->title == CStr(5062), c.titled);
        if (c.chain == 1)
            EXPECT_EQ(second->lineColor,
                      static_cast<std::int32_t>(ScaleColorSaturation(GetDefaultCurveColor(c.n), 0.4f)));
        EXPECT_EQ(second->lineStyle, 0);
        EXPECT_EQ(second->visible, 1);
        EXPECT_EQ(curve->drawType, c.chain == 1 ? 2 : 3);
        EXPECT_EQ(curve->lineStyle, 0);
        EXPECT_EQ(curve->visible, 1);
    }
}

TEST(CurveStyles, APlotsSwitchesChooseItsCurvesDrawTypeOrHideIt)
{
    const struct {
        std::int16_t first, second;
        std::uint8_t drawType, visible;
    } cases[] = {{1, 1, 3, 1}, {1, 0, 1, 1}, {0, 1, 2, 1}, {0, 0, 3, 0}};
    // The first switch counts 1 and the second 2, so both together give draw type 3. With both off
    // there is no type to choose: the curve keeps the 3 it was created with and is hidden instead.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.second);
        CReportModel model;
        CReportGraphData graph;
        CRSGraphCurveData* curve = AddStyledPlotCurve(graph, model, u"c"_s, 1, 2, 0, 0, false, 0, false);
        ASSERT_NE(curve, nullptr);
        CPlotData plot;
        plot.firstPlot = c.first;
        plot.secondPlot = c.second;
        SetPlotDrawType(*curve, plot);
        EXPECT_EQ(curve->drawType, c.drawType);
        EXPECT_EQ(curve->visible, c.visible);
    }
}

TEST(ReportIdText, IdentifiersShareTextsAndNumberTheSpcReports)
{
    // Identifiers 2007 to 2016 share one text with a number in it, counted from 2006: 2012 gives
    // 6. The next one, 2017, is an ordinary report again and has the text of 124.
    EXPECT_EQ(ReportIdText(2012), CStr(FormatFromResource(3432) % 6));
    EXPECT_EQ(ReportIdText(2017), CStr(3424));
    EXPECT_EQ(ReportIdText(126), CStr(3433));
    EXPECT_EQ(ReportIdText(100), CStr(3400));
    EXPECT_EQ(ReportIdText(2000), CStr(3400));
}

// Every identifier family: the sample reports 100 to 125, the method
// reports from 1000 and the control-chart reports from 2000 share the
// texts of the report they stand for; the numbered chart reports count 1
// to 10; anything else is the unknown-report text.
TEST(ReportIdText, EveryIdentifierFindsTheTextOfItsRow)
{
    // The last row lists the neighbours of the known ranges, such as 99 and 126 or 1009 and 2021,
    // because a wrong limit would show there first.
    const struct {
        std::vector<std::uint16_t> ids;
        int text;
    } rows[] = {
        {{100, 2000}, 3400},
        {{101, 1002, 2018}, 3401},
        {{102, 1000}, 3402},
        {{103, 2001}, 3403},
        {{104, 1004, 2002}, 3404},
        {{105}, 3405},
        {{106}, 3406},
        {{107}, 3407},
        {{108}, 3408},
        {{109}, 3409},
        {{110}, 3410},
        {{111}, 3411},
        {{112, 1003, 2019}, 3412},
        {{113, 1005}, 3413},
        {{114, 1006}, 3414},
        {{115}, 3415},
        {{116}, 3416},
        {{117}, 3417},
        {{118}, 3418},
        {{119}, 3419},
        {{120}, 3420},
        {{121}, 3421},
        {{122}, 3422},
        {{123}, 3423},
        {{124, 1008, 2017}, 3424},
        {{125}, 3425},
        {{1001}, 3426},
        {{1007}, 3427},
        {{2003}, 3428},
        {{2004}, 3429},
        {{2005}, 3430},
        {{2006}, 3431},
        {{2020}, 3676},
        {{0, 99, 126, 999, 1009, 2021, 65535}, 3433},
    };
    for (const auto& row : rows)
        for (std::uint16_t id : row.ids) {
            // Starts at -1 so that the expected 0 proves the call has written it. A function that
            // left the argument alone for texts without a number would fail here.
            int argument = -1;
            EXPECT_EQ(ReportIdTextNumber(id, &argument), row.text) << id;
            EXPECT_EQ(argument, 0) << id;
        }
    for (std::uint16_t id = 2007; id <= 2016; ++id) {
        // Here the start value is 0, which no numbered report expects: they run from 2007 - 2006 =
        // 1 to 10.
        int argument = 0;
        EXPECT_EQ(ReportIdTextNumber(id, &argument), 3432) << id;
        EXPECT_EQ(argument, id - 2006) << id;
    }
    EXPECT_EQ(ReportIdText(2007), CStr(FormatFromResource(3432) % 1));
    EXPECT_EQ(ReportIdText(2016), CStr(FormatFromResource(3432) % 10));
}

TEST(ReportOptionsXml, ElementWritersMakeTheirElements)
{
    CXmlExportWriter writer;
    pugi::xml_node root = writer.Begin("GasAdsSample", "1.0");
    EXPECT_STREQ(root.child("type").attribute("version").value(), "1.0");
    EXPECT_FALSE(BeginReportOptionsXml(root, "bet")); // no "reportOptions": nothing appended
    WriteXmlTypedNode(root, "reportOptions", "GasAdsReportOptions");
    // The same call that gave nothing above succeeds now, because the element it looks for has
    // been written in between. Callers must therefore write the options element first.
    pugi::xml_node report = BeginReportOptionsXml(root, "bet");
    ASSERT_TRUE(report);
    pugi::xml_node range = WriteXmlRange(report, "relativePressure", 0.05, 0.3);
    EXPECT_STREQ(range.name(), "range");
    EXPECT_STREQ(range.attribute("id").value(), "relativePressure");
    EXPECT_STREQ(range.child_value("min"), "0.05");
    EXPECT_STREQ(range.child_value("max"), "0.3");
    EXPECT_STREQ(WriteXmlBoolParam(report, "a", true).attribute("value").value(), "true");
    EXPECT_STREQ(WriteXmlStringValue(report, "name", u"N2"_s).child_value("value"), "N2");
}

TEST(TableBuilders, OptionsTableSharesItsWidthWhenTheFirstRowArrives)
{
    // The frame is 775 - 75 = 700 wide. A share of 0.33 gives the label 231 and the value the
    // other 469. Narrow labels set the share aside: 43 and 656 add up to 699, one less than the
    // frame, so the sum of the widths is no measure of the frame.
    const struct {
        double share;
        bool narrow;
        std::int32_t label, value;
    } cases[] = {{0.5, false, 350, 350}, {0.33, false, 231, 469}, {0.5, true, 43, 656}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.share);
        CReportModel model;
        CReportTypeData* report = model.AddReportTypeData(u"r"_s);
        CReportOptionsTable table(report, u"t"_s, 75, 775, model);
        table.SetLabelShare(c.share);
        table.SetNarrowLabels(c.narrow);
        // The constructor adds the table without columns. They are made together with the first
        // row, which leaves time to set the share and the alignment beforehand.
        EXPECT_EQ(table.GetTable()->GetColumnCount(), 0u);
        table.AddYesNoRow(u"on"_s, true);
        table.SetLabelShare(0.9); // too late: the layout is fixed
        table.AddRow(u"x"_s, u"y"_s);
        ASSERT_EQ(table.GetTable()->GetColumnCount(), 2u);
        EXPECT_EQ(table.GetTable()->GetColumn(0)->columnWidth, c.label);
        EXPECT_EQ(table.GetTable()->GetColumn(1)->columnWidth, c.value);
        // Yes and no are taken from the text resources: 1480 is the text for true and 1481 the one
        // for false.
        EXPECT_EQ(table.GetValueColumn()->Texts()[0], CStr(1480));
    }
}

TEST(TableBuilders, HiddenLabelsBecomeTheBlankText)
{
    CReportModel model;
    CReportTableData* previous = nullptr;
    // The leading false hides the labels. Text 1926 then replaces the label in the row, whether
    // the label was given as a string or as a resource number, and the title flag is off as well.
    CReportOptionsTable table(false, model.AddReportTypeData(u"r"_s), &previous, u"t"_s, 75, 775, model);
    table.AddRow(u"label"_s, u"v"_s);
    table.AddYesNoRow(12u, false);
    EXPECT_EQ(table.GetLabelColumn()->Texts(), (std::vector<CStr>{CStr(1926), CStr(1926)}));
    EXPECT_EQ(table.GetValueColumn()->Texts()[1], CStr(1481));
    EXPECT_EQ(table.GetTable()->GetDisplayFlags() & CReportTableData::kShowTitle, 0);
}

// The values of a results block read as the number column beside it writes
// them: "Qm: 5,109.923 µmol/g" stood beside a column's "5109.923". Whatever
// the user's separators, the block keeps the decimal point and drops the
// thousands separator, in every kind of row.
TEST(TableBuilders, ABlocksNumbersHaveNoThousandsSeparatorLikeTheColumnBeside)
{
    const struct {
        char16_t thousands, point;
    } locales[] = {{u',', u'.'}, {u'.', u','}, {u'\u00A0', u','}};
    // The separators and the active gas unit belong to no single model, so their old values are
    // kept and put back at the end. Without this, later tests would format numbers in the last
    // locale of this loop.
    const char16_t previousThousands = GetUserThousandsSeparator(), previousPoint = GetUserDecimalPoint();
    const std::int16_t previousUnit = units::GasAdsorbed.GetActiveUnit();
    units::GasAdsorbed.SetActiveUnit(28); // µmol/g
    for (const auto& l : locales) {
        SCOPED_TRACE(static_cast<int>(l.thousands));
        SetUserNumberSeparators(l.thousands, l.point);
        CReportModel model;
        CReportStdTable column(model.AddReportTypeData(u"r"_s), u"t"_s, 1, 75, 775, model);
        SNumberFormat three;
        three.digits = 3;
        SetNumberColumns(column, {{u"Q"_s, three}});
        column.AddNumber(0, 5109.923);
        // This cell is the yardstick for the three kinds of row below. It is trimmed because a
        // column pads its numbers to a width, which the text of a block does not do.
        const CStr cell = column.GetColumnInfo(0)->GetCellText(0).Trim();
        ASSERT_EQ(cell.Str().find(l.thousands), std::u16string::npos) << cell.ToUtf8();

        CReportOptionsTable block(model.AddReportTypeData(u"b"_s), u"s"_s, 75, 775, model);
        const TFormatter<double>& f = FixedDigitsFormatter(3);
        block.AddNumberRow(u"n"_s, 3, 5109.923, u"u");
        block.AddValueErrorRow(u"e"_s, TFormattedNumeric<double>(f, 5109.923), TFormattedNumeric<double>(f, 5109.923),
                               u"u");
        AddRangeRow(block, u"r"_s, TFormattedNumeric<double>(f, 5109.923), TFormattedNumeric<double>(f, 5109.923),
                    u"u");
        // The expected texts are built from the cell and not written out, since the decimal point
        // differs between the three locales.
        const std::vector<CStr> expected = {cell + u" u", cell + u" \u00B1 " + cell + u" u",
                                            cell + u" to " + cell + u" u"};
        EXPECT_EQ(block.GetValueColumn()->Texts(), expected);
        // Qm in µmol/g: 114.5 cm³/g STP is 5108.4 µmol/g.
        const CStr qm = ReportBlockQuantity(DVolumeAds(114.5));
        EXPECT_EQ(qm.Str().find(l.thousands), std::u16string::npos) << qm.ToUtf8();
        // With a separator the first four characters would be "5,10" or the like, so this also
        // shows that the thousands are written without a break.
        EXPECT_EQ(qm.Left(4), CStr(u"5108")) << qm.ToUtf8();
    }
    SetUserNumberSeparators(previousThousands, previousPoint);
    units::GasAdsorbed.SetActiveUnit(previousUnit);
}

TEST(TableBuilders, StandardColumnsStayWithinAnEqualShare)
{
    CReportModel model;
    CReportStdTable table(model.AddReportTypeData(u"r"_s), u"t"_s, 4, 75, 775, model);
    for (std::uint16_t n = 0; n < 4; ++n) {
        table.SetColumnTitle(n, u"c"_s);
        // Four columns in a frame 700 wide may have 175 at most. The limit is checked and not the
        // exact width, since a column narrower than its share is not widened.
        EXPECT_LE(table.GetColumnInfo(n)->columnWidth, 175);
    }
    // Narrowing one column by hand must not shrink the table: its width stays at 700, as checked
    // at the end.
    table.GetColumnInfo(0)->columnWidth = 60;
    table.AddNumber(0, 1.0);
    table.AddCell(1, u"a"_s);
    // A column becomes numeric or text by what is put into it first; the builder does not declare
    // a kind in advance.
    EXPECT_TRUE(table.GetColumn(0)->IsNumeric());
    EXPECT_TRUE(table.GetColumn(1)->IsText());
    EXPECT_EQ(table.GetTable()->GetTableWidth(), 700);
}

TEST(TableBuilders, NumberColumnsAreHeadedFormattedAndAlignedRight)
{
    CReportModel model;
    CReportStdTable table(model.AddReportTypeData(u"r"_s), u"t"_s, 3, 75, 775, model);
    SNumberFormat sixDecimals;
    sixDecimals.digits = 6;
    SNumberFormat scientific;
    scientific.notation = SNumberFormat::kScientific;
    scientific.digits = 3;
    // Sets title, format and width of several columns in one call, in the order of the list. The
    // third entry gives no width and keeps the column's starting width of 100, which lies below
    // the equal share of three columns, 701 / 3 = 233.
    SetNumberColumns(table, {{u"P"_s, sixDecimals, 110}, {u"Q"_s, scientific, 80}, {u"R"_s, sixDecimals}});
    const struct {
        const char16_t* heading;
        std::int32_t notation, digits, width;
    } expected[] = {{u"P", STableColumnInfo::kFixed, 6, 110},
                    {u"Q", STableColumnInfo::kExponential, 3, 80},
                    // No width given: the table's equal share stays.
                    {u"R", STableColumnInfo::kFixed, 6, 100}};
    for (std::uint16_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const STableColumnInfo* info = table.GetColumnInfo(n);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->heading, CStr(expected[n].heading));
        EXPECT_EQ(info->notation, expected[n].notation);
        EXPECT_EQ(info->digits, expected[n].digits);
        EXPECT_EQ(info->columnWidth, expected[n].width);
        // Right alignment comes from SetNumberColumns itself, so numbers with the same count of
        // decimals line up at the point.
        EXPECT_EQ(info->GetAlignment(), STableColumnInfo::kAlignRight);
        EXPECT_TRUE(info->IsVisible());
    }
}

TEST(TableBuilders, ChainedTablesStackTwelveApart)
{
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"r"_s);
    // The constructors read this pointer to find the table above and then set it to the new table.
    // Starting from null leaves the first one without an anchor; after that the order of
    // construction is the order on the page.
    CReportTableData* previous = nullptr;
    CReportStdTable first(report, &previous, u"1"_s, 2, 75, 775, model);
    CReportOptionsTable second(report, &previous, u"2"_s, 75, 775, model);
    CReportStdTable third(false, report, &previous, u"3"_s, 2, 75, 775, model);
    EXPECT_EQ(previous, third.GetTable());
    EXPECT_TRUE(first.GetTable()->HasNoAnchors() || first.GetTable()->GetAnchor(0).id < 0);
    EXPECT_EQ(second.GetTable()->GetAnchor(0).id, static_cast<std::int32_t>(first.GetTable()->GetId()));
    // Anchor 0 holds the id of the table above and the gap of 12. Since it refers to an id and not
    // to a position, the lower table can follow when the upper one grows.
    EXPECT_EQ(second.GetTable()->GetAnchor(0).gap, 12);
    EXPECT_EQ(third.GetTable()->GetAnchor(0).id, static_cast<std::int32_t>(second.GetTable()->GetId()));
    // Without headings the given title "3" is replaced by a single blank, so the title line is
    // there but empty.
    EXPECT_EQ(third.GetTable()->GetTitle(), u" "_s);
    EXPECT_TRUE(third.IsHeadless());
}

// The rows every options listing is made of, label and value side by side
// at one index; a table without headings shows blanks over its columns.
TEST(TableBuilders, CompositeRowsAndHeadlessColumns)
{
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"r"_s);
    CReportOptionsTable options(report, u"t"_s, 75, 775, model);
    // One call adds three lines to both columns: the label with the first value, a blank label
    // with the second value, and an empty line of two blanks. Label and value columns must grow
    // together, because a row is nothing more than the same index in both.
    options.AddTwoLineRow(u"a"_s, u"first"_s, u"second"_s);
    options.AddRow(1480u, 1481u);
    EXPECT_EQ(options.GetLabelColumn()->Texts(), (std::vector<CStr>{u"a"_s, u" "_s, u"  "_s, CStr(1480)}));
    EXPECT_EQ(options.GetValueColumn()->Texts(), (std::vector<CStr>{u"first"_s, u"second"_s, u"  "_s, CStr(1481)}));

    CReportTableData* previous = nullptr;
    CReportStdTable headless(false, report, &previous, u"title"_s, 2, 75, 775, model);
    headless.SetColumnTitle(0, u"P"_s);
    headless.SetColumnTitle(1, u"Q"_s);
    // The titles are accepted but stored as a blank, so a caller can set them without asking
    // whether the table shows headings.
    for (std::uint16_t n = 0; n < 2; ++n)
        EXPECT_EQ(headless.GetColumnInfo(n)->heading, u" "_s) << n;
    EXPECT_EQ(headless.GetTable()->GetDisplayFlags() & CReportTableData::kShowHeadings, 0);
}

// Builds the old plot record of 19 bytes: two bytes that stay zero, four floats from byte 2 to
// byte 17 and the plot choice in byte 18. The floats are copied as one block, so their order is x
// minimum, x maximum, y minimum, y maximum.
std::string PlotRecord(float xMin, float xMax, float yMin, float yMax, std::uint8_t choice)
{
    std::string r(19, '\0');
    const float f[] = {xMin, xMax, yMin, yMax};
    std::memcpy(r.data() + 2, f, sizeof f);
    r[18] = static_cast<char>(choice);
    return r;
}

TEST(PlotData, OldRecordsKeepAutomaticAxesAndTheirRanges)
{
    CPlotData plot;
    plot.minimum = CKVPoint(0.2, 5.0);
    std::string r = PlotRecord(0, 0, 0, 0, 0);
    // Ranges of zero to zero mean automatic axes. The limits already in the object are then left
    // alone, so the minimum of (0.2, 5.0) is still there afterwards. Choice 0 turns both plots on.
    ASSERT_TRUE(plot.ConvertOldPlotOptions(reinterpret_cast<const std::uint8_t*>(r.data()), r.size()));
    EXPECT_EQ(plot.xAuto, 1);
    EXPECT_EQ(plot.yAuto, 1);
    EXPECT_EQ(plot.minimum, CKVPoint(0.2, 5.0));
    EXPECT_EQ(plot.firstPlot + plot.secondPlot, 2);

    // An x range with an upper end makes the x axis fixed and is taken over. The value 0.5 has an
    // exact float form, so the comparison with a double holds; 0.3 would not compare equal. Choice
    // 3 turns both plots off.
    r = PlotRecord(0, 0.5f, 0, 0, 3);
    plot.ConvertOldPlotOptions(reinterpret_cast<const std::uint8_t*>(r.data()), r.size());
    EXPECT_EQ(plot.xAuto, 0);
    EXPECT_EQ(plot.maximum.x, 0.5);
    EXPECT_EQ(plot.firstPlot + plot.secondPlot, 0);
}

TEST(PlotData, StoredFormIs47BytesAndACutRecordGivesDefaults)
{
    CPlotData plot;
    plot.xAuto = 0;
    plot.maximum = CKVPoint(0.3, 50.0);
    std::ostringstream os(std::ios::binary);
    ASSERT_TRUE(plot.Write(os));
    ASSERT_EQ(os.str().size(), 47u);
    CPlotData back;
    std::istringstream is(os.str(), std::ios::binary);
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back.xAuto, 0);
    EXPECT_EQ(back.maximum, CKVPoint(0.3, 50.0));
    // Thirty of the 47 bytes are not enough. The object held xAuto = 0 from the good read before,
    // so the 1 found afterwards shows that a failed read resets it to its defaults and does not
    // leave it half filled.
    std::istringstream cut(os.str().substr(0, 30), std::ios::binary);
    EXPECT_FALSE(back.Read(cut));
    EXPECT_EQ(back.xAuto, 1);
}

TEST(PlotData, OptionsTableListsRangesOnlyForFixedAxes)
{
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"r"_s);
    CPlotData plot;
    CReportTableData* previous = nullptr;
    CReportTableData* table =
        plot.AddOptionsTable(report, model, &previous, CCompositeUnit(), CCompositeUnit(), u"BET"_s, false, false, true);
    EXPECT_EQ(previous, table);
    EXPECT_EQ(table->GetTitle(), u"BET axis data"_s);
    EXPECT_EQ(table->GetRect().right, 475);
    ASSERT_NE(table->GetColumn(1), nullptr);
    // Both axes are automatic, so there is a single yes row for each and no range row.
    EXPECT_EQ(table->GetColumn(1)->bound->Texts(), (std::vector<CStr>{CStr(1480), CStr(1480)}));
    plot.xAuto = 0;
    table = plot.AddOptionsTable(report, model, &previous, CCompositeUnit(), CCompositeUnit(), u"BET"_s, true, true, true);
    // The x axis is fixed now and adds a range row to its own, which makes three rows with the
    // automatic y axis. The two switches turned on in this call bring the other three.
    EXPECT_EQ(table->GetColumn(0)->bound->GetLength(), 6u);
}

// A fixed range is listed as it was set: a relative-pressure range from
// 0.05 or a logarithmic one from 1e-5 keeps its lower bound instead of
// reading 0.1 or 0.0 at one decimal.
TEST(PlotData, OptionsTableListsFixedRangesAsSet)
{
    // The bound that needs more decimals decides for both: 0.05 needs two, so 0.3 is listed as
    // 0.30, and 13.33224 makes 99.9918 read 99.99180. At least one decimal is shown, as in 100.0.
    // The blank at the end stands before a unit text that is empty here.
    const struct {
        double low, high;
        const char* text;
    } cases[] = {
        {0.05, 0.3, "0.05 to 0.30 "},      {1e-5, 1.0, "0.00001 to 1.00000 "},
        {100.0, 760.0, "100.0 to 760.0 "}, {13.33224, 99.9918, "13.33224 to 99.99180 "},
        {0.0, 0.0, "0.0 to 0.0 "},
    };
    for (const auto& c : cases) {
        CReportModel model;
        CReportTypeData* report = model.AddReportTypeData(u"r"_s);
        CPlotData plot;
        plot.xAuto = plot.yAuto = 0;
        // Both axes get the same limits, so the range rows at positions 1 and 3 can be compared
        // with one text.
        plot.minimum = CKVPoint(c.low, c.low);
        plot.maximum = CKVPoint(c.high, c.high);
        CReportTableData* previous = nullptr;
        CReportTableData* table = plot.AddOptionsTable(report, model, &previous, CCompositeUnit(), CCompositeUnit(),
                                                       u"BET"_s, false, false, true);
        ASSERT_NE(table, nullptr);
        const std::vector<CStr>& labels = table->GetColumn(0)->bound->Texts();
        const std::vector<CStr>& values = table->GetColumn(1)->bound->Texts();
        ASSERT_EQ(labels.size(), 4u);
        EXPECT_EQ(labels[1], CStr(1910));
        EXPECT_EQ(values[1].ToUtf8(), c.text) << c.low;
        EXPECT_EQ(labels[3], CStr(1911));
        EXPECT_EQ(values[3].ToUtf8(), c.text) << c.low;
    }
}

// Writes a pressure range in a chosen version: one byte, two doubles and a 16-bit field, 1 + 8 + 8
// + 2 = 19 bytes. Version 1 has another 16-bit field at the end, which the reader has to consume
// although later versions lack it.
std::string RangeRecord(std::uint8_t version, double lower, double upper)
{
    std::ostringstream os(std::ios::binary);
    bin::Write(os, version);
    bin::Write(os, lower);
    bin::Write(os, upper);
    bin::Write(os, std::uint16_t{0});
    if (version == 1)
        bin::Write(os, std::uint16_t{0});
    return os.str();
}

TEST(PressureRange, OldRecordsDeriveTheirModeFromTheUpperBound)
{
    const struct {
        std::uint8_t version;
        double upper;
        bool relative;
    } cases[] = {{1, 1.5, true}, {1, 1.51, false}, {2, 0.5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.upper);
        CPressureRange range;
        std::istringstream is(RangeRecord(c.version, 0.05, c.upper), std::ios::binary);
        ASSERT_TRUE(range.Read(is));
        EXPECT_EQ(range.IsRelative(), c.relative);
        EXPECT_EQ(range.GetMaximum(), c.upper);
    }
    // The bounds are given in falling order on purpose. Contains has to work either way round and
    // counts both ends as inside.
    CPressureRange range(0.3, 0.05, 1);
    EXPECT_TRUE(range.Contains(0.05));
    EXPECT_TRUE(range.Contains(0.3));
    EXPECT_FALSE(range.Contains(0.31));
    std::ostringstream os(std::ios::binary);
    range.Write(os);
    EXPECT_EQ(os.str().size(), 19u);
}

// A record newer than this program's is not guessed at: the range falls
// back to 0 to 1 relative. Copying hands over the mode, and the text tree
// names both bounds as pressures and shows the mode as yes or no.
TEST(PressureRange, NewerRecordsTakeTheDefaultsAndTheTreeNamesTheBounds)
{
    // Starts with absolute values far from the defaults, so the 0 to 1 relative found after the
    // failed read must come from the reset.
    CPressureRange range(10.0, 700.0, 0);
    std::istringstream newer(RangeRecord(3, 0.05, 0.3), std::ios::binary);
    EXPECT_FALSE(range.Read(newer));
    EXPECT_EQ(range.GetMinimum(), 0.0);
    EXPECT_EQ(range.GetMaximum(), 1.0);
    EXPECT_TRUE(range.IsRelative());

    CPressureRange absolute(10.0, 700.0, 0);
    EXPECT_EQ(range.Assign(absolute), 0);
    EXPECT_TRUE(range.IsAbsolute());
    EXPECT_EQ(range.GetMaximum(), 700.0);

    const NMeta::STypeValue tree = NMeta::DescribeObject(CPressureRange(0.05, 0.3, 1));
    ASSERT_EQ(tree.values.size(), 3u);
    // The label of a bound is made of two resource texts joined by a comma, while the mode has a
    // single text and shows yes or no in place of a number.
    EXPECT_EQ(tree.values[0].label, CStr(3541) + u", "_s + CStr(3514));
    EXPECT_EQ(tree.values[0].value, u"0.05"_s);
    EXPECT_EQ(tree.values[1].label, CStr(3542) + u", "_s + CStr(3514));
    EXPECT_EQ(tree.values[1].value, u"0.3"_s);
    EXPECT_EQ(tree.values[2].label, CStr(3543));
    EXPECT_EQ(tree.values[2].text, CStr(1480));
}

TEST(HKPhysicalParams, BuiltInTablesAndStoringNewAdsorptives)
{
    CHKPhysicalParams params;
    // Position -1 stands for the selected adsorbent, which is number 2 in a new object.
    EXPECT_EQ(params.GetEntry(-1).GetName(), u"Carbon-Graphite (Ross/Olivier)"_s);
    EXPECT_EQ(params.Lookup(params.GetSelectedAdsorptive()).GetName(), u"N2"_s);
    // Names are compared without regard to case. A name that is missing gives -1 from FindByName,
    // while Lookup falls back to the N2 record, so Lookup alone cannot tell whether a gas is
    // known.
    EXPECT_EQ(params.FindByName(u"ar"_s), 1);
    EXPECT_EQ(params.Lookup(u"Kr"_s).GetName(), u"N2"_s);
    // The table has rows 0 to 7, so 8 is out of range and the selection stays at 2.
    params.Select(8);
    EXPECT_EQ(params.GetSelected(), 2);

    EXPECT_EQ(params.Store(CPhysParameter(u"Kr"_s, 3.6, 3.1, 6e14, 2.5e-24, 4e-29)), 3);
    // The name differs from the stored one in case alone, so row 3 is replaced and no new row is
    // used. The diameter 3.7 read back at the end comes from this second call.
    EXPECT_EQ(params.Store(CPhysParameter(u"kr"_s, 3.7, 3.1, 6e14, 2.5e-24, 4e-29)), 3);
    // Three built-in gases and Kr fill rows 0 to 3, and these four fill 4 to 7. The next new name
    // finds no free row, gets -1 and leaves the table as it is.
    for (int i = 4; i < 8; ++i)
        params.Store(CPhysParameter(CStr::FromUtf8("gas" + std::to_string(i)), 1, 1, 1, 1, 1));
    EXPECT_EQ(params.Store(CPhysParameter(u"Xe"_s, 4, 3, 1, 1, 1)), -1);
    EXPECT_EQ(params.FindByName(u"Xe"_s), -1);

    std::ostringstream os(std::ios::binary);
    ASSERT_TRUE(params.Write(os));
    EXPECT_EQ(os.str().size(), params.GetSize());
    CHKPhysicalParams back;
    std::istringstream is(os.str(), std::ios::binary);
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back.GetAt(3).diameter, 3.7);
    EXPECT_EQ(back.GetAt(7).GetName(), u"gas7"_s);
}

TEST(ImportedPlotColumns, FillsBothColumnsForTheKind)
{
    // Three sizes but two further values go in, and the y column still comes out with three rows,
    // so x and y can be plotted pair by pair.
    CImportedPoreDistribution data(CNumVector<double>{100.0, 50.0, 20.0}, CNumVector<double>{0.1, 0.2}, 0.0, 0.0);
    CDataSetColumn x(0), y(1);
    // An old text is put in first to show that filling the column clears its texts as well as its
    // numbers.
    x.AddString(u"old"_s);
    GetPlotColumns(data, x, y, SPoreDataKind(SPoreDataKind::kExtended), nullptr, false, false);
    EXPECT_EQ(x.Values(), (std::vector<double>{100.0, 50.0, 20.0}));
    EXPECT_EQ(y.GetLength(), 3u);
    EXPECT_TRUE(x.Texts().empty());
    // A kind of none empties the column, so the values from the call before do not remain in the
    // plot.
    GetPlotColumns(data, x, y, SPoreDataKind(SPoreDataKind::kNone), nullptr, false, false);
    EXPECT_EQ(x.GetLength(), 0u);
}

} // namespace

namespace {

TEST(MemberDescriptions, RangesAndPlotDataDescribeTheirMembers)
{
    const NMeta::STypeValue range = NMeta::DescribeObject(CPressureRange(0.05, 0.3, 1));
    ASSERT_EQ(range.values.size(), 3u);
    EXPECT_EQ(range.values[0].value, u"0.05"_s);
    EXPECT_EQ(range.values[2].text, CStr(1480));

    CPlotData plot;
    // The switch is turned on so that its row in the tree reads yes. It is the fifth member of the
    // first group, and a new member placed before it would move it.
    plot.overlays = 1;
    const NMeta::STypeValue tree = NMeta::DescribeObject(plot);
    ASSERT_EQ(tree.values.size(), 2u);
    ASSERT_EQ(tree.values[0].values.size(), 5u);
    EXPECT_EQ(tree.values[0].values[4].text, CStr(1480));
    // Only the beginning of the label is compared, since the label may go on after the text 3559.
    EXPECT_EQ(tree.values[0].values[4].label.Left(CStr(3559).GetLength()), CStr(3559));
    EXPECT_FALSE(tree.values[1].values.empty());
}

} // namespace

namespace {

TEST(HKPhysicalParams, VersionOneRecordsKeepTheBuiltInAdsorbents)
{
    CHKPhysicalParams source;
    source.Store(CPhysParameter(u"Kr"_s, 3.6, 3.1, 6e14, 2.5e-24, 4e-29));
    std::ostringstream os(std::ios::binary);
    // The version 1 layout is a version byte, the adsorptive's name as 41 narrow characters, one
    // adsorbent record and the table of adsorptives. It has no adsorbent table and no selection.
    bin::Write(os, std::uint8_t{1});
    std::string name(41, '\0');
    name.replace(0, 2, "Ar");
    os.write(name.data(), 41);
    CPhysParameter().Write(os); // read and not used
    source.Adsorptives().Write(os);

    CHKPhysicalParams params;
    // A selection other than the default is made first, because reading such a record has to bring
    // it back to 2 and not leave it at 4.
    params.Select(4);
    std::istringstream is(os.str(), std::ios::binary);
    ASSERT_TRUE(params.Read(is));
    EXPECT_EQ(params.GetSelected(), 2);
    EXPECT_EQ(params.GetEntry(0).GetName(), u"Aluminophosphate"_s);
    EXPECT_EQ(params.GetSelectedAdsorptive(), u"Ar"_s);
    EXPECT_EQ(params.GetAt(3).GetName(), u"Kr"_s);
}

// The built-in adsorbent and adsorptive records are stored as listed, the
// rows after them and any position out of range give the default record,
// and the N2 fallback carries the built-in N2 values.
TEST(HKPhysicalParams, BuiltInRecordsAndTheDefaultRecord)
{
    struct Row {
        const char16_t* name;
        double diameter, zeroEnergy, density, polarizability, susceptibility;
    };
    const Row defaults{u"", 2.0, 1.0, 1e14, 1e-24, 1e-29};
    const Row adsorbents[] = {
        {u"Aluminophosphate", 2.6, 2.232, 1.48e15, 2.5e-24, 1.3e-29},
        {u"Aluminosilicate", 2.76, 2.369, 1.31e15, 2.5e-24, 1.3e-29},
        {u"Carbon-Graphite (Ross/Olivier)", 3.4, 2.918, 3.845e15, 1.02e-24, 1.05e-29},
        {u"Carbon-Graphite (HK)", 3.4, 2.918, 3.845e15, 1.02e-24, 1.35e-28},
        {u"Zeolite", 3.04, 2.609, 3.75e15, 8.5e-25, 1.94e-29},
        {u"Other", 3.0, 2.575, 1.5e15, 1e-24, 1e-29},
        defaults,
        defaults,
    };
    const Row adsorptives[] = {
        {u"N2", 3.0, 2.574, 6.71e14, 1.76e-24, 3.6e-29},
        {u"Ar", 2.95, 2.53, 7.608e14, 1.63e-24, 3.22e-29},
        {u"CO2", 3.23, 2.77, 5.45e14, 2.7e-24, 5e-29},
        defaults,
        defaults,
        defaults,
        defaults,
        defaults,
    };
    // Compares with exact equality, which is right here because the built-in numbers are stored as
    // written and no arithmetic is done on them.
    const auto expect = [](const CPhysParameter& got, const Row& row) {
        EXPECT_EQ(got.GetName(), CStr(row.name));
        EXPECT_EQ(got.diameter, row.diameter);
        EXPECT_EQ(got.zeroEnergyDiameter, row.zeroEnergy);
        EXPECT_EQ(got.density, row.density);
        EXPECT_EQ(got.polarizability, row.polarizability);
        EXPECT_EQ(got.magneticSusceptibility, row.susceptibility);
    };
    CHKPhysicalParams params;
    ASSERT_EQ(params.AdsorbentTable().GetCount(), 8);
    ASSERT_EQ(params.GetCount(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        expect(params.GetEntry(i), adsorbents[i]);
        expect(params.GetAt(static_cast<std::uint16_t>(i)), adsorptives[i]);
    }
    // Position 8 is one past the last row. Both tables answer with the default record instead of
    // failing, so a caller needs no range check but must be ready for an empty name.
    expect(params.GetEntry(8), defaults);
    expect(params.GetAt(8), defaults);
    expect(CPhysParameter(), defaults);
    expect(params.Lookup(u"Kr"_s), adsorptives[0]);

    // The defaults write the built-in rows over changed ones.
    params.Adsorbents().GetAt(0).SetName(u"changed"_s);
    params.SetDefaults();
    expect(params.GetEntry(0), adsorbents[0]);
    EXPECT_EQ(params.GetSelected(), 2);
    EXPECT_EQ(params.GetSelectedAdsorptive(), u"N2"_s);
}

// Stream forms: a record is its name, then five doubles (its size the
// name's plus 41); version 1 held the name as 41 narrow characters. A table
// whose stored count is 5 is still read as its 8 records, and an object of
// version 2 holds its adsorptive name in the old fixed form.
TEST(HKPhysicalParams, RecordAndTableStreamForms)
{
    const CPhysParameter kr(u"Kr"_s, 3.6, 3.1, 6e14, 2.5e-24, 4e-29);
    std::ostringstream one(std::ios::binary);
    ASSERT_TRUE(kr.Write(one));
    EXPECT_EQ(one.str().size(), kr.GetSize());
    // The 41 bytes are one for the version and 5 x 8 for the doubles. They have nothing to do with
    // the 41 characters of the old name field, although the number is the same.
    EXPECT_EQ(kr.GetSize(), CStr(u"Kr"_s).GetStreamSize() + 41);
    double last = 0.0;
    // The last double of the record is the susceptibility, so reading the final eight bytes
    // confirms both the order of the fields and that nothing follows them.
    std::memcpy(&last, one.str().data() + one.str().size() - 8, 8);
    EXPECT_EQ(last, 4e-29);

    // Writes a name into a field of 41 bytes filled up with zeros. The replaced part is as long as
    // the name, so the field keeps its size and the data behind it stays in place.
    const auto legacyName = [](std::ostream& os, const char* name) {
        std::string field(41, '\0');
        field.replace(0, std::strlen(name), name);
        os.write(field.data(), 41);
    };
    std::ostringstream old(std::ios::binary);
    bin::Write(old, std::uint8_t{1});
    legacyName(old, "Xe");
    for (double v : {4.0, 3.5, 5e14, 4e-24, 6e-29})
        bin::Write(old, v);
    CPhysParameter read;
    std::istringstream oldIn(old.str(), std::ios::binary);
    ASSERT_TRUE(read.Read(oldIn));
    EXPECT_EQ(read.GetName(), u"Xe"_s);
    EXPECT_EQ(read.zeroEnergyDiameter, 3.5);
    EXPECT_EQ(read.magneticSusceptibility, 6e-29);

    // Count 5 on the stream, then the default record and eight records.
    std::ostringstream table(std::ios::binary);
    bin::Write(table, std::uint8_t{1});
    bin::Write(table, std::uint16_t{5});
    bin::Write(table, std::uint16_t{0});
    ASSERT_TRUE(CPhysParameter().Write(table));
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(CPhysParameter(CStr::FromUtf8("g" + std::to_string(i)), i, 1, 1, 1, 1).Write(table));
    CPhysParameterTable rows;
    // The size is set before reading, and the reader goes by these eight rows and not by the count
    // of 5 on the stream.
    rows.Resize(8);
    std::istringstream tableIn(table.str(), std::ios::binary);
    ASSERT_TRUE(rows.Read(tableIn));
    ASSERT_EQ(rows.GetCount(), 8);
    EXPECT_EQ(rows.GetAt(7).GetName(), u"g7"_s);
    EXPECT_EQ(rows.GetAt(5).diameter, 5.0);
    // Being at the end of the stream proves that all eight records were consumed. Had the reader
    // stopped at five, three would be left over and would be taken for whatever came next.
    EXPECT_EQ(tableIn.peek(), std::char_traits<char>::eof());
    EXPECT_EQ(rows.GetSize(), table.str().size());

    // Version 2: the selected adsorptive as 41 narrow characters.
    CHKPhysicalParams source;
    source.Select(4);
    std::ostringstream v2(std::ios::binary);
    bin::Write(v2, std::uint8_t{2});
    legacyName(v2, "Ar");
    bin::Write(v2, std::uint16_t{4});
    ASSERT_TRUE(source.Adsorbents().Write(v2));
    ASSERT_TRUE(source.Adsorptives().Write(v2));
    CHKPhysicalParams params;
    std::istringstream v2In(v2.str(), std::ios::binary);
    ASSERT_TRUE(params.Read(v2In));
    EXPECT_EQ(params.GetSelectedAdsorptive(), u"Ar"_s);
    EXPECT_EQ(params.GetEntry(-1).GetName(), u"Zeolite"_s);
    EXPECT_EQ(params.Lookup(params.GetSelectedAdsorptive()).diameter, 2.95);

    // A stored selection out of range is kept: the selected adsorbent is
    // then the default record.
    std::string outOfRange = v2.str();
    // The selection follows the version byte and the name field, at 1 + 41 = 42. It is a 16-bit
    // number with its low byte first, so changing one byte turns 4 into 9.
    const std::size_t selectedAt = 1 + 41;
    outOfRange[selectedAt] = 9;
    std::istringstream outIn(outOfRange, std::ios::binary);
    ASSERT_TRUE(params.Read(outIn));
    // Select ignores a position out of range, but reading does not check it, so code that uses the
    // selection must cope with numbers above 7.
    EXPECT_EQ(params.GetSelected(), 9);
    EXPECT_EQ(params.GetEntry(-1).GetName(), CStr());
    EXPECT_EQ(params.GetEntry(-1).diameter, 2.0);
}

TEST(TableBuilders, ValueErrorRowsTakeTheValuesUnitUnlessOneIsGiven)
{
    CReportModel model;
    CReportOptionsTable table(model.AddReportTypeData(u"r"_s), u"t"_s, 75, 775, model);
    table.AddValueErrorRow(5u, 2, 12.345, 0.5, u"m\u00B2/g");
    table.AddNumberRow(u"n"_s, 1, 2.25, nullptr);
    // As a double 12.345 lies slightly above the half and rounds up to 12.35, whereas 2.25 below
    // is an exact half and goes to the even digit, giving 2.2. The error is shown with as many
    // decimals as the value.
    EXPECT_EQ(table.GetValueColumn()->Texts()[0], u"12.35 \u00B1 0.50 m\u00B2/g"_s);
    EXPECT_EQ(table.GetValueColumn()->Texts()[1].Left(3), u"2.2"_s);
}

} // namespace

namespace {

// Collects the codes of the notifications a table sends to its views, so that a test can also show
// that a change sent none.
class CBuilderView : public CLinkView {
public:
    void OnLinkNotify(std::uint32_t code) override { codes.push_back(code); }
    std::vector<std::uint32_t> codes;
};

// A standard table starts 50 units tall at the top of its frame, unanchored,
// headings on and the two other display flags off; its columns take the
// lowest free ids, and a title caps a column at an equal share of the frame
// without ever widening one.
TEST(TableBuilders, StandardTablesTakeTheirFrameFreeIdsAndAnEqualShare)
{
    CReportModel model;
    // Leaves a gap at id 1, so the three columns of the table get 1, 3 and 4: first the gap, then
    // the numbers after the highest in use.
    model.GetOrAddColumn(0);
    model.GetOrAddColumn(2);
    CReportTypeData* report = model.AddReportTypeData(u"r"_s);
    const std::size_t before = report->GetItemList().GetCount();
    CReportStdTable table(report, u"t"_s, 3, 75, 775, model);
    EXPECT_EQ(report->GetItemList().GetCount(), before + 1);
    CReportTableData* item = table.GetTable();
    EXPECT_EQ(item->GetRect(), (SReportRect{75, 0, 775, 50}));
    EXPECT_TRUE(item->HasNoAnchors());
    EXPECT_EQ(item->GetDisplayFlags(), CReportTableData::kShowHeadings | CReportTableData::kShowTitle);
    EXPECT_EQ(item->GetTitle(), u"t"_s);
    EXPECT_EQ(item->GetTableWidth(), 700);
    const std::uint32_t ids[] = {1, 3, 4};
    for (std::uint16_t n = 0; n < 3; ++n)
        EXPECT_EQ(table.GetColumn(n)->GetId(), ids[n]) << n;
    EXPECT_EQ(table.GetColumnInfo(0), nullptr) << "no title yet";

    // The share counts both edges of the frame: (right - left + 1) / n.
    const struct {
        std::uint16_t columns;
        std::int32_t left, right, width;
    } shares[] = {{4, 75, 775, 100}, {8, 75, 775, 87}, {10, 75, 775, 70}, {7, 75, 775, 100}, {8, 0, 79, 10}};
    for (const auto& c : shares) {
        SCOPED_TRACE(testing::Message() << c.columns << " on " << c.left << " to " << c.right);
        CReportStdTable wide(report, u"w"_s, c.columns, c.left, c.right, model);
        for (std::uint16_t n = 0; n < c.columns; ++n) {
            wide.SetColumnTitle(n, u"c"_s);
            ASSERT_NE(wide.GetColumnInfo(n), nullptr);
            EXPECT_EQ(wide.GetColumnInfo(n)->columnWidth, c.width) << n;
            EXPECT_EQ(wide.GetColumnInfo(n)->bound, wide.GetColumn(n));
        }
    }

    table.SetColumnTitle(0, u"P"_s);
    table.SetColumnTitle(1, u"Q"_s);
    table.AddNumber(0, 1.0);
    table.AddNumber(0, 2.0);
    table.AddCell(1, u"a"_s);
    // Clearing one column leaves the other with its entry, so rows may be uneven until the caller
    // fills the column again.
    table.ClearColumn(0);
    EXPECT_EQ(table.GetColumn(0)->GetLength(), 0u);
    EXPECT_EQ(table.GetColumn(1)->GetLength(), 1u);
    table.AddNumber(0, 3.0);
    table.ClearAllColumns();
    EXPECT_EQ(table.GetColumn(0)->GetLength() + table.GetColumn(1)->GetLength(), 0u);

    CBuilderView view;
    item->AddView(&view);
    table.SetFocusable(true);
    EXPECT_NE(item->GetFlags() & 8, 0);
    table.SetFocusable(false);
    EXPECT_EQ(item->GetFlags() & 8, 0);
    EXPECT_TRUE(view.codes.empty()) << "focusability tells no view";
    table.HideColumnHeadings();
    EXPECT_EQ(item->GetDisplayFlags() & CReportTableData::kShowHeadings, 0);
    table.SetFrame(10, 20, 30, 40);
    EXPECT_EQ(item->GetRect(), (SReportRect{10, 20, 30, 40}));
    // The view is destroyed before the model that owns the table, so it has to be taken off the
    // table first.
    item->RemoveView(&view);

    // Without an owner the table is made detached for the caller to place.
    CReportStdTable detached(nullptr, u"d"_s, 1, 75, 775, model);
    // One table was added at the start and five in the loop over the shares. The detached one is
    // not counted, because it belongs to no report.
    EXPECT_EQ(report->GetItemList().GetCount(), before + 1 + 5);
    EXPECT_NE(detached.GetTable(), nullptr);
    // ReleaseDetached hands the table over to the caller. The owner returned here lives to the end
    // of this statement, so nothing may use the table afterwards.
    EXPECT_EQ(detached.ReleaseDetached().get(), detached.GetTable());
}

// An options table's columns are laid out by the first row and never again:
// label column centred-right (stored 4) and value column left, or right when
// asked before that row; the frame's width is shared, the item's own width
// left as it was.
TEST(TableBuilders, OptionsColumnsAlignOnceAndFollowTheirFrame)
{
    // The third frame is 501 - 100 = 401 wide. The label takes half of it, 200, and the value the
    // remaining 201, so no unit is lost. Unlike the share of a standard table, this width does not
    // count both edges.
    const struct {
        bool rightValues;
        std::int32_t left, right;
        std::uint8_t valueAlignment;
        std::int32_t labelWidth, valueWidth;
    } cases[] = {
        {false, 75, 775, STableColumnInfo::kAlignLeft, 350, 350},
        {true, 75, 775, STableColumnInfo::kAlignRight, 350, 350},
        {false, 100, 501, STableColumnInfo::kAlignLeft, 200, 201},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rightValues << " " << c.left << " " << c.right);
        CReportModel model;
        CReportOptionsTable table(model.AddReportTypeData(u"r"_s), u"t"_s, c.left, c.right, model);
        CReportTableData* item = table.GetTable();
        EXPECT_EQ(item->GetRect(), (SReportRect{c.left, 0, c.right, 50}));
        EXPECT_EQ(item->GetDisplayFlags(), CReportTableData::kShowTitle);
        // The two columns are taken from the model one after the other, and in an empty model the
        // label column comes first, so the value column has the next id.
        EXPECT_EQ(table.GetValueColumn()->GetId(), table.GetLabelColumn()->GetId() + 1);
        table.SetRightAlignedValues(c.rightValues);
        table.AddRow(u"a"_s, u"b"_s);
        // These two calls ask for the opposite of what the first row used. The checks below still
        // expect the first layout, so they show that a later row does not lay the columns out
        // again.
        table.SetRightAlignedValues(!c.rightValues);
        table.SetNarrowLabels(true);
        table.AddRow(u"c"_s, u"d"_s);
        ASSERT_EQ(item->GetColumnCount(), 2u);
        const STableColumnInfo* label = item->GetColumn(0);
        const STableColumnInfo* value = item->GetColumn(1);
        EXPECT_EQ(label->bound, table.GetLabelColumn());
        EXPECT_EQ(value->bound, table.GetValueColumn());
        EXPECT_TRUE(label->heading.IsEmpty());
        EXPECT_EQ(label->GetAlignment(), 4);
        EXPECT_EQ(value->GetAlignment(), c.valueAlignment);
        EXPECT_EQ(label->columnWidth, c.labelWidth);
        EXPECT_EQ(value->columnWidth, c.valueWidth);
        EXPECT_EQ(item->GetTableWidth(), 700) << "the builder sets no table width";
        EXPECT_TRUE(item->IsParameterTable());
        table.HideTitle();
        EXPECT_EQ(item->GetDisplayFlags() & CReportTableData::kShowTitle, 0);
        table.ShowTitle();
        table.SetTitle(u"New"_s);
        EXPECT_EQ(item->GetTitle(), u"New"_s);
        table.ClearColumns();
        EXPECT_EQ(table.GetLabelColumn()->GetLength() + table.GetValueColumn()->GetLength(), 0u);
    }
}

// With labels hidden every row's label is the blank text, whichever way the
// row was given; the values stay as they were.
TEST(TableBuilders, HiddenLabelsBlankEveryKindOfRow)
{
    for (bool showLabels : {false, true}) {
        SCOPED_TRACE(showLabels);
        CReportModel model;
        CReportTableData* previous = nullptr;
        CReportOptionsTable table(showLabels, model.AddReportTypeData(u"r"_s), &previous, u"t"_s, 75, 775, model);
        EXPECT_EQ(previous, table.GetTable());
        table.AddRow(u"text"_s, u"v1"_s);
        table.AddRow(1480u, u"v2"_s);
        table.AddRow(1480u, 1481u);
        table.AddBlankRow();
        table.AddTwoLineRow(u"two"_s, u"first"_s, u"second"_s);
        table.AddYesNoRow(u"yes"_s, true);
        table.AddYesNoRow(1481u, false);
        table.AddNumberRow(1480u, 2, 1.5, u"g");
        const CStr blank(1926);
        // Eight calls make ten labels, since the row of two lines adds three. The list has to
        // follow the order of the calls above.
        const std::vector<CStr> shown = {u"text"_s, CStr(1480), CStr(1480), u"  "_s,    u"two"_s,
                                         u" "_s,    u"  "_s,    u"yes"_s,   CStr(1481), CStr(1480)};
        const std::vector<CStr> values = {u"v1"_s,     u"v2"_s, CStr(1481), u"  "_s,    u"first"_s,
                                          u"second"_s, u"  "_s, CStr(1480), CStr(1481), u"1.50 g"_s};
        std::vector<CStr> labels = shown;
        if (!showLabels)
            labels.assign(shown.size(), blank);
        EXPECT_EQ(table.GetLabelColumn()->Texts(), labels);
        EXPECT_EQ(table.GetValueColumn()->Texts(), values);
        // The switch for the labels governs the title too: both are shown or both are hidden.
        EXPECT_EQ((table.GetTable()->GetDisplayFlags() & CReportTableData::kShowTitle) != 0, showLabels);
    }
}

// Without a unit text of its own, a value-error row ends with the value's
// unit and a range row with its low value's; given one, exactly that.
TEST(TableBuilders, RowsWithoutAUnitTakeTheFirstValuesUnit)
{
    const TFormattedNumeric<double> value(DBathTemp::GetStaticFormatter(), 77.35);
    const TFormattedNumeric<double> error(DAdsorbateMolWeight::GetStaticFormatter(), 0.5);
    // The two units must differ and the first must have a text. Otherwise the rows below would
    // look the same whichever unit was used.
    ASSERT_NE(value.GetUnitsText(), error.GetUnitsText());
    ASSERT_FALSE(value.GetUnitsText().IsEmpty());
    CReportModel model;
    CReportOptionsTable table(model.AddReportTypeData(u"r"_s), u"t"_s, 75, 775, model);
    table.AddValueErrorRow(u"a"_s, value, error, nullptr);
    table.AddValueErrorRow(u"b"_s, value, error, u"unit");
    // The range starts with the error, so its unit is expected at the end. Using the values in the
    // opposite order from the rows above shows that position decides and not the kind of quantity.
    AddRangeRow(table, u"c"_s, error, value, nullptr);
    AddRangeRow(table, u"d"_s, error, value, u"unit");
    // Each value as its formatter writes it, without the field's padding.
    CStr v = value.GetDisplayText(), e = error.GetDisplayText();
    v.Trim();
    e.Trim();
    const std::vector<CStr> expected = {
        v + u" \u00B1 "_s + e + u" "_s + value.GetUnitsText(),
        v + u" \u00B1 "_s + e + u" unit"_s,
        e + u" to "_s + v + u" "_s + error.GetUnitsText(),
        e + u" to "_s + v + u" unit"_s,
    };
    EXPECT_EQ(table.GetValueColumn()->Texts(), expected);
}

// A quantity whose display format pads to a field width (the Langmuir
// transform's "   2.177") reads as words in a value-error row: one blank
// around the sign, none before the value.
TEST(TableBuilders, AValueErrorRowCarriesNoFieldPadding)
{
    const DLangmuirTransform value(2.177), error(0.396);
    // A check on the test itself: if the format stopped padding, the checks below would pass
    // without proving that the row removes any blanks.
    ASSERT_NE(value.GetDisplayText().Str().find(u"  "), std::u16string::npos) << "the format pads no more";
    CReportModel model;
    CReportOptionsTable table(model.AddReportTypeData(u"r"_s), u"t"_s, 75, 775, model);
    table.AddValueErrorRow(u"Y-Intercept:"_s, value, error, nullptr);
    ASSERT_EQ(table.GetValueColumn()->Texts().size(), 1u);
    const std::u16string row = table.GetValueColumn()->Texts().front().Str();
    EXPECT_EQ(row.find(u"  "), std::u16string::npos) << CStr(row).ToUtf8();
    // The search for two blanks would miss a single one in front of the value, so the first
    // character is checked separately.
    EXPECT_NE(row.front(), u' ') << CStr(row).ToUtf8();
}

} // namespace

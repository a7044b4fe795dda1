// Report styles ("font.dta"), font conversions, the viewer's settings file
// ("rptsys.ini"), graph curve defaults ("curve.dta"), and the graph records
// the viewer reads: older overlay and surface records, surface columns.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <utility>

#include "foundation/BinaryIO.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "calc/CNumBoundedPolynomial.h"
#include "calc/CNumPolynomial.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/viewer/DeviceMetrics.h"
#include "reports/viewer/CurveDefaults.h"
#include "reports/viewer/ReportFonts.h"
#include "reports/viewer/ReportSystemSettings.h"
#include "support/TempDir.h"

namespace {

// Every test starts with no viewer files in the data root and the built-in
// process-wide tables.
class ViewerFiles : public ::testing::Test {
protected:
    // Clearing before and after each test keeps files left by an aborted run out of this test, and
    // this test's files out of the next.
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear()
    {
        // The files have to go as well as the tables: after a reset, the next font conversion or
        // GetCurveDefaults reads its file again and would bring old values back.
        for (const char* name : {"font.dta", "curve.dta", "rptsys.ini"})
            os::RemoveFile(os::GetDataRoot() + "/" + name);
        ResetReportStyles();
        ResetCurveDefaults();
    }
};

// Writes a well-formed style file and then overwrites the header fields: tag at byte 0, record
// count at 2, data length at 4. With 13863, 10 and 480 the file is valid; any other value gives a
// file that must be refused, while its records stay good.
std::string FontFileBytes(std::uint16_t tag, std::uint16_t count, std::uint32_t length, const ReportStyleTable& t)
{
    std::ostringstream os(std::ios::binary);
    WriteReportFonts(os, t);
    std::string bytes = os.str();
    std::memcpy(bytes.data(), &tag, 2);
    std::memcpy(bytes.data() + 2, &count, 2);
    std::memcpy(bytes.data() + 4, &length, 4);
    return bytes;
}

// Keeps the written cells by (row, column), so a test can ask for single cells and for their
// number. A second write to a cell replaces the first. Numbers are stored as std::to_string gives
// them, with six decimals, and expected values must be built the same way.
class RecordingSheet : public IReportSheet {
public:
    void WriteText(std::int32_t row, std::int32_t column, const CStr& text) override
    {
        cells[{row, column}] = text.ToUtf8();
    }
    void WriteNumber(std::int32_t row, std::int32_t column, double value) override
    {
        cells[{row, column}] = std::to_string(value);
    }
    std::map<std::pair<int, int>, std::string> cells;
};

} // namespace

// --- fonts -------------------------------------------------------------------

TEST(ReportFonts, SizeAndDeviceHeightConvertBothWays)
{
    // 13 hundredths at 96 ppi is 12.48 pixels: height -12, and a chosen
    // height of -12 gives size 13 back. The same round trip holds across
    // sizes and resolutions.
    SReportFont font;
    // With the style flag off the font's own size counts; otherwise the size set in the loop would
    // have no effect.
    font.useStyle = 0;
    font.size = 13;
    EXPECT_EQ(ToDeviceFont(font, 96).height, -12);
    EXPECT_EQ(SizeFromHeight(-12, 96), 13);
    for (int ppi : {72, 96, 120, 300, 600}) {
        for (int size = 1; size <= 60; ++size) {
            font.size = size;
            const std::int32_t h = ToDeviceFont(font, ppi).height;
            // Heights are compared, not sizes, because several sizes can share one height: at 72
            // ppi, 60 hundredths are only about 43 pixels, so 60 sizes cannot all have their own.
            // The size that comes back may differ, but it must give the same height.
            EXPECT_EQ(ToDeviceFont(font, ppi).height, ToDeviceFont([&] {
                          SReportFont f = font;
                          f.size = SizeFromHeight(h, ppi);
                          return f;
                      }(), ppi).height)
                << "size " << size << " at " << ppi;
        }
    }
}

// The font caches' comparison agrees with == on a font that differs from
// another in any one field: a field it skipped would hand one font's
// measurements to another.
TEST(ReportFonts, SameDeviceFontTellsEveryFieldApart)
{
    const SDeviceFont base{u"Sans"_s, -16, 0, 0, 0, 400, false, false, false};
    // One entry per field of SDeviceFont that base sets. A new field needs an entry here, or a
    // comparison that skips it would go unnoticed. The height entry changes only the sign, so
    // comparing magnitudes would not pass.
    const std::pair<const char*, void (*)(SDeviceFont&)> changes[] = {
        {"face", [](SDeviceFont& f) { f.face = u"Serif"_s; }},
        {"height", [](SDeviceFont& f) { f.height = 16; }},
        {"width", [](SDeviceFont& f) { f.width = 7; }},
        {"escapement", [](SDeviceFont& f) { f.escapement = 900; }},
        {"orientation", [](SDeviceFont& f) { f.orientation = 900; }},
        {"weight", [](SDeviceFont& f) { f.weight = 700; }},
        {"italic", [](SDeviceFont& f) { f.italic = true; }},
        {"underline", [](SDeviceFont& f) { f.underline = true; }},
        {"strikeOut", [](SDeviceFont& f) { f.strikeOut = true; }},
    };
    SDeviceFont same = base;
    EXPECT_TRUE(SameDeviceFont(base, same));
    for (const auto& [field, change] : changes) {
        SDeviceFont other = base;
        change(other);
        EXPECT_FALSE(SameDeviceFont(base, other)) << field;
        // Asked both ways round, so a comparison that depends on the order of its arguments fails
        // too.
        EXPECT_FALSE(SameDeviceFont(other, base)) << field;
        EXPECT_EQ(SameDeviceFont(base, other), base == other) << field;
    }
}

TEST_F(ViewerFiles, StyleResolutionTakesStyleFieldsButOwnOrientation)
{
    // Style 5 is one of the two bold built-in styles; the red changed below shows that conversions
    // use the current table and not the built-in one.
    SReportStyle bold = GetReportStyle(5);
    EXPECT_EQ(bold.size, 16);
    EXPECT_TRUE(bold.flags & CReportFont::kBold);
    bold.red = 10;
    SetReportStyle(5, bold);

    SReportFont font = CReportFont::Styled(5);
    // Both values disagree with the style on purpose: the escapement must win over the style, the
    // size 40 must lose to the style's 16.
    font.escapement = 900;
    font.size = 40;
    // At 100 ppi one hundredth of an inch is one pixel, so a height is simply the negative of the
    // size.
    const SDeviceFont d = ToDeviceFont(font, 100);
    EXPECT_EQ(d.height, -16);
    EXPECT_EQ(d.weight, 700);
    EXPECT_EQ(d.escapement, 900);
    // The single escapement of the record sets both angles of the device font.
    EXPECT_EQ(d.orientation, 900);
    EXPECT_EQ(GetFontColor(font), MakeReportColor(10, 0, 0));

    // Without the style flag (or with an index no style has) the record's
    // own fields count.
    font.useStyle = 0;
    EXPECT_EQ(ToDeviceFont(font, 100).height, -40);
    EXPECT_EQ(ToDeviceFont(font, 100).weight, 0);
    font.useStyle = 1;
    // The table has ten styles, 0 to 9, so 12 names none of them; the flag alone does not make the
    // style count.
    font.styleIndex = 12;
    EXPECT_EQ(ToDeviceFont(font, 100).height, -40);
}

TEST_F(ViewerFiles, CharFormatCarriesColourOnlyWithoutAutomaticColour)
{
    SReportFont font;
    font.useStyle = 0;
    font.size = 25;
    font.style = CReportFont::kItalic | CReportFont::kProtected | CReportFont::kAutoColor;
    SCharFormat f = ToCharFormat(font);
    // 25 hundredths of an inch at 1440 twips to the inch are 360 twips.
    EXPECT_EQ(f.heightTwips, 360);
    EXPECT_FALSE(f.mask & SCharFormat::kMaskColor);
    EXPECT_EQ(f.effects, SCharFormat::kEffectAutoColor | SCharFormat::kEffectItalic | SCharFormat::kEffectProtected);

    // Assigning the style drops the automatic-colour flag along with italic and protected, so the
    // colour set next takes effect.
    font.style = CReportFont::kBold;
    font.SetColor(MakeReportColor(1, 2, 3));
    f = ToCharFormat(font);
    EXPECT_TRUE(f.mask & SCharFormat::kMaskColor);
    EXPECT_EQ(f.textColor, MakeReportColor(1, 2, 3));
    EXPECT_EQ(f.effects, SCharFormat::kEffectBold);
}

TEST_F(ViewerFiles, FontFileRoundTripsColoursAndFullLengthFaces)
{
    SReportStyle s = GetReportStyle(3);
    s.red = 200;
    s.green = 100;
    s.blue = 50;
    // A face of exactly 32 characters is the longest the record can hold.
    s.face = CStr::FromUtf8("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"); // 32 characters
    s.orientation = -450;
    SetReportStyle(3, s);
    SReportStyle umlaut = GetReportStyle(4);
    umlaut.face = CStr::FromUtf8("Büro Sans");
    SetReportStyle(4, umlaut);
    ASSERT_TRUE(SaveReportFonts());

    const std::string bytes = test::ReadFileBytes(GetReportFontsPath());
    // 16 bytes of header and ten records of 48 bytes.
    ASSERT_EQ(bytes.size(), 496u);
    EXPECT_EQ(bytes.substr(8, 8), std::string(8, '\0'));
    // Record 3's face fills its 32 bytes: no terminating zero.
    EXPECT_EQ(bytes.substr(16 + 3 * 48, 32), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");

    ResetReportStyles();
    // Looking up a style does not read the file, even though it exists by now. This proves the
    // table was really reset, so the values compared below can only come from the load.
    EXPECT_NE(GetReportStyle(3), s);
    ASSERT_TRUE(LoadReportFonts());
    EXPECT_EQ(GetReportStyle(3), s);
    EXPECT_EQ(GetReportStyle(4).face, umlaut.face);
}

TEST_F(ViewerFiles, ForeignOrShortFontFilesLeaveTheTableAlone)
{
    ReportStyleTable changed = BuiltInReportStyles();
    // The size 99 marks the file's table; the built-in size of style 1 is 13. A refused file that
    // still changed the table would show it.
    changed[1].size = 99;
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"count 9", FontFileBytes(13863, 9, 480, changed)},
        {"wrong tag", FontFileBytes(13864, 10, 480, changed)},
        {"wrong length", FontFileBytes(13863, 10, 432, changed)},
        {"cut short", FontFileBytes(13863, 10, 480, changed).substr(0, 400)},
    };
    // The reset before each case keeps one case's outcome from hiding the next one's.
    for (const Case& c : cases) {
        ResetReportStyles();
        ASSERT_TRUE(test::WriteFileBytes(GetReportFontsPath(), c.bytes));
        EXPECT_FALSE(LoadReportFonts()) << c.what;
        EXPECT_EQ(GetReportStyle(1).size, 13) << c.what;
    }
    // The same records under a correct header are accepted, so the refusals above were due to the
    // damage and not to the contents.
    ASSERT_TRUE(test::WriteFileBytes(GetReportFontsPath(), FontFileBytes(13863, 10, 480, changed)));
    EXPECT_TRUE(LoadReportFonts());
    EXPECT_EQ(GetReportStyle(1).size, 99);
}

TEST_F(ViewerFiles, FirstConversionLoadsTheFileOnce)
{
    ReportStyleTable t = BuiltInReportStyles();
    // Style 2 has size 13 when built in, so a height of -50 can only come from the file.
    t[2].size = 50;
    ASSERT_TRUE(test::WriteFileBytes(GetReportFontsPath(), FontFileBytes(13863, 10, 480, t)));
    SReportFont font = CReportFont::Styled(2);
    // No explicit load comes before this: the first conversion of a styled font reads the file.
    // The test relies on the reset in SetUp, because a table already loaded would not be read
    // again.
    EXPECT_EQ(ToDeviceFont(font, 100).height, -50);
    // A later change of the file is not picked up by conversions.
    t[2].size = 70;
    ASSERT_TRUE(test::WriteFileBytes(GetReportFontsPath(), FontFileBytes(13863, 10, 480, t)));
    EXPECT_EQ(ToDeviceFont(font, 100).height, -50);
}

// A new item font and the built-in styles a fresh installation draws every
// report with (no "font.dta" yet): their sizes (hundredths of an inch) and
// bold entries decide every report's look.
TEST(ReportFonts, NewFontAndBuiltInStyles)
{
    const CReportFont font;
    EXPECT_EQ(font.face, CStr(u"Microsoft Sans Serif"));
    EXPECT_EQ(font.size, 13);
    EXPECT_EQ(font.second, 0);
    EXPECT_EQ(font.escapement, 0);
    EXPECT_EQ(MakeReportColor(font.red, font.green, font.blue), 0u);
    EXPECT_EQ(font.style, CReportFont::kAutoColor);
    // A new font follows style 0, so its own face and size stay unused until the style flag is
    // cleared.
    EXPECT_EQ(font.useStyle, 1);
    EXPECT_EQ(font.styleIndex, 0);

    const ReportStyleTable styles = BuiltInReportStyles();
    // Style 0 is the empty entry, with size 0 and no face; the usable styles start at 1.
    const std::int32_t sizes[kReportStyleCount] = {0, 13, 13, 13, 13, 16, 14, 13, 14, 13};
    for (int i = 0; i < kReportStyleCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(styles[i].size, sizes[i]);
        EXPECT_EQ(styles[i].face, i == 0 ? CStr() : CStr(u"Microsoft Sans Serif"));
        const bool bold = i == 2 || i == 5;
        EXPECT_EQ(styles[i].flags, CReportFont::kAutoColor | (bold ? CReportFont::kBold : 0));
        EXPECT_EQ(styles[i].orientation, 0);
    }
}

TEST(ReportFonts, FillHatchCodesAndComboIndexes)
{
    // Seven entries, 0 to 6, each with a code of its own: if two shared one, the way back would
    // miss for one of them.
    for (int index = 0; index < 7; ++index)
        EXPECT_EQ(ComboIndexForFillHatch(FillHatchForComboIndex(index)), index);
    EXPECT_EQ(FillHatchForComboIndex(0), SCurveDefaults::kSolidFill);
    // Solid fill also appears as 255 in older files and as -1 in stored ones, and both lead to
    // entry 0. A code without an entry, such as 77, falls back to the same place.
    EXPECT_EQ(ComboIndexForFillHatch(255), 0);
    EXPECT_EQ(ComboIndexForFillHatch(-1), 0);
    EXPECT_EQ(ComboIndexForFillHatch(77), 0);
}

// --- rptsys.ini ----------------------------------------------------------------

TEST_F(ViewerFiles, SplitLocationDefaultsAndIsCreatedEmpty)
{
    // Asking for the path creates the file when it is missing; SetUp has removed it, so its
    // presence below comes from this call.
    const std::string path = GetReportSystemIni();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path, os::GetDataRoot() + "/rptsys.ini");
    EXPECT_TRUE(os::FileExists(path));
    EXPECT_EQ(os::FileSize(path), 0);
    EXPECT_DOUBLE_EQ(ReadSplitLocation(), 0.2);
    EXPECT_EQ(ReadReportFileType(), CStr(u"*.PDF"));
}

TEST_F(ViewerFiles, DraggedSplitIsStoredWithFourDecimals)
{
    double f = ReadSplitLocation();
    // The move is divided by the pane size less 5 pixels: 50 / (405 - 5) is 0.125, added to the
    // default 0.2 gives 0.325.
    ASSERT_TRUE(DragSplitLocation(f, 100, 150, 405));
    ASSERT_TRUE(WriteSplitLocation(f));
    EXPECT_NE(test::ReadFileBytes(GetReportSystemIni()).find("SplitLoc=0.3250"), std::string::npos);
    EXPECT_DOUBLE_EQ(ReadSplitLocation(), 0.325);

    // Past the ends it is clamped; a pane of 5 pixels or less keeps it.
    EXPECT_TRUE(DragSplitLocation(f, 0, 1000, 405));
    EXPECT_DOUBLE_EQ(f, 1.0);
    EXPECT_TRUE(DragSplitLocation(f, 1000, 0, 405));
    EXPECT_DOUBLE_EQ(f, 0.0);
    f = 0.5;
    // A pane of 5 pixels leaves 5 - 5 = 0 to divide by, so the drag is refused and the fraction
    // stays as it was.
    EXPECT_FALSE(DragSplitLocation(f, 0, 3, 5));
    EXPECT_DOUBLE_EQ(f, 0.5);
}

TEST_F(ViewerFiles, SplitLocationTextsThatAreNoNumbers)
{
    // The number at the start counts and the rest is ignored. A text without a number gives 0.0,
    // not the default 0.2, which is for a missing entry. Values outside 0 to 1 are clamped, and
    // "nan" must not get through as a fraction.
    const struct {
        const char* text;
        double expected;
    } cases[] = {{"0.5", 0.5}, {" 0.75xyz", 0.75}, {"abc", 0.0}, {"", 0.0}, {"7", 1.0}, {"-2", 0.0}, {"nan", 0.0}};
    for (const auto& c : cases) {
        // The key is in lower case here, while WriteSplitLocation stores it as "SplitLoc"; the
        // read has to find it all the same.
        ASSERT_TRUE(WriteReportSystemText(u"splitloc", CStr::FromUtf8(c.text)));
        EXPECT_DOUBLE_EQ(ReadSplitLocation(), c.expected) << c.text;
    }
    // Reads are cut at 32 characters.
    ASSERT_TRUE(WriteReportFileType(CStr::FromUtf8(std::string(40, 'x'))));
    EXPECT_EQ(ReadReportFileType().GetLength(), 32);
}

// --- curve.dta ----------------------------------------------------------------

TEST_F(ViewerFiles, CurveDefaultsRoundTripWithZeroReservedBytes)
{
    EXPECT_EQ(GetCurveDefaults(), (SCurveDefaults{2, 0, 1}));
    SetCurveDefaults({3, SCurveDefaults::kSolidFill, 4});
    ASSERT_TRUE(SaveCurveDefaults());
    const std::string bytes = test::ReadFileBytes(GetCurveDefaultsPath());
    // A header of 16 bytes and a packed record of 8: the hatch is a 32-bit value only 2 bytes into
    // the record, at 18.
    ASSERT_EQ(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(2, 2), std::string(2, '\0'));
    EXPECT_EQ(bytes.substr(8, 8), std::string(8, '\0'));
    // Solid fill is stored as -1.
    EXPECT_EQ(bytes.substr(18, 4), std::string(4, '\xFF'));

    // Unlike GetReportStyle, the first GetCurveDefaults after a reset reads the file, so no
    // explicit load is needed here.
    ResetCurveDefaults();
    EXPECT_EQ(GetCurveDefaults(), (SCurveDefaults{3, SCurveDefaults::kSolidFill, 4}));
}

TEST_F(ViewerFiles, CurveDefaultsFileOfAnotherRecordSizeIsIgnoredForTheRun)
{
    std::ostringstream os(std::ios::binary);
    WriteCurveDefaults(os, {7, 3, 5});
    std::string bytes = os.str();
    const std::uint32_t sixteen = 16;
    // The record size stands at byte 4. Only this field is changed; the values 7, 3 and 5 behind
    // it are well formed and would show if they were taken.
    std::memcpy(bytes.data() + 4, &sixteen, 4);
    ASSERT_TRUE(test::WriteFileBytes(GetCurveDefaultsPath(), bytes));
    // This first read uses up the run's one attempt although it fails, which is what the second
    // half of the test depends on.
    EXPECT_EQ(GetCurveDefaults(), (SCurveDefaults{2, 0, 1}));

    // A good file written afterwards is not read again in this run.
    std::ostringstream good(std::ios::binary);
    WriteCurveDefaults(good, {7, 3, 5});
    ASSERT_TRUE(test::WriteFileBytes(GetCurveDefaultsPath(), good.str()));
    EXPECT_EQ(GetCurveDefaults(), (SCurveDefaults{2, 0, 1}));
}

TEST(CurveDefaults, OlderSolidCodeReadsAsSolid)
{
    std::ostringstream os(std::ios::binary);
    // The writer puts out 255 unchanged; the translation to the current solid code happens while
    // reading.
    WriteCurveDefaults(os, {1, 255, 1});
    std::istringstream is(os.str(), std::ios::binary);
    SCurveDefaults d;
    ASSERT_TRUE(ReadCurveDefaults(is, d));
    EXPECT_EQ(d.fillHatch, SCurveDefaults::kSolidFill);
}

// --- graph records ----------------------------------------------------------------

TEST(GraphRecords, VersionOneOverlayIsALineOfKindZero)
{
    std::ostringstream os(std::ios::binary);
    // A version 1 record goes from its version byte straight to the line's two numbers, with
    // neither a type nor a value field.
    bin::Write(os, std::uint8_t{1});
    bin::Write(os, 2.0);  // slope
    bin::Write(os, 5.0);  // intercept
    bin::Write(os, std::uint8_t{1});
    for (std::int32_t v : {0, 0, 11, 12})
        bin::Write(os, v);
    std::istringstream is(os.str(), std::ios::binary);
    CRSGraphOverlayData overlay;
    // The value is set beforehand so that the zero expected below proves the read resets what the
    // old record lacks.
    overlay.value = 9.0;
    ASSERT_TRUE(overlay.ReadBinary(is));
    EXPECT_EQ(overlay.type, CRSGraphOverlayData::kLine);
    EXPECT_EQ(overlay.value, 0.0);
    EXPECT_DOUBLE_EQ(overlay.line.Evaluate(0.0), 5.0);
    // Slope times x plus intercept: 2 * 3 + 5 = 11. Swapped coefficients would give 17.
    EXPECT_DOUBLE_EQ(overlay.line.Evaluate(3.0), 11.0);
    EXPECT_EQ(overlay.xAxis, 11);
    EXPECT_EQ(overlay.yAxis, 12);
}

// The graph records of a saved report document (".REP") read back as
// written; a record of a version this program does not know stops the read
// at its version byte.
TEST(GraphRecords, OverlayLegendAndUnknownVersionsInAStoredGraph)
{
    CRSGraphOverlayData overlay;
    overlay.type = CRSGraphOverlayData::kMarker;
    // The polynomial takes its constant first, so this is 3 + 4x and gives 11 at x = 2. The
    // version 1 record has the opposite order, slope before intercept.
    overlay.line = CNumBoundedPolynomial(CNumPolynomial(3.0, 4.0));
    overlay.value = 2.5;
    overlay.visible = 0;
    overlay.color = 0x123456;
    overlay.style = 2;
    overlay.xAxis = 7;
    overlay.yAxis = 8;
    std::ostringstream os(std::ios::binary);
    overlay.WriteBinary(os);
    ASSERT_EQ(os.str().at(0), '\x03');
    std::istringstream is(os.str(), std::ios::binary);
    CRSGraphOverlayData back;
    ASSERT_TRUE(back.ReadBinary(is));
    EXPECT_EQ(back.type, CRSGraphOverlayData::kMarker);
    EXPECT_DOUBLE_EQ(back.line.Evaluate(2.0), 11.0);
    EXPECT_EQ(back.value, 2.5);
    EXPECT_EQ(back.visible, 0);
    EXPECT_EQ(back.color, 0x123456);
    EXPECT_EQ(back.style, 2);
    EXPECT_EQ(back.xAxis, 7);
    EXPECT_EQ(back.yAxis, 8);

    // Overlay version 4 and surface version 3: one byte read, then failure.
    for (const bool isOverlay : {true, false}) {
        // The 64 bytes after the version are plenty for reading on, so the failure must come from
        // the version and not from the end of the data.
        std::istringstream unknown(std::string(isOverlay ? "\x04" : "\x03") + std::string(64, '\x01'),
                                   std::ios::binary);
        CRSGraphOverlayData o;
        CRSGraphSurfaceData sf;
        EXPECT_FALSE(isOverlay ? o.ReadBinary(unknown) : sf.ReadBinary(unknown)) << isOverlay;
        EXPECT_TRUE(unknown.fail());
        // tellg returns -1 while the stream is failed, so the state is cleared before the position
        // can be checked.
        unknown.clear();
        EXPECT_EQ(unknown.tellg(), std::streampos(1)) << isOverlay;
        EXPECT_TRUE(sf.columns.empty());
    }

    // The legend closes the graph record: version 1, its position, its
    // font of 51 bytes (the face kept to its first 32 characters, with no
    // terminator); a new graph's
    // legend is on report style 9.
    CReportGraphData graph;
    EXPECT_EQ(graph.GetLegendStyle(), 0);
    EXPECT_EQ(graph.GetLegendFont().styleIndex, 9);
    EXPECT_EQ(graph.GetLegendFont().useStyle, 1);
    graph.SetLegendStyle(5);
    // The first 32 characters end with the blank after "chars". It is part of what is stored and
    // must come back, not be trimmed.
    graph.LegendFont().face = CStr(u"A face name that is forty chars long....");
    graph.LegendFont().useStyle = 0;
    graph.LegendFont().size = 16;
    std::ostringstream g(std::ios::binary);
    graph.WriteBinary(g);
    const std::string bytes = g.str();
    ASSERT_GT(bytes.size(), 53u);
    // The legend record is 1 + 1 + 51 = 53 bytes and comes last, so its fields are found by
    // counting back from the end.
    EXPECT_EQ(bytes[bytes.size() - 53], '\x01');
    EXPECT_EQ(bytes[bytes.size() - 52], '\x05');
    EXPECT_EQ(bytes.substr(bytes.size() - 51, 32), "A face name that is forty chars ");
    {
        std::istringstream gs(bytes, std::ios::binary);
        CReportGraphData read;
        ASSERT_TRUE(read.ReadBinary(gs));
        EXPECT_EQ(read.GetLegendStyle(), 5);
        EXPECT_EQ(read.GetLegendFont().face, CStr(u"A face name that is forty chars "));
        EXPECT_EQ(read.GetLegendFont().size, 16);
        EXPECT_EQ(read.GetLegendFont().useStyle, 0);
    }
    // A legend record of version 2 fails the graph.
    std::string newer = bytes;
    // Everything before the legend stays valid; an unknown legend version alone has to make the
    // whole graph's read fail.
    newer[newer.size() - 53] = '\x02';
    std::istringstream ns(newer, std::ios::binary);
    CReportGraphData refused;
    EXPECT_FALSE(refused.ReadBinary(ns));
}

TEST(GraphRecords, SurfaceColumnsResolveByIdAndWriteRows)
{
    // A version-1 surface record has no z column.
    std::ostringstream os(std::ios::binary);
    bin::Write(os, std::uint8_t{1});
    // The last of these four numbers is the id of the x column. A 16-bit count and the ids of the
    // layers follow.
    for (std::int32_t v : {1, 2, 3, 10})
        bin::Write(os, v);
    bin::Write(os, std::uint16_t{3});
    for (std::int32_t v : {20, 21, 99})
        bin::Write(os, v);
    std::istringstream is(os.str(), std::ios::binary);
    CRSGraphSurfaceData surface;
    // A leftover value here must be reset to 0 by the read, or the surface would seem to have a z
    // column.
    surface.extraColumn = 5;
    ASSERT_TRUE(surface.ReadBinary(is));
    EXPECT_EQ(surface.extraColumn, 0);

    CDataSetColumnList list(true);
    // The list entry takes over ownership of the column, so the columns live as long as the list,
    // and the pointers resolved from it are valid no longer than that.
    auto add = [&](std::uint32_t id, std::vector<double> values) {
        auto c = std::make_unique<CDataSetColumn>(id);
        c->SetValues(values.data(), values.size());
        list.Add(id)->element = std::move(c);
    };
    add(10, {1.0, 2.0, 3.0});
    add(20, {10.0, 20.0, 30.0});
    add(21, {5.0});
    const SSurfaceColumns cols = ResolveSurfaceColumns(surface, list);
    ASSERT_NE(cols.x, nullptr);
    ASSERT_EQ(cols.layers.size(), 3u);
    EXPECT_NE(cols.layers[0], nullptr);
    // The unknown id keeps its place as a null layer, so the layers after it would not shift to
    // other columns.
    EXPECT_EQ(cols.layers[2], nullptr); // id 99 is not in the list
    EXPECT_EQ(cols.z, nullptr);

    RecordingSheet sheet;
    std::int32_t rows = 0, columns = 0;
    // The cells start at row 4, column 1, with x first and the layers to its right.
    WriteSurfaceToSheet(cols, sheet, 4, 1, rows, columns);
    // The row count is that of the longest column. The column count is x plus three layers; the
    // missing layer keeps its column, and the absent z adds none.
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(columns, 4);
    EXPECT_EQ(sheet.cells.at({6, 1}), std::to_string(3.0));
    EXPECT_EQ(sheet.cells.at({5, 2}), std::to_string(20.0));
    EXPECT_EQ(sheet.cells.at({4, 3}), std::to_string(5.0));
    EXPECT_EQ(sheet.cells.count({5, 3}), 0u); // the short layer has no row 1
    // Three x values, three of the first layer and one of the short layer; the missing layer
    // writes nothing.
    EXPECT_EQ(sheet.cells.size(), 7u);
}

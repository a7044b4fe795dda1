// Gas-property tables: the text form, lookups, the binary form and the
// analyzer's packed block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/BinaryIO.h"
#include "gasprops/CGasCompressibilityTable.h"
#include "support/CommaCLocale.h"
#include "support/TempDir.h"

namespace {

// A small nitrogen-like table in the current text form.
const char* const kTable =
    "FPIv7\n"
    "number_of_atoms\t2\n"
    "MW\t28.0134\n"
    "MFC\t1\n"
    "Kalrez\t0\n"
    "HSD\t0.364\n"
    "TC\t0.026\n"
    "specific_heat_capacity\t1.04\n"
    "Tcrit\t126.192\n"
    "Pcrit\t25388.1\n"
    "Ttrip\t63.151\n"
    "Ptrip\t94.0\n"
    "temperature\t70\t77.35\t87.3\n"
    "psat\t289.6\t760\t2174.4\n"
    "psub\t0\t0\t0\n"
    "gamma\t0\t0\t0\n"
    "vliquid\t33.4\t34.7\t36.1\n"
    "100\t0.9932\t0.9951\t0.9967\n"
    "500\t0.9650\t0.9752\t0.9830\n";

// Only the first match is replaced, and a pattern that isn't found leaves the text as it was
// without any sign. A damage case built on a mistyped pattern would therefore parse the intact
// table, so each pattern must match kTable or v1 character for character, tabs and line ends
// included.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST(CompressibilityTable, ParsesTheCurrentForm)
{
    CGasCompressibilityTable table;
    ASSERT_EQ(table.Parse(std::string_view(kTable)), 0);
    EXPECT_EQ(table.numberOfAtoms, 2);
    EXPECT_EQ(table.hsd, 0.364);
    EXPECT_EQ(table.triplePointPressure, 94.0);
    // The text has two pressure lines, yet three rows come out: Parse puts a row for pressure 0 in
    // front, with Z = 1. Row 2 is thus the 500 line, and z.At takes the pressure index first, then
    // the temperature index.
    ASSERT_EQ(table.pressures.GetSize(), 3u);
    EXPECT_EQ(table.pressures[0], 0.0);
    EXPECT_EQ(table.pressures[2], 500.0);
    EXPECT_EQ(table.z.At(0, 1), 1.0);
    EXPECT_EQ(table.z.At(2, 1), 0.9752);
    EXPECT_EQ(table.vliquid[1], 34.7);
}

TEST(CompressibilityTable, WrittenAndReadBackEqual)
{
    CGasCompressibilityTable table;
    ASSERT_EQ(table.Parse(std::string_view(kTable)), 0);
    table.z.At(1, 1) = 1.0 / 3.0;   // needs all fifteen digits
    table.molecularWeight = 28.013456789012345;
    test::TempDir dir;
    const CStr path = CStr::FromUtf8(dir.File("n2.fpi"));
    ASSERT_EQ(table.SaveFile(path), 0);
    const std::string bytes = test::ReadFileBytes(dir.File("n2.fpi"));
    // rfind with position 0 can match only at the very start, so this tests a prefix. The file
    // gets CR LF line ends although the parsed text had bare LF.
    EXPECT_EQ(bytes.rfind("FPIv7\r\n", 0), 0u);
    CGasCompressibilityTable back;
    ASSERT_EQ(back.LoadFile(path), 0);
    EXPECT_EQ(back.GetFileName(), path);
    // The text form keeps 15 significant digits, which is not enough to restore every double bit
    // for bit. Values are therefore compared as they print at that precision.
    auto same15 = [](double a, double b) {
        char x[32];
        char y[32];
        std::snprintf(x, sizeof x, "%.15g", a);
        std::snprintf(y, sizeof y, "%.15g", b);
        return std::string(x) == y;
    };
    EXPECT_TRUE(same15(back.z.At(1, 1), 1.0 / 3.0));
    EXPECT_TRUE(same15(back.molecularWeight, table.molecularWeight));
    // The two values that lost digits in the file are copied back into the source table, so that
    // SameValues compares the remaining fields without tripping over that rounding.
    table.z.At(1, 1) = back.z.At(1, 1);
    table.molecularWeight = back.molecularWeight;
    EXPECT_TRUE(back.SameValues(table));
    EXPECT_EQ(back.LoadFile(CStr::FromUtf8(dir.File("missing.fpi"))), CGasCompressibilityTable::kCannotOpen);
    EXPECT_EQ(table.SaveFile(CStr::FromUtf8(dir.File("no/such/folder.fpi"))), CGasCompressibilityTable::kCannotCreate);
}

// A user whose locale writes a decimal comma saves a table the program can
// read again (a "0,9752" would end the row and lose the table).
TEST(CompressibilityTable, SavedInACommaLocaleReadsBack)
{
    test::TempDir dir;
    // Declared after dir because it is built from the directory's path; it is also destroyed
    // first, before the directory goes.
    const test::CommaCLocale comma(dir.Path());
    if (!comma.IsActive())
        GTEST_SKIP() << "no decimal-comma locale can be had on this system";
    CGasCompressibilityTable table;
    ASSERT_EQ(table.Parse(std::string_view(kTable)), 0);
    const CStr path = CStr::FromUtf8(dir.File("n2.fpi"));
    ASSERT_EQ(table.SaveFile(path), 0);
    // Looking at the bytes matters: if writer and reader both followed the locale, the round trip
    // below could succeed with commas in the file.
    EXPECT_NE(test::ReadFileBytes(dir.File("n2.fpi")).find("28.0134"), std::string::npos);
    CGasCompressibilityTable back;
    ASSERT_EQ(back.LoadFile(path), 0);
    EXPECT_TRUE(back.SameValues(table));
}

TEST(CompressibilityTable, StatusOfDamagedTexts)
{
    const std::string table = kTable;
    // Version 1: no "FPIv" line, no header, no psub row, any first word.
    const std::string v1 = "T\t70\t77.35\t87.3\npsat\t289.6\t760\t2174.4\ngamma\t0\t0\t0\n"
                           "vliquid\t33.4\t34.7\t36.1\n100\t0.99\t0.995\t0.996\n";
    struct Case {
        const char* name;
        std::string text;
        std::int32_t status;
    };
    // Status 0 is a clean current table and 2 an accepted older form. A pressure line with the
    // wrong number of Z values gives 1, even in a version 1 text, so that fault outranks the
    // version status. 3 stands for a wrong line structure or key, 4 and 5 for temperatures and
    // pressures that do not ascend, 6 for missing temperatures or an unreadable header number. A
    // trailing blank is tolerated on a pressure line but not on the temperature or psat line.
    const Case cases[] = {
        {"version 1", v1, 2},
        {"version 1 short row", Replace(v1, "100\t0.99\t0.995\t0.996", "100\t0.99"), 1},
        {"older version",
         Replace(Replace(Replace(Replace(table, "FPIv7", "FPIv5"), "TC\t0.026\n", ""), "number_of_atoms\t2\n", ""),
                 "specific_heat_capacity\t1.04\n", ""),
         2},
        {"trailing blank on psat", Replace(table, "2174.4\n", "2174.4 \n"), 3},
        {"trailing blank on a pressure line", Replace(table, "0.9967\n", "0.9967 \n"), 0},
        {"trailing blank on the temperature line", Replace(table, "87.3\n", "87.3 \n"), 3},
        {"too few psat values", Replace(table, "\t2174.4\n", "\n"), 3},
        {"key mismatch", Replace(table, "MFC\t1", "MFX\t1"), 3},
        {"temperatures out of order", Replace(table, "77.35\t87.3", "87.3\t77.35"), 4},
        {"pressures out of order", Replace(table, "500\t", "50\t"), 5},
        {"extra Z value", Replace(table, "0.9967\n", "0.9967\t1.0\n"), 1},
        {"missing Z value", Replace(table, "\t0.9967\n", "\n"), 1},
        {"no temperatures", Replace(table, "temperature\t70\t77.35\t87.3", "temperature"), 6},
        {"broken header value", Replace(table, "MW\t28.0134", "MW\tabc"), 6},
        {"too few lines", "FPIv7\nnumber_of_atoms\t1\nMW\t1\nMFC\t1\nKalrez\t0\nHSD\t0\nTC\t0\n"
                          "specific_heat_capacity\t1\nTcrit\t1\nPcrit\t1\nTtrip\t1\nPtrip\t1\ntemperature\t1\npsat\t1\n", 3},
        {"empty", "", 3},
    };
    for (const Case& c : cases) {
        CGasCompressibilityTable t;
        EXPECT_EQ(t.Parse(std::string_view(c.text)), c.status) << c.name;
    }
    // CR LF line ends read as LF.
    std::string crlf;
    for (char ch : table) {
        if (ch == '\n')
            crlf += '\r';
        crlf += ch;
    }
    CGasCompressibilityTable t;
    EXPECT_EQ(t.Parse(std::string_view(crlf)), 0);
    // This is the last number of the last line, directly before a CR, so a CR left in the field
    // would show here.
    EXPECT_EQ(t.z.At(2, 2), 0.9830);
    // A version-1 table has no critical values: no saturation lookups.
    ASSERT_EQ(t.Parse(std::string_view(v1)), 2);
    // The same object held a critical temperature and pressure from the CR LF table just before,
    // so Parse must have dropped them. Both 77.0 and 700.0 lie inside the version 1 psat row (70
    // to 87.3 and 289.6 to 2174.4), so the refusal does not come from the range.
    double v = 0.0;
    EXPECT_FALSE(t.GetSaturationPressure(v, 77.0, false));
    EXPECT_FALSE(t.GetSaturationTemperature(v, 700.0, false));
}

TEST(CompressibilityTable, TooLargeTextIsRefused)
{
    std::string text = "FPIv7\nnumber_of_atoms\t1\nMW\t1\nMFC\t1\nKalrez\t0\nHSD\t0\nTC\t0\n"
                        "specific_heat_capacity\t1\nTcrit\t1\nPcrit\t1\nTtrip\t1\nPtrip\t1\ntemperature";
    for (int i = 0; i < 1000; ++i)
        text += "\t" + std::to_string(i + 1);
    text += "\n";
    // The filler lines are neither a psat row nor valid pressure rows. Getting kTooLarge rather
    // than a structure status shows that the size, about 1000 columns by 200 lines, is judged
    // before those lines are interpreted.
    for (int i = 0; i < 200; ++i)
        text += "x\n";
    CGasCompressibilityTable t;
    EXPECT_EQ(t.Parse(std::string_view(text)), CGasCompressibilityTable::kTooLarge);
}

// A 2 x 2 grid of Z values between pressures 0/100 and temperatures 100/200.
CGasCompressibilityTable Grid(double z00, double z01, double z10, double z11)
{
    CGasCompressibilityTable t;
    t.pressures = {0.0, 100.0};
    t.temperatures = {100.0, 200.0};
    t.z.Resize(2, 2);
    t.z.At(0, 0) = z00;
    t.z.At(0, 1) = z01;
    t.z.At(1, 0) = z10;
    t.z.At(1, 1) = z11;
    // Has to follow the assignment of the temperatures, since the per-temperature rows such as
    // psat are sized from them.
    t.ResetProperties();
    return t;
}

TEST(CompressibilityTable, ZLookupAroundMissingCells)
{
    struct Case {
        const char* name;
        double z00, z01, z10, z11;
        double p, t;
        double expected;
    };
    // In the plain case the row at 0 gives 1.0 and the row at 100 gives (0.9 + 0.95) / 2 = 0.925,
    // so halfway between them Z is 0.9625. A Z of -1 marks a missing cell. It is filled from its
    // neighbour in the same row, then from the other row, and comes back as -1 only when all four
    // corners are missing. Above the last pressure the slope carries on: 0.9 - 0.1 = 0.8 at 200.
    const Case cases[] = {
        {"plain bilinear", 1.0, 1.0, 0.9, 0.95, 50.0, 150.0, (1.0 + 0.925) / 2.0},
        {"missing cell takes the neighbour", 1.0, 1.0, -1.0, 0.95, 100.0, 120.0, 0.95},
        {"missing row takes the other row", 1.0, 1.0, -1.0, -1.0, 50.0, 150.0, 1.0},
        {"four missing corners", -1.0, -1.0, -1.0, -1.0, 50.0, 150.0, -1.0},
        {"extrapolates above the last pressure", 1.0, 1.0, 0.9, 0.9, 200.0, 150.0, 0.8},
    };
    for (const Case& c : cases) {
        CGasCompressibilityTable t = Grid(c.z00, c.z01, c.z10, c.z11);
        EXPECT_NEAR(t.GetZAt(c.p, c.t), c.expected, 1e-12) << c.name;
    }
    CGasCompressibilityTable empty;
    // A table without any grid answers as an ideal gas, unlike a grid whose cells are all missing,
    // which answers -1.
    EXPECT_EQ(empty.GetZAt(100.0, 77.0), 1.0);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(CompressibilityTable, SaturationAndLiquidVolume)
{
    CGasCompressibilityTable t;
    ASSERT_EQ(t.Parse(std::string_view(kTable)), 0);
    double p = 0.0;
    ASSERT_TRUE(t.GetSaturationPressure(p, 77.35, false));
    EXPECT_NEAR(p, 760.0, 1e-9);
    EXPECT_FALSE(t.GetSaturationPressure(p, 130.0, false));   // above critical
    EXPECT_FALSE(t.GetSaturationPressure(p, 77.35, true));    // no sublimation row
    double temperature = 0.0;
    ASSERT_TRUE(t.GetSaturationTemperature(temperature, 760.0, true));   // falls back to psat
    EXPECT_NEAR(temperature, 77.35, 1e-9);
    // 30000 is above the table's Pcrit of 25388.1, the pressure counterpart of the critical
    // temperature check.
    EXPECT_FALSE(t.GetSaturationTemperature(temperature, 30000.0, false));
    // 73.675 is the midpoint of 70 and 77.35, so linear interpolation gives the mean, 34.05. Past
    // the last column, at 90, the result is 0; liquid volume is not extrapolated as Z is.
    EXPECT_NEAR(t.GetLiquidMolarVolume(73.675), (33.4 + 34.7) / 2.0, 1e-9);
    EXPECT_EQ(t.GetLiquidMolarVolume(90.0), 0.0);

    // GetZ: a missing Z at T and a saturation temperature more than 5 K away.
    CGasCompressibilityTable g = Grid(-1.0, -1.0, -1.0, -1.0);
    // Needed for the saturation lookup to work, as a table without critical values refuses it. The
    // pressure 50 lies between the psat values 10 and 1000.
    g.criticalPressure = 1000.0;
    g.psat = {10.0, 1000.0};
    double used = 0.0;
    // The result stays not above 0, so a caller must still handle a missing Z; the third argument
    // reports the temperature at which the lookup was finally made.
    EXPECT_LE(g.GetZ(50.0, 180.0, &used), 0.0);
    double ts = 0.0;
    ASSERT_TRUE(g.GetSaturationTemperature(ts, 50.0, true));
    EXPECT_EQ(used, ts);
}

TEST(CompressibilityTable, BinaryRoundTripAndDamage)
{
    CGasCompressibilityTable table;
    ASSERT_EQ(table.Parse(std::string_view(kTable)), 0);
    std::ostringstream os;
    ASSERT_TRUE(table.WriteBinary(os));
    EXPECT_EQ(os.str().size(), table.GetBinarySize());
    {
        std::istringstream is(os.str());
        CGasCompressibilityTable back;
        ASSERT_TRUE(back.ReadBinary(is));
        EXPECT_TRUE(back.SameValues(table));
    }
    // The matrix shape is checked against the rows and the bytes left.
    const std::string bytes = os.str();
    // Byte offset of the matrix's row count: 81 bytes of leading fields, then two arrays of a
    // 4-byte count and three doubles each, 137 in all. Any change to what WriteBinary puts before
    // the matrix must be carried over here, or the damage lands in another field.
    const std::size_t matrixAt = 1 + 4 + 8 + 8 + 4 + 8 + 8 + 8 + 32 + (4 + 24) + (4 + 24);
    // 4 contradicts the three pressures already read; 0x7fffffff would need far more data than the
    // stream holds and must be refused before memory is reserved for it.
    for (std::uint32_t rows : {4u, 0x7fffffffu}) {
        std::string damaged = bytes;
        std::memcpy(&damaged[matrixAt], &rows, 4);
        std::istringstream is(damaged);
        CGasCompressibilityTable back;
        EXPECT_FALSE(back.ReadBinary(is)) << rows;
        EXPECT_TRUE(back.IsEmpty());
    }
    // One cut falls within the leading fields, the other inside the last value.
    for (std::size_t cut : {std::size_t{10}, bytes.size() - 3}) {
        std::istringstream is(bytes.substr(0, cut));
        CGasCompressibilityTable back;
        EXPECT_FALSE(back.ReadBinary(is)) << cut;
    }
}

TEST(CompressibilityTable, PackedForTheAnalyzer)
{
    // The non-zero fill makes any write visible, so the refused table below can be shown to leave
    // the start of the block alone.
    std::vector<std::byte> block(CGasCompressibilityTable::kPackedSize, std::byte{0x55});
    CGasCompressibilityTable t;
    // One pressure more than the 250 the block has room for.
    t.pressures.SetSizeDiscard(251);
    t.temperatures.SetSizeDiscard(2);
    t.z.Resize(251, 2);
    EXPECT_FALSE(t.PackForInstrument(block));
    EXPECT_EQ(block[0], std::byte{0x55});

    t.pressures.SetSizeDiscard(250);
    t.temperatures.SetSizeDiscard(150);
    for (std::uint32_t i = 0; i < 250; ++i)
        t.pressures[i] = i;
    for (std::uint32_t j = 0; j < 150; ++j)
        t.temperatures[j] = 50.0 + j;
    t.ResetProperties();
    t.psat[149] = 1234.5;
    t.vliquid[3] = 34.5;
    t.z.Resize(250, 150);
    t.z.Fill(0.75);
    t.z.At(249, 149) = 0.5;
    ASSERT_TRUE(t.PackForInstrument(block));
    auto i32 = [&](std::size_t at) {
        std::int32_t v;
        std::memcpy(&v, &block[at], 4);
        return v;
    };
    auto f32 = [&](std::size_t at) {
        float v;
        std::memcpy(&v, &block[at], 4);
        return v;
    };
    EXPECT_EQ(i32(0), 250);
    EXPECT_EQ(i32(4), 150);
    // The layout is fixed: two 4-byte counts, 250 float pressures from 8, 150 float temperatures
    // from 1008, psat from 1608, vliquid from 3408 and Z from 4008. The last Z cell starts at 4008
    // + 600 * 249 + 4 * 149 = 154004.
    EXPECT_EQ(f32(8 + 4 * 249), 249.0f);
    EXPECT_EQ(f32(1008 + 4 * 149), 199.0f);
    EXPECT_EQ(f32(1608 + 4 * 149), 1234.5f);
    EXPECT_EQ(f32(3408 + 4 * 3), 34.5f);
    EXPECT_EQ(f32(4008 + 600 * 249 + 4 * 149), 0.5f);
    EXPECT_EQ(f32(4008 + 600 * 10 + 4 * 10), 0.75f);

    // A smaller table zeroes what the larger one left.
    CGasCompressibilityTable small;
    ASSERT_EQ(small.Parse(std::string_view(kTable)), 0);
    ASSERT_TRUE(small.PackForInstrument(block));
    EXPECT_EQ(i32(0), 3);
    EXPECT_EQ(f32(8 + 4 * 249), 0.0f);
    EXPECT_EQ(f32(4008 + 600 * 249 + 4 * 149), 0.0f);
    // Rows stay 600 bytes apart, room for 150 floats, even though this table has only three
    // temperatures; the stride does not shrink with the table.
    EXPECT_EQ(f32(4008 + 600 * 2 + 4 * 1), 0.9752f);
}

} // namespace

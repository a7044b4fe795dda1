/*
 * Checks the Po and temperature options: how each stored version is read, which Po value the
 * chosen types select, and how the choice is captioned and reported. Body builds a record in the
 * layout of the version asked for, and the reading tests compare the result with the stored
 * numbers or the defaults. The later tests set the two type fields directly, because the Po value,
 * the combined choice and the report rows all depend on that pair. Distinct numbers in the Po
 * fields show which one was used.
 */
#include "conditions/PoAndTDC.h"
#include "datafiles/ReportRows.h"
#include "foundation/CFormat.h"

#include "Bytes.h"

#include <gtest/gtest.h>

using test::Bytes;
using test::ReadFrom;
using test::WriteOut;

namespace {

// A stored body of the given version with the Po and temperature types; the
// fields of each version as that version held them.
std::string Body(std::uint8_t v, std::uint16_t poType, std::uint16_t tempType, double bathTemperature = 77.0,
                 double manifold = 950.0)
{
    Bytes b;
    b.U8(v).U16(poType).U16(tempType);
    // Version 7 widened the interval from a 16-bit word to a double and moved the sample Po and
    // the ambient temperature up here, so a reader must know the version before it reads the
    // interval.
    if (v >= 7)
        b.F64(60).F64(700).F64(bathTemperature).F64(710).F64(300);
    else
        b.U16(60).F64(700).F64(bathTemperature);
    // The gas name grew from 4 to 6 bytes in version 5 and has been a text of variable length
    // since version 6. The description follows it from version 2 on; version 1 has none.
    if (v < 5)
        b.Narrow("Ar", 4);
    else if (v == 5)
        b.Narrow("Ar", 6).Narrow("Argon", 41);
    else
        b.Text(u"Ar"_s);
    if (v >= 2 && v <= 4)
        b.Narrow("Argon", 41);
    if (v >= 6)
        b.Text(u"Argon"_s);
    // The Psat table is stored in every version and writes itself, so a default one keeps this
    // builder independent of its layout.
    b.Raw(WriteOut(CPsatVsTDC()));
    if (v >= 3)
        b.F64(manifold);
    // Before version 7 the ambient temperature comes after the manifold pressure. It is 301 here
    // and 300 in the newer place, so the tests can tell which of the two was read.
    if (v >= 4 && v <= 6)
        b.F64(301);
    if (v == 9)
        b.F64(720);
    return b.Str();
}

} // namespace

TEST(PoAndTTest, DefaultsRoundTrip)
{
    PoAndTDC options(nullptr);
    const std::string bytes = WriteOut(options);
    // The fixed part is 61 bytes: 1 for the version, 4 for the two types and 56 for seven doubles.
    // The two texts and the Psat table add their own sizes.
    EXPECT_EQ(bytes.size(), 61u + CStr(u"N2").GetStreamSize() + CStr(u"Nitrogen").GetStreamSize() +
                                CPsatVsTDC().GetSize());
    EXPECT_EQ(bytes.size(), options.GetSize());
    options.PoType = PoMeasureSample;
    options.samplePo = 700.0;
    PoAndTDC back(nullptr);
    ASSERT_TRUE(ReadFrom(back, WriteOut(options)));
    EXPECT_EQ(back.PoType, PoMeasureSample);
    EXPECT_EQ(back.GetPoValue().GetValue(), 700.0);
    EXPECT_EQ(back.psatGasDescription, u"Nitrogen"_s);
}

TEST(PoAndTTest, ReadsEveryVersion)
{
    struct Case {
        std::uint8_t version;
        std::uint16_t poType, tempType;
        std::uint16_t expectedPoType;
        const char16_t* description;
        double ambient;
        double samplePo;
    };
    // Asked from the formatter, so the versions without an ambient temperature are held to the
    // current default and not to a number copied here.
    const double defaultAmbient = DAmbientTemperature().GetFormatter().GetDefault();
    const Case cases[] = {
        {7, 2, 0, 7, u"Argon", 300.0, 710.0},        // Po from the Psat gas needs a calculated temperature
        {8, 2, 0, 2, u"Argon", 300.0, 710.0},        // from version 8 on the type is taken as stored
        {9, 2, 1, 2, u"Argon", 300.0, 710.0},
        {6, 1, 0, 1, u"Argon", 301.0, 760.0},        // ambient after the manifold pressure, no sample Po
        {5, 0, 0, 0, u"Argon", 301.0, 760.0},
        {3, 0, 0, 0, u"Argon", defaultAmbient, 760.0},
        {1, 0, 0, 0, u"Old Sample File", defaultAmbient, 760.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.version));
        PoAndTDC options(nullptr);
        ASSERT_TRUE(ReadFrom(options, Body(c.version, c.poType, c.tempType)));
        EXPECT_EQ(options.PoType, c.expectedPoType);
        EXPECT_EQ(options.psatGasName, u"Ar"_s);
        EXPECT_EQ(options.psatGasDescription, CStr(c.description));
        EXPECT_EQ(options.ambientTemperature.GetValue(), c.ambient);
        EXPECT_EQ(options.samplePo.GetValue(), c.samplePo);
        EXPECT_EQ(options.poInterval.GetValue(), 60.0);
    }
    // Version 2 has a description but no manifold pressure, so the 950 passed by default is never
    // written and the field reads as 900.
    PoAndTDC v2(nullptr);
    ASSERT_TRUE(ReadFrom(v2, Body(2, 0, 0)));
    EXPECT_EQ(v2.psatGasManifoldPressure, 900.0);
}

TEST(PoAndTTest, RepairsImpossibleStoredValues)
{
    PoAndTDC options(nullptr);
    // A bath temperature of 0 and a manifold pressure of 0.5 do not make the read fail. The
    // temperature is raised to 1, and the pressure goes back to its default of 900.
    ASSERT_TRUE(ReadFrom(options, Body(9, 0, 0, 0.0, 0.5)));
    EXPECT_EQ(options.psatGasManifoldPressure, 900.0);
    EXPECT_EQ(options.enteredTemperature.GetValue(), 1.0);
    // A version above 9 is refused outright, in contrast to the repaired values above.
    EXPECT_FALSE(ReadFrom(options, Body(10, 0, 0)));
}

TEST(PoAndTTest, PoFieldFollowsTheTypes)
{
    PoAndTDC options(nullptr);
    options.enteredPo = 1.0;
    options.samplePo = 2.0;
    options.calcTempPo = 3.0;
    struct Case {
        std::uint16_t t, p;
        double po;
    };
    // Type 8 takes the calculated-temperature Po and type 4 the sample Po, under either
    // temperature type. The other pairs listed, such as 0 and 1, fall back to the entered Po.
    for (const Case& c : {Case{1, 8, 3.0}, Case{1, 0, 1.0}, Case{0, 4, 2.0}, Case{1, 4, 2.0}, Case{0, 1, 1.0}}) {
        options.temperatureType = c.t;
        options.PoType = c.p;
        EXPECT_EQ(options.GetPoValue().GetValue(), c.po) << c.t << "," << c.p;
    }
    EXPECT_EQ(options.GetAmbientTemperature(), 298.0);
    options.ForceEnteredPo(true);
    EXPECT_EQ(options.PoType, PoEntered);
}

TEST(PoAndTTest, CombinedChoice)
{
    // The first index is the temperature type, the second the Po type. Apart from 5, each choice
    // from 0 to 10 stands for a single pair; 5 is also the answer for pairs without a choice of
    // their own, such as 1 and 3.
    const std::uint16_t expected[2][9] = {{5, 4, 10, 7, 6, 8, 9, 3, 5}, {2, 1, 0, 5, 5, 5, 5, 5, 5}};
    for (std::uint16_t t = 0; t < 2; ++t)
        for (std::uint16_t p = 0; p < 9; ++p)
            EXPECT_EQ(PoAndTDC::GetPoSelection(t, p), expected[t][p]) << t << "," << p;
    // A temperature type outside the table gives 5 too, instead of an index past its end.
    EXPECT_EQ(PoAndTDC::GetPoSelection(2, 0), 5);
}

TEST(PoAndTTest, ChoiceCaptionsNameThePoSymbol)
{
    const CStr symbol = PoSymbolText();
    // Checked first, since an empty symbol would give the position test below nothing to look for.
    ASSERT_FALSE(symbol.IsEmpty());
    for (std::uint16_t choice = 0; choice <= 10; ++choice) {
        const CStr caption = PoAndTDC::FormatPoLabel(choice, false);
        EXPECT_EQ(caption.Find(symbol), 0) << choice;
        // A percent sign left in the caption would mean that a placeholder of the resource text
        // was not filled in.
        EXPECT_EQ(caption.Find(u"%"_s), -1) << choice;
    }
    EXPECT_NE(PoAndTDC::FormatPoLabel(3, true), PoAndTDC::FormatPoLabel(3, false));
}

// The conditions report names the Po kind and, where the kind has one, the
// value it starts from: the entered Po, the Po over the sample, the
// interval or the Psat gas; the bath temperature only while it is entered.
TEST(PoAndTTest, ReportNamesTheKindAndTheValueItUses)
{
    // The gas name comes from the callback given to the constructor. The case with Po type 2
    // expects its Krypton, not the default gas of the options.
    PoAndTDC options(nullptr, [] { return u"Krypton"_s; });
    options.enteredPo = 700.0;
    options.samplePo = 710.0;
    options.calcTempPo = 720.0;
    options.poInterval = 90.0;
    options.enteredTemperature = 87.3;
    const CStr po = PoSymbolText();
    const CStr entered = DPoPress(700.0).GetTextWithLabel(0);
    struct Case {
        std::uint16_t t, p;
        int kindText;
        CStr detailLabel, detailValue;
    };
    const Case cases[] = {
        {0, 0, 6232, CStr(FormatFromResource(6237) % po), entered},
        {0, 4, 6235, CStr(FormatFromResource(8262) % po), DPoPress(710.0).GetTextWithLabel(0)},
        {0, 1, 6330, CStr(6240), DPoMeasurementInterval(90.0).GetTextWithLabel(0)},
        {1, 2, 8260, CStr(6332), u"Krypton"_s},
        {0, 7, 6234, {}, {}},
        {0, 3, 6236, {}, {}},
        {1, 1, 6330, CStr(6240), DPoMeasurementInterval(90.0).GetTextWithLabel(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t << "," << c.p);
        options.temperatureType = c.t;
        options.PoType = c.p;
        SReportTables out;
        options.AddReportTables(out, true, false);
        ASSERT_EQ(out.size(), 1u);
        const std::vector<SReportRow>& rows = out[0].rows;
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(rows[0].label, CStr(FormatFromResource(6231) % po));
        EXPECT_EQ(rows[0].value, CStr(c.kindText));
        // Index of the first temperature row: 1 when the Po kind has no detail row, 2 when it has
        // one. An empty detail value in a case means that no such row is expected.
        std::size_t next = 1;
        if (!c.detailValue.IsEmpty()) {
            EXPECT_EQ(rows[1].label, c.detailLabel);
            EXPECT_EQ(rows[1].value, c.detailValue);
            next = 2;
        }
        ASSERT_GT(rows.size(), next);
        EXPECT_EQ(rows[next].label, CStr(8263));
        // An entered temperature takes two rows, the kind and the 87.3 bath value; otherwise one
        // row ends the table. The exact row count makes a bath row left over in the second case
        // fail.
        if (c.t == TempEntered) {
            EXPECT_EQ(rows[next].value, CStr(6232));
            ASSERT_EQ(rows.size(), next + 2);
            EXPECT_EQ(rows[next + 1].value, DBathTemp(87.3).GetTextWithLabel(0));
        } else {
            EXPECT_EQ(rows[next].value, CStr(FormatFromResource(6333) % po));
            EXPECT_EQ(rows.size(), next + 1);
        }
    }
}

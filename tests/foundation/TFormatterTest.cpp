// Number formats and formatters: format adaptation to units, notation
// resolution, writing in the user's locale, parsing and the character filter.
#include "foundation/CUnitCategory.h"
#include "foundation/TFormatter.h"
#include "foundation/UnitCategories.h"
#include "foundation/UserLocale.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// Checks how TFormatter adapts a number format to the active unit, resolves its notation for a
// value, writes text and parses it back, and tests the character filter at the end. The two
// formatters in the fixture are constant, but their results are not: they depend on the active
// unit of GasPressure and on the user's number separators, both shared by the whole program. Tests
// change these and then call the same formatter again, so the fixture has to put them back around
// each test.
SNumberFormat Fixed(int width, int digits)
{
    SNumberFormat f;
    f.width = width;
    f.digits = digits;
    return f;
}

class FormatterTest : public ::testing::Test {
protected:
    void SetUp() override { ResetUnitDefaults(); }
    void TearDown() override
    {
        ResetUnitDefaults();
        // SetUp does not set the separators, so this line alone gives the next test its comma for
        // groups and dot for decimals.
        SetUserNumberSeparators(u',', u'.');
    }

    const TFormatter<double> pressure{CCompositeUnit::FromCategory(units::GasPressure), 0.0, 1000.0, 760.0,
                                      Fixed(7, 3), Fixed(0, 3)};
    // Without a unit there is no conversion, so tests of pure text handling do not depend on the
    // unit choice.
    const TFormatter<double> plain{CCompositeUnit(), -10.0, 10.0, 0.0, Fixed(6, 2), Fixed(0, 2)};
};

TEST_F(FormatterTest, FixedFormatsFollowTheUnitFactor)
{
    struct SCase {
        std::int16_t code;
        int width;
        int digits;
    };
    // The format (7, 3) leaves 7 - 3 - 1 = 3 integer places. In kPa 3 places, the point and 4
    // decimals need width 8; in mbar 4 places, the point and 3 decimals also need 8.
    const SCase cases[] = {
        {34, 7, 3},   // mmHg: the base unit keeps the format
        {32, 8, 4},   // kPa: one more decimal, three integer places
        {35, 7, 5},   // atm: six decimals wanted, limited to width - 2
        {33, 8, 3},   // mbar: factor 1.33 keeps the decimals, needs a fourth integer place
    };
    for (const SCase& c : cases) {
        units::GasPressure.SetActiveUnit(c.code);
        const SNumberFormat f = pressure.GetDisplayFormat();
        EXPECT_EQ(f.width, c.width) << "code " << c.code;
        EXPECT_EQ(f.digits, c.digits) << "code " << c.code;
        EXPECT_EQ(f.notation, SNumberFormat::kFixed);
    }
    // An edit format without width keeps width 0 and only shifts decimals.
    units::GasPressure.SetActiveUnit(32);
    EXPECT_EQ(pressure.GetEditFormat().width, 0);
    EXPECT_EQ(pressure.GetEditFormat().digits, 4);
    // A dimensionless formatter and a scientific format are never adapted.
    EXPECT_EQ(plain.GetDisplayFormat(), Fixed(6, 2));
    SNumberFormat sci = Fixed(9, 2);
    sci.notation = SNumberFormat::kScientific;
    // The active unit is still kPa, which adds a decimal to a fixed format, so equality here shows
    // that the notation stops the adaptation.
    EXPECT_EQ(pressure.AdjustFormat(sci), sci);
}

TEST_F(FormatterTest, NotationsAreResolvedByValue)
{
    SNumberFormat byMagnitude = Fixed(10, 3);
    byMagnitude.notation = SNumberFormat::kByMagnitude;
    byMagnitude.upperBound = 1000.0;
    byMagnitude.lowerBound = 0.001;
    byMagnitude.scientificDigits = 2;
    struct SCase {
        double value;
        int notation;
        int digits;
    };
    // The bounds themselves already switch to scientific notation: 1000.0 and 0.001 both give 2
    // digits instead of 3. The sign is ignored, and zero stays fixed although it lies below the
    // lower bound.
    const SCase magnitudes[] = {{0.0, 0, 3}, {5.0, 0, 3}, {-5.0, 0, 3}, {1000.0, 1, 2}, {0.001, 1, 2}};
    for (const SCase& c : magnitudes) {
        const SNumberFormat f = TFormatter<double>::ResolveFormat(byMagnitude, c.value);
        EXPECT_EQ(f.notation, c.notation) << c.value;
        EXPECT_EQ(f.digits, c.digits) << c.value;
        EXPECT_EQ(f.width, 10);
        // The resolved format keeps its width but drops the bounds, as the choice has been made.
        EXPECT_EQ(f.upperBound, 0.0);
    }

    SNumberFormat significant = Fixed(9, 4);
    significant.notation = SNumberFormat::kSignificant;
    // The digits setting is the number of decimals for a value with one integer digit. 314.159 has
    // two integer digits more, which leaves 4 - 2 = 2 decimals.
    EXPECT_EQ(TFormatter<double>::ResolveFormat(significant, 3.14159).digits, 4);
    EXPECT_EQ(TFormatter<double>::ResolveFormat(significant, 314.159).digits, 2);
    EXPECT_EQ(TFormatter<double>::ResolveFormat(significant, 314.159).notation, SNumberFormat::kFixed);
    // A fixed format comes back unchanged even for a value far too long for its width.
    EXPECT_EQ(TFormatter<double>::ResolveFormat(Fixed(5, 1), 1e9), Fixed(5, 1));
}

TEST_F(FormatterTest, WritesInTheUserLocale)
{
    // A negative value gets one more position in display texts only.
    EXPECT_EQ(plain.FormatDisplay(-1.0), u"  -1.00"_s);
    // The display text above has 6 + 1 = 7 characters, while the edit format has width 0 and so
    // gets no padding.
    EXPECT_EQ(plain.FormatEdit(-1.0), u"-1.00"_s);
    EXPECT_EQ(plain.FormatDisplay(1.0), u"  1.00"_s);

    const TFormatter<double> wide{CCompositeUnit(), 0.0, 1e9, 0.0, Fixed(0, 1), Fixed(0, 1)};
    // 1234567.25 is held exactly, so one decimal is a true tie; it goes to the even digit 2, not
    // up to 3.
    EXPECT_EQ(wide.FormatDisplay(1234567.25), u"1,234,567.2"_s);

    SNumberFormat sci = Fixed(0, 2);
    sci.notation = SNumberFormat::kScientific;
    const TFormatter<double> scientific{CCompositeUnit(), 0.0, 1.0, 0.0, sci, sci};
    EXPECT_EQ(scientific.FormatDisplay(0.0000125), u"1.25e-05"_s);

    SetUserNumberSeparators(u'.', u',');
    // The formatter was built before the separators changed, so they must be looked up at each
    // call, not kept from construction.
    EXPECT_EQ(wide.FormatDisplay(1234.5), u"1.234,5"_s);
    double v = 0.0;
    EXPECT_TRUE(wide.ParseText(u"1.234,5"_s, v));
    EXPECT_EQ(v, 1234.5);
}

TEST_F(FormatterTest, ParsesOnlyWholeNumbers)
{
    struct SCase {
        const char16_t* text;
        bool ok;
        double value;
    };
    // Leading blanks and one sign are accepted, but a single character left over refuses the whole
    // text, even a trailing blank. Overflow, nan and inf are refused too. The formatter's limits
    // of -10 and 10 play no part in parsing, as 1234.5 shows.
    const SCase cases[] = {
        {u"1,234.5", true, 1234.5},
        {u"  5", true, 5.0},
        {u"+2.5", true, 2.5},
        {u"-0.5", true, -0.5},
        {u"1e-5", true, 1e-5},
        {u"1.5E+300", true, 1.5e300},
        {u".5", true, 0.5},
        {u"12abc", false, 0},
        {u"", false, 0},
        {u"   ", false, 0},
        {u"5 ", false, 0},
        {u"+-5", false, 0},
        {u"1e999", false, 0},
        {u"nan", false, 0},
        {u"inf", false, 0},
        {u"1.5µ", false, 0},
    };
    for (const SCase& c : cases) {
        // The start value -99 matches no case, so it reveals a failed parse that still wrote to
        // its target.
        double v = -99.0;
        EXPECT_EQ(plain.ParseText(CStr(c.text), v), c.ok) << CStr(c.text).ToUtf8();
        EXPECT_EQ(v, c.ok ? c.value : -99.0) << CStr(c.text).ToUtf8();
    }
    // The number is read in display units and returned in base units.
    units::GasPressure.SetActiveUnit(35);
    double v = 0.0;
    ASSERT_TRUE(pressure.ParseText(u"1"_s, v));
    // The text is 1 atm, which comes back as 760 mmHg.
    EXPECT_NEAR(v, 760.0, 1e-9);
}

TEST_F(FormatterTest, IntegerInstancesCheckTheirRange)
{
    const TFormatter<unsigned short> u16{CCompositeUnit(), 0, 65535, 0, Fixed(5, 0), Fixed(0, 0)};
    const TFormatter<short> s16{CCompositeUnit(), -32768, 32767, 0, Fixed(5, 0), Fixed(0, 0)};
    const TFormatter<unsigned long> u32{CCompositeUnit(), 0, 0xFFFFFFFFul, 0, Fixed(0, 0), Fixed(0, 0)};
    struct SCase {
        const char16_t* text;
        bool u16ok;
        bool s16ok;
        bool u32ok;
    };
    // Values out of range are refused, not wrapped: -1 does not become 65535 in the unsigned
    // types, and 4294967296 is one above 0xFFFFFFFF. A fraction is refused, not cut to its integer
    // part.
    const SCase cases[] = {
        {u"70000", false, false, true},
        {u"-1", false, true, false},
        {u"65535", true, false, true},
        {u"-32768", false, true, false},
        {u"1,000", true, true, true},
        {u"4294967296", false, false, false},
        {u"1.5", false, false, false},
        {u"", false, false, false},
    };
    for (const SCase& c : cases) {
        unsigned short a = 7;
        short b = 7;
        unsigned long d = 7;
        EXPECT_EQ(u16.ParseText(CStr(c.text), a), c.u16ok) << CStr(c.text).ToUtf8();
        EXPECT_EQ(s16.ParseText(CStr(c.text), b), c.s16ok) << CStr(c.text).ToUtf8();
        EXPECT_EQ(u32.ParseText(CStr(c.text), d), c.u32ok) << CStr(c.text).ToUtf8();
        // A refused text must leave the caller's variable at its earlier value.
        if (!c.u16ok) {
            EXPECT_EQ(a, 7);
        }
    }
    EXPECT_EQ(s16.FormatDisplay(-5), u"    -5"_s);
    // The width is a minimum: the separator makes the text six characters long, and it is not cut
    // to five.
    EXPECT_EQ(u16.FormatDisplay(65535), u"65,535"_s);
    EXPECT_EQ(u32.FormatEdit(4000000000ul), u"4,000,000,000"_s);
}

TEST_F(FormatterTest, RoundsToTheDisplayedPrecision)
{
    // In mmHg the display has three decimals, so 1.23456 becomes 1.235.
    EXPECT_DOUBLE_EQ(pressure.RoundToDisplay(1.23456), 1.235);
    EXPECT_DOUBLE_EQ(pressure.RoundedDisplayValue(1.23456), 1.235);
    // The value is rounded before it is compared: 1000.0004 becomes 1000.000, while 1000.01 stays
    // above the limit.
    EXPECT_TRUE(pressure.IsInRange(1000.0004));    // shows as the limit
    EXPECT_FALSE(pressure.IsInRange(1000.01));
    // NaN compares false with both limits, so the check must not take the absence of a violation
    // for a value in range.
    EXPECT_FALSE(pressure.IsInRange(std::numeric_limits<double>::quiet_NaN()));

    units::GasPressure.SetActiveUnit(32);
    EXPECT_NEAR(pressure.RoundedDisplayValue(760.0), 101.325, 1e-9);

    // A negative value that rounds to zero carries no sign; one that shows a
    // digit keeps it.
    EXPECT_EQ(plain.FormatDisplay(-0.000004), u"   0.00"_s); // the width keeps the sign place
    // -0.004 rounds to zero at two decimals and loses its sign; -0.006 rounds to -0.01 and keeps
    // it.
    EXPECT_EQ(plain.FormatEdit(-0.004), u"0.00"_s);
    EXPECT_EQ(plain.FormatDisplay(-0.006), u"  -0.01"_s);
}

TEST(CharFilterTest, AcceptsTheCharactersOfEachKind)
{
    struct SCase {
        char16_t ch;
        std::uint32_t flags;
        bool ok;
    };
    // With no flag set even the quote passes. The other rows mostly pair an accepted character
    // with a refused one for the same flag, or try one character under two flags, such as the
    // minus under 0x02 and 0x04 or the star under 0x100 and 0x200.
    const SCase cases[] = {
        {u'"', 0x00, true},  {u'e', 0x08, true},  {u'D', 0x08, true},   {u'-', 0x08, true},
        {u',', 0x08, true},  {u'x', 0x08, false}, {u'"', 0x20, false},  {u'\u4E2D', 0x20, true},
        {u'a', 0x01, true},  {u'1', 0x01, false}, {u'-', 0x02, true},   {u'-', 0x04, false},
        {u'E', 0x80, true},  {u'f', 0x10, true},  {u'g', 0x10, false},  {u'{', 0x40, false},
        {u'\t', 0x40, true}, {u'*', 0x100, false}, {u'*', 0x200, true}, {u'.', 0x400, false},
        {u'5', 0x1000, false}, {u'5', 0x18, true},  // the lower bit decides
    };
    for (const SCase& c : cases)
        EXPECT_EQ(IsCharAllowed(c.ch, c.flags), c.ok) << int(c.ch) << " flags " << c.flags;
}

} // namespace

/*
 * Checks the binary records, formula texts, option rows, table edits and reflected members of the
 * thickness equations and the user parameter. Record turns an object into bytes, which a second
 * object reads back and, for the equations, writes out again, so a lost field shows up as a value
 * or byte difference. FormulaRecord assembles records by hand to cover version numbers and type
 * values that writing a fresh equation does not give. Labels are compared with a CStr built from a
 * numeric id rather than with literal wording.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "calc/CUserParameter.h"
#include "calc/Equation.h"
#include "foundation/BinaryIO.h"
#include "foundation/NMeta.h"
#include "foundation/UnitCategories.h"

namespace {

// Serialises through the base class's Write, so one helper serves formulas, tables and user
// parameters. The tests also compare the string's length with GetSize, which must therefore count
// the version byte too.
std::string Record(const CDataContainer& c)
{
    std::ostringstream os(std::ios::binary);
    c.Write(os);
    return os.str();
}

// A formula record of the given version: params, then (version > 1) type and name.
std::string FormulaRecord(std::uint8_t version, double p0, double p1, double p2, std::uint16_t type,
                          const CStr& name)
{
    std::ostringstream os(std::ios::binary);
    // The version takes exactly one byte at offset 0; the tests read or overwrite bytes[0] on that
    // basis.
    bin::Write<std::uint8_t>(os, version);
    bin::Write<double>(os, p0);
    bin::Write<double>(os, p1);
    bin::Write<double>(os, p2);
    // For version 1 the type and name arguments are ignored and the record ends after 1 + 3 * 8 =
    // 25 bytes.
    if (version > 1) {
        bin::Write<std::uint16_t>(os, type);
        name.Write(os);
    }
    return os.str();
}

} // namespace

TEST(Equation, FormulaRecordsRoundTripAndKeepTheirClass)
{
    HalseyEquation h;
    h.param0 = -4.5;
    h.name = u"My Halsey"_s;
    const std::string bytes = Record(h);
    EXPECT_EQ(bytes.size(), h.GetSize());
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 4u);

    HalseyEquation back;
    std::istringstream is(bytes, std::ios::binary);
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back.param0, -4.5);
    EXPECT_EQ(back.name, u"My Halsey"_s);
    // Writing the object just read must reproduce the record byte for byte, which also covers
    // fields not compared one by one.
    EXPECT_EQ(Record(back), bytes);

    // A record that says type 3 read into a Halsey equation stays Halsey.
    std::istringstream typed(FormulaRecord(4, 1, 2, 3, 3, u"x"_s), std::ios::binary);
    HalseyEquation retyped;
    ASSERT_TRUE(retyped.Read(typed));
    EXPECT_EQ(retyped.GetType(), CThicknessFunction::kHalsey);

    // Version 1 holds the parameters only: the name stays the class's own.
    std::istringstream old(FormulaRecord(1, -5.5, 3.6, 0.3, 0, CStr()), std::ios::binary);
    HalseyEquation v1;
    ASSERT_TRUE(v1.Read(old));
    EXPECT_EQ(v1.param0, -5.5);
    EXPECT_EQ(v1.name, CStr(5041));
    EXPECT_EQ(v1.GetType(), CThicknessFunction::kHalsey);

    // From version 2 on the record carries the type and the name.
    std::istringstream v2Record(FormulaRecord(2, -4.0, 3.5, 0.4, 3, u"Kept"_s), std::ios::binary);
    HalseyEquation v2;
    ASSERT_TRUE(v2.Read(v2Record));
    EXPECT_EQ(v2.param1, 3.5);
    EXPECT_EQ(v2.name, u"Kept"_s);
    EXPECT_EQ(v2.GetType(), CThicknessFunction::kHalsey);

    // A newer version than 4 is refused.
    std::istringstream newer(FormulaRecord(5, 1, 2, 3, 0, u"n"_s), std::ios::binary);
    HalseyEquation refused;
    // The record is otherwise laid out like version 4, so the version byte is what this refusal
    // turns on.
    EXPECT_FALSE(refused.Read(newer));
}

TEST(Equation, FormulaTextsWithDefaultParameters)
{
    // The pressure symbol comes from the unit table, so the expected texts follow whatever text
    // that unit carries.
    const std::u16string x = units::RelativePressure.GetUnitText().Str();
    const struct {
        const Equation* eq;
        std::u16string text;
    } cases[] = {
        {new HalseyEquation, u"t = 3.54 [ -5 / ln(" + x + u") ] ^ 0.333"},
        {new HarkinsEquation, u"t = [ 13.99 / ( 0.034 - log(" + x + u") ) ] ^ 0.5"},
        {new KrukJaroniecSayariEquation, u"t = [ 60.65 / ( 0.03071 - log(" + x + u") ) ] ^ 0.3968"},
        {new CCarbonEquation, u"t = 2.98 + 6.45 (" + x + u") + 0.88 (" + x + u")\u00b2"},
        {new BroekhoffDeBoerEquation, u"log(" + x + u") = -16.11 / t\u00b2 + 0.1682 exp{ -0.1137 t }"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.eq->GetFormulaText().Str(), c.text);
        std::basic_ostringstream<char16_t> os;
        os << *c.eq;
        // The stream operator emits a terminating null character after the formula, so the
        // expected string is one character longer than GetFormulaText gives.
        EXPECT_EQ(os.str(), c.text + u'\0');
        // The table holds raw pointers from new, and each equation is released once its own checks
        // are done.
        delete c.eq;
    }
}

TEST(Equation, OptionsRows)
{
    std::vector<SEquationOptionsRow> rows;
    CCarbonEquation().AddOptionsRows(rows);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0].heading);
    EXPECT_EQ(rows[0].label, CStr(6392));
    EXPECT_EQ(rows[1].label, CStr(6406));
    EXPECT_EQ(rows[1].value, 2.98);
    EXPECT_EQ(rows[1].digits, 3);
    EXPECT_EQ(rows[3].label, CStr(6404));
    EXPECT_EQ(rows[3].value, 0.88);

    UserDefinedEquation ref;
    ref.ClearTable();
    ref.AddPoint(0.1, 3.5);
    ref.AddPoint(0.5, 6.0);
    // The vector still holds the four carbon rows; emptying it makes the count below cover this
    // table alone.
    rows.clear();
    ref.AddOptionsRows(rows);
    // One heading plus one row per table point: 1 + 2 = 3.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].label, CStr(6394));
    // Point labels start with a one-based number, so the second point, at rows[2], begins with "2:
    // ".
    EXPECT_EQ(rows[2].label.Left(3), u"2: "_s);
}

// Each formula class lists its heading and its three parameters under the
// labels and with the digits of that equation (the Halsey and
// Broekhoff-de Boer middle parameter is a multiplier, the Harkins-Jura one
// an offset; the carbon-black rows run from the constant term up).
TEST(Equation, OptionsRowsOfEveryFormula)
{
    struct SRow {
        int label;
        double value;
        int digits;
    };
    const struct {
        const Equation* eq;
        int heading;
        SRow rows[3];
    } cases[] = {
        {new HalseyEquation, 6391, {{6400, -5.0, 3}, {6403, 3.54, 3}, {6402, 0.333, 3}}},
        {new HarkinsEquation, 6390, {{6400, 13.99, 4}, {6401, 0.034, 4}, {6402, 0.5, 3}}},
        {new KrukJaroniecSayariEquation, 6395, {{6400, 60.65, 4}, {6401, 0.03071, 3}, {6402, 0.3968, 3}}},
        {new CCarbonEquation, 6392, {{6406, 2.98, 3}, {6405, 6.45, 4}, {6404, 0.88, 4}}},
        {new BroekhoffDeBoerEquation, 6393, {{6400, -16.11, 3}, {6403, 0.1682, 3}, {6402, -0.1137, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        std::vector<SEquationOptionsRow> rows;
        c.eq->AddOptionsRows(rows);
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_TRUE(rows[0].heading);
        EXPECT_EQ(rows[0].label, CStr(c.heading));
        EXPECT_EQ(rows[0].valueText, u" "_s);
        // Row 0 is the heading, so parameter i is found at rows[i + 1].
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(rows[i + 1].heading);
            EXPECT_EQ(rows[i + 1].label, CStr(c.rows[i].label)) << i;
            EXPECT_EQ(rows[i + 1].value, c.rows[i].value) << i;
            EXPECT_EQ(rows[i + 1].digits, c.rows[i].digits) << i;
        }
        delete c.eq;
    }
    // Three digits of the Kruk-Jaroniec-Sayari offset.
    std::vector<SEquationOptionsRow> kjs;
    KrukJaroniecSayariEquation().AddOptionsRows(kjs);
    // The digits are significant digits, not decimals: 0.03071 becomes 0.0307, where three
    // decimals would give 0.031.
    EXPECT_EQ(kjs[2].valueText, u"0.0307"_s);
}

TEST(UserDefinedEquation, TableEditsAndDefaults)
{
    UserDefinedEquation ref;
    ref.AddPoint(0.5, 7.0);
    ref.SetDefaults();
    // Defaults replace the table by the single row (0, 0) instead of adding to it.
    EXPECT_EQ(ref.name, CStr(5049));
    ASSERT_EQ(ref.GetRowCount(), 1u);
    EXPECT_EQ(ref.referencePressures[0], 0.0);
    EXPECT_FALSE(ref.IsValid());
    ref.SetDefaults();
    EXPECT_EQ(ref.GetRowCount(), 1u);

    // The default (0, 0) row has to go first, or it would stay in the table and raise the count
    // below to 4.
    ref.ClearTable();
    ref.AddPoint(0.1, 3.0);
    ref.AddPoint(0.9, 9.0);
    // Index 1 puts the new row before 0.9, which keeps the pressures ascending.
    ref.InsertPoint(0.5, 5.0, 1);
    ref.InsertPoint(0.95, 9.5, 3); // after the last row: nothing
    // Rows 7 and 5 do not exist in a three-row table; both calls must leave it as it is, which the
    // pressure comparison below confirms.
    ref.RemovePoint(7);
    ref.SetPressure(5, 1.0);
    ASSERT_EQ(ref.GetRowCount(), 3u);
    EXPECT_EQ(ref.referencePressures, (CNumVector<double>{0.1, 0.5, 0.9}));
    EXPECT_TRUE(ref.IsValid());
    // 0.5 is itself a table pressure, so the result is that row's thickness and no interpolated
    // value is involved.
    EXPECT_DOUBLE_EQ(ref.GetThickness(0.5), 5.0);
    ref.SetThickness(1, 6.0);
    EXPECT_DOUBLE_EQ(ref.GetThickness(0.5), 6.0);
    ref.RemovePoint(0);
    // With the 0.1 row gone the table starts at 0.5, so 0.2 lies below its range and yields -1.
    EXPECT_EQ(ref.GetThickness(0.2), -1.0);
    std::vector<CKVPoint> points;
    ref.GetPoints(points);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1], CKVPoint(0.9, 9.0));
}

TEST(UserDefinedEquation, RecordVersions)
{
    UserDefinedEquation ref;
    ref.ClearTable();
    ref.AddPoint(0.1, 3.0);
    ref.AddPoint(0.8, 8.0);
    ref.name = u"Silica"_s;
    const std::string bytes = Record(ref);
    EXPECT_EQ(bytes.size(), ref.GetSize());

    UserDefinedEquation back;
    std::istringstream is(bytes, std::ios::binary);
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back.name, u"Silica"_s);
    EXPECT_EQ(back.GetRowCount(), 2u);
    EXPECT_TRUE(back.IsValid());
    EXPECT_EQ(Record(back), bytes);

    // Version 2: rows only, the default name.
    std::string v2 = bytes.substr(0, 1 + 2 + 36);
    // The 39 bytes kept are the version, a two-byte row count and 18 bytes for each of the two
    // rows. Changing the version byte alone is enough because the rows are laid out alike in these
    // versions.
    v2[0] = 2;
    UserDefinedEquation fromV2;
    std::istringstream is2(v2, std::ios::binary);
    ASSERT_TRUE(fromV2.Read(is2));
    EXPECT_EQ(fromV2.name, CStr(5049));
    EXPECT_EQ(fromV2.GetRowCount(), 2u);

    // Version 3: a fixed 40-character name.
    std::string v3 = v2;
    v3[0] = 3;
    std::string legacy(40, '\0');
    // Only the 7 letters are copied; the remaining 33 zero bytes pad the field, and the reader
    // must drop them from the name.
    std::memcpy(legacy.data(), "Alumina", 7);
    v3 += legacy;
    UserDefinedEquation fromV3;
    std::istringstream is3(v3, std::ios::binary);
    ASSERT_TRUE(fromV3.Read(is3));
    EXPECT_EQ(fromV3.name, u"Alumina"_s);

    // A row count beyond the record fails without allocating it.
    std::string huge = bytes;
    // Both count bytes at 0xff claim 65535 rows, over a megabyte at 18 bytes each, while the
    // record holds two.
    huge[1] = '\xff';
    huge[2] = '\xff';
    UserDefinedEquation bad;
    std::istringstream is4(huge, std::ios::binary);
    EXPECT_FALSE(bad.Read(is4));
}

TEST(Equation, ReflectionListsTheMembers)
{
    const NMeta::STypeValue tree = NMeta::DescribeObject(HalseyEquation());
    ASSERT_EQ(tree.groups.size(), 1u);
    const NMeta::STypeValue& eq = tree.groups[0];
    EXPECT_EQ(eq.label, CStr(8770));
    // At least four, not exactly four: the checks below index up to values[2], and further members
    // may follow.
    ASSERT_GE(eq.values.size(), 4u);
    EXPECT_EQ(eq.values[0].label, CStr(3450));
    EXPECT_EQ(eq.values[1].label, CStr(3475));
    ASSERT_EQ(eq.values[1].values.size(), 3u);
    EXPECT_EQ(eq.values[2].label, CStr(3465));
    EXPECT_EQ(eq.values[2].text, CStr(8770));
}

TEST(UserParameter, DefaultsCopyAndRecord)
{
    CUserParameter p;
    EXPECT_EQ(p.Name, CStr(1677));
    EXPECT_EQ(p.Value, 0.0);
    EXPECT_EQ(p.Disabled, 1);

    const NMeta::STypeValue tree = NMeta::DescribeObject(p);
    ASSERT_EQ(tree.values.size(), 3u);
    EXPECT_EQ(tree.values[0].label, CStr(3450));
    EXPECT_EQ(tree.values[1].label, CStr(3451));
    EXPECT_EQ(tree.values[2].label, CStr(3452));
    EXPECT_EQ(tree.values[2].text, CStr(1480)); // yes/no text of the flag

    CUserParameter target;
    // The snapshot is taken before the assignment, so the count of 1 below shows that assigning
    // replaces the values but not the target's own snapshots.
    ASSERT_TRUE(target.PushSnapshot());
    CUserParameter source;
    source.Name = u"Batch"_s;
    source.Value = 12.5;
    source.Disabled = 0;
    target = source;
    EXPECT_EQ(target.Name, u"Batch"_s);
    EXPECT_EQ(target.Value, 12.5);
    EXPECT_EQ(target.GetSnapshotCount(), 1u); // kept through the assignment
    const CUserParameter copy(source);
    EXPECT_EQ(copy.Disabled, 0);
    EXPECT_EQ(copy.GetSnapshotCount(), 0u);

    const std::string bytes = Record(source);
    EXPECT_EQ(bytes.size(), source.GetSize());
    CUserParameter back;
    std::istringstream is(bytes, std::ios::binary);
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back.Name, u"Batch"_s);
    EXPECT_EQ(back.Value, 12.5);
    EXPECT_EQ(back.Disabled, 0);
}

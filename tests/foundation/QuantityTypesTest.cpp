// Quantity types: defaults, clamping at display precision, texts with units,
// and the expansion types of logged values.
#include "foundation/CFmtNum.h"
#include "foundation/CFormat.h"
#include "foundation/CUnitCategory.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class QuantityTest : public ::testing::Test {
protected:
    void SetUp() override { ResetUnitDefaults(); }
    void TearDown() override { ResetUnitDefaults(); }
};

TEST_F(QuantityTest, ANewQuantityHoldsItsDefault)
{
    const DSampleMass mass;
    EXPECT_EQ(mass.GetValue(), 1.0);
    EXPECT_EQ(mass.GetDisplayText(), u"  1.0000"_s);
    EXPECT_EQ(mass.GetEditText(), u"1.0000"_s);
    EXPECT_EQ(DPressureAbs().GetValue(), 760.0);
    EXPECT_EQ(UIEquilibrationInterval().GetValue(), 5);

    // A value given at construction is kept as it is, even out of range.
    EXPECT_EQ(DSampleMass(5000.0).GetValue(), 5000.0);
    // Copies share the formatter.
    DSampleMass copy = mass;
    EXPECT_EQ(&copy.GetFormatter(), &DSampleMass::GetStaticFormatter());
    copy = 2.5;
    EXPECT_EQ(copy.GetValue(), 2.5);
    EXPECT_EQ(&copy.GetFormatter(), &DSampleMass::GetStaticFormatter());
}

// Every quantity type: limits in order, the default inside them, and its
// edit text read back gives the same text. The checks are written once per
// value type; each quantity type adds only a small function that builds one
// and hands it over, so the table of 124 types stays cheap to compile.
template <class ValueT>
void CheckFormatted(const TFormattedNumeric<ValueT>& q, const TFormatter<ValueT>& f)
{
    EXPECT_EQ(&q.GetFormatter(), &f);
    EXPECT_LE(f.GetMinimum(), f.GetMaximum());
    EXPECT_TRUE(f.IsInRange(q.GetValue()));
    ValueT back{};
    EXPECT_TRUE(q.ParseText(q.GetEditText(), back));
    EXPECT_EQ(f.FormatEdit(back), q.GetEditText());
}

template <class Quantity, class ValueT>
void CheckQuantity()
{
    const Quantity q;
    CheckFormatted<ValueT>(q, Quantity::GetStaticFormatter());
}

struct SQuantityRow {
    const char* name;
    void (*check)();
};

TEST_F(QuantityTest, EveryTypeHoldsAConsistentFormatter)
{
#define QUANTITY_ROW(Name, ValueT) {#Name, &CheckQuantity<Name, ValueT>},
    static const SQuantityRow rows[] = {POROSA_QUANTITY_TYPES(QUANTITY_ROW)};
#undef QUANTITY_ROW
    int count = 0;
    for (const SQuantityRow& row : rows) {
        SCOPED_TRACE(row.name);
        row.check();
        ++count;
    }
    EXPECT_EQ(count, 125);
}

TEST_F(QuantityTest, ClampsOnlyWhatShowsWithinTheLimits)
{
    struct SCase {
        double value;
        double stored;
    };
    const SCase cases[] = {
        {1.0000000004, 1.0},      // shows as 1.000000000
        {1.5, 1.5},               // visibly out of range: left for the caller
        {-0.0000000001, 0.0},     // shows as the lower limit
        {0.5, 0.5},
        {-0.2, -0.2},
    };
    for (const SCase& c : cases) {
        DPressureRel p;
        EXPECT_EQ(p.SetValueClamped(c.value), c.stored) << c.value;
        EXPECT_EQ(p.GetValue(), c.stored) << c.value;
    }

    // Texts: parsed in display units, clamped; a bad text leaves the value.
    DPressureAbs abs;
    units::GasPressure.SetActiveUnit(35);
    EXPECT_NEAR(abs.SetFromText(u"1"_s), 760.0, 1e-9);
    EXPECT_NEAR(abs.SetFromText(u"abc"_s), 760.0, 1e-9);
    EXPECT_NEAR(abs.SetDisplayValueClamped(0.5), 380.0, 1e-9);

    UIEquilibrationInterval interval;
    EXPECT_EQ(interval.SetFromText(u"70000"_s), 5);
    EXPECT_EQ(interval.SetFromText(u"10,000"_s), 10000);
    EXPECT_EQ(interval.SetValueClamped(0), 0);   // shows as 0, below the minimum 1: kept
}

TEST_F(QuantityTest, GenericTypesAcceptNegativeValues)
{
    for (double v : {-5.0, -1e300, 0.0, 1e300}) {
        DGeneric4 g;
        EXPECT_EQ(g.SetValueClamped(v), v);
        EXPECT_TRUE(DGeneric4::GetStaticFormatter().IsInRange(v)) << v;
    }
}

TEST_F(QuantityTest, TextsCarryTheCurrentUnits)
{
    DPressure2 p(12.346);
    EXPECT_EQ(p.GetTextWithLabel(0), u"12.35 mmHg"_s);
    EXPECT_EQ(p.GetTextWithLabel(10075), u"12.35 kPa"_s);
    units::GasPressure.SetActiveUnit(32);
    EXPECT_EQ(p.GetUnitsText(), u"kPa"_s);
    EXPECT_EQ(p.GetEditText(), u"1.646"_s);

    // Fed to a composed text, a quantity gives its display text (in kPa here).
    EXPECT_EQ((FormatFromText(u"[%s] %s") % DPressure2(1.5) % p.GetUnitsText()).Str(), u"[   0.200] kPa"_s);
    CFormat composed(u"%s");
    composed % DPressure2(2.0);
    EXPECT_EQ(composed.Str(), u"   0.267"_s);

    // A logarithmic quantity adds the logarithm of the unit factor.
    const DLnPressureAbs ln(2.0);
    EXPECT_DOUBLE_EQ(ln.GetDisplayValue(), 2.0 + std::log(101.325 / 760.0));

    // Pore sizes convert with both categories but show only the length label.
    const DPoreSize size(100.0);
    units::BJHPoreDim.SetActiveUnit(30);
    EXPECT_EQ(size.GetUnitsText(), u"nm"_s);
    EXPECT_DOUBLE_EQ(size.GetDisplayValue(), 5.0);
}

TEST_F(QuantityTest, ComparesAtDisplayPrecision)
{
    const DPressure2 p(1.001);
    EXPECT_TRUE(p == 1.004);
    EXPECT_TRUE(p != 1.01);
    EXPECT_TRUE(p >= 1.004);
    EXPECT_TRUE(p >= 0.5);
    EXPECT_FALSE(p >= 1.5);
    // C++20 also weighs this comparison with its operands swapped; both
    // compilers take the one written, and clang says so in a warning.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wambiguous-reversed-operator"
#endif
    EXPECT_TRUE(p == DPressure2(1.0));
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
}

TEST_F(QuantityTest, ExpansionTypesWriteLoggedValues)
{
    using namespace CFmtNum;
    const auto value = TBasicConverter<DPressure1>::Instance();
    const SExpandedValue expanded = value->ExpandValue(12.34);
    EXPECT_EQ(expanded.text, u"12.3"_s);
    EXPECT_EQ(expanded.value, 12.34);
    EXPECT_TRUE(value->TakesValue());
    EXPECT_FALSE(value->TakesContext());
    EXPECT_EQ(value->GetRecordKind(), 0);
    EXPECT_EQ(value->GetInstance(), value);
    EXPECT_TRUE(value->GetUnitsText().IsEmpty());

    const auto unitsText = TBasicUnitsConverter<DCelsius0>::Instance();
    EXPECT_FALSE(unitsText->TakesValue());
    EXPECT_EQ(unitsText->GetRecordKind(), 2);
    EXPECT_EQ(unitsText->GetUnitsText(), u"K"_s);
    units::AbsTemp.SetActiveUnit(53);
    EXPECT_EQ(unitsText->GetUnitsText(), u"°C"_s);

    struct SGasList : CExpandContext {
        CStr TextForValue(double v) const override { return v == 2.0 ? u"N2"_s : CStr(); }
    };
    const SGasList gases;
    const auto gas = CLog5130ExpandTypeGas::Instance();
    EXPECT_TRUE(gas->TakesValue());
    EXPECT_TRUE(gas->TakesContext());
    EXPECT_EQ(gas->GetRecordKind(), 2);
    EXPECT_EQ(gas->ExpandWithContext(2.0, &gases), u"N2"_s);
    EXPECT_TRUE(gas->ExpandWithContext(2.0, nullptr).IsEmpty());
}

} // namespace

// Member tables of the option records, the pressure rows and tables, and the
// saturation-pressure and temperature options, for the reflection layer
// (the text trees of exports and displays).

#include "conditions/CGasAdsAnalysisBackf.h"
#include "conditions/CGasAdsAnalysisEquil.h"
#include "conditions/CGasAdsAnalysisPrep.h"
#include "conditions/CGasAdsDoseOpt.h"
#include "conditions/CGasAdsFreespace.h"
#include "conditions/CGasAdsPressureOpt.h"
#include "conditions/CPressureTable.h"
#include "conditions/PoAndTDC.h"
#include "foundation/CFormat.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "conditions/ReflectionShorthands.h"
#include "conditions/ConditionsReflection.h"

namespace {

using NMeta::MakeMemberEntry;

using namespace condrefl;

// These helpers hand back one common Serializer type whatever they read, so the compiler does not
// check here that a serializer fits its member. Compare the member's type by hand when adding or
// changing an entry.
NMeta::Serializer Number()
{
    return NMeta::MakeValueSerializerB();
}

NMeta::Serializer Count()
{
    return NMeta::MakeNumberSerializer<std::uint16_t>(6);
}

// An enumeration stored as a 16-bit value, with its texts.
NMeta::Serializer CondEnum16(std::function<CStr(std::int32_t)> text)
{
    return NMeta::MakeEnumSerializer<std::uint16_t>(std::move(text));
}

// Turns a value into the text whose number stands at that position, so the list has to follow the
// stored values from 0 without gaps. With {3460, 3461}, value 1 gives text 3461, while 2 is
// outside the list and gives text 3433.
NMeta::EnumFormatter CondTexts(std::vector<int> texts)
{
    // The list is moved into the closure because the formatter is called after this function's
    // parameter is gone.
    return [texts = std::move(texts)](std::int32_t value) {
        return value >= 0 && static_cast<std::size_t>(value) < texts.size() ? CStr(texts[static_cast<std::size_t>(value)])
                                                                             : CStr(3433);
    };
}

// Names the first pressure row "0"; the dose entries are numbered by NMeta::OneBasedIndexText
// instead.
CStr ZeroBasedIndexText(std::size_t index)
{
    return CFormat("%u") % static_cast<unsigned>(index);
}

// The type is registered as a side effect of initialising this constant; nothing reads the bool,
// hence maybe_unused. The other s_ constants below work the same way. Entered and preset volumes
// share the numbers 8701 and 8700, and the presets add 3462 to keep them apart.
[[maybe_unused]] const bool s_freeSpace = NMeta::RegisterType(
    typeid(CGasAdsFreespace),
    NMeta::MakeStructDesc(L(8692), {
        MakeMemberEntry(&CGasAdsFreespace::type, L(3465), CondEnum16([](std::int32_t v) { return EnumFreeSpaceTypeText(static_cast<std::uint16_t>(v)); })),
        MakeMemberEntry(&CGasAdsFreespace::evacuation, L(8715), Flag()),
        MakeMemberEntry(&CGasAdsFreespace::evacuationTime, L(8672), Q_<DEvacuationTime>()),
        MakeMemberEntry(&CGasAdsFreespace::outgasTest, L(8716), Flag()),
        MakeMemberEntry(&CGasAdsFreespace::outgasDuration, L(8717), Q_<DOutgasDuration>()),
        MakeMemberEntry(&CGasAdsFreespace::enteredAmbient, L(8701), Q_<DFreespaceVolume>()),
        MakeMemberEntry(&CGasAdsFreespace::enteredAnalysis, L(8700), Q_<DFreespaceVolume>()),
        MakeMemberEntry(&CGasAdsFreespace::presetEvacuationTime, L(8718), Q_<DEvacuationTime>()),
        MakeMemberEntry(&CGasAdsFreespace::presetAmbient, P(3462, 8701), Q_<DFreespaceVolume>()),
        MakeMemberEntry(&CGasAdsFreespace::presetAnalysis, P(3462, 8700), Q_<DFreespaceVolume>()),
    }));

[[maybe_unused]] const bool s_backfill = NMeta::RegisterType(
    typeid(CGasAdsAnalysisBackf),
    NMeta::MakeStructDesc(L(8693), {
        MakeMemberEntry(&CGasAdsAnalysisBackf::backfill, L(3541), Flag()),
        MakeMemberEntry(&CGasAdsAnalysisBackf::terminationBackfill, L(3542), Flag()),
        MakeMemberEntry(&CGasAdsAnalysisBackf::gasName, L(3469), NMeta::MakeValueSerializerC()),
    }));

// The range limits share 8737 and differ in the second number, 3549 for the minimum and 3550 for
// the maximum. In the same way 8741 with 3526 is the switch and 8741 alone its value. The dose
// options below repeat the four range entries with the same numbers, so a relabelling here belongs
// there too.
[[maybe_unused]] const bool s_pressure = NMeta::RegisterType(
    typeid(CGasAdsPressureOpt),
    NMeta::MakeStructDesc(L(8696), {
        MakeMemberEntry(&CGasAdsPressureOpt::rangeDosing, L(8735), Flag()),
        MakeMemberEntry(&CGasAdsPressureOpt::rangeDose, L(8736), Q_<DLowPressDose>()),
        MakeMemberEntry(&CGasAdsPressureOpt::rangeMinimum, P(8737, 3549), Number()),
        MakeMemberEntry(&CGasAdsPressureOpt::rangeMaximum, P(8737, 3550), Number()),
        MakeMemberEntry(&CGasAdsPressureOpt::lowPressureDoseSwitch, L(8738), Flag()),
        MakeMemberEntry(&CGasAdsPressureOpt::lowPressureDose, L(8739), Q_<DLowPressDose>()),
        MakeMemberEntry(&CGasAdsPressureOpt::volumeIncrementSwitch, P(8741, 3526), Flag()),
        MakeMemberEntry(&CGasAdsPressureOpt::maxVolumeIncrement, L(8741), Q_<DMaxVolumeInc>()),
        MakeMemberEntry(&CGasAdsPressureOpt::absoluteTolerance, L(8742), Q_<DAbsPressTolerance>()),
        MakeMemberEntry(&CGasAdsPressureOpt::relativeTolerance, L(8743), Number()),
        MakeMemberEntry(&CGasAdsPressureOpt::maxDecants, L(8744), Q_<DMaxDecants>()),
        MakeMemberEntry(&CGasAdsPressureOpt::highPressureDelay, L(8745), Q_<DHighPressureEquilDelay>()),
    }));

[[maybe_unused]] const bool s_equilRow = NMeta::RegisterType(
    typeid(CGasAdsAnalysisEquil::SEquil),
    NMeta::MakeStructDesc({}, {
        MakeMemberEntry(&CGasAdsAnalysisEquil::SEquil::interval, L(3536), Count()),
        MakeMemberEntry(&CGasAdsAnalysisEquil::SEquil::pressure, P(3514, 3543), Number()),
    }));

// The row count is a method's result and not a member, so its accessor passes the whole object
// through and the lambda asks it. The rows entry takes the address of what GetRows returns, which
// therefore has to stay a reference. Values 0 and 1 of analysisMethod give texts 8693 and 3535.
[[maybe_unused]] const bool s_equil = NMeta::RegisterType(
    typeid(CGasAdsAnalysisEquil),
    NMeta::MakeStructDesc(L(8694), {
        MakeMemberEntry([](const void* o) -> const void* { return o; }, L(3536),
                        [](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
                            // desc.data is an untyped pointer, so this cast is right only while
                            // the entry's accessor returns the object itself.
                            const auto* equil = static_cast<const CGasAdsAnalysisEquil*>(desc.data);
                            const CStr text = CFormat("%u") % unsigned(equil->GetRowCount());
                            // A value carries two texts, a plain one and a worded one; a count
                            // uses the same text for both.
                            parent.values.emplace_back(text, text, desc.label);
                            return parent;
                        }),
        MakeMemberEntry([](const void* o) -> const void* { return &static_cast<const CGasAdsAnalysisEquil*>(o)->GetRows(); },
                        L(3537),
                        NMeta::MakeArraySerializer<CGasAdsAnalysisEquil::SEquil, CGasAdsAnalysisEquil::kMaxRows>(
                            NMeta::MakeValueRecordSerializer<CGasAdsAnalysisEquil::SEquil>())),
        MakeMemberEntry(&CGasAdsAnalysisEquil::highPressureDelay, L(3538), Count()),
        MakeMemberEntry(&CGasAdsAnalysisEquil::analysisMethod, L(3539), CondEnum16(CondTexts({8693, 3535}))),
        MakeMemberEntry(&CGasAdsAnalysisEquil::secondMethodValue, L(3540), Count()),
    }));

// The dose type's texts reuse the labels of the members they match: type 0 gives 8707, as on
// doseIncrement, and type 1 gives 8749, as on doseAmount. Both members have an entry whatever the
// type is.
[[maybe_unused]] const bool s_doseEntry = NMeta::RegisterType(
    typeid(CGasAdsDoseOptEntry),
    NMeta::MakeStructDesc({}, {
        MakeMemberEntry(&CGasAdsDoseOptEntry::relativePressure, P(3514, 3542), Q_<DPressureRel>()),
        MakeMemberEntry(&CGasAdsDoseOptEntry::doseType, P(3471, 3465), CondEnum16(CondTexts({8707, 8749}))),
        MakeMemberEntry(&CGasAdsDoseOptEntry::doseIncrement, L(8707), Q_<DDoseIncrement>()),
        MakeMemberEntry(&CGasAdsDoseOptEntry::doseAmount, L(8749), Number()),
    }));

[[maybe_unused]] const bool s_dose = NMeta::RegisterType(
    typeid(CGasAdsDoseOpt),
    NMeta::MakeStructDesc(L(8697), {
        MakeMemberEntry([](const void* o) -> const void* { return o; }, L(3548),
                        [](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
                            const auto* dose = static_cast<const CGasAdsDoseOpt*>(desc.data);
                            parent.values.emplace_back(CFormat("%u") % unsigned(dose->GetEntryCount()),
                                                       CFormat("%u") % unsigned(dose->GetEntryCount()), desc.label);
                            return parent;
                        }),
        MakeMemberEntry([](const void* o) -> const void* { return o; }, {},
                        [](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
                            const auto* dose = static_cast<const CGasAdsDoseOpt*>(desc.data);
                            // Hands out the address of the entry itself, so GetEntry has to return
                            // a reference. The object arrives as d, which is why nothing is
                            // captured.
                            const NMeta::ElementAccessor at = [](const void* d, std::size_t i) -> const void* {
                                return &static_cast<const CGasAdsDoseOpt*>(d)->GetEntry(static_cast<std::uint16_t>(i));
                            };
                            return NMeta::SerializeStructArray(dose->GetEntryCount(), at,
                                                               NMeta::MakeElementSerializer<CGasAdsDoseOptEntry>(),
                                                               NMeta::OneBasedIndexText, desc, parent);
                        }),
        MakeMemberEntry(&CGasAdsDoseOpt::rangeDosing, L(8735), Flag()),
        MakeMemberEntry(&CGasAdsDoseOpt::rangeDose, L(8736), Q_<DLowPressDose>()),
        MakeMemberEntry(&CGasAdsDoseOpt::rangeMinimum, P(8737, 3549), Number()),
        MakeMemberEntry(&CGasAdsDoseOpt::rangeMaximum, P(8737, 3550), Number()),
    }));

// Gives only the number of steps, not the steps. The preparation options below embed this table as
// a group under the same number, 8677.
[[maybe_unused]] const bool s_degas = NMeta::RegisterType(
    typeid(CPrepDegasTable),
    NMeta::MakeStructDesc(L(8677), {
        MakeMemberEntry([](const void* o) -> const void* { return o; }, L(3464),
                        [](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
                            const auto* table = static_cast<const CPrepDegasTable*>(desc.data);
                            const CStr text = CFormat("%u") % unsigned(table->GetCount());
                            parent.values.emplace_back(text, text, desc.label);
                            return parent;
                        }),
    }));

// elevatorOperation is the one enumeration here serialized as 32 bits, so it bypasses CondEnum16.
// Its text numbers are not consecutive: 0, 1 and 2 give 3454, 3456 and 3457, and a larger value
// gives 3433.
[[maybe_unused]] const bool s_prep = NMeta::RegisterType(
    typeid(CGasAdsAnalysisPrep),
    NMeta::MakeStructDesc(L(6665), {
        MakeMemberEntry(&CGasAdsAnalysisPrep::evacuationMode, L(8669), Flag()),
        MakeMemberEntry(&CGasAdsAnalysisPrep::evacuationRate, L(8667), Number()),
        MakeMemberEntry(&CGasAdsAnalysisPrep::evacuationPressure, L(8668), Number()),
        MakeMemberEntry(&CGasAdsAnalysisPrep::evacuationTime, L(8672), Number()),
        MakeMemberEntry(&CGasAdsAnalysisPrep::step, L(8686), Flag()),
        MakeMemberEntry(&CGasAdsAnalysisPrep::stepValue, L(8687), Count()),
        MakeMemberEntry(&CGasAdsAnalysisPrep::thirdFlag, L(8708), Flag()),
        MakeMemberEntry(&CGasAdsAnalysisPrep::vacuumSetPoint, L(8671), Q_<DVacSet>()),
        MakeMemberEntry(&CGasAdsAnalysisPrep::vacuumLevel, L(8670), Q_<DVacuumLevel>()),
        MakeMemberEntry(&CGasAdsAnalysisPrep::alternateEvacuationRate, P(8714, 8667), Number()),
        MakeMemberEntry(&CGasAdsAnalysisPrep::backfill, L(8689), Flag()),
        MakeMemberEntry(&CGasAdsAnalysisPrep::heating, L(8690), Flag()),
        MakeMemberEntry(&CGasAdsAnalysisPrep::heatingTarget, L(8666), Number()),
        MakeMemberEntry(&CGasAdsAnalysisPrep::heatingRampRate, L(8665), Q_<DHeatingMantleRampRate>()),
        MakeMemberEntry(&CGasAdsAnalysisPrep::heatingHoldPressure, L(8674), Number()),
        MakeMemberEntry(&CGasAdsAnalysisPrep::degasSteps, L(8677), NMeta::MakeGroupSerializer<CPrepDegasTable>()),
        MakeMemberEntry(&CGasAdsAnalysisPrep::elevatorOperation, L(3534),
                        NMeta::MakeEnumSerializer<std::uint32_t>(CondTexts({3454, 3456, 3457}))),
    }));

// Po type 0 gives text 3460 and types 1 to 8 give 8750 to 8757, so type 4 gives 8753, the number
// that also labels samplePo. The text of a new type has to stand at the position of its stored
// value; until it is added, the type shows as text 3433.
[[maybe_unused]] const bool s_poAndT = NMeta::RegisterType(
    typeid(PoAndTDC),
    NMeta::MakeStructDesc(L(8680), {
        MakeMemberEntry(&PoAndTDC::PoType, P(3582, 3465), CondEnum16(CondTexts({3460, 8750, 8751, 8752, 8753, 8754, 8755, 8756, 8757}))),
        MakeMemberEntry(&PoAndTDC::temperatureType, P(3509, 3465), CondEnum16(CondTexts({3460, 3461}))),
        MakeMemberEntry(&PoAndTDC::poInterval, L(3536), Q_<DPoMeasurementInterval>()),
        MakeMemberEntry(&PoAndTDC::enteredPo, P(3582, 3460), Q_<DPoPress>()),
        MakeMemberEntry(&PoAndTDC::enteredTemperature, L(3509), Q_<DBathTemp>()),
        MakeMemberEntry(&PoAndTDC::samplePo, P(8753, 3462), Q_<DPoPress>()),
        MakeMemberEntry(&PoAndTDC::ambientTemperature, P(3509, 3551), Q_<DAmbientTemperature>()),
        MakeMemberEntry(&PoAndTDC::psatGasName, L(3470), NMeta::MakeValueSerializerC()),
        MakeMemberEntry(&PoAndTDC::psatGasDescription, L(3531), NMeta::MakeValueSerializerC()),
        MakeMemberEntry(&PoAndTDC::psatGasPsatVsT, L(3491), NMeta::MakeGroupSerializer<CPsatVsTDC>()),
        MakeMemberEntry(&PoAndTDC::psatGasManifoldPressure, L(3482), Number()),
        MakeMemberEntry(&PoAndTDC::calcTempPo, P(3582, 3462), Q_<DPoPress>()),
    }));

// A pressure row: values 0 to 2 with their labels, then the stored fields.
NMeta::STypeValue& SerializeRow(const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent)
{
    // Has to come before the dereference below; a row without data gets an empty value and none of
    // its fields is read.
    if (desc.data == nullptr)
        return NMeta::AppendEmptyTypeValue(desc, parent);
    const auto& row = *static_cast<const CPressureData*>(desc.data);
    // Uses the same text for both forms. Whole numbers such as the report count pass through as
    // doubles, which hold them exactly.
    auto number = [&](const NMeta::LabelFn& label, double value) {
        const CStr text = NMeta::NumberText(value, 14);
        parent.values.emplace_back(text, text, label);
    };
    number(P(3514, 3478), row.ValueAtConst(0));
    number(P(3514, 3543), row.ValueAtConst(1));
    number(L(8732), row.ValueAtConst(2));
    number(P(3537, 3545), row.GetMinutes());
    number(L(8731), row.GetReportIdCount());
    // A row gives kMaxReportIds id values however many ids it holds, so every row with data has
    // the same number of values, 10 plus kMaxReportIds. With two ids stored, slots 1 and 2 carry
    // them and any later slot reads "0". The test on the count also keeps GetReportId from being
    // asked for a slot past it.
    for (int i = 0; i < CPressureData::kMaxReportIds; ++i) {
        const CStr id = i < row.GetReportIdCount() ? CStr(CFormat("%u") % unsigned(row.GetReportId(i))) : u"0"_s;
        parent.values.emplace_back(id, id, DescriberFromText(CStr(CFormat("%u") % unsigned(i + 1)) + CStr(3564)));
    }
    // Here the two texts differ: the plain one is "1" or "0", the worded one is text 1480 for a
    // marked row and 1481 for an unmarked one.
    parent.values.emplace_back(row.IsMarked() ? u"1"_s : u"0"_s, CStr(row.IsMarked() ? 1480 : 1481), L(3546));
    number(P(3514, 3541), row.rangeStart);
    number(P(3514, 3547), row.increment.GetValue());
    // Unlike the numbers above, the dose increment and the interval keep a bare number as the
    // plain text and take the worded one from the quantity itself.
    parent.values.emplace_back(NMeta::NumberText(row.doseIncrement.GetValue(), 6),
                               row.doseIncrement.GetTextWithLabel(0), L(8707));
    parent.values.emplace_back(NMeta::NumberText(row.interval.GetValue(), 6), row.interval.GetTextWithLabel(0),
                               L(3536));
    // The values went straight into the parent, so a caller that wants a node for each row has to
    // pass that node in as parent.
    return parent;
}

// SerializeRow is the row's whole description, so the other two fields stay empty. The table below
// passes the same function directly, so a row has the same values alone and in a table.
[[maybe_unused]] const bool s_row = NMeta::RegisterType(typeid(CPressureData), NMeta::STypeDesc{SerializeRow, {}, {}});

// Only the rows and the pressure mode are described; the default row, the absolute-collection
// flag, the report list and the gases have no entry.
[[maybe_unused]] const bool s_table = NMeta::RegisterType(
    typeid(CPressureTable),
    NMeta::MakeStructDesc(L(8695), {
        MakeMemberEntry([](const void* o) -> const void* { return o; }, {},
                        [](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
                            const auto* table = static_cast<const CPressureTable*>(desc.data);
                            const NMeta::ElementAccessor at = [](const void* t, std::size_t i) -> const void* {
                                // GetAt answers an index past the end with the default row, so the
                                // count passed below is what keeps that row out of the list. The
                                // address is that of the stored row and holds only until the
                                // table's rows change.
                                return &static_cast<const CPressureTable*>(t)->GetAt(static_cast<std::uint16_t>(i));
                            };
                            return NMeta::SerializeRows(table->GetCount(), at, SerializeRow, ZeroBasedIndexText,
                                                        desc, parent);
                        }),
        MakeMemberEntry([](const void* o) -> const void* { return o; }, P(8681, 3466),
                        [](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
                            const auto* table = static_cast<const CPressureTable*>(desc.data);
                            const bool absolute = table->IsAbsoluteMode();
                            // Any nonzero mode counts as absolute, so a stored 2 also comes out as
                            // "1".
                            parent.values.emplace_back(absolute ? u"1"_s : u"0"_s, CStr(absolute ? 1480 : 1481),
                                                       desc.label);
                            return parent;
                        }),
    }));

} // namespace

// The body has nothing to do. A call from another source file makes the linker take this object
// file out of a static library, and with it the constants above whose initialisers register the
// types.
void LinkConditionsReflection() {}

// Member tables of the collected points, of the collected saturation
// pressure and temperature, of the collected free space and of the collected
// Psat gas, for the reflection layer: the text trees of the sample's displays
// and of the parameter audit, which compares them before and after a save,
// so that a revised point, Po, bath temperature, free space or Psat gas of an
// analysed sample is written into the sample's log.

#include "collected/CGasCollFreespace.h"
#include "collected/CGasCollPoAndT.h"
#include "collected/CGasCollPressTable.h"
#include "conditions/CGasAdsAdsorptiveData.h"
#include "conditions/CGasAdsFreespace.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "sample/CSampleTube.h"

namespace {

NMeta::LabelFn Label(int text)
{
    return DescriberFromValue(text);
}

// "first (second)"
NMeta::LabelFn Label(int first, int second)
{
    return ParenDescribers(DescriberFromValue(first), DescriberFromValue(second));
}

NMeta::Serializer PoTypeTexts()
{
    return NMeta::MakeEnumSerializer<std::uint16_t>([](std::int32_t v) {
        static constexpr int kTexts[] = {3460, 8750, 8751, 8752, 8753, 8754, 8755, 8756, 8757};
        return v >= 0 && v < 9 ? CStr(kTexts[v]) : CStr(3433);
    });
}

NMeta::Serializer TemperatureTypeTexts()
{
    return NMeta::MakeEnumSerializer<std::uint16_t>([](std::int32_t v) {
        return v == 0 ? CStr(3460) : v == 1 ? CStr(3461) : CStr(3433);
    });
}

// One Po point: its Po and its elapsed minutes.
NMeta::STypeValue& SerializePoPoint(const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent)
{
    if (desc.data == nullptr)
        return NMeta::AppendEmptyTypeValue(desc, parent);
    const auto& point = *static_cast<const PoPoint*>(desc.data);
    const CStr po = NMeta::NumberText(point.GetPo(), 14);
    parent.values.emplace_back(po, po, Label(3514));
    const CStr minutes = NMeta::NumberText(point.GetMinutes(), 6);
    parent.values.emplace_back(minutes, minutes, Label(3537));
    return parent;
}

// A point table, one child per point with the point's number in its label.
NMeta::SMemberEntry PoPointsEntry(PoTable CGasCollPoAndT::*table, int kind)
{
    return NMeta::MakeMemberEntry(table, Label(3466, kind), NMeta::MakeIterableSerializer<PoTable>(SerializePoPoint));
}

// One quasi-Halvard point: the gas amount, the pressure and the minutes
// from which it applies, labelled as the report's columns.
NMeta::STypeValue& SerializeQuasiHalvardPoint(const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent)
{
    if (desc.data == nullptr)
        return NMeta::AppendEmptyTypeValue(desc, parent);
    const auto& point = *static_cast<const CQuasiHalvardPoint*>(desc.data);
    const CStr amount = NMeta::NumberText(point.amount, 14);
    parent.values.emplace_back(amount, amount, Label(7132));
    const CStr pressure = NMeta::NumberText(point.pressure, 14);
    parent.values.emplace_back(pressure, pressure, Label(3514));
    const CStr minutes = NMeta::NumberText(point.minutes, 6);
    parent.values.emplace_back(minutes, minutes, Label(7130));
    return parent;
}

bool RegisterPoAndT()
{
    using C = CGasCollPoAndT;
    using NMeta::MakeMemberEntry;
    NMeta::RegisterType(typeid(PoPoint), NMeta::STypeDesc{SerializePoPoint, {}, {}});
    return NMeta::RegisterType(
        typeid(C),
        NMeta::MakeStructDesc(
            Label(8680),
            {
                MakeMemberEntry(&C::enteredPo, Label(3582, 3460), NMeta::MakeQuantitySerializer<DPoPress>()),
                MakeMemberEntry(&C::poOverSample, Label(3582, 8753), NMeta::MakeQuantitySerializer<DPoPress>()),
                MakeMemberEntry(&C::enteredTemperature, Label(3509, 3460), NMeta::MakeQuantitySerializer<DBathTemp>()),
                PoPointsEntry(&C::intervalPoPoints, 8750),
                PoPointsEntry(&C::port3PoPoints, 8752),
                PoPointsEntry(&C::psatPoPoints, 8751),
                PoPointsEntry(&C::measuredPoPoints, 8754),
                MakeMemberEntry(&C::PoType, Label(3582, 3465), PoTypeTexts()),
                MakeMemberEntry(&C::temperatureType, Label(3509, 3465), TemperatureTypeTexts()),
                MakeMemberEntry(&C::ambientTemperature, Label(3509, 3551),
                                NMeta::MakeQuantitySerializer<DAmbientTemperature>()),
                MakeMemberEntry(&C::psatGasPsatVsT, Label(3491), NMeta::MakeGroupSerializer<CPsatVsTDC>()),
                PoPointsEntry(&C::overSourcePoPoints, 8757),
            }));
}

bool RegisterFreeSpace()
{
    using C = CGasCollFreespace;
    using NMeta::MakeMemberEntry;
    const auto volume = [] { return NMeta::MakeQuantitySerializer<DFreespaceVolume>(); };
    const auto word = [] { return NMeta::MakeNumberSerializer<std::uint16_t>(6); };
    NMeta::RegisterType(typeid(CQuasiHalvardPoint), NMeta::STypeDesc{SerializeQuasiHalvardPoint, {}, {}});
    // Every member is labelled, the measured values and the analyzer's
    // status words too: an audit line names what changed.
    return NMeta::RegisterType(
        typeid(C),
        NMeta::MakeStructDesc(
            Label(8692),
            {
                MakeMemberEntry(&C::enteredAnalysis, Label(3460, 8700), volume()),
                MakeMemberEntry(&C::enteredAmbient, Label(3460, 8701), volume()),
                MakeMemberEntry(&C::nonIdeality, Label(3484), NMeta::MakeQuantitySerializer<DNonIdeality>()),
                MakeMemberEntry(&C::measuredAnalysis, Label(6334, 8700), volume()),
                MakeMemberEntry(&C::measuredAmbient, Label(6334, 8701), volume()),
                MakeMemberEntry(&C::tubeData, Label(8650), NMeta::MakeGroupSerializer<CSampleTubeData>()),
                MakeMemberEntry(&C::quasiHalvardPoints, Label(7129),
                                NMeta::MakeIterableSerializer<CQuasiHalvardTable>(SerializeQuasiHalvardPoint)),
                MakeMemberEntry(&C::type, Label(3465), NMeta::MakeEnumSerializer<std::uint16_t>([](std::int32_t v) {
                    return EnumFreeSpaceTypeText(static_cast<std::uint16_t>(v));
                })),
                MakeMemberEntry(&C::measuredAmbientValid, Label(52920), word()),
                MakeMemberEntry(&C::measuredAnalysisValid, Label(52921), word()),
                MakeMemberEntry(&C::ambientReportValue, Label(52922), word()),
                MakeMemberEntry(&C::analysisReportValue, Label(52923), word()),
                MakeMemberEntry(&C::useOwnTubeData, Label(52924), word()),
                MakeMemberEntry(&C::reserved, Label(52925), word()),
                MakeMemberEntry(&C::blankAnalysis, Label(52926), NMeta::MakeValueSerializerB()),
                MakeMemberEntry(&C::portVolume, Label(8148), NMeta::MakeQuantitySerializer<DPortVolume>()),
                MakeMemberEntry(&C::correction, Label(3526, 3484), NMeta::MakeFlagSerializer<std::uint16_t>()),
            }));
}

// A 16-bit word of the collected points that has no member of its own to
// point at, read through its getter.
NMeta::Serializer CountWord(std::uint16_t (CGasCollPressTable::*get)() const)
{
    return [get](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
        if (desc.data == nullptr)
            return NMeta::AppendEmptyTypeValue(desc, parent);
        const CStr text = NMeta::NumberText((static_cast<const CGasCollPressTable*>(desc.data)->*get)(), 6);
        parent.values.emplace_back(text, text, desc.label);
        return parent;
    };
}

// The collected points: the rows (each by the pressure row's own table), the
// number of adsorption points and the kind of the stored pressures.
bool RegisterPressTable()
{
    using C = CGasCollPressTable;
    using NMeta::MakeMemberEntry;
    return NMeta::RegisterType(
        typeid(C),
        NMeta::MakeStructDesc(
            Label(8695),
            {
                MakeMemberEntry([](const void* o) -> const void* { return &static_cast<const C*>(o)->Rows(); },
                                Label(52927), NMeta::MakeGroupSerializer<CPressureTable>()),
                MakeMemberEntry({}, Label(52928), CountWord(&C::GetAdsorptionCount)),
                MakeMemberEntry({}, Label(3465), CountWord(&C::GetPressureKind)),
            }));
}

// The Psat gas kept with the analysis: its record, one level down.
bool RegisterCollectedPsatGas()
{
    return NMeta::RegisterType(
        typeid(CCollPsatAdsorptiveData),
        NMeta::MakeStructDesc(Label(3468),
                              {
                                  NMeta::MakeMemberEntry(
                                      [](const void* o) -> const void* {
                                          return &static_cast<const CCollPsatAdsorptiveData*>(o)->GetData();
                                      },
                                      {}, NMeta::MakeValueRecordSerializer<SAdsorptiveData>()),
                              }));
}

[[maybe_unused]] const bool s_registered = RegisterPoAndT() && RegisterFreeSpace() && RegisterPressTable() &&
                                           RegisterCollectedPsatGas();

} // namespace

void LinkCollectedReflection()
{
}

// The BJH and Dollimore-Heal report types' options as they are stored: the
// record of the options file (its size, reading of every layout version and
// writing of the current one) and the member tables of the reflection layer
// (the audit trail's comparison and the options' listing by member). The
// calculation, items and plots are in CBJHBaseReportType.cpp.
#include "reports/poresize/CBJHBaseReportType.h"

#include "calc/CThicknessFunction.h"
#include "foundation/BinaryIO.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "reports/framework/ColumnChoiceReflection.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/LegacyReportFlags.h"

#include <initializer_list>
#include <typeinfo>
#include <utility>
#include <vector>

// ---------------------------------------------------------------- stored form

std::uint32_t CBJHBaseReportType::GetSize() const
{
    std::uint32_t size = 51;
    for (const Equation* e :
         std::initializer_list<const Equation*>{&halseyCurve, &harkinsJuraCurve, &carbonBlackCurve,
                                                &broekhoffDeBoerCurve, &userDefinedCurve, &krukJaroniecSayariCurve})
        size += e->GetSize();
    size += fixedPoreTable.GetSize() + adsorbateParameters.GetSize() + columns.GetSize();
    for (const CBJHPlotData& p : plotSettings)
        size += p.GetSize();
    return size + GetPressureRange().GetSize();
}

bool CBJHBaseReportType::ReadBody(std::istream& is)
{
    const unsigned v = GetVersionByte();
    const bool bjh = IsBJHId();
    const bool dh = !bjh;
    bool ok = true;
    if (v < 8 && !SkipLegacyReportHeader(is))
        return false;

    std::uint16_t type = 0;
    if (!bin::ReadInto(is, type))
        return false;
    if (type <= 5)
        thicknessType = type;
    ok = halseyCurve.Read(is) && ok;
    ok = harkinsJuraCurve.Read(is) && ok;
    if (dh || v >= 4) {
        ok = carbonBlackCurve.Read(is) && ok;
        ok = broekhoffDeBoerCurve.Read(is) && ok;
        ok = userDefinedCurve.Read(is) && ok;
    } else {
        carbonBlackCurve.SetDefaults();
        broekhoffDeBoerCurve.SetDefaults();
        userDefinedCurve.SetDefaults();
    }
    if (dh || v >= 5)
        ok = krukJaroniecSayariCurve.Read(is) && ok;
    else
        krukJaroniecSayariCurve.SetDefaults();
    ok = bin::ReadInto(is, poreSizeLower) && bin::ReadInto(is, poreSizeUpper) && ok;
    if (bjh || v >= 7)
        ok = bin::ReadInto(is, poreFraction) && ok;
    for (auto& s : itemSwitches)
        ok = bin::ReadInto(is, s) && ok;
    ok = bin::ReadInto(is, intervalSource) && ok;
    if (bjh)
        legacy_flags::Set(legacy_flags::kOwnRecord,
                          GetReportId() == ReportID::kBJHAdsorption ? legacy_flags::kBJHAdsorption
                                                                    : legacy_flags::kBJHDesorption,
                          static_cast<std::int16_t>(itemSwitches[kBJHSummary]));
    if (dh || v >= 2)
        ok = bin::ReadInto(is, smoothDerivative) && ok;
    if ((dh && v >= 7) || (bjh && v >= 5)) {
        std::uint16_t c = 0;
        ok = bin::ReadInto(is, c) && ok;
        correction = c;
    } else {
        correction = CBJHCalc::kFaas;
    }
    if ((dh && v >= 2) || (bjh && v >= 6))
        ok = bin::ReadInto(is, cumulativeOrder) && ok;
    else
        cumulativeOrder = 0;
    ok = fixedPoreTable.Read(is) && ok;
    ok = adsorbateParameters.Read(is) && ok;
    ok = columns.Read(is) && ok;
    for (unsigned i = 0; i < kBJHPlots; ++i) {
        ok = plotSettings[i].Read(is) && ok;
        if (plotSettings[i].kind < 2 || plotSettings[i].kind > 8)
            plotSettings[i].kind = static_cast<std::uint16_t>(i + 2);
    }
    if (dh || v >= 3)
        ok = GetPressureRange().Read(is) && ok;
    else
        GetPressureRange().Set(0.1, 0.995, 1);
    if ((dh && v <= 2) || (bjh && v >= 3 && v <= 6)) {
        // Plot kinds of the older layouts: words 1 to 6 belong to plots 0 to 5.
        for (unsigned w = 0; w < 8; ++w) {
            std::uint16_t word = 0;
            ok = bin::ReadInto(is, word) && ok;
            if (w >= 1 && w <= 6 && word >= 1 && word <= 6)
                plotSettings[w - 1].kind = static_cast<std::uint16_t>(word + 1);
        }
    }
    return ok && static_cast<bool>(is);
}

bool CBJHBaseReportType::WriteBody(std::ostream& os) const
{
    bin::Write(os, static_cast<std::uint16_t>(thicknessType));
    halseyCurve.Write(os);
    harkinsJuraCurve.Write(os);
    carbonBlackCurve.Write(os);
    broekhoffDeBoerCurve.Write(os);
    userDefinedCurve.Write(os);
    krukJaroniecSayariCurve.Write(os);
    bin::Write(os, poreSizeLower);
    bin::Write(os, poreSizeUpper);
    bin::Write(os, poreFraction);
    for (auto s : itemSwitches)
        bin::Write(os, s);
    bin::Write(os, intervalSource);
    bin::Write(os, smoothDerivative);
    bin::Write(os, static_cast<std::uint16_t>(correction));
    bin::Write(os, cumulativeOrder);
    fixedPoreTable.Write(os);
    adsorbateParameters.Write(os);
    columns.Write(os);
    for (const CBJHPlotData& p : plotSettings)
        p.Write(os);
    GetPressureRange().Write(os);
    return static_cast<bool>(os);
}

// ---------------------------------------------------------------- member tables

namespace {

NMeta::LabelFn BJHLabel2(int a, int b)
{
    return ComposeDescribers2(DescriberFromValue(a), DescriberFromValue(b));
}
NMeta::LabelFn BJHLabel3(int a, int b, int c)
{
    return ComposeDescribers2(DescriberFromValue(a), ComposeDescribers(DescriberFromValue(b), DescriberFromValue(c)));
}

// The quantities of the six plots (BJHPlotEnum), by their default kinds.
CStr BJHPlotText(std::size_t i)
{
    switch (i) {
    case 0: return BJHLabel3(3525, 3581, 3584)();
    case 1: return BJHLabel2(8777, 3581)();
    case 2: return BJHLabel2(8778, 3581)();
    case 3: return BJHLabel3(3585, 3581, 3584)();
    case 4: return BJHLabel2(8779, 3581)();
    case 5: return BJHLabel2(8780, 3581)();
    default: return CStr(3433);
    }
}

CStr BJHSwitchText(std::size_t i)
{
    if (i == kBJHTabular)
        return CStr(3567);
    if (i == kBJHSummary)
        return CStr(3578);
    return i >= kBJHPlot1 && i < kBJHPlot1 + kBJHPlots ? BJHPlotText(i - kBJHPlot1) : CStr(3433);
}

CStr BJHIntervalText(std::int32_t v)
{
    return v == 0 ? CStr(3466) : (v == 1 ? CStr(3438) : CStr(3433));
}

CStr BJHCorrectionText(std::int32_t v)
{
    static constexpr int kTexts[] = {3586, 8774, 8775};
    return v >= 0 && v < 3 ? CStr(kTexts[v]) : CStr(3433);
}

CStr BJHCumulativeText(std::int32_t v)
{
    if (v == 0)
        return BJHLabel3(3587, 3584, 3525)();
    if (v == 1)
        return BJHLabel3(3588, 3584, 3525)();
    return CStr(3433);
}

template <typename M>
NMeta::SMemberEntry BJHEquationEntry(M CBJHBaseReportType::*member, int label)
{
    return NMeta::MakeMemberEntry(
        [member](const void* o) -> const void* {
            return static_cast<const Equation*>(&(static_cast<const CBJHBaseReportType*>(o)->*member));
        },
        DescriberFromValue(label), NMeta::MakeGroupSerializer<Equation>());
}

} // namespace

bool CBJHBaseReportType::RegisterMembers()
{
    using T = CBJHBaseReportType;
    // The column choices and the plot records take part in the member tree
    // (the audit trail compares it), each value named by its list text.
    const bool columnChoices = RegisterColumnChoices<BJHColumnArray, CColumnArray<BJHColumnEnum, 6>>(
        [](std::int32_t v) {
            std::vector<CStr> texts;
            BJHColumnArray().GetChoiceTexts(texts);
            return v >= 0 && static_cast<std::size_t>(v) < texts.size() ? texts[static_cast<std::size_t>(v)]
                                                                        : CStr(3433);
        });
    const NMeta::EnumFormatter overlayText = [](std::int32_t v) {
        return v >= 0 && v <= kBJHOverlayImported ? GetOverlayName(static_cast<unsigned>(v)) : CStr(3433);
    };
    const bool plotData = NMeta::RegisterType(
        typeid(CBJHPlotData),
        NMeta::MakeStructDesc(
            {}, {NMeta::MakeBaseEntry<CBJHPlotData, CPlotData>(),
                 NMeta::MakeMemberEntry(&CBJHPlotData::logX, BJHLabel2(3571, 45700),
                                        NMeta::MakeFlagSerializer<std::uint16_t>()),
                 NMeta::MakeMemberEntry(&CBJHPlotData::kind, BJHLabel2(3465, 3597),
                                        NMeta::MakeEnumSerializer<std::uint16_t>(overlayText)),
                 NMeta::MakeMemberEntry(
                     [](const void* o) -> const void* { return &static_cast<const CBJHPlotData*>(o)->overlay; },
                     DescriberFromValue(3465), NMeta::MakeEnumSerializer<std::uint16_t>(overlayText))}));
    const NMeta::Serializer plots = NMeta::MakeArraySerializer<CBJHPlotData, kBJHPlots>(
        NMeta::MakeValueRecordSerializer<CBJHPlotData>(), BJHPlotText);
    const auto word = [](NMeta::EnumFormatter texts) {
        return NMeta::MakeEnumSerializer<std::uint16_t>(std::move(texts));
    };
    const bool base = NMeta::RegisterType(
        typeid(T),
        NMeta::MakeStructDesc(
            {}, {
                    NMeta::MakeMemberEntry(&T::thicknessType, DescriberFromValue(8776),
                                           NMeta::MakeEnumSerializer<std::int32_t>(GetThicknessTypeText)),
                    BJHEquationEntry(&T::halseyCurve, 8770),
                    BJHEquationEntry(&T::harkinsJuraCurve, 8771),
                    BJHEquationEntry(&T::carbonBlackCurve, 8772),
                    BJHEquationEntry(&T::broekhoffDeBoerCurve, 8773),
                    BJHEquationEntry(&T::userDefinedCurve, 3615),
                    BJHEquationEntry(&T::krukJaroniecSayariCurve, 8774),
                    NMeta::MakeMemberEntry(&T::poreSizeLower,
                                           ComposeDescribers(BJHLabel2(3549, 3581), DescriberFromValue(3642)),
                                           NMeta::MakeValueSerializerB()),
                    NMeta::MakeMemberEntry(&T::poreSizeUpper,
                                           ComposeDescribers(BJHLabel2(3550, 3581), DescriberFromValue(3642)),
                                           NMeta::MakeValueSerializerB()),
                    NMeta::MakeMemberEntry(&T::poreFraction, BJHLabel2(3581, 3583), NMeta::MakeValueSerializerB()),
                    NMeta::MakeMemberEntry(
                        [](const void* o) -> const void* { return static_cast<const T*>(o)->itemSwitches.data(); },
                        DescriberFromValue(3564),
                        NMeta::MakeArraySerializer<std::uint16_t, kBJHSwitches>(
                            NMeta::MakeFlagSerializer<std::uint16_t>(), BJHSwitchText)),
                    NMeta::MakeMemberEntry(&T::intervalSource, DescriberFromValue(3567), word(BJHIntervalText)),
                    NMeta::MakeMemberEntry(&T::smoothDerivative, DescriberFromValue(3555),
                                           NMeta::MakeFlagSerializer<std::uint16_t>()),
                    NMeta::MakeMemberEntry(&T::correction, DescriberFromValue(3592),
                                           NMeta::MakeEnumSerializer<std::int32_t>(BJHCorrectionText)),
                    NMeta::MakeMemberEntry(&T::cumulativeOrder, DescriberFromValue(3584), word(BJHCumulativeText)),
                    NMeta::MakeMemberEntry(&T::fixedPoreTable, BJHLabel2(3581, 3466),
                                           NMeta::MakeGroupSerializer<CFixedPoreTable>()),
                    NMeta::MakeMemberEntry(&T::adsorbateParameters, DescriberFromValue(3468),
                                           NMeta::MakeGroupSerializer<AdsParameters>()),
                    NMeta::MakeMemberEntry(&T::columns, DescriberFromValue(3589),
                                           NMeta::MakeGroupSerializer<BJHColumnArray>()),
                    NMeta::MakeMemberEntry(
                        [](const void* o) -> const void* { return static_cast<const T*>(o)->plotSettings.data(); },
                        DescriberFromValue(3559), plots),
                    NMeta::MakeMemberEntry(
                        [](const void* o) -> const void* { return &static_cast<const T*>(o)->GetPressureRange(); },
                        BJHLabel2(3514, 3566), NMeta::MakeGroupSerializer<CPressureRange>()),
                }));
    const bool ad = NMeta::RegisterType(
        typeid(CBJHAdReportType),
        NMeta::MakeStructDesc(DescriberFromValue(3406), {NMeta::MakeBaseEntry<CBJHAdReportType, T>()}));
    const bool des = NMeta::RegisterType(
        typeid(CBJHDesReportType),
        NMeta::MakeStructDesc(DescriberFromValue(3407), {NMeta::MakeBaseEntry<CBJHDesReportType, T>()}));
    const bool dhAd = NMeta::RegisterType(
        typeid(CDHAdReportType),
        NMeta::MakeStructDesc(DescriberFromValue(3420), {NMeta::MakeBaseEntry<CDHAdReportType, T>()}));
    const bool dhDes = NMeta::RegisterType(
        typeid(CDHDesReportType),
        NMeta::MakeStructDesc(DescriberFromValue(3421), {NMeta::MakeBaseEntry<CDHDesReportType, T>()}));
    return columnChoices && plotData && base && ad && des && dhAd && dhDes;
}

namespace {
[[maybe_unused]] const bool s_bjhMembersRegistered = CBJHBaseReportType::RegisterMembers();
} // namespace

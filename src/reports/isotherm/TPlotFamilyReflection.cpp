// Member tables of the t-plot and alpha-s report types (the reflection
// layer's description of their options). The types' own files call the
// registrations, so linking a type links its table.

#include "calc/CThicknessFunction.h"
#include "foundation/CFormat.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/CPlotData.h"
#include "reports/framework/CPressureRange.h"
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "reports/isotherm/SurfaceAreaReflection.h"

namespace {

// The composed describer is returned uncalled because a member entry takes a label function; the
// element texts below call theirs at once, as they must hand back a finished string.
NMeta::LabelFn TPlotFamilyLabel2(int a, int b)
{
    return ComposeDescribers2(DescriberFromValue(a), DescriberFromValue(b));
}

// Labels an element of params by its index. The array has three elements, so 0 to 2 have texts of
// their own and another index gets text 3433. Describers 3549 and 3550, which tell the first two
// apart, also end the labels of lowerBound and upperBound in the alpha-s table.
CStr TPlotParameterText(std::size_t i)
{
    switch (i) {
    case 0: return ComposeDescribers(DescriberFromValue(8782), DescriberFromValue(3549))();
    case 1: return ComposeDescribers(DescriberFromValue(8782), DescriberFromValue(3550))();
    case 2: return ComposeDescribers(DescriberFromValue(3592), DescriberFromValue(3627))();
    default: return CStr(3433);
    }
}

// Names the value of areaSource. Value 2 is composed from 3627 and 3460, the same pair that labels
// enteredArea, so the choice and the field it refers to read alike; change both together. A stored
// value outside 0 to 2 gets text 3433 instead of failing.
CStr TPlotAreaSourceText(std::int32_t v)
{
    switch (v) {
    case 0: return ComposeDescribers(DescriberFromValue(3627), DescriberFromValue(8785))();
    case 1: return ComposeDescribers(DescriberFromValue(3627), DescriberFromValue(8787))();
    case 2: return ComposeDescribers(DescriberFromValue(3627), DescriberFromValue(3460))();
    default: return CStr(3433);
    }
}

// A curve of the t-plot's six, as a sub-record of the equation's table.
NMeta::SMemberEntry TPlotCurveEntry(int type, int label)
{
    // The type number is captured by value because the entry is used after this call has returned.
    // The accessor passes on the address of what GetEquation returns, so that must be a reference
    // into the report type and not a temporary. The cast from void checks nothing: the entry fits
    // only a CTPlotReportType.
    return NMeta::MakeMemberEntry(
        [type](const void* o) -> const void* { return &static_cast<const CTPlotReportType*>(o)->GetEquation(type); },
        DescriberFromValue(label), NMeta::MakeGroupSerializer<Equation>());
}

// Takes a plain function pointer, so the lambdas handed in must capture nothing. Each casts the
// untyped object to its own report type first, which lets the t-plot and alpha-s tables share this
// entry and its label.
NMeta::SMemberEntry TPlotFamilyRangeEntry(const CPressureRange& (*range)(const void*))
{
    return NMeta::MakeMemberEntry([range](const void* o) -> const void* { return &range(o); },
                                  TPlotFamilyLabel2(3566, 3514), NMeta::MakeGroupSerializer<CPressureRange>());
}

} // namespace

// Describes the t-plot options under the type id of the class. The six curves do not stand
// together: the two named ones come early and 2 to 5 are spread among the other members. Each
// entry carries its own type number, so its place in the list does not decide which curve it
// reads.
bool CTPlotReportType::RegisterMembers()
{
    using T = CTPlotReportType;
    return NMeta::RegisterType(
        typeid(T),
        NMeta::MakeStructDesc(DescriberFromValue(3405),
                              {
                                  NMeta::MakeMemberEntry(&T::thicknessType, DescriberFromValue(8776),
                                                         NMeta::MakeEnumSerializer<std::int32_t>(GetThicknessTypeText)),
                                  TPlotCurveEntry(CThicknessFunction::kHalsey, 8770),
                                  TPlotCurveEntry(CThicknessFunction::kHarkinsJura, 8771),
                                  NMeta::MakeMemberEntry(&T::plot, TPlotFamilyLabel2(3569, 3568),
                                                         NMeta::MakeGroupSerializer<CPlotData>()),
                                  NMeta::MakeMemberEntry(&T::params, DescriberFromValue(3475),
                                                         NMeta::MakeArraySerializer<double, 3>(
                                                             NMeta::MakeValueSerializerB(), TPlotParameterText)),
                                  NMeta::MakeMemberEntry(&T::tabular, DescriberFromValue(3567),
                                                         NMeta::MakeFlagSerializer<std::int16_t>()),
                                  NMeta::MakeMemberEntry(&T::plotSwitch, DescriberFromValue(3568),
                                                         NMeta::MakeFlagSerializer<std::int16_t>()),
                                  TPlotCurveEntry(2, 8772),
                                  TPlotFamilyRangeEntry([](const void* o) -> const CPressureRange& {
                                      return static_cast<const T*>(o)->GetPressureRange();
                                  }),
                                  TPlotCurveEntry(3, 8773),
                                  TPlotCurveEntry(4, 3615),
                                  TPlotCurveEntry(5, 8774),
                                  NMeta::MakeMemberEntry(&T::areaSource, TPlotFamilyLabel2(3627, 3465),
                                                         NMeta::MakeEnumSerializer<std::int16_t>(TPlotAreaSourceText)),
                                  NMeta::MakeMemberEntry(&T::enteredArea, TPlotFamilyLabel2(3627, 3460),
                                                         surfacearea::QuantityOfDouble<DSurfaceArea>()),
                              }));
}

// Describes the alpha-s options. The two bounds of the fit are separate plain values here, while
// the t-plot keeps its numbers in the params array. The area and the quantity are stored as
// doubles but described through their quantity types.
bool CAlphaSReportType::RegisterMembers()
{
    using T = CAlphaSReportType;
    // A row of the reference table is described by the nested description of CKVPoint, chosen by
    // its type id, so x and y are not listed again here. RowIndexText supplies the label of each
    // row.
    const NMeta::Serializer point = [](const NMeta::SMemberDesc& d, NMeta::STypeValue& p) -> NMeta::STypeValue& {
        return NMeta::SerializeNested(typeid(CKVPoint), d.data, NMeta::ENestForm::Value, d, p);
    };
    return NMeta::RegisterType(
        typeid(T),
        NMeta::MakeStructDesc(
            DescriberFromValue(3416),
            {
                NMeta::MakeMemberEntry(&T::referenceTable, DescriberFromValue(8768),
                                       NMeta::MakeIterableSerializer<std::vector<CKVPoint>>(point,
                                                                                            surfacearea::RowIndexText)),
                NMeta::MakeMemberEntry(&T::lowerBound, TPlotFamilyLabel2(3566, 3549), NMeta::MakeValueSerializerB()),
                NMeta::MakeMemberEntry(&T::upperBound, TPlotFamilyLabel2(3566, 3550), NMeta::MakeValueSerializerB()),
                TPlotFamilyRangeEntry([](const void* o) -> const CPressureRange& {
                    return static_cast<const T*>(o)->GetPressureRange();
                }),
                NMeta::MakeMemberEntry(&T::tabular, DescriberFromValue(3567), NMeta::MakeFlagSerializer<std::int16_t>()),
                NMeta::MakeMemberEntry(&T::plotSwitch, DescriberFromValue(3568),
                                       NMeta::MakeFlagSerializer<std::int16_t>()),
                NMeta::MakeMemberEntry(&T::plot, DescriberFromValue(3569), NMeta::MakeGroupSerializer<CPlotData>()),
                NMeta::MakeMemberEntry(&T::referenceName, DescriberFromValue(3563), NMeta::MakeValueSerializerC()),
                NMeta::MakeMemberEntry(&T::referenceArea, TPlotFamilyLabel2(3627, 3570),
                                       surfacearea::QuantityOfDouble<DSurfaceArea>()),
                // The reference's quantity adsorbed at 0.4 (record version 6),
                // which the alpha-s surface area needs beside its area.
                NMeta::MakeMemberEntry(&T::referenceQuantityAt04, DescriberFromValue(7319),
                                       surfacearea::QuantityOfDouble<DVolumeAds>()),
            }));
}

// Member tables of the adsorptive record, the adsorptive parts and the
// analysis conditions for the reflection layer.

#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions/ConditionsReflection.h"
#include "foundation/CFormat.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "conditions/ReflectionShorthands.h"

namespace {

using NMeta::MakeMemberEntry;

using namespace condrefl;

// The vector holds text ids and the stored number is the index into it. A negative number, or one
// past the end, shows text 3433. With the five ids of dosingMode, 3 gives text 3473 and 5 gives
// 3433.
NMeta::EnumFormatter Texts(std::vector<int> texts)
{
    // The ids are moved into the lambda, so the formatter owns them and can be called long after
    // this function has returned.
    return [texts = std::move(texts)](std::int32_t value) {
        return value >= 0 && static_cast<std::size_t>(value) < texts.size() ? CStr(texts[static_cast<std::size_t>(value)])
                                                                             : CStr(3433);
    };
}

// The member is read as a 16-bit unsigned number, so the fields described this way must have that
// type. The order of the ids has to follow the numbering of the stored values; an id inserted in
// the middle would relabel those after it.
NMeta::Serializer Enum16(std::vector<int> texts)
{
    return NMeta::MakeEnumSerializer<std::uint16_t>(Texts(std::move(texts)));
}

// The five percentages of the mixture.
NMeta::STypeValue& SerializePercents(const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent)
{
    // Without a vector to read, an empty node is added instead of following the null pointer.
    if (desc.data == nullptr)
        return NMeta::AppendEmptyTypeValue(desc, parent);
    const auto& values = *static_cast<const std::vector<double>*>(desc.data);
    // The accessor is handed the address of the whole vector, not of its first element, and must
    // cast it back to the exact type the member has. A change of that type in the record has to be
    // repeated here and above.
    const NMeta::ElementAccessor at = [](const void* v, std::size_t i) -> const void* {
        return &(*static_cast<const std::vector<double>*>(v))[i];
    };
    return NMeta::SerializeStructArray(values.size(), at, NMeta::MakeValueSerializerB(), NMeta::OneBasedIndexText,
                                       desc, parent);
}

// The registration happens as a side effect of initialising this constant, before anything can ask
// for the description. The value itself is not read again, hence maybe_unused.
[[maybe_unused]] const bool s_record = NMeta::RegisterType(
    typeid(SAdsorptiveData),
    NMeta::MakeStructDesc({}, {
        MakeMemberEntry(&SAdsorptiveData::description, L(3464), NMeta::MakeValueSerializerC()),
        MakeMemberEntry(&SAdsorptiveData::adsorptive, L(3470), NMeta::MakeValueSerializerC()),
        MakeMemberEntry(&SAdsorptiveData::dosingMode, L(3471), Enum16({3472, 3479, 3480, 3473, 3481})),
        MakeMemberEntry(&SAdsorptiveData::manifoldPressure, L(3482), Q_<DManifoldPress>()),
        MakeMemberEntry(&SAdsorptiveData::supercritical, L(3483), Flag()),
        MakeMemberEntry(&SAdsorptiveData::nonIdealityFactor, L(3484), NMeta::MakeValueSerializerB()),
        MakeMemberEntry(&SAdsorptiveData::densityConversionFactor, L(3485), NMeta::MakeValueSerializerB()),
        MakeMemberEntry(&SAdsorptiveData::hardSphereDiameter, L(3486), NMeta::MakeValueSerializerB()),
        MakeMemberEntry(&SAdsorptiveData::crossSectionalArea, L(3487), Q_<DAdsorbateCSArea>()),
        MakeMemberEntry(&SAdsorptiveData::molecularWeight, L(3489), Q_<DAdsorbateMolWeight>()),
        MakeMemberEntry(&SAdsorptiveData::mfcGasFactor, L(3490), Q_<DMFCGasConstant>()),
        MakeMemberEntry(&SAdsorptiveData::psatVsT, L(3491), NMeta::MakeGroupSerializer<CPsatVsTDC>()),
        MakeMemberEntry(&SAdsorptiveData::fpiFileName, L(3492), NMeta::MakeValueSerializerC()),
        MakeMemberEntry(&SAdsorptiveData::compressibilityCorrection, L(3493), Enum16({3466, 3484})),
        MakeMemberEntry(&SAdsorptiveData::vaporPressureRelation, L(3494), Enum16({3474, 3495})),
        MakeMemberEntry(&SAdsorptiveData::vaporParamA, DescriberFromText(u"A"_s), Q_<DVaporParamA>()),
        MakeMemberEntry(&SAdsorptiveData::vaporParamB, DescriberFromText(u"B"_s), Q_<DVaporParamB>()),
        MakeMemberEntry(&SAdsorptiveData::vaporParamC, DescriberFromText(u"C"_s), Q_<DVaporParamC>()),
        MakeMemberEntry(&SAdsorptiveData::vaporRangeLow, L(3496), Q_<DKelvin2>()),
        MakeMemberEntry(&SAdsorptiveData::vaporRangeHigh, L(3497), Q_<DKelvin2>()),
        MakeMemberEntry(&SAdsorptiveData::mixtureGases, L(3476), NMeta::MakeGroupSerializer<CMassSpecList>()),
        MakeMemberEntry(&SAdsorptiveData::mixturePercents, P(3476, 3477), SerializePercents),
        MakeMemberEntry(&SAdsorptiveData::compressibilityData, L(3498),
                        NMeta::MakeGroupSerializer<CCompressibilityDataContainer>()),
        MakeMemberEntry(&SAdsorptiveData::dosingOption1, L(3499), Flag()),
        MakeMemberEntry(&SAdsorptiveData::dosingOption2, L(3500), Flag()),
        MakeMemberEntry(&SAdsorptiveData::vaporOption, L(3501), Flag()),
        MakeMemberEntry(&SAdsorptiveData::vaporTemperature, L(3502), Q_<DVaporTemperature>()),
        MakeMemberEntry(&SAdsorptiveData::thermalConductivity, L(3503), Q_<DThermalConductivity>()),
        MakeMemberEntry(&SAdsorptiveData::isDiluted, L(3505), Flag()),
        MakeMemberEntry(&SAdsorptiveData::activeGasPercent, L(3506), Q_<DActiveGasPctConc>()),
        MakeMemberEntry(&SAdsorptiveData::carrierGas, L(3507), NMeta::MakeValueSerializerC()),
        MakeMemberEntry(&SAdsorptiveData::activeGas, L(3508), NMeta::MakeValueSerializerC()),
    }));

// An adsorptive part: its record, one level down.
NMeta::STypeDesc PartDesc(int typeLabel)
{
    // The one member is fetched through GetData instead of a member pointer. The object arrives
    // untyped and is cast straight to CAdsorptiveDataSubset, so a type registered with this
    // description must have that base at its own address.
    return NMeta::MakeStructDesc(L(typeLabel), {
        MakeMemberEntry([](const void* o) -> const void* { return &static_cast<const CAdsorptiveDataSubset*>(o)->GetData(); },
                        {}, NMeta::MakeValueRecordSerializer<SAdsorptiveData>()),
    });
}

// The chain stops at the first registration that returns false, and the types after it would then
// stay unregistered. The backfill and Psat parts carry the same labels here as their members have
// in the table of the conditions.
[[maybe_unused]] const bool s_parts = NMeta::RegisterType(typeid(CAdsorptiveDataSubset), PartDesc(3468)) &&
                                      NMeta::RegisterType(typeid(CGasAdsAdsorptiveData), PartDesc(3468)) &&
                                      NMeta::RegisterType(typeid(CAnalysisCondAdsorptiveData), PartDesc(3468)) &&
                                      NMeta::RegisterType(typeid(CPrepBackfillAdsorptiveData), PartDesc(8683)) &&
                                      NMeta::RegisterType(typeid(CTermBackfillAdsorptiveData), PartDesc(8685)) &&
                                      NMeta::RegisterType(typeid(CPsatAdsorptiveData), PartDesc(8684));

// M is deduced from the member pointer, so the serializer cannot disagree with the type of the
// member it is given.
template <typename M>
NMeta::SMemberEntry Group(M CGasAdsAnalysisCond::*member, int label)
{
    return MakeMemberEntry(member, L(label), NMeta::MakeGroupSerializer<M>());
}

// The collection type has two texts: 0 gives 8706, 1 gives 8707, and other values fall back to
// 3433. A member added to the conditions stays out of the reflection output until it gets an entry
// here.
[[maybe_unused]] const bool s_conditions = NMeta::RegisterType(
    typeid(CGasAdsAnalysisCond),
    NMeta::MakeStructDesc(L(3436), {
        MakeMemberEntry(&CGasAdsAnalysisCond::description, L(3464), NMeta::MakeValueSerializerC()),
        MakeMemberEntry(&CGasAdsAnalysisCond::collectionType, L(8679), Enum16({8706, 8707})),
        Group(&CGasAdsAnalysisCond::preparation, 8691),
        Group(&CGasAdsAnalysisCond::freeSpace, 8692),
        Group(&CGasAdsAnalysisCond::equilibration, 8693),
        Group(&CGasAdsAnalysisCond::backfill, 8694),
        Group(&CGasAdsAnalysisCond::targetTable, 8695),
        Group(&CGasAdsAnalysisCond::pressureOptions, 8696),
        Group(&CGasAdsAnalysisCond::dosingOptions, 8697),
        Group(&CGasAdsAnalysisCond::poAndT, 8680),
        MakeMemberEntry(&CGasAdsAnalysisCond::absolutePressure, L(8681), Flag()),
        MakeMemberEntry(&CGasAdsAnalysisCond::secondOption, L(8682), Flag()),
        Group(&CGasAdsAnalysisCond::analysisAdsorptive, 3468),
        Group(&CGasAdsAnalysisCond::prepBackfillAdsorptive, 8683),
        Group(&CGasAdsAnalysisCond::psatAdsorptive, 8684),
        Group(&CGasAdsAnalysisCond::termBackfillAdsorptive, 8685),
    }));

} // namespace

// The body is empty on purpose. CAdsorptiveDataSubset::SetDefaults calls it, and that reference
// makes the linker keep this object file when it comes from a static library. Without it the
// registrations above could be dropped together with the file.
void LinkAdsorptiveReflection() {}

/*
 * Builds, stores and looks up the adsorbent and adsorptive records. SetDefaults copies the
 * built-in arrays into two tables of eight rows; the unnamed rows of the adsorptive table are the
 * free places Store fills. The adsorbent is selected by row number but the adsorptive by name, so
 * moving rows affects the two selections differently. Lookup falls back on a separate N2 record
 * that edits to the tables cannot reach. ReadBody accepts three stored layouts, while WriteBody
 * writes the newest one.
 */
#include "reports/framework/CHKPhysicalParams.h"

#include "foundation/BinaryIO.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"

namespace {

// Row order matters: SetDefaults copies by position and kDefaultAdsorbent is 2, so the third row,
// Carbon-Graphite (Ross/Olivier), is the default selection. The numbers follow the constructor's
// order: diameter, zero-energy diameter, density, polarizability, magnetic susceptibility.
const CPhysParameter kAdsorbents[] = {
    {u"Aluminophosphate", 2.6, 2.232, 1.48e15, 2.5e-24, 1.3e-29},
    {u"Aluminosilicate", 2.76, 2.369, 1.31e15, 2.5e-24, 1.3e-29},
    {u"Carbon-Graphite (Ross/Olivier)", 3.4, 2.918, 3.845e15, 1.02e-24, 1.05e-29},
    {u"Carbon-Graphite (HK)", 3.4, 2.918, 3.845e15, 1.02e-24, 1.35e-28},
    {u"Zeolite", 3.04, 2.609, 3.75e15, 8.5e-25, 1.94e-29},
    {u"Other", 3.0, 2.575, 1.5e15, 1e-24, 1e-29},
};

// N2 has to stay first, because BuiltInN2 copies element 0 and SetDefaults takes the selected name
// from that copy.
const CPhysParameter kAdsorptives[] = {
    {u"N2", 3.0, 2.574, 6.71e14, 1.76e-24, 3.6e-29},
    {u"Ar", 2.95, 2.53, 7.608e14, 1.63e-24, 3.22e-29},
    {u"CO2", 3.23, 2.77, 5.45e14, 2.7e-24, 5e-29},
};

// The text tree of the parameters (report options display and the secure-
// mode audit): a record lists its name and five values; the set lists the
// selected adsorptive and adsorbent, then both tables row by row.
[[maybe_unused]] const bool s_physicalParamsRegistered = [] {
    using NMeta::MakeMemberEntry;
    // The pointer arrives untyped, so the cast must name the registered type itself.
    // CPhysParameter has two bases, and going straight to CPhysParameterBase would skip the offset
    // between them and address the wrong bytes.
    const auto record = [](const void* o) { return static_cast<const CPhysParameter*>(o); };
    NMeta::MemberTable values = {
        MakeMemberEntry([record](const void* o) -> const void* { return &record(o)->GetName(); },
                        DescriberFromValue(3464), NMeta::MakeValueSerializerC()),
        MakeMemberEntry([record](const void* o) -> const void* { return &record(o)->diameter; },
                        DescriberFromValue(3527), NMeta::MakeValueSerializerB()),
        MakeMemberEntry([record](const void* o) -> const void* { return &record(o)->zeroEnergyDiameter; },
                        ComposeDescribers2(DescriberFromValue(3527), DescriberFromValue(8812)),
                        NMeta::MakeValueSerializerB()),
        MakeMemberEntry([record](const void* o) -> const void* { return &record(o)->density; },
                        DescriberFromValue(3463), NMeta::MakeValueSerializerB()),
        MakeMemberEntry([record](const void* o) -> const void* { return &record(o)->polarizability; },
                        DescriberFromValue(8813), NMeta::MakeValueSerializerB()),
        MakeMemberEntry([record](const void* o) -> const void* { return &record(o)->magneticSusceptibility; },
                        DescriberFromValue(8814), NMeta::MakeValueSerializerB()),
    };
    const auto params = [](const void* o) { return static_cast<const CHKPhysicalParams*>(o); };
    // One serializer serves both tables. Each row is passed on under typeid(CPhysParameter), so it
    // is listed by the record description built above, and a null table counts as zero rows.
    const NMeta::Serializer table = [](const NMeta::SMemberDesc& desc,
                                       NMeta::STypeValue& parent) -> NMeta::STypeValue& {
        const auto* rows = static_cast<const CPhysParameterTable*>(desc.data);
        const NMeta::ElementAccessor at = [](const void* t, std::size_t i) -> const void* {
            return &static_cast<const CPhysParameterTable*>(t)->GetAt(static_cast<std::uint16_t>(i));
        };
        const NMeta::Serializer element = [](const NMeta::SMemberDesc& d, NMeta::STypeValue& p) -> NMeta::STypeValue& {
            return NMeta::SerializeNested(typeid(CPhysParameter), d.data, NMeta::ENestForm::Group, d, p);
        };
        return NMeta::SerializeStructArray(rows != nullptr ? rows->GetCount() : 0, at, element,
                                           NMeta::OneBasedIndexText, desc, parent);
    };
    NMeta::MemberTable set = {
        MakeMemberEntry([params](const void* o) -> const void* { return &params(o)->GetSelectedAdsorptive(); },
                        ComposeDescribers2(DescriberFromValue(3464), DescriberFromValue(3468)),
                        NMeta::MakeValueSerializerC()),
        MakeMemberEntry([params](const void* o) -> const void* { return &params(o)->GetSelectedRef(); },
                        ComposeDescribers2(DescriberFromValue(3630), DescriberFromValue(3468)),
                        NMeta::MakeNumberSerializer<std::uint16_t>()),
        MakeMemberEntry([params](const void* o) -> const void* { return &params(o)->AdsorbentTable(); },
                        DescriberFromValue(3632), table),
        MakeMemberEntry([params](const void* o) -> const void* { return &params(o)->AdsorptiveTable(); },
                        DescriberFromValue(3468), table),
    };
    // The && registers the set only once the record type is registered, which the set's rows are
    // listed through.
    return NMeta::RegisterType(typeid(CPhysParameter), NMeta::MakeStructDesc({}, std::move(values))) &&
           NMeta::RegisterType(typeid(CHKPhysicalParams), NMeta::MakeStructDesc({}, std::move(set)));
}();

} // namespace

CPhysParameter::CPhysParameter(const CStr& name, double d, double d0, double rho, double alpha, double chi)
    : m_name(name)
{
    // These fields belong to CPhysParameterBase, so they cannot be named in the initializer list
    // and are assigned here.
    diameter = d;
    zeroEnergyDiameter = d0;
    density = rho;
    polarizability = alpha;
    magneticSusceptibility = chi;
}

CPhysParameter::CPhysParameter(const CPhysParameter& other)
    : CDataContainer(other), CPhysParameterBase(other), m_name(other.m_name)
{
}

CPhysParameter& CPhysParameter::operator=(const CPhysParameter& other)
{
    if (this != &other) {
        CDataContainer::operator=(other);
        CPhysParameterBase::operator=(other);
        m_name = other.m_name;
    }
    return *this;
}

void CPhysParameter::SetDefaults()
{
    // Only the base part is assigned, which resets the five numbers; the emptied name below then
    // makes the record one that Store treats as free.
    static_cast<CPhysParameterBase&>(*this) = CPhysParameterBase{};
    m_name.Empty();
}

bool CPhysParameter::ReadBody(std::istream& is)
{
    CStr name;
    if (GetVersionByte() == 1)
        name.ReadLegacy(is, 41);
    else
        name.Read(is);
    double v[5];
    for (double& x : v)
        x = bin::Read<double>(is);
    // Name and values wait in locals until the stream has proved good, so a truncated record
    // leaves this one as it was.
    if (!is)
        return false;
    m_name = name;
    diameter = v[0];
    zeroEnergyDiameter = v[1];
    density = v[2];
    polarizability = v[3];
    magneticSusceptibility = v[4];
    return true;
}

bool CPhysParameter::WriteBody(std::ostream& os) const
{
    m_name.Write(os);
    // The order must match v[0] to v[4] in ReadBody. Five doubles take 40 bytes, and the version
    // byte makes up the 41 that GetSize adds to the name.
    for (double x : {diameter, zeroEnergyDiameter, density, polarizability, magneticSusceptibility})
        bin::Write(os, x);
    return static_cast<bool>(os);
}

// ---------------------------------------------------------------------------

CHKPhysicalParams::CHKPhysicalParams() { SetDefaults(); }

CHKPhysicalParams::CHKPhysicalParams(const CHKPhysicalParams& other) : CDataContainer(other) { *this = other; }

CHKPhysicalParams& CHKPhysicalParams::operator=(const CHKPhysicalParams& other)
{
    if (this != &other) {
        CDataContainer::operator=(other);
        // The qualified call binds to the base table's Assign, whatever CPhysParameterTable itself
        // declares under that name.
        m_adsorbents.TDynamicTableBase<CPhysParameter, 8>::Assign(other.m_adsorbents);
        m_adsorptives.TDynamicTableBase<CPhysParameter, 8>::Assign(other.m_adsorptives);
        m_selectedAdsorbent = other.m_selectedAdsorbent;
        m_selectedAdsorptive = other.m_selectedAdsorptive;
    }
    return *this;
}

const CPhysParameter& CHKPhysicalParams::BuiltInN2()
{
    // Made once, on first use, as a copy of its own; the returned reference stays valid and
    // unchanged even when the N2 row of a table is overwritten.
    static const CPhysParameter n2(kAdsorptives[0]);
    return n2;
}

void CHKPhysicalParams::SetDefaults()
{
    m_adsorbents.Resize(kRows);
    // Blanking all eight rows first leaves rows 6 and 7 unnamed after the six built-in adsorbents
    // go in, whatever the table held before.
    for (std::uint16_t i = 0; i < kRows; ++i)
        m_adsorbents.GetAt(i) = CPhysParameter();
    for (std::uint16_t i = 0; i < std::size(kAdsorbents); ++i)
        m_adsorbents.GetAt(i) = kAdsorbents[i];
    m_selectedAdsorbent = kDefaultAdsorbent;
    m_adsorptives.Resize(kRows);
    // Three gases fill rows 0 to 2, so rows 3 to 7 end up unnamed and open to Store.
    for (std::uint16_t i = 0; i < kRows; ++i)
        m_adsorptives.GetAt(i) = CPhysParameter();
    for (std::uint16_t i = 0; i < std::size(kAdsorptives); ++i)
        m_adsorptives.GetAt(i) = kAdsorptives[i];
    m_selectedAdsorptive = BuiltInN2().GetName();
}

std::uint32_t CHKPhysicalParams::GetSize() const
{
    // The 3 is the version byte plus the 16-bit adsorbent index; the name and both tables report
    // their own sizes.
    return 3 + m_selectedAdsorptive.GetStreamSize() + m_adsorbents.GetSize() + m_adsorptives.GetSize();
}

bool CHKPhysicalParams::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    if (v <= 1) {
        // This old layout has neither an adsorbent table nor an index, so the defaults supply them
        // before the gas data is read over the rest.
        SetDefaults();
        m_selectedAdsorptive.ReadLegacy(is, 41);
        // The stored record is read only to move the stream on to the adsorptive table; its values
        // are dropped.
        CPhysParameter unused;
        unused.Read(is);
        m_adsorptives.Read(is);
        return static_cast<bool>(is);
    }
    // Versions 2 and 3 differ only in how this name is stored; what follows is read alike.
    if (v >= 3)
        m_selectedAdsorptive.Read(is);
    else
        m_selectedAdsorptive.ReadLegacy(is, 41);
    m_selectedAdsorbent = bin::Read<std::uint16_t>(is);
    m_adsorbents.Read(is);
    m_adsorptives.Read(is);
    return static_cast<bool>(is);
}

bool CHKPhysicalParams::WriteBody(std::ostream& os) const
{
    m_selectedAdsorptive.Write(os);
    bin::Write(os, m_selectedAdsorbent);
    m_adsorbents.Write(os);
    m_adsorptives.Write(os);
    return static_cast<bool>(os);
}

const CPhysParameter& CHKPhysicalParams::GetEntry(int n) const
{
    if (n < 0)
        return m_adsorbents.GetAt(m_selectedAdsorbent);
    // Capping keeps large numbers out of range instead of letting the cast wrap: 65536 would
    // otherwise become 0 and return the first adsorbent.
    return m_adsorbents.GetAt(static_cast<std::uint16_t>(n < 0xFFFF ? n : 0xFFFF));
}

void CHKPhysicalParams::Select(std::uint16_t n)
{
    // A row number past the end is ignored and the earlier selection stays.
    if (n < m_adsorbents.GetCount())
        m_selectedAdsorbent = n;
}

int CHKPhysicalParams::FindByName(const CStr& name) const
{
    // An empty name matches the first unnamed row: with the default table that is 3, not -1.
    for (std::uint16_t i = 0; i < m_adsorptives.GetCount(); ++i)
        if (m_adsorptives.GetAt(i).GetName().CompareNoCase(name) == 0)
            return i;
    return -1;
}

const CPhysParameter& CHKPhysicalParams::Lookup(const CStr& name) const
{
    const int i = FindByName(name);
    // The fallback is the built-in record and not the table's N2 row, whose values may have been
    // replaced through Store.
    return i >= 0 ? m_adsorptives.GetAt(static_cast<std::uint16_t>(i)) : BuiltInN2();
}

int CHKPhysicalParams::Store(const CPhysParameter& record)
{
    int i = FindByName(record.GetName());
    // The table never grows. With the defaults, a record named Kr goes to row 3, while one named
    // n2 replaces row 0, spelling included; once all eight rows are named, a new name gives -1.
    if (i < 0)
        for (std::uint16_t k = 0; k < m_adsorptives.GetCount(); ++k)
            if (m_adsorptives.GetAt(k).GetName().IsEmpty()) {
                i = k;
                break;
            }
    if (i < 0)
        return -1;
    m_adsorptives.GetAt(static_cast<std::uint16_t>(i)) = record;
    return i;
}

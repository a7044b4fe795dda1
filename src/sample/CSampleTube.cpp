/*
 * Reads stored tube records of several versions into one in-memory form, writes them back in the
 * newest form and lists them in reports. Reading goes from CSampleTube, which passes on its
 * version byte, into CSampleTubeData, which reads the system volumes as a nested record and asks
 * the owning section for model options to settle old tube types. The default tube type is shared
 * by the whole program and has to be set before tubes are built or read, since both steps consult
 * it. The reflection tables are registered during static initialisation.
 */
#include "sample/CSampleTube.h"
#include "sample/SectionEditorHooks.h"

#include "datafiles/CDocumentHost.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/CSubsetOptions.h"
#include "datafiles/ReportRows.h"
#include "foundation/BinaryIO.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "foundation/QuantityTypes.h"

namespace {

constexpr int kTextTubeDescription = 6961;
constexpr int kTubeLegacyDescriptionWidth = 51;
// Model options the reader follows.
constexpr std::int32_t kOptionTubeTypeOne = 1025;
constexpr std::int32_t kOptionTubeTypeZero = 1041;
constexpr std::int32_t kOptionTubeForm = 8204;
constexpr std::int32_t kOptionPortVolume = 8206;
constexpr std::int32_t kOptionNonIdeality = 8205;
constexpr std::int32_t kOptionFillerRodSeal = 1039;

// Listing rows (labels) and their value texts.
enum : int {
    kRowSeal = 7000,
    kRowFreeSpace1 = 6995,
    kRowFreeSpace2 = 6996,
    kRowNonIdeality = 6999,
    kRowStemSize = 7590,
    kRowDescription = 7591,
    kRowTubeVolume = 7601,
    kRowFlagA = 7602,
    kRowFlagB = 7603,
    // AddReportRows adds the seal value to this id, so the texts for seals 0 to 2 must stay
    // consecutive: 7001, 7002, 7003.
    kTextFirstSeal = 7001,
    kTextFillerRod = 7606,
    // Stem sizes are also mapped by addition: 0, 1 and 2 give 7592, 7593 and 7594.
    kTextFirstStemSize = 7592,
    kTextVolumeUnit = 10291,
};

// The static lives inside the function, so it is initialised at first use and can be reached even
// while other files' static objects are being built. The reference lets the setter and the getter
// share the one variable.
std::uint16_t& DefaultTubeType()
{
    static std::uint16_t type = 0;
    return type;
}

// Values from 0 to count - 1 map to consecutive text ids and everything else to text 3433. With
// first 7592 and count 3, value 1 gives 7593, while 3 or -1 gives 3433.
CStr TubeEnumText(std::int32_t value, int first, int count)
{
    return CStr(value >= 0 && value < count ? first + value : 3433);
}

// This function sees only the seal number and not the model options, so seal 1 shows both of its
// possible names. AddReportRows has the options at hand and picks one of them.
CStr SealText(std::int32_t seal)
{
    switch (seal) {
    case 0:
        return CStr(7001);
    case 1:
        return CStr(7002) + u" / "_s + CStr(7606);
    case 2:
        return CStr(7003);
    default:
        return CStr(3433);
    }
}

// The reflection tables of the tube data and of the system volumes.
bool RegisterTubeTables()
{
    using D = CSampleTubeData;
    using S = CSampleTubeSystemData;
    // Volumes read as the tube form shows them: four decimals and cm³.
    const auto shown = [](auto quantity) {
        using Q = decltype(quantity);
        // The argument of shown serves only to name the quantity type; its value is not used. Each
        // number is wrapped in that type when it is shown, so the type decides the decimals and
        // the unit.
        return NMeta::MakeValueSerializerB([](double v) { return Q(v).GetTextWithLabel(0).Trim(); });
    };
    const auto triple = [shown] { return NMeta::MakeArraySerializer<double, 3>(shown(DFreespaceVolume())); };
    NMeta::RegisterType(
        typeid(S),
        NMeta::MakeStructDesc(DescriberFromValue(3449),
                              {
                                  NMeta::MakeMemberEntry(&S::V0, DescriberFromValue(8660), shown(DFreespaceVolume())),
                                  NMeta::MakeMemberEntry(&S::A, DescriberFromValue(8661), triple()),
                                  NMeta::MakeMemberEntry(&S::B, DescriberFromValue(8662), triple()),
                                  NMeta::MakeMemberEntry(&S::C, DescriberFromValue(8663), triple()),
                                  NMeta::MakeMemberEntry(&S::D, DescriberFromValue(8664), triple()),
                              }));
    const auto flag = [] { return NMeta::MakeFlagSerializer<std::uint16_t>(); };
    NMeta::MemberTable table{
        NMeta::MakeMemberEntry(&D::Description, DescriberFromValue(3464), NMeta::MakeValueSerializerC()),
        NMeta::MakeMemberEntry(
            &D::StemSize, DescriberFromValue(8653),
            NMeta::MakeEnumSerializer<std::uint16_t>([](std::int32_t v) { return TubeEnumText(v, 7592, 3); })),
        NMeta::MakeMemberEntry(&D::TubeVolume, DescriberFromValue(3525), shown(DFreespaceVolume())),
        NMeta::MakeMemberEntry(&D::FlagA, DescriberFromValue(8654), flag()),
        NMeta::MakeMemberEntry(&D::FlagB, DescriberFromValue(8655), flag()),
        NMeta::MakeMemberEntry(&D::SystemFlag, DescriberFromValue(8656), flag()),
        NMeta::MakeMemberEntry(&D::System, DescriberFromValue(8657), NMeta::MakeGroupSerializer<S>()),
        // The tube types are shown by their number.
        NMeta::MakeMemberEntry(&D::TubeType, DescriberFromValue(3465),
                               NMeta::MakeEnumSerializer<std::uint16_t>([](std::int32_t v) {
                                   return v >= 0 && v <= 2 ? CStr::FromUtf8(std::to_string(v)) : CStr(3433);
                               })),
        NMeta::MakeMemberEntry(&D::FreeSpace1, DescriberFromValue(8701), shown(DFreespaceVolume())),
        NMeta::MakeMemberEntry(&D::FreeSpace2, DescriberFromValue(8700), shown(DFreespaceVolume())),
        NMeta::MakeMemberEntry(&D::NonIdeality, DescriberFromValue(8658), shown(DNonIdeality())),
        NMeta::MakeMemberEntry(&D::SealType, DescriberFromValue(8659),
                               NMeta::MakeEnumSerializer<std::uint16_t>(SealText)),
    };
    NMeta::RegisterType(typeid(D), NMeta::MakeStructDesc(DescriberFromValue(8650), std::move(table)));
    // The tube's table has one member, reached through GetData because m_data is private. The
    // accessor returns the address inside the live section, not of a copy. The void pointer handed
    // in must have been made from a CSampleTube pointer, since the cast back adjusts nothing.
    return NMeta::RegisterType(
        typeid(CSampleTube),
        NMeta::MakeStructDesc(DescriberFromValue(8650),
                              {NMeta::MakeMemberEntry(
                                  [](const void* o) -> const void* { return &static_cast<const CSampleTube*>(o)->GetData(); },
                                  DescriberFromValue(8650), NMeta::MakeGroupSerializer<D>())}));
}

// Initialising this constant is what runs the registration. Its value is not read, hence the
// attribute.
[[maybe_unused]] const bool s_sampleTubeRegistered = RegisterTubeTables();

} // namespace

// A new default affects tubes that are reset or read afterwards; existing tubes keep their type.
// The value 2 also changes what ReadBodyOfVersion makes of a stored type 0.
void SetDefaultTubeType(std::uint16_t type)
{
    DefaultTubeType() = type;
}

std::uint16_t GetDefaultTubeType()
{
    return DefaultTubeType();
}

// ---------------------------------------------------------------- system data

CSampleTubeSystemData& CSampleTubeSystemData::operator=(const CSampleTubeSystemData& other)
{
    // Only the volumes are copied and the container base is left alone. A new member has to be
    // added here by hand, or assignment will drop it.
    if (this != &other) {
        V0 = other.V0;
        A = other.A;
        B = other.B;
        C = other.C;
        D = other.D;
    }
    return *this;
}

void CSampleTubeSystemData::SetDefaults()
{
    V0 = CSampleTubeData::kDefaultVolume;
    A.fill(CSampleTubeData::kDefaultVolume);
    B.fill(CSampleTubeData::kDefaultVolume);
    C.fill(CSampleTubeData::kDefaultVolume);
    D.fill(CSampleTubeData::kDefaultVolume);
}

bool CSampleTubeSystemData::ReadBody(std::istream& is)
{
    // In version 1 each stem size has three numbers instead of four. Reading a B that is not there
    // would shift all later values by eight bytes.
    const bool hasB = GetVersionByte() > 1;
    V0 = bin::Read<double>(is);
    // The loop ends at the first stem size after a failed read, so later entries keep what they
    // held; the result then reports the failure.
    for (std::size_t s = 0; s < 3 && is; ++s) {
        A[s] = bin::Read<double>(is);
        B[s] = hasB ? bin::Read<double>(is) : 0.0;
        C[s] = bin::Read<double>(is);
        D[s] = bin::Read<double>(is);
    }
    return static_cast<bool>(is);
}

bool CSampleTubeSystemData::WriteBody(std::ostream& os) const
{
    // The values are interleaved by stem size, not written array by array, and must match the
    // order in ReadBody. Thirteen doubles and the version byte make the 105 bytes of GetSize.
    bin::Write<double>(os, V0);
    for (std::size_t s = 0; s < 3; ++s) {
        bin::Write<double>(os, A[s]);
        bin::Write<double>(os, B[s]);
        bin::Write<double>(os, C[s]);
        bin::Write<double>(os, D[s]);
    }
    return static_cast<bool>(os);
}

// ---------------------------------------------------------------- tube data

CSampleTubeData::CSampleTubeData(const CCoordSubset* owner) : m_owner(owner)
{
    SetDefaults();
}

// The copy keeps asking the same section for model options. That pointer is not owned, so a copy
// that is used for reading must not outlive the section.
CSampleTubeData::CSampleTubeData(const CSampleTubeData& other) : CDataContainer(other), m_owner(other.m_owner)
{
    *this = other;
}

CSampleTubeData& CSampleTubeData::operator=(const CSampleTubeData& other)
{
    // m_owner is deliberately untouched: a tube that takes over another's values still asks its
    // own file for the model options.
    if (this != &other) {
        Description = other.Description;
        TubeType = other.TubeType;
        FlagA = other.FlagA;
        FlagB = other.FlagB;
        StemSize = other.StemSize;
        TubeVolume = other.TubeVolume;
        SystemFlag = other.SystemFlag;
        System = other.System;
        FreeSpace1 = other.FreeSpace1;
        FreeSpace2 = other.FreeSpace2;
        NonIdeality = other.NonIdeality;
        SealType = other.SealType;
    }
    return *this;
}

void CSampleTubeData::SetDefaults()
{
    Description = CStr(kTextTubeDescription);
    StemSize = 1;
    TubeVolume = kDefaultVolume;
    FlagA = FlagB = SystemFlag = 0;
    System.SetDefaults();
    // The type in force at this moment is taken, so the result depends on whether
    // SetDefaultTubeType has run.
    TubeType = GetDefaultTubeType();
    FreeSpace1 = FreeSpace2 = kDefaultFreeSpace;
    NonIdeality = kDefaultNonIdeality;
    SealType = 0;
}

std::uint32_t CSampleTubeData::GetSize() const
{
    // The 45 bytes are the version byte, four doubles (32) and six 16-bit fields (12). The
    // description and the nested system record add their own sizes, so a new field must be counted
    // here too.
    return 45 + Description.GetStreamSize() + System.GetSize();
}

bool CSampleTubeData::OptionFlag(std::int32_t id) const
{
    // Without an owner every option reads as off. A stored type 0 of version 2 or later then
    // becomes type 1.
    return m_owner && m_owner->GetSubsetOptions().GetFieldFlag(id);
}

bool CSampleTubeData::ReadBody(std::istream& is)
{
    return ReadBodyOfVersion(is, GetVersionByte());
}

bool CSampleTubeData::ReadBodyOfVersion(std::istream& is, std::uint8_t v)
{
    // A file without system volumes must not clear the ones set here.
    const std::uint16_t keptFlag = SystemFlag;
    // The copy has to be taken before the read below overwrites System.
    const CSampleTubeSystemData keptSystem = System;

    if (v <= 4)
        Description.ReadLegacy(is, kTubeLegacyDescriptionWidth);
    else
        Description.Read(is);
    StemSize = bin::Read<std::uint16_t>(is);
    TubeVolume = bin::Read<double>(is);
    FlagA = bin::Read<std::uint16_t>(is);
    FlagB = bin::Read<std::uint16_t>(is);
    SystemFlag = bin::Read<std::uint16_t>(is);
    // The system volumes are a record with a version byte of their own, independent of v. A
    // failure ends the read here, with the fields above already changed.
    if (!is || !System.Read(is))
        return false;
    // Volumes in the file win over those held here. Only when the tube had its flag set and the
    // file has 0 do the old flag and volumes come back together.
    if (keptFlag && !SystemFlag) {
        SystemFlag = keptFlag;
        System = keptSystem;
    }

    // Version 1 stores no tube type: option 8206 gives type 0, otherwise option 1025 without 8204
    // gives type 1, and in the remaining case the tube keeps the type it had. The other absent
    // fields are reset so that no earlier values linger.
    if (v < 2) {
        if (OptionFlag(kOptionPortVolume))
            TubeType = 0;
        else if (OptionFlag(kOptionTubeTypeOne) && !OptionFlag(kOptionTubeForm))
            TubeType = 1;
        FreeSpace1 = FreeSpace2 = kDefaultFreeSpace;
        NonIdeality = kDefaultNonIdeality;
        SealType = 0;
    } else {
        TubeType = bin::Read<std::uint16_t>(is);
        // A stored type 0 stands only for models with option 1041 or 8204; for others it is read
        // as type 1.
        if (TubeType == 0 && !OptionFlag(kOptionTubeTypeZero) && !OptionFlag(kOptionTubeForm))
            TubeType = 1;
        FreeSpace1 = bin::Read<double>(is);
        FreeSpace2 = bin::Read<double>(is);
        if (v == 3) {
            // The port volume is read whether or not the option is on, because the non-ideality
            // follows it in the stream.
            const double portVolume = bin::Read<double>(is);
            if (is && OptionFlag(kOptionPortVolume) && portVolume > 0.0) {
                // With a port volume of 5.00, a free space of 30.00 becomes 30.00 - (5.00 - 2.77)
                // = 27.77. A port volume below 2.77 raises the free space instead: 1.00 adds 1.77.
                FreeSpace1 -= portVolume - kPortVolumeAllowance;
                FreeSpace2 -= portVolume - kPortVolumeAllowance;
            }
        }
        NonIdeality = bin::Read<double>(is);
        SealType = bin::Read<std::uint16_t>(is);
    }
    // This comes after the version rules, so it sees their result: a type 0 turned into 1 above
    // stays 1, and only a remaining 0 becomes 2.
    if (TubeType == 0 && GetDefaultTubeType() == 2)
        TubeType = 2;
    return static_cast<bool>(is);
}

// The order must stay that of ReadBodyOfVersion for version 5. The port volume of a version 3
// record is not written back, as any correction is already in the free spaces.
bool CSampleTubeData::WriteBody(std::ostream& os) const
{
    Description.Write(os);
    bin::Write<std::uint16_t>(os, StemSize);
    bin::Write<double>(os, TubeVolume);
    bin::Write<std::uint16_t>(os, FlagA);
    bin::Write<std::uint16_t>(os, FlagB);
    bin::Write<std::uint16_t>(os, SystemFlag);
    System.Write(os);
    bin::Write<std::uint16_t>(os, TubeType);
    bin::Write<double>(os, FreeSpace1);
    bin::Write<double>(os, FreeSpace2);
    bin::Write<double>(os, NonIdeality);
    bin::Write<std::uint16_t>(os, SealType);
    return static_cast<bool>(os);
}

double CSampleTubeData::FreeSpaceTermA() const
{
    // Stem sizes above 2 use the last entry, which keeps the index inside the three-element
    // arrays.
    const std::size_t s = StemSize < 3 ? StemSize : 2;
    // With the default volumes of 1.0 this gives 3.0, or 2.0 when flag B drops C.
    return System.A[s] + System.V0 + (FlagB ? 0.0 : System.C[s]);
}

// Built like FreeSpaceTermA, but the tube's own volume takes the place of V0, and flag B drops D.
double CSampleTubeData::FreeSpaceTermB() const
{
    const std::size_t s = StemSize < 3 ? StemSize : 2;
    return System.B[s] + TubeVolume + (FlagB ? 0.0 : System.D[s]);
}

// ---------------------------------------------------------------- section

CSampleTube::CSampleTube(CCoordSubset* parent) : CCoordSubset(parent), m_data(this)
{
    // Loading starts in this body because m_data exists and the overrides of this class are in
    // effect only from here on.
    InitFromFile();
}

CSampleTube::CSampleTube(CFileManager* manager, const CFileSpec& path, std::int32_t access)
    : CCoordSubset(manager, path, access, 1), m_data(this)
{
    InitFromFile();
}

bool CSampleTube::ReadBody(std::istream& is)
{
    // The record's version byte was read into this section; the data
    // record branches on its own copy.
    return m_data.ReadBodyOfVersion(is, GetVersionByte());
}

bool CSampleTube::Save(CSubsetFile* file)
{
    if (!CCoordSubset::Save(file))
        return false;
    // A tube inside a sample or method stops here; the commit and the attribute tag are left to a
    // root document.
    if (GetParent())
        return true;
    return CommitRoot(file, u"SampTube"_s);
}

// The result is null when there is no document file manager. A non-null result does not prove that
// the file opened, as nothing here checks it.
std::unique_ptr<CCoordSubset> NewSampleTubeFile(const CFileSpec& path, std::int32_t access)
{
    CFileManager* manager = GetDocumentFileManager();
    if (!manager)
        return nullptr;
    return std::make_unique<CSampleTube>(manager, path, access);
}

int CSampleTube::OpenEditor(CContainer* parent)
{
    return OpenSectionWindow(typeid(CSampleTube), ESectionWindow::Editor, *this, parent);
}

void CSampleTube::AddReportRows(std::vector<SReportTable>& out, const SReportExportFlags& flags) const
{
    const CSampleTubeData& tube = m_data;
    const CSubsetOptions& options = GetSubsetOptions();
    SReportTable& table = NewOptionsTable(out, CStr(), flags.Get(1));
    table.AddRow(kRowDescription, tube.Description);
    if (tube.TubeType == 0) {
        // An unknown stem size gets id 0 instead of running on into the ids after 7594.
        table.AddRowId(kRowStemSize, tube.StemSize <= 2 ? kTextFirstStemSize + tube.StemSize : 0);
        table.AddNumber(kRowTubeVolume, 4, tube.TubeVolume, kTextVolumeUnit);
        table.AddYesNo(kRowFlagA, tube.FlagA != 0);
        table.AddYesNo(kRowFlagB, tube.FlagB != 0);
        return;
    }
    table.AddNumber(kRowFreeSpace1, 4, tube.FreeSpace1, kTextVolumeUnit);
    table.AddNumber(kRowFreeSpace2, 4, tube.FreeSpace2, kTextVolumeUnit);
    if (options.GetFieldFlag(kOptionNonIdeality)) {
        DNonIdeality alpha;
        alpha.SetValue(tube.NonIdeality);
        table.AddValue(kRowNonIdeality, alpha);
    }
    table.AddYesNo(kRowFlagA, tube.FlagA != 0);
    table.AddYesNo(kRowFlagB, tube.FlagB != 0);
    // Models that seal with a filler rod name seal 1 so; an unknown seal
    // value gives an empty text rather than a neighbour's.
    const int seal = tube.SealType == 1 && options.GetFieldFlag(kOptionFillerRodSeal) ? kTextFillerRod
                     : tube.SealType <= 2                                             ? kTextFirstSeal + tube.SealType
                                                                                      : 0;
    // Seal 2 gives 7003; seal 1 gives 7606 with option 1039 and 7002 without it.
    table.AddRowId(kRowSeal, seal);
}

/*
 * Loads, stores, exports and imports the description and mass data of a gas-adsorption sample,
 * with a user parameter list on top of what CSampleInformation keeps. The base class handles the
 * shared body first and then calls ReadFlavourBody or WriteFlavourBody, so the data added here
 * stands last in the stream. The imports bypass that path: they cut texts and a float out of fixed
 * byte positions and set the same fields. Log and tube are handed in from outside and are not
 * stored.
 */
#include "sample/CGasAdsSmpInfo.h"
#include "sample/SectionEditorHooks.h"

#include "foundation/BinaryIO.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "sample/CSampleTube.h"
#include "sample/XmlWrite.h"

#include <cmath>
#include <cstring>

namespace {
constexpr std::uint8_t kParameterMarker = 2;
} // namespace

// The section's reflection table: the shared section as one node, then the
// three user parameters, each entry's labels prefixed with its index.
struct SGasAdsSmpInfoMeta {
    static bool Register()
    {
        NMeta::MemberTable table{
            NMeta::MakeBaseEntry<CGasAdsSmpInfo, CSampleInformation>(),
            NMeta::MakeMemberEntry(&CGasAdsSmpInfo::m_parameters, DescriberFromValue(8652),
                                   NMeta::MakeIterableSerializer<CUserParameterList>(
                                       NMeta::MakeElementSerializer<CUserParameter>())),
        };
        return NMeta::RegisterType(typeid(CGasAdsSmpInfo),
                                   NMeta::MakeStructDesc(DescriberFromValue(3435), std::move(table)));
    }
};

namespace {
// The variable exists for its initializer, which registers the table during static initialization.
[[maybe_unused]] const bool s_gasAdsSmpInfoRegistered = SGasAdsSmpInfoMeta::Register();
} // namespace

CStr RecordText(std::string_view record, std::size_t offset, std::size_t maxChars)
{
    // Also keeps substr from throwing. With a 10-byte record, offset 8 and maxChars 41, at most
    // the last two bytes are taken.
    if (offset >= record.size())
        return CStr();
    std::string_view text = record.substr(offset, maxChars);
    const std::size_t end = text.find('\0');
    if (end != std::string_view::npos)
        text = text.substr(0, end);
    return CStr::FromAnsi(text);
}

float RecordFloat(std::string_view record, std::size_t offset)
{
    float value = 0.0f;
    // Testing the offset first keeps the unsigned subtraction from wrapping. A 195-byte record
    // read at 193 has two bytes left, fewer than four, and gives 0.
    if (offset > record.size() || record.size() - offset < sizeof value)
        return 0.0f;
    std::memcpy(&value, record.data() + offset, sizeof value);
    return std::isfinite(value) ? value : 0.0f;
}

CGasAdsSmpInfo::CGasAdsSmpInfo(CCoordSubset* sample) : CSampleInformation(sample)
{
    // Called here because virtual calls made in the base constructor would not yet reach this
    // class's overrides.
    InitFromFile();
}

void CGasAdsSmpInfo::SetDefaults()
{
    CSampleInformation::SetDefaults();
    m_parameters.SetDefaults();
}

bool CGasAdsSmpInfo::ReadFlavourBody(std::istream& is, std::uint8_t version, double oldMass)
{
    std::uint8_t marker = 1;
    if (version >= 13) {
        marker = bin::Read<std::uint8_t>(is);
        if (!is || !m_parameters.Read(is))
            return false;
    } else {
        m_parameters.SetDefaults();
    }
    // From 18 on the base class has already read the whole mass record. A version 12 body takes
    // the else branch with oldMass; a version 17 body with marker 2 reads 2 + 3 * 8 = 26 more
    // bytes, and their sample mass replaces the one ReadBody set.
    if (version < 18) {
        m_mass.MassType = CSampleMass::Direct;
        if (marker >= 2) {
            (void)bin::Read<std::uint16_t>(is);
            m_mass.SampleMass = bin::Read<double>(is);
            m_mass.TareMass = bin::Read<double>(is);
            m_mass.GrossMass = bin::Read<double>(is);
        } else {
            m_mass.SampleMass = oldMass;
            m_mass.TareMass = CSampleMass::kDefaultMass;
            m_mass.GrossMass = CSampleMass::kDefaultMass;
        }
    }
    return static_cast<bool>(is);
}

bool CGasAdsSmpInfo::WriteFlavourBody(std::ostream& os) const
{
    // GetFlavourSize counts this byte as its 1, so the two must change together.
    bin::Write<std::uint8_t>(os, kParameterMarker);
    return m_parameters.Write(os);
}

double CGasAdsSmpInfo::GetBlankAmbientFreeSpace() const
{
    return m_tube ? m_tube->GetData().FreeSpace1 : 0.0;
}

double CGasAdsSmpInfo::GetBlankAnalysisFreeSpace() const
{
    return m_tube ? m_tube->GetData().FreeSpace2 : 0.0;
}

void CGasAdsSmpInfo::WriteXml(pugi::xml_node& node) const
{
    static const char* const kPrompt[] = {"prompt1", "prompt2", "prompt3", "prompt4"};
    static const char* const kDescription[] = {"description1", "description2", "description3", "description4"};
    for (int i = 1; i <= 4; ++i) {
        // With the default kinds 0, 0 and 1 for descriptions 2 to 4, pairs 1 to 3 are exported and
        // the fourth is left out.
        if (GetDescriptionKind(i) != 0)
            continue;
        xmlw::AddString(node, kPrompt[i - 1], GetPrompt(i));
        xmlw::AddString(node, kDescription[i - 1], GetDescription(i));
    }
    xmlw::AddString(node, "comment", GetComment());
    xmlw::AddNumber(node, "mass", m_mass.SampleMass);
    xmlw::AddNumber(node, "density", m_mass.Density);
    xmlw::AddNumber(node, "blankAmbientFreeSpace", GetBlankAmbientFreeSpace());
    xmlw::AddNumber(node, "blankAnalysisFreeSpace", GetBlankAnalysisFreeSpace());
}

void CGasAdsSmpInfo::ImportMgdRecord(std::string_view record)
{
    SetDescriptionAt(1, RecordText(record, 8498, kDescription1Width));
    SetDescriptionAt(2, RecordText(record, 72, kDescriptionWidth));
    SetCollectedDataType(kAnalysisData);
    m_mass.MassType = CSampleMass::Direct;
    m_mass.SampleMass = std::fabs(RecordFloat(record, 8520));
}

void CGasAdsSmpInfo::ImportGasDataRecord(std::string_view record, int kind)
{
    // Must come first, since defaults set later would wipe the imported values.
    if (kind == 2)
        SetDefaults();
    SetDescriptionAt(1, RecordText(record, 1, 41));
    SetDescriptionAt(2, RecordText(record, 83, kDescriptionWidth));
    SetDescriptionAt(3, RecordText(record, 42, kDescriptionWidth));
    SetCollectedDataType(!record.empty() && record[0] == 4 ? kEnteredData : kAnalysisData);
    const float mass = RecordFloat(record, 193);
    m_mass.MassType = CSampleMass::Direct;
    // A stored -0.25 stays -0.25 for kind 0 and becomes 0.25 for the other kinds.
    m_mass.SampleMass = kind == 0 ? mass : std::fabs(mass);
}

void CGasAdsSmpInfo::ImportHighPressure(const CStr& description1, const CStr& description2, const CStr& comment,
                                        double mass)
{
    SetDescriptionAt(1, description1);
    SetDescriptionAt(2, description2);
    SetComment(comment);
    SetCollectedDataType(kEnteredData);
    m_mass.MassType = CSampleMass::Direct;
    m_mass.SampleMass = mass;
}

int CGasAdsSmpInfo::OpenEditor(CContainer* parent)
{
    return OpenSectionWindow(typeid(CGasAdsSmpInfo), ESectionWindow::Editor, *this, parent);
}

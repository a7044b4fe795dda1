#include "scripttest/CScrAnalysisCond.h"

#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/SScriptFlavour.h"
#include "foundation/BinaryIO.h"
#include "scripttest/ScrFileCombo.h"
#include "scripttest/ScrSegments.h"
#include "scripttest/ScrTextIds.h"

namespace {

constexpr int kLegacyConditionsDescription = 41;

} // namespace

CScrAnalysisCond::CScrAnalysisCond(std::int32_t flavour, CCoordSubset* sample)
    : CCoordSubset(sample), m_flavour(flavour == 1 ? 1 : 0)
{
    SetDefaults();
    InitFromFile();
    if (GetLastResult() && !LoadScript(GetSubsetFile()))
        SetDefaults();
}

CScrAnalysisCond::CScrAnalysisCond(std::int32_t flavour, CFileManager* manager, const CFileSpec& path,
                                   std::int32_t access)
    : CCoordSubset(manager, path, access, 1), m_flavour(flavour == 1 ? 1 : 0)
{
    SetDefaults();
    InitFromFile();
    if (GetLastResult() && !LoadScript(GetSubsetFile()))
        SetDefaults();
}

std::uint16_t CScrAnalysisCond::TypeForFlavour(std::int32_t flavour)
{
    return flavour == 1 ? scrtypes::kConditions067 : scrtypes::kConditions;
}

void CScrAnalysisCond::SetDefaults()
{
    m_description = CStr(scrtext::kDefaultConditions);
    m_script.SetDefaults();
    m_segmentId = 0;
    m_scriptInline = false;
}

std::uint32_t CScrAnalysisCond::GetSize() const
{
    return 1 + m_description.GetStreamSize() + 2;
}

bool CScrAnalysisCond::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    m_scriptInline = false;
    if (v >= 3)
        m_description.Read(is);
    else
        m_description.ReadLegacy(is, kLegacyConditionsDescription);
    if (!is)
        return false;
    if (v == 1) {
        // The script's record follows in place of the segment id.
        m_segmentId = 0;
        m_scriptInline = true;
        return m_script.Read(is);
    }
    m_segmentId = bin::Read<std::uint16_t>(is);
    return static_cast<bool>(is);
}

bool CScrAnalysisCond::WriteBody(std::ostream& os) const
{
    m_description.Write(os);
    bin::Write<std::uint16_t>(os, m_segmentId);
    return static_cast<bool>(os);
}

CBaseKVI* CScrAnalysisCond::SegmentOwner(CSubsetFile* file)
{
    Hub* hub = GetHub();
    if (hub && file && hub->IsRegistered(this, file->GetFileKey()))
        return this;
    return GetRootSubset();
}

bool CScrAnalysisCond::LoadScript(CSubsetFile* file)
{
    if (!file)
        return false;
    if (m_scriptInline)
        return true; // read with the section
    if (m_segmentId == 0) {
        m_script.SetDefaults(); // a section saved without a script
        return true;
    }
    return scrsegment::ReadRecord(*file, SegmentOwner(file), m_segmentId, m_script);
}

bool CScrAnalysisCond::Load(CSubsetFile* file)
{
    const std::uint16_t held = m_segmentId;
    const bool ok = CCoordSubset::Load(file) && LoadScript(file);
    if (!ok)
        SetDefaults();
    if (!IsOwnFile(file))
        m_segmentId = held;
    return ok;
}

bool CScrAnalysisCond::ReleaseScriptSegment(CSubsetFile* file)
{
    if (file && m_segmentId != 0)
        file->RemoveSubset(m_segmentId);
    m_segmentId = 0;
    return true;
}

bool CScrAnalysisCond::SaveScript(CSubsetFile* file)
{
    // The held id numbers a segment of the own file; in another file that
    // id may belong to something else, which is left alone.
    if (IsOwnFile(file))
        ReleaseScriptSegment(file);
    m_segmentId = scrsegment::WriteRecord(*file, SegmentOwner(file), m_script);
    m_scriptInline = false;
    return m_segmentId != 0;
}

bool CScrAnalysisCond::Save(CSubsetFile* file)
{
    if (!file)
        return false;
    const std::uint16_t held = m_segmentId;
    const bool saved = SaveScript(file) && CCoordSubset::Save(file);
    if (!IsOwnFile(file))
        m_segmentId = held;
    if (GetParent())
        return saved;
    // A file of its own carries its attributes even when a write failed.
    SetRootAttributes(file, u"AnlCond"_s);
    return file->Commit() && saved;
}

void CScrAnalysisCond::AddReportRows(ScrReportRows& rows) const
{
    rows.push_back({CStr(scrtext::kConditionsLabel), m_description});
}

CSubEditor* CScrAnalysisCond::AttachSimpleFields(CKVBaseView& view)
{
    return AttachScriptFileCombo(view, *this, 1501, &m_description,
                                 GetScriptFlavour(m_flavour).AnalysisScriptPattern());
}

std::unique_ptr<CCoordSubset> NewScrConditionsFile(std::int32_t flavour, const CFileSpec& path, std::int32_t access)
{
    CFileManager* manager = GetDocumentFileManager();
    if (!manager)
        return nullptr;
    return std::make_unique<CScrAnalysisCond>(flavour, manager, path, access);
}

#include "scripttest/CScrReportOpt.h"

#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/SScriptFlavour.h"
#include "forms/CKVBaseView.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "scripttest/ScrFileCombo.h"
#include "scripttest/ScrFormFields.h"
#include "scripttest/ScrSegments.h"
#include "scripttest/ScrTextIds.h"

namespace {

constexpr int kLegacyReportOptionsDescription = 41;

// An empty report list: a count of 0.
std::string EmptyReportList()
{
    return std::string(2, '\0');
}

} // namespace

CScrReportOpt::CScrReportOpt(std::int32_t flavour, CCoordSubset* sample)
    : CCoordSubset(sample), m_flavour(flavour == 1 ? 1 : 0), m_list(EmptyReportList())
{
    SetDefaults();
    InitFromFile();
    if (GetLastResult() && !LoadList(GetSubsetFile()))
        SetDefaults();
}

CScrReportOpt::CScrReportOpt(std::int32_t flavour, CFileManager* manager, const CFileSpec& path,
                             std::int32_t access)
    : CCoordSubset(manager, path, access, 1), m_flavour(flavour == 1 ? 1 : 0), m_list(EmptyReportList())
{
    SetDefaults();
    InitFromFile();
    if (GetLastResult() && !LoadList(GetSubsetFile()))
        SetDefaults();
}

std::uint16_t CScrReportOpt::TypeForFlavour(std::int32_t flavour)
{
    return flavour == 1 ? scrtypes::kReportOptions067 : scrtypes::kReportOptions;
}

void CScrReportOpt::SetDefaults()
{
    m_description = CStr(scrtext::kDefaultReportOptions);
    m_list.SetDefaults();
    m_segmentId = 0;
    m_listInline = false;
}

std::uint32_t CScrReportOpt::GetSize() const
{
    return 1 + m_description.GetStreamSize() + 2;
}

bool CScrReportOpt::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    m_listInline = false;
    if (v >= 3)
        m_description.Read(is);
    else
        m_description.ReadLegacy(is, kLegacyReportOptionsDescription);
    if (!is)
        return false;
    if (v == 1) {
        m_segmentId = 0;
        m_listInline = true;
        return m_list.Read(is);
    }
    m_segmentId = bin::Read<std::uint16_t>(is);
    return static_cast<bool>(is);
}

bool CScrReportOpt::WriteBody(std::ostream& os) const
{
    m_description.Write(os);
    bin::Write<std::uint16_t>(os, m_segmentId);
    return static_cast<bool>(os);
}

CBaseKVI* CScrReportOpt::SegmentOwner(CSubsetFile* file)
{
    Hub* hub = GetHub();
    if (hub && file && hub->IsRegistered(this, file->GetFileKey()))
        return this;
    return GetRootSubset();
}

bool CScrReportOpt::LoadList(CSubsetFile* file)
{
    if (!file)
        return false;
    if (m_listInline)
        return true;
    if (m_segmentId == 0) {
        m_list.SetDefaults();
        return true;
    }
    return scrsegment::ReadRecord(*file, SegmentOwner(file), m_segmentId, m_list);
}

bool CScrReportOpt::Load(CSubsetFile* file)
{
    const std::uint16_t held = m_segmentId;
    const bool ok = CCoordSubset::Load(file) && LoadList(file);
    if (!ok)
        SetDefaults();
    if (!IsOwnFile(file))
        m_segmentId = held;
    return ok;
}

bool CScrReportOpt::ReleaseListSegment(CSubsetFile* file)
{
    if (file && m_segmentId != 0)
        file->RemoveSubset(m_segmentId);
    m_segmentId = 0;
    return true;
}

bool CScrReportOpt::SaveList(CSubsetFile* file)
{
    if (IsOwnFile(file))
        ReleaseListSegment(file);
    m_segmentId = scrsegment::WriteRecord(*file, SegmentOwner(file), m_list);
    m_listInline = false;
    return m_segmentId != 0;
}

bool CScrReportOpt::Save(CSubsetFile* file)
{
    if (!file)
        return false;
    const std::uint16_t held = m_segmentId;
    const bool saved = SaveList(file) && CCoordSubset::Save(file);
    if (!IsOwnFile(file))
        m_segmentId = held;
    if (GetParent())
        return saved;
    SetRootAttributes(file, u"ROpts"_s);
    return file->Commit() && saved;
}

int CScrReportOpt::GetReportCount() const
{
    const std::string& body = m_list.GetBody();
    if (body.size() < 2)
        return 0;
    return static_cast<unsigned char>(body[0]) | (static_cast<unsigned char>(body[1]) << 8);
}

void CScrReportOpt::AddReportRows(ScrReportRows& rows) const
{
    rows.push_back({CStr(scrtext::kReportOptionsLabel), m_description});
    rows.push_back({CStr(scrtext::kReportsLabel), (CFormat(u"%d"_s) % GetReportCount()).Str()});
}

CSubEditor* CScrReportOpt::AttachSimpleFields(CKVBaseView& view)
{
    CSubEditor* group =
        AttachScriptFileCombo(view, *this, 1513, &m_description, GetScriptFlavour(m_flavour).ReportScriptPattern());
    group->AddField(new CScrComputedText(1680, [this] { return (CFormat(u"%d"_s) % GetReportCount()).Str(); }));
    return group;
}

std::unique_ptr<CCoordSubset> NewScrReportOptionsFile(std::int32_t flavour, const CFileSpec& path,
                                                      std::int32_t access)
{
    CFileManager* manager = GetDocumentFileManager();
    if (!manager)
        return nullptr;
    return std::make_unique<CScrReportOpt>(flavour, manager, path, access);
}

#include "scripttest/CScrAnalysisCond.h"

#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CSeqFileSegment.h"
#include "datafiles/CSubsetFile.h"
#include "forms/CKVBaseView.h"
#include "forms/CKVTextEditField.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "scripttest/ScrFormFields.h"
#include "scripttest/ScrTextIds.h"

#include <istream>
#include <ostream>

// ---------------------------------------------------------------- script record

void CScrScript::SetDefaults()
{
    steps.clear();
    range = SScrReportRange{};
}

std::uint32_t CScrScript::GetSize() const
{
    std::uint32_t n = 1 + 2 + 4;
    for (const CStr& s : steps)
        n += s.GetStreamSize();
    return n;
}

bool CScrScript::ReadBody(std::istream& is)
{
    const std::uint16_t count = bin::Read<std::uint16_t>(is);
    if (!is || count > kMaxSteps)
        return false;
    steps.clear();
    for (std::uint16_t i = 0; i < count && is; ++i) {
        CStr step;
        step.Read(is);
        steps.push_back(step);
    }
    range.first = bin::Read<std::uint16_t>(is);
    range.last = bin::Read<std::uint16_t>(is);
    return static_cast<bool>(is);
}

bool CScrScript::WriteBody(std::ostream& os) const
{
    if (steps.size() > kMaxSteps)
        return false;
    bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(steps.size()));
    for (const CStr& s : steps)
        s.Write(os);
    bin::Write<std::uint16_t>(os, range.first);
    bin::Write<std::uint16_t>(os, range.last);
    return static_cast<bool>(os);
}

// ---------------------------------------------------------------- section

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
}

std::uint32_t CScrAnalysisCond::GetSize() const
{
    return 1 + m_description.GetStreamSize() + 2;
}

bool CScrAnalysisCond::ReadBody(std::istream& is)
{
    // The layouts before 3 (a script kept in the section, a fixed-width
    // description) are not written by this program.
    if (GetVersionByte() < kVersion)
        return false;
    m_description.Read(is);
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
    if (m_segmentId == 0) {
        m_script.SetDefaults(); // a section saved without a script
        return true;
    }
    auto segment = file->OpenReadSegment(SegmentOwner(file), m_segmentId, true);
    if (!segment || !segment->GetStatus().IsOk())
        return false;
    CSeqSegmentStreambuff buffer(segment, segment->GetSize());
    std::istream is(&buffer);
    return m_script.Read(is);
}

bool CScrAnalysisCond::Load(CSubsetFile* file)
{
    const std::uint16_t held = m_segmentId;
    bool ok = CCoordSubset::Load(file) && LoadScript(file);
    if (!ok) {
        SetDefaults();
        ok = false;
    }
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
    m_segmentId = 0;
    auto segment = file->OpenWriteSegment(SegmentOwner(file), kSegmentStartIndex);
    if (!segment || !segment->GetStatus().IsOk())
        return false;
    m_segmentId = segment->GetId();
    bool written = false;
    {
        CSeqSegmentStreambuff buffer(segment, m_script.GetSize());
        std::ostream os(&buffer);
        written = m_script.Write(os) && static_cast<bool>(os.flush()) && buffer.FlushPending();
    }
    return written && segment->GetStatus().IsOk();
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
    file->SetNumberAttribute(8);
    return file->Commit() && saved;
}

void CScrAnalysisCond::AddReportRows(ScrReportRows& rows) const
{
    rows.push_back({CStr(scrtext::kDescription), m_description});
    rows.push_back({CStr(scrtext::kSteps), (CFormat(u"%u"_s) % static_cast<unsigned>(m_script.steps.size())).Str()});
    if (m_script.range.first != 0 || m_script.range.last != 0)
        rows.push_back({CStr(scrtext::kReportsLabel), (CFormat(CStr(scrtext::kReportRange))
                                                       % static_cast<unsigned>(m_script.range.first)
                                                       % static_cast<unsigned>(m_script.range.last))
                                                          .Str()});
}

CSubEditor* CScrAnalysisCond::AttachSimpleFields(CKVBaseView& view)
{
    auto* group = new CSubEditor(&view);
    CKVField* description = group->AddField(new CKVTextEditField(1500, &m_description, kDescriptionLength));
    view.AddLockableField(description, 3);
    group->AddField(new CScrComputedText(
        1502, [this] { return (CFormat(u"%u"_s) % static_cast<unsigned>(m_script.steps.size())).Str(); }));
    return group;
}

std::unique_ptr<CCoordSubset> NewScrConditionsFile(std::int32_t flavour, const CFileSpec& path, std::int32_t access)
{
    CFileManager* manager = GetDocumentFileManager();
    if (!manager)
        return nullptr;
    return std::make_unique<CScrAnalysisCond>(flavour, manager, path, access);
}

#include "scripttest/CScrSegmentSection.h"

#include "datafiles/CSubsetFile.h"
#include "foundation/BinaryIO.h"
#include "scripttest/ScrSegments.h"

#include <sstream>

namespace {

constexpr int kLegacySectionDescription = 41;

std::unique_ptr<CDataContainer> MakeContent(const CScrSegmentSection::SKind& kind)
{
    if (kind.makeContent)
        if (auto content = kind.makeContent())
            return content;
    return std::make_unique<CScrRawRecord>(kind.emptyContent);
}

} // namespace

CScrSegmentSection::CScrSegmentSection(std::int32_t flavour, const SKind& kind, CCoordSubset* sample)
    : CCoordSubset(sample), m_flavour(flavour == 1 ? 1 : 0), m_type(kind.type),
      m_defaultDescription(kind.defaultDescription), m_fileTag(kind.fileTag), m_content(MakeContent(kind))
{
    ReadFromFile();
}

CScrSegmentSection::CScrSegmentSection(std::int32_t flavour, const SKind& kind, CFileManager* manager,
                                       const CFileSpec& path, std::int32_t access)
    : CCoordSubset(manager, path, access, 1), m_flavour(flavour == 1 ? 1 : 0), m_type(kind.type),
      m_defaultDescription(kind.defaultDescription), m_fileTag(kind.fileTag), m_content(MakeContent(kind))
{
    ReadFromFile();
}

void CScrSegmentSection::ReadFromFile()
{
    SetDefaults();
    InitFromFile();
    if (GetLastResult() && !LoadContent(GetSubsetFile()))
        SetDefaults();
}

void CScrSegmentSection::SetDefaults()
{
    m_description = CStr(m_defaultDescription);
    m_content->SetDefaults();
    m_segmentId = 0;
    m_contentInline = false;
}

std::uint32_t CScrSegmentSection::GetSize() const
{
    return 1 + m_description.GetStreamSize() + 2;
}

bool CScrSegmentSection::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    m_contentInline = false;
    if (v >= 3)
        m_description.Read(is);
    else
        m_description.ReadLegacy(is, kLegacySectionDescription);
    if (!is)
        return false;
    if (v == 1) {
        // The content's record follows in place of the segment id.
        m_segmentId = 0;
        m_contentInline = true;
        return m_content->Read(is);
    }
    m_segmentId = bin::Read<std::uint16_t>(is);
    return static_cast<bool>(is);
}

bool CScrSegmentSection::WriteBody(std::ostream& os) const
{
    m_description.Write(os);
    bin::Write<std::uint16_t>(os, m_segmentId);
    return static_cast<bool>(os);
}

CBaseKVI* CScrSegmentSection::SegmentOwner(CSubsetFile* file)
{
    Hub* hub = GetHub();
    if (hub && file && hub->IsRegistered(this, file->GetFileKey()))
        return this;
    return GetRootSubset();
}

bool CScrSegmentSection::LoadContent(CSubsetFile* file)
{
    if (!file)
        return false;
    if (m_contentInline)
        return true; // read with the section
    if (m_segmentId == 0) {
        m_content->SetDefaults(); // a section saved without content
        return true;
    }
    return scrsegment::ReadRecord(*file, SegmentOwner(file), m_segmentId, *m_content);
}

bool CScrSegmentSection::Load(CSubsetFile* file)
{
    const std::uint16_t held = m_segmentId;
    // Taking the section from another file (an import) that fails keeps
    // what the section held: the user's script or report list is not lost
    // to a file that could not be read. A failed read of the own file
    // leaves the defaults.
    const bool other = file && !IsOwnFile(file);
    const CStr description = m_description;
    const bool inlineContent = m_contentInline;
    std::ostringstream content(std::ios::binary);
    if (other)
        m_content->Write(content);
    const bool ok = CCoordSubset::Load(file) && LoadContent(file);
    if (!ok) {
        SetDefaults();
        if (other) {
            m_description = description;
            m_contentInline = inlineContent;
            std::istringstream back(content.str(), std::ios::binary);
            m_content->Read(back);
        }
    }
    if (!IsOwnFile(file))
        m_segmentId = held;
    return ok;
}

bool CScrSegmentSection::ReleaseSegment(CSubsetFile* file)
{
    if (file && m_segmentId != 0)
        file->RemoveSubset(m_segmentId);
    m_segmentId = 0;
    return true;
}

bool CScrSegmentSection::SaveContent(CSubsetFile* file)
{
    // The content goes into a new segment while the held one still holds
    // the last content saved: a write that fails leaves the file with its
    // old content and the section naming it.
    const std::uint16_t written = scrsegment::WriteRecord(*file, SegmentOwner(file), *m_content);
    if (written == 0)
        return false;
    m_segmentId = written;
    m_contentInline = false;
    return true;
}

bool CScrSegmentSection::SaveAs(const CFileSpec& path)
{
    const CSubsetFile* before = GetSubsetFile();
    m_writtenElsewhere = 0;
    const bool saved = CCoordSubset::SaveAs(path);
    // A file of its own is written whole into a new file and then held
    // there: keeping the old file's id would leave the section (and every
    // reader that takes its record from it) naming no list or script, and
    // a later save would free a segment of the new file it never wrote.
    if (saved && GetSubsetFile() && GetSubsetFile() != before && m_writtenElsewhere != 0)
        m_segmentId = m_writtenElsewhere;
    return saved;
}

bool CScrSegmentSection::Save(CSubsetFile* file)
{
    if (!file)
        return false;
    const std::uint16_t held = m_segmentId;
    const bool saved = SaveContent(file) && CCoordSubset::Save(file);
    if (IsOwnFile(file)) {
        // The segment no longer named is freed only after the section names
        // its successor; a failed save drops the new one and keeps the old.
        const std::uint16_t stale = saved ? held : m_segmentId;
        if (stale != 0 && stale != (saved ? m_segmentId : held))
            file->RemoveSubset(stale);
        if (!saved)
            m_segmentId = held;
    } else {
        // The held id numbers a segment of the own file; in another file
        // that id may belong to something else, which is left alone.
        m_writtenElsewhere = saved ? m_segmentId : 0;
        m_segmentId = held;
    }
    if (GetParent())
        return saved;
    // A file of its own carries its attributes even when a write failed.
    SetRootAttributes(file, CStr(m_fileTag));
    return file->Commit() && saved;
}

/*
 * Fills, copies, reads and writes the record of where a report goes. Defaults come in two passes,
 * fixed values first and then the settings that pass a range check, with the path rebuilt last
 * from the resulting file type. Read stores the version byte before it calls ReadBody, which
 * chooses the field layout by it; WriteBody knows the current layout only. After a failed read
 * SetDefaults sets every field again, so no half-read record remains.
 */
#include "datafiles/CReportDest.h"

#include "datafiles/ProfileSettings.h"
#include "foundation/BinaryIO.h"

namespace {

const CStr& DestPrivateSection()
{
    static const CStr section = CStr::FromUtf8(profile::kPrivate);
    return section;
}

} // namespace

CStr GetReportFileTypePattern(std::uint16_t fileType)
{
    switch (fileType) {
    case kFileReport: return u"*.REP"_s;
    case kFileSpreadsheet: return u"*.XLS"_s;
    case kFileXml: return u"*.XML"_s;
    case kFilePdf: return u"*.PDF"_s;
    case kFileText: return u"*.TXT"_s;
    default: return CStr();
    }
}

int GetReportFileTypeTextId(std::uint16_t fileType)
{
    switch (fileType) {
    case kFileReport: return 1805;
    case kFileSpreadsheet: return 1806;
    case kFileXml: return 3336;
    case kFilePdf: return 1808;
    case kFileText: return 1807;
    default: return 0;
    }
}

CReportDest::CReportDest()
{
    // In a constructor this call runs CReportDest's own SetDefaults, whatever class is being
    // built; CPreviewDest therefore sets its destination afterwards.
    SetDefaults();
}

CReportDest::CReportDest(const CReportDest& other) : CDataContainer()
{
    CopyFields(other);
}

CReportDest& CReportDest::operator=(const CReportDest& other)
{
    if (this != &other)
        CopyFields(other);
    return *this;
}

void CReportDest::CopyFields(const CReportDest& other)
{
    m_reportFlag = other.m_reportFlag;
    m_exportFlag = other.m_exportFlag;
    m_destination = other.m_destination;
    m_path.Assign(other.m_path.GetFullPath());
    m_copies = other.m_copies;
    m_fileType = other.m_fileType;
    m_exportKind = other.m_exportKind;
}

void CReportDest::SetDefaults()
{
    m_reportFlag = 0;
    m_exportFlag = 0;
    m_destination = kDestScreen;
    m_path.Assign(u"*.PDF"_s);
    m_copies = 1;
    m_fileType = kFilePdf;
    m_exportKind = 0;

    // Kept in 64 bits until the range check: 65536 is refused here, where an earlier cast to 16
    // bits would have made it 0, the screen.
    const std::int64_t destination = profile::ReadInt(DestPrivateSection(), u"ReportDestination"_s, m_destination);
    if (destination >= kDestScreen && destination <= kDestFile)
        m_destination = static_cast<std::uint16_t>(destination);
    const std::int64_t fileType = profile::ReadInt(DestPrivateSection(), u"ReportFileType"_s, m_fileType);
    if (fileType >= kFileReport && fileType <= kFileText)
        m_fileType = static_cast<std::uint16_t>(fileType);
    // The file type may have changed since the path was first set: with type 1 the pattern must
    // now be "*.XLS" and not "*.PDF".
    m_path.Clear();
    m_path.SetFileName(GetReportFileTypePattern(m_fileType));
}

bool CReportDest::Read(std::istream& is)
{
    const auto version = bin::Read<std::uint8_t>(is);
    if (is && version <= GetVersion()) {
        SetVersionByte(version);
        if (ReadBody(is))
            return true;
    }
    SetDefaults();
    return false;
}

std::uint32_t CReportDest::GetSize() const
{
    // 13 is the version byte plus six 16-bit fields (1 + 6 * 2); the path record adds its own
    // size.
    return 13 + m_path.GetSize();
}

bool CReportDest::ReadBody(std::istream& is)
{
    const std::uint8_t version = GetVersionByte();
    if (version <= 1) {
        bin::Read<std::uint8_t>(is);
        m_destination = bin::Read<std::uint16_t>(is);
        m_reportFlag = 0;
        m_copies = 1;
    } else {
        m_reportFlag = bin::Read<std::int16_t>(is);
        m_destination = bin::Read<std::uint16_t>(is);
        m_copies = bin::Read<std::int16_t>(is);
    }
    if (!is || !m_path.Read(is))
        return false;
    // The text has no field here but must still be read, so that the stream stands at the end of
    // the record for whatever follows.
    if (version == 3) {
        CStr dropped;
        dropped.Read(is);
    }
    if (version >= 5) {
        m_exportFlag = bin::Read<std::int16_t>(is);
        m_fileType = bin::Read<std::uint16_t>(is);
    }
    if (version >= 6)
        m_exportKind = bin::Read<std::int16_t>(is);
    return static_cast<bool>(is);
}

bool CReportDest::WriteBody(std::ostream& os) const
{
    // The order must match what ReadBody expects for version 6. A further 16-bit field needs a
    // higher GetVersion(), its own branch in ReadBody and 2 more bytes in GetSize().
    bin::Write(os, m_reportFlag);
    bin::Write(os, m_destination);
    bin::Write(os, m_copies);
    m_path.Write(os);
    bin::Write(os, m_exportFlag);
    bin::Write(os, m_fileType);
    bin::Write(os, m_exportKind);
    return static_cast<bool>(os);
}

/*
 * Supplies the pixels behind image items from two sources: bitmap files, held once in a shared
 * table that counts its users, and bitmap bytes carried in the item itself. SetImageFile only
 * classifies a file by its first bytes; the file is loaded when GetBitmapInfo or GetBits first
 * needs it, through Register and Acquire. An item holds at most one use of its path and gives it
 * back before the path changes or the item dies. WriteImagePart and ReadImagePart must keep the
 * same field order.
 */
#include "reports/framework/CReportImageData.h"

#include <cstring>
#include <fstream>

#include "foundation/BinaryIO.h"

namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeaderMin = 12; // the smallest (core) information header

// When the read fails, out may already be resized, so the caller has to clear it.
bool ReadWholeFile(const CStr& path, std::vector<std::uint8_t>& out)
{
    std::ifstream f(path.ToUtf8(), std::ios::binary);
    if (!f)
        return false;
    const std::int64_t size = bin::BytesLeft(f);
    if (size < 0)
        return false;
    out.resize(static_cast<std::size_t>(size));
    return bin::ReadBytes(f, out.data(), out.size());
}

} // namespace

bool LocateBitmapParts(const std::vector<std::uint8_t>& data, const std::uint8_t*& info, const std::uint8_t*& bits)
{
    info = nullptr;
    bits = nullptr;
    // The shortest image accepted is 14 + 12 = 26 bytes, which also guarantees that bytes 10 to 13
    // exist for the copy below.
    if (data.size() < kFileHeader + kInfoHeaderMin)
        return false;
    std::uint32_t offset = 0;
    // Copied bytewise because position 10 is not aligned for a 32-bit read. An offset of 54 gives
    // info at byte 14 and bits at byte 54; an offset of 20 would fall inside the headers and is
    // refused.
    std::memcpy(&offset, data.data() + 10, sizeof offset);
    if (offset < kFileHeader + kInfoHeaderMin || offset > data.size())
        return false;
    info = data.data() + kFileHeader;
    bits = data.data() + offset;
    return true;
}

CImageFileCache& CImageFileCache::Get()
{
    static CImageFileCache cache;
    return cache;
}

// A file that cannot be read still gets an entry, with empty data and null pointers, so it is not
// tried again until its last user releases it.
void CImageFileCache::Acquire(const CStr& path)
{
    for (SEntry& e : m_entries)
        if (e.path == path) {
            ++e.uses;
            return;
        }
    if (m_entries.size() == m_entries.capacity())
        m_entries.reserve(m_entries.capacity() * 2 + 4);
    SEntry e;
    e.path = path;
    e.uses = 1;
    if (ReadWholeFile(path, e.data)) {
        e.size = static_cast<std::uint32_t>(e.data.size());
    } else {
        e.data.clear();
    }
    m_entries.push_back(std::move(e));
    // The vector's buffer moved with the entry: locate its parts afterwards.
    SEntry& added = m_entries.back();
    LocateBitmapParts(added.data, added.info, added.bits);
}

void CImageFileCache::Release(const CStr& path)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (!(m_entries[i].path == path))
            continue;
        if (--m_entries[i].uses <= 0) {
            // The last entry fills the gap, so entry order is not kept. Its data buffer moves
            // along with it, which keeps its info and bits pointers valid. The test avoids moving
            // an entry onto itself.
            if (i + 1 != m_entries.size())
                m_entries[i] = std::move(m_entries.back());
            m_entries.pop_back();
        }
        return;
    }
}

// The returned pointer holds only until the next Acquire or Release, since either can move
// entries.
const CImageFileCache::SEntry* CImageFileCache::Find(const CStr& path) const
{
    for (const SEntry& e : m_entries)
        if (e.path == path)
            return &e;
    return nullptr;
}

const std::uint8_t* CImageFileCache::GetInfo(const CStr& path) const
{
    const SEntry* e = Find(path);
    return e ? e->info : nullptr;
}

const std::uint8_t* CImageFileCache::GetBits(const CStr& path) const
{
    const SEntry* e = Find(path);
    return e ? e->bits : nullptr;
}

// ---------------------------------------------------------------------------

CReportImageData::CReportImageData() : CReportDataItemBase(kImage), CReportVersionCtrl(kTag, kVersion) {}

CReportImageData::~CReportImageData()
{
    FreeData();
    if (m_registered && m_type == kBitmapFile)
        CImageFileCache::Get().Release(m_path);
}

void CReportImageData::FreeData()
{
    m_data.clear();
    m_info = nullptr;
    m_bits = nullptr;
}

bool CReportImageData::SetImageFile(const CStr& path)
{
    FreeData();
    // This must run while m_path and m_type still describe the old file; afterwards the use could
    // no longer be matched to its entry.
    if (m_registered && m_type == kBitmapFile)
        CImageFileCache::Get().Release(m_path);
    m_registered = false;
    m_path = path;
    m_type = kNone;
    std::ifstream f(path.ToUtf8(), std::ios::binary);
    if (!f)
        return false;
    std::uint8_t head[kFileHeader] = {};
    f.read(reinterpret_cast<char*>(head), sizeof head);
    // Whatever does not begin with "BM", even an empty file, counts as a metafile.
    m_type = (f.gcount() >= 2 && head[0] == 'B' && head[1] == 'M') ? kBitmapFile : kMetafile;
    return true;
}

void CReportImageData::Register()
{
    // The flag limits the item to one use however often its pointers are requested, matching the
    // single Release.
    if (m_type == kBitmapFile && !m_registered) {
        CImageFileCache::Get().Acquire(m_path);
        m_registered = true;
    }
}

const std::uint8_t* CReportImageData::GetBitmapInfo()
{
    if (m_type == kBitmapFile) {
        Register();
        return CImageFileCache::Get().GetInfo(m_path);
    }
    return m_info;
}

const std::uint8_t* CReportImageData::GetBits()
{
    if (m_type == kBitmapFile) {
        Register();
        return CImageFileCache::Get().GetBits(m_path);
    }
    return m_bits;
}

void CReportImageData::WriteImagePart(std::ostream& os) const
{
    WriteVersionWords(os);
    bin::Write(os, m_type);
    if (m_type == kBitmapData) {
        bin::Write(os, static_cast<std::uint32_t>(m_data.size()));
        bin::WriteBytes(os, m_data.data(), m_data.size());
    }
    if (m_type >= kBitmapData && m_type <= kMetafile)
        reportio::WriteString(os, m_path);
}

bool CReportImageData::ReadImagePart(std::istream& is)
{
    const std::uint16_t version = ReadVersionWords(is);
    if (m_registered && m_type == kBitmapFile)
        CImageFileCache::Get().Release(m_path);
    m_registered = false;
    // Records before version 18 have no type byte and always carry bitmap data.
    m_type = version < 18 ? std::uint8_t{kBitmapData} : bin::Read<std::uint8_t>(is);
    if (!is)
        return false;
    if (m_type == kBitmapData) {
        FreeData();
        const std::uint32_t length = bin::Read<std::uint32_t>(is);
        // Checked before the resize, so that a damaged length cannot cause a huge allocation.
        if (!reportio::CountFits(is, length, 1))
            return false;
        m_data.resize(length);
        if (!bin::ReadBytes(is, m_data.data(), m_data.size())) {
            FreeData();
            return false;
        }
        // A pixel offset outside the carried data leaves the image without
        // bits rather than pointing past it.
        LocateBitmapParts(m_data, m_info, m_bits);
    }
    if (m_type >= kBitmapData && m_type <= kMetafile)
        reportio::ReadString(is, m_path);
    return static_cast<bool>(is);
}

void CReportImageData::WriteBinary(std::ostream& os) const
{
    WriteBaseBinary(os);
    WriteImagePart(os);
}

bool CReportImageData::ReadBinary(std::istream& is)
{
    if (!ReadBaseBinary(is))
        return false;
    return ReadImagePart(is);
}

void CReportImageData::WriteXml(pugi::xml_node parent) const
{
    pugi::xml_node n = parent.append_child("image");
    // Indexed by m_type; the null at 0 stands for kNone, which the range test keeps out. Carried
    // bitmap bytes are not exported, only the type and path.
    static const char* const kTypes[] = {nullptr, "bitmapdata", "bitmapfile", "metafile"};
    if (m_type >= kBitmapData && m_type <= kMetafile)
        n.append_attribute("type").set_value(kTypes[m_type]);
    n.text().set(m_path.ToUtf8().c_str());
}

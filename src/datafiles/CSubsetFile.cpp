#include "datafiles/CSubsetFile.h"

#include "datafiles/CAttributeCache.h"
#include "datafiles/CFileKVI.h"
#include "datafiles/CFileManagerBase.h"
#include "datafiles/DataFileMessages.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/Clock.h"

#include <algorithm>
#include <cerrno>
#include <sstream>

using namespace datafile;

namespace {

int ErrnoOr(int fallback)
{
    return errno != 0 ? errno : fallback;
}

} // namespace

CSubsetFile::CSubsetFile(CFileManagerBase* manager, const CFileSpec& path, const SHubKey& key, int openKind)
    : CBaseKVI(manager), m_manager(manager), m_path(path), m_key(key)
{
    if (m_path.FileExists()) {
        m_readOnly = openKind == 1 || openKind == 3;
        errno = 0;
        if (!OpenStream(m_readOnly, false)) {
            m_lastError = ErrnoOr(EIO);
            ReportErrnoPath(m_lastError, m_path);
            return;
        }
        m_stream->seekg(0);
        if (!m_header.Read(*m_stream) || !IsValidFileHeader(m_header)) {
            CloseStream();
            m_lastError = kErrBadHeader;
            return;
        }
        m_directory = std::make_unique<CDirectory>(nullptr, m_header.IsOldLayout());
        m_loaded = ReadSubsetDirect(*m_directory);
        m_directory->SetLoaded(m_loaded);
        if (m_loaded) {
            // A directory whose entries overlap each other, the header or the
            // directory, or run past the end of the file, is damaged: writing
            // into it would destroy live data.
            std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
            spans.emplace_back(0, kFileHeaderSize);
            spans.emplace_back(m_header.directoryOffset,
                               std::uint64_t(m_header.directoryOffset) + kSegmentHeaderSize + m_header.directoryLength);
            const auto& data = m_directory->GetData();
            for (int i = 0; i < data.count; ++i) {
                const auto& e = data.entries[static_cast<std::size_t>(i)];
                spans.emplace_back(e.offset, std::uint64_t(e.offset) + m_directory->SegmentSpan(e));
            }
            std::sort(spans.begin(), spans.end());
            const std::uint64_t size = StreamSize();
            bool sound = true;
            for (int i = 0; i < data.count; ++i) {
                const auto& e = data.entries[static_cast<std::size_t>(i)];
                if (m_directory->IsStreamed(e.id) && e.length < kSegmentHeaderSize)
                    sound = false;
            }
            for (std::size_t i = 0; i < spans.size(); ++i) {
                if (spans[i].second > size)
                    sound = false;
                if (i > 0 && spans[i].first < spans[i - 1].second)
                    sound = false;
            }
            if (!sound) {
                m_loaded = false;
                OnFileError(kErrSegmentHeader);
            }
        }
        if (m_loaded) {
            SanitizeFreeList();
            m_attributes = std::make_unique<CFAttrSubset>();
            ReadSubsetDirect(*m_attributes);
            // A file without attributes is no failure of the opening.
            if (m_lastError == kErrNotInFile)
                m_lastError = 0;
        } else {
            CloseStream();
            m_directory.reset();
        }
    } else if (m_path.FolderExists() && openKind == 2) {
        m_header.directoryOffset = 0xFFFFFFFFu;
        m_header.directoryLength = 0;
        m_directory = std::make_unique<CDirectory>(nullptr, false);
        m_attributes = std::make_unique<CFAttrSubset>();
        ReadSubsetDirect(*m_attributes);
        if (m_lastError == kErrNotInFile)
            m_lastError = 0;
        m_loaded = true;
    } else {
        m_lastError = ENOENT;
        ReportErrnoPath(m_lastError, m_path);
    }
}

CSubsetFile::~CSubsetFile()
{
    while (!m_segments.empty())
        m_segments.front()->Fail(SSegmentStatus::kDetached);
    CloseStream();
    m_attributes.reset();
    m_directory.reset();
}

bool CSubsetFile::OpenStream(bool readOnly, bool truncate)
{
    const std::string native = m_path.NativePath();
    if (native.empty()) {
        errno = ENOENT;
        return false;
    }
    std::ios::openmode mode = std::ios::in | std::ios::binary;
    if (!readOnly)
        mode |= std::ios::out;
    if (truncate)
        mode |= std::ios::trunc;
    auto stream = std::make_unique<std::fstream>(native, mode);
    if (!stream->is_open() || !*stream)
        return false;
    m_stream = std::move(stream);
    return true;
}

void CSubsetFile::CloseStream()
{
    if (m_stream) {
        m_stream->close();
        m_stream.reset();
    }
}

std::uint64_t CSubsetFile::StreamSize()
{
    if (!m_stream)
        return 0;
    m_stream->clear();
    m_stream->seekg(0, std::ios::end);
    const auto end = m_stream->tellg();
    m_stream->seekg(0);
    return end < 0 ? 0 : static_cast<std::uint64_t>(end);
}

void CSubsetFile::SanitizeFreeList()
{
    // Free blocks read from the file must never cover live data.
    CFreeList& free = m_directory->GetFreeList();
    free.DropOverlapping(0, kFileHeaderSize);
    if (HasDirectoryPlace())
        free.DropOverlapping(m_header.directoryOffset, std::uint64_t(kSegmentHeaderSize) + m_header.directoryLength);
    const auto& data = m_directory->GetData();
    for (int i = 0; i < data.count; ++i) {
        const auto& e = data.entries[static_cast<std::size_t>(i)];
        free.DropOverlapping(e.offset, m_directory->SegmentSpan(e));
    }
}

bool CSubsetFile::Flush()
{
    if (!m_stream)
        return false;
    m_stream->flush();
    m_stream->clear();
    m_stream->seekg(0);
    if (!m_readOnly)
        m_stream->seekp(0);
    return static_cast<bool>(*m_stream);
}

bool CSubsetFile::Reopen()
{
    if (!m_stream)
        return false;
    m_stream->flush();
    CloseStream();
    // A file opened for reading only stays so: a write-protected file would
    // otherwise lose its stream here.
    if (!OpenStream(m_readOnly, false)) {
        m_stream = std::make_unique<std::fstream>();
        m_stream->setstate(std::ios::failbit);
        return false;
    }
    return static_cast<bool>(*m_stream);
}

void CSubsetFile::OnFileError(int code)
{
    m_lastError = code;
    ReportErrnoPath(code, m_path);
}

bool CSubsetFile::HasDirectoryPlace() const
{
    return m_header.directoryLength != 0 && m_header.directoryOffset != 0xFFFFFFFFu;
}

std::uint32_t CSubsetFile::DataBase() const
{
    if (!HasDirectoryPlace())
        return kFileHeaderSize;
    const std::uint64_t end = std::uint64_t(m_header.directoryOffset) + kSegmentHeaderSize + m_header.directoryLength;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(end, 0xFFFFFFFFu));
}

bool CSubsetFile::CreateFile()
{
    if (m_stream)
        return true;
    errno = 0;
    if (!OpenStream(false, true)) {
        OnFileError(ErrnoOr(EIO));
        m_stream.reset();
        return false;
    }
    m_readOnly = false;
    m_header.created = ClampTime(os::GetClock().NowUnix());
    m_header.directoryOffset = 0xFFFFFFFFu;
    m_header.directoryLength = 0;
    bool good = WriteHeaderAtZero();
    if (!m_directory)
        m_directory = std::make_unique<CDirectory>(nullptr, false);
    good = good && m_directory->Save(*this);
    good = good && static_cast<bool>(*m_stream);
    // Reopened for reading and writing (m_readOnly is false by now); a
    // failure shows in the stream's state at the next use.
    Reopen();
    return good;
}

bool CSubsetFile::ReadSubsetDirect(CFileKVI& part)
{
    const std::uint16_t id = part.GetSubsetType();
    const SDirectoryEntry entry = m_directory ? m_directory->FindEntry(id) : SDirectoryEntry{};
    Flush();
    const bool ok = ReadSegmentBody(id, m_header, entry, m_stream.get(), &part, m_lastError, this);
    if (ok || id == kDirectoryId || id == kReservedId)
        return ok;
    return m_manager ? m_manager->ReadSubsetDefault(part, id) : false;
}

bool CSubsetFile::ReadSubset(CFileKVI& part, bool ask)
{
    if (!ask || m_holders < 2 || !m_manager)
        return ReadSubsetDirect(part);
    const SHubKey key = m_manager->FindKey(part.GetSubsetType(), m_path.GetFullPath());
    if (key.IsNull())
        return ReadSubsetDirect(part);
    CDataRequest request;
    const int answer = m_manager->Request(&part, key, request);
    switch (answer) {
    case 0:
        OnFileError(kErrHolderRefused);
        return false;
    case 1:
        return part.Read(request.GetStream());
    case 2:
        return ReadSubsetDirect(part);
    default:
        CUserMessage::ShowErrorId(1394);
        return false;
    }
}

bool CSubsetFile::WriteHeaderAtZero()
{
    if (!m_stream)
        return false;
    m_stream->clear();
    m_stream->seekp(0);
    m_header.Write(*m_stream);
    m_stream->flush();
    return static_cast<bool>(*m_stream);
}

bool CSubsetFile::WriteFreeHeader(std::uint32_t offset, std::uint32_t length)
{
    SSegmentHeader h;
    h.Set(kFreeId, length);
    m_stream->clear();
    m_stream->seekp(static_cast<std::streamoff>(offset));
    return h.Write(*m_stream);
}

bool CSubsetFile::WriteSection(CFileKVI& part, std::uint32_t offset, std::uint32_t len)
{
    const std::uint16_t id = part.GetSubsetType();
    // The record is built in memory first: a record whose length differs from
    // its announced size, or whose write fails, never reaches the file.
    std::ostringstream record(std::ios::out | std::ios::binary);
    errno = 0;
    if (!part.Write(record)) {
        OnFileError(ErrnoOr(EIO));
        return false;
    }
    const std::string bytes = record.str();
    if (bytes.size() != len) {
        m_lastError = kErrLengthMismatch;
        if (bytes.empty())
            CUserMessage::ShowError(CStr(FormatFromResource(1399) % m_path.GetFullPath()));
        else
            CUserMessage::ShowError(CStr(FormatFromResource(1396) % m_path.GetFullPath() % int(id)
                                         % static_cast<std::int64_t>(bytes.size()) % len));
        return false;
    }
    SSegmentHeader h;
    h.Set(id, len);
    m_stream->clear();
    m_stream->seekp(static_cast<std::streamoff>(offset));
    errno = 0;
    h.Write(*m_stream);
    bin::WriteBytes(*m_stream, bytes.data(), bytes.size());
    m_stream->flush();
    if (!*m_stream || m_stream->tellp() != static_cast<std::streamoff>(std::uint64_t(offset) + kSegmentHeaderSize + len)) {
        OnFileError(ErrnoOr(EIO));
        return false;
    }
    return true;
}

bool CSubsetFile::WriteSubset(CFileKVI& part)
{
    if (m_readOnly) {
        m_lastError = kErrReadOnly;
        return false;
    }
    if (!m_stream && !CreateFile())
        return false;
    if (!m_directory)
        return false;
    const std::uint16_t id = part.GetSubsetType();
    if (id == kDirectoryId) {
        m_header.saved = ClampTime(os::GetClock().NowUnix());
        const bool ok = SaveDirectory({});
        Flush();
        return ok;
    }
    const std::uint32_t len = part.GetSize();
    const SDirectoryEntry old = m_directory->FindEntry(id);
    m_header.saved = ClampTime(os::GetClock().NowUnix());

    if (old.id != 0 && old.length == len) {
        const bool ok = WriteSection(part, old.offset, len);
        Flush();
        return ok;
    }
    if (old.id == 0 && m_directory->IsFull()) {
        // No slot for another id: refuse rather than write a section that
        // could never be found again.
        OnFileError(ENOSPC);
        return false;
    }
    if (std::uint64_t(len) + kSegmentHeaderSize >= 0x7FFFFFFFu) {
        OnFileError(EFBIG);
        return false;
    }

    const std::uint32_t span = len + kSegmentHeaderSize;
    std::uint32_t offset = m_directory->GetFreeList().TakeBlock(span);
    if (offset == 0)
        offset = FindRoom(span);
    if (!WriteSection(part, offset, len)) {
        // The room goes back; the section stays where it was.
        m_directory->GetFreeList().AddBlock(offset, span);
        SaveDirectory({});
        Flush();
        return false;
    }
    m_directory->SetEntry(id, offset, len);
    RefreshSegments(id);
    std::vector<SFreeBlock> pending;
    if (old.id != 0)
        pending.push_back({old.offset, static_cast<std::uint32_t>(m_directory->SegmentSpan(old))});
    const bool ok = SaveDirectory(pending);
    Flush();
    return ok;
}

bool CSubsetFile::WriteDirectoryAt(std::uint32_t offset, std::uint32_t len)
{
    return WriteSection(*m_directory, offset, len);
}

bool CSubsetFile::SaveDirectory(const std::vector<SFreeBlock>& pending)
{
    const bool ok = WriteDirectoryWith(pending);
    m_directoryDirty = !ok;
    return ok;
}

bool CSubsetFile::WriteDirectoryWith(const std::vector<SFreeBlock>& pending)
{
    CFreeList& free = m_directory->GetFreeList();
    const bool hasPlace = HasDirectoryPlace();

    // In place when the directory keeps its size with the pending blocks freed.
    if (hasPlace) {
        CFreeList trial = free;
        for (const auto& b : pending)
            trial.AddBlock(b.offset, b.size);
        if (trial.GetSize() + 14103u == m_header.directoryLength) {
            free = trial;
            if (!WriteDirectoryAt(m_header.directoryOffset, m_header.directoryLength))
                return false;
            for (const auto& b : pending)
                WriteFreeHeader(b.offset, b.size - kSegmentHeaderSize);
            m_stream->flush();
            return static_cast<bool>(*m_stream);
        }
    }

    // Move: room for the directory in its final size (capacity reserved for
    // the blocks freed afterwards), written while the old one stays live.
    const SFreeBlock oldPlace{m_header.directoryOffset, m_header.directoryLength + kSegmentHeaderSize};
    std::vector<SFreeBlock> toFree = pending;
    if (hasPlace)
        toFree.push_back(oldPlace);
    free.Reserve(toFree.size() + 2);
    const std::uint32_t len = m_directory->GetSize();
    const std::uint32_t span = len + kSegmentHeaderSize;
    std::uint32_t offset = free.TakeBlock(span);
    if (offset == 0)
        offset = FindRoom(span);
    if (!WriteDirectoryAt(offset, len)) {
        free.AddBlock(offset, span);
        return false;
    }
    const SFileHeader before = m_header;
    m_header.directoryOffset = offset;
    m_header.directoryLength = len;
    if (!WriteHeaderAtZero()) {
        m_header = before;
        OnFileError(ErrnoOr(EIO));
        return false;
    }
    if (!toFree.empty()) {
        for (const auto& b : toFree)
            free.AddBlock(b.offset, b.size);
        if (m_directory->GetSize() == len && WriteDirectoryAt(offset, len)) {
            for (const auto& b : toFree)
                WriteFreeHeader(b.offset, b.size - kSegmentHeaderSize);
        }
    }
    m_stream->flush();
    return static_cast<bool>(*m_stream);
}

std::uint32_t CSubsetFile::FindRoom(std::uint32_t n)
{
    CSeqFileSegment* writer = FindWriteSegment();
    if (writer && writer->GetId() != 0 && m_directory->HasEntry(writer->GetId()))
        return MoveWriteSegmentToEnd(writer, n) ? m_lastRoom : 0;
    const std::uint32_t end = m_directory->EndOfData(DataBase());
    m_directory->DropFreeFrom(end);
    return end;
}

bool CSubsetFile::MoveWriteSegmentToEnd(CSeqFileSegment* writer, std::uint32_t n)
{
    const std::uint16_t id = writer->GetId();
    const SDirectoryEntry e = m_directory->FindEntry(id);
    const std::uint64_t o = e.offset;
    const std::uint64_t L = e.length;
    const std::uint64_t endOthers = m_directory->EndOfDataExcept(DataBase(), id);
    // The segment always ends up after everything else, and the room handed
    // out never overlaps a live segment: the write segment's own place when it
    // is the last segment, else the end of everything else.
    const bool last = endOthers <= o;
    const std::uint64_t room = last ? o : endOthers;
    std::uint64_t place;
    if (n == 0 && !last) {
        place = endOthers;
    } else {
        const std::uint64_t c = std::uint64_t(n) / 65536 * 65536 + 131072;
        place = std::max(room + c, o + L);
    }
    if (place + L >= 0xFFFFFFFFu)
        return false;
    std::string bytes(static_cast<std::size_t>(L), '\0');
    m_stream->clear();
    m_stream->seekg(static_cast<std::streamoff>(o));
    if (!bin::ReadBytes(*m_stream, bytes.data(), bytes.size()))
        return false;
    m_stream->clear();
    m_stream->seekp(static_cast<std::streamoff>(place));
    bin::WriteBytes(*m_stream, bytes.data(), bytes.size());
    m_stream->flush();
    if (!*m_stream)
        return false;
    m_directory->SetEntry(id, static_cast<std::uint32_t>(place), static_cast<std::uint32_t>(L));
    // What lies between the handed-out room and the new place becomes free.
    auto release = [&](std::uint64_t from, std::uint64_t to) {
        if (to > from + kSegmentHeaderSize) {
            WriteFreeHeader(static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to - from));
            m_directory->GetFreeList().AddBlock(static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to - from));
        }
    };
    if (last) {
        release(o + n, place);
    } else {
        release(o, o + L);
        release(room + n, place);
    }
    RefreshSegments(id);
    m_lastRoom = static_cast<std::uint32_t>(room);
    return true;
}

bool CSubsetFile::Commit()
{
    if (!m_stream || m_readOnly || !m_attributes)
        return false;
    m_attributes->Save(*this);
    // Removals live in memory until the directory is written; a commit makes
    // them last even when nothing else moved.
    if (m_directoryDirty)
        SaveDirectory({});
    Flush();
    return UpdateAttributeCache();
}

CStr CSubsetFile::GetAttribute(std::uint16_t id) const
{
    return m_attributes ? m_attributes->GetAttribute(id) : CStr();
}

void CSubsetFile::SetAttribute(std::uint16_t id, const CStr& text)
{
    if (m_attributes)
        m_attributes->SetAttribute(id, text);
}

bool CSubsetFile::HasAttribute(const SFileGroupEntry& value) const
{
    return m_attributes && m_attributes->HasAttribute(value);
}

const CFAttrGroup& CSubsetFile::GetAttributeGroup() const
{
    static const CFAttrGroup empty;
    return m_attributes ? m_attributes->GetGroup() : empty;
}

void CSubsetFile::SetNumberAttribute(std::uint16_t n)
{
    SetAttribute(3, CStr::FromUtf8(std::to_string(n)));
}

bool CSubsetFile::UpdateAttributeCache()
{
    CAttributeCache* cache = m_manager ? m_manager->GetCache(m_path) : nullptr;
    if (!cache)
        return false;
    return cache->StoreFile(m_path, GetAttributeGroup(), m_path.GetLastWriteTime());
}

void CSubsetFile::RemoveSubset(std::uint16_t id)
{
    if (m_directory && m_directory->HasEntry(id)) {
        m_directory->RemoveEntry(id);
        m_directoryDirty = true;
    }
}

void CSubsetFile::RemoveAllSubsets()
{
    if (!m_directory)
        return;
    for (const auto id : m_directory->ListIds())
        if (id >= kAttributeId) {
            m_directory->RemoveEntry(id);
            m_directoryDirty = true;
        }
}

std::set<std::uint16_t> CSubsetFile::ListSubsetIds() const
{
    return m_directory ? m_directory->ListIds() : std::set<std::uint16_t>{};
}

bool CSubsetFile::HasSubset(std::uint16_t id) const
{
    return m_directory && m_directory->HasEntry(id);
}

std::uint32_t CSubsetFile::GetSubsetLength(std::uint16_t id) const
{
    return m_directory ? m_directory->EntryLength(id) : 0;
}

void CSubsetFile::SetFirstStreamedId(std::uint16_t id)
{
    if (m_directory)
        m_directory->SetFirstStreamedId(id);
}

std::uint16_t CSubsetFile::Release()
{
    for (std::size_t i = 0; i < m_segments.size();) {
        CSeqFileSegment* s = m_segments[i];
        if (!m_manager || !m_manager->IsRegistered(s->GetOwner(), m_key))
            s->Fail(SSegmentStatus::kNotRegistered); // unlinks it
        else
            ++i;
    }
    if (m_holders > 0)
        --m_holders;
    return m_holders;
}

bool CSubsetFile::SetHolderMode(CBaseKVI* part, std::int32_t access)
{
    return m_manager && m_manager->SetMode(part, m_key, access);
}

void CSubsetFile::LinkSegment(CSeqFileSegment* segment)
{
    m_segments.insert(m_segments.begin(), segment);
}

void CSubsetFile::UnlinkSegment(CSeqFileSegment* segment)
{
    m_segments.erase(std::remove(m_segments.begin(), m_segments.end(), segment), m_segments.end());
}

CSeqFileSegment* CSubsetFile::FindWriteSegment() const
{
    for (auto* s : m_segments)
        if (s->IsWriter())
            return s;
    return nullptr;
}

void CSubsetFile::RefreshSegments(std::uint16_t id)
{
    for (auto* s : m_segments)
        s->Refresh(id);
}

// ---------------------------------------------------------------------------
// Streamed segments

std::shared_ptr<CReadSegment> CSubsetFile::OpenReadSegment(CBaseKVI* owner, std::uint16_t id, bool check)
{
    auto segment = std::make_shared<CReadSegment>(this, owner, id, check);
    if (segment->GetStatus().IsOk())
        segment->m_position = 0;
    return segment;
}

std::shared_ptr<CWriteSegment> CSubsetFile::RefuseWriter()
{
    if (m_readOnly)
        return std::make_shared<CWriteSegment>(SSegmentStatus::kNotWritable);
    if (FindWriteSegment())
        return std::make_shared<CWriteSegment>(SSegmentStatus::kWriterOpen);
    if (!m_stream && !CreateFile())
        return std::make_shared<CWriteSegment>(SSegmentStatus::kNotWritable);
    return nullptr;
}

std::shared_ptr<CWriteSegment> CSubsetFile::OpenWriteSegment(CBaseKVI* owner, std::uint16_t startIndex)
{
    if (auto refused = RefuseWriter())
        return refused;
    if (!m_directory || m_directory->IsFull())
        return std::make_shared<CWriteSegment>(SSegmentStatus::kNoFreeId);
    std::uint16_t id = 0;
    for (std::uint32_t candidate = std::uint32_t(kFirstStreamedId) + startIndex; candidate <= kLastStreamedId; ++candidate) {
        if (!m_directory->HasEntry(static_cast<std::uint16_t>(candidate))) {
            id = static_cast<std::uint16_t>(candidate);
            break;
        }
    }
    if (id == 0)
        return std::make_shared<CWriteSegment>(SSegmentStatus::kNoFreeId);
    return OpenWriteSegmentWithId(id, owner);
}

std::shared_ptr<CWriteSegment> CSubsetFile::OpenWriteSegmentWithId(std::uint16_t id, CBaseKVI* owner)
{
    if (auto refused = RefuseWriter())
        return refused;
    if (!m_directory || !IsStreamedId(id) || m_directory->HasEntry(id) || m_directory->IsFull())
        return std::make_shared<CWriteSegment>(SSegmentStatus::kNoFreeId);
    if (!PlaceStreamedSegment(id))
        return std::make_shared<CWriteSegment>(SSegmentStatus::kStreamFailed);
    auto segment = std::make_shared<CWriteSegment>(this, owner, id, true);
    if (segment->GetStatus().IsOk()) {
        segment->m_writeFlag = true;
        segment->EnsureAtEnd();
    }
    return segment;
}

bool CSubsetFile::PlaceStreamedSegment(std::uint16_t id)
{
    if (!m_stream || !m_directory)
        return false;
    if (!SaveDirectory({}))
        return false;
    const std::uint32_t end = m_directory->EndOfData(DataBase());
    m_directory->DropFreeFrom(end);
    if (!m_directory->SetEntry(id, end, kSegmentHeaderSize))
        return false;
    SSegmentHeader h;
    h.Set(id, 0);
    m_stream->clear();
    m_stream->seekp(static_cast<std::streamoff>(end));
    h.Write(*m_stream);
    m_stream->flush();
    if (!*m_stream) {
        m_directory->ForgetEntry(id);
        return false;
    }
    return SaveDirectory({});
}

std::uint32_t CSubsetFile::UpdateStreamedEntry(std::uint16_t id, std::uint64_t end)
{
    const SDirectoryEntry e = m_directory ? m_directory->FindEntry(id) : SDirectoryEntry{};
    if (e.id == 0 || end < std::uint64_t(e.offset) + kSegmentHeaderSize)
        return 0;
    m_header.saved = ClampTime(os::GetClock().NowUnix());
    const auto length = static_cast<std::uint32_t>(end - e.offset);
    m_directory->SetEntry(id, e.offset, length);
    SaveDirectory({});
    return length - kSegmentHeaderSize;
}

bool CSubsetFile::CopyStreamedSegments(CBaseKVI* owner, CSubsetFile* destination)
{
    if (!owner || !destination || !m_directory)
        return false;
    for (const auto id : m_directory->ListIds()) {
        if (!IsStreamedId(id))
            continue;
        if (!CopySegment(id, owner, destination)) {
            m_lastError = kErrCopySegments;
            return false;
        }
    }
    return true;
}

bool CSubsetFile::CopySegment(std::uint16_t id, CBaseKVI* owner, CSubsetFile* destination)
{
    auto reader = OpenReadSegment(owner, id, true);
    if (!reader->GetStatus().IsOk())
        return false;
    auto writer = destination->OpenWriteSegmentWithId(id, owner);
    if (!writer->GetStatus().IsOk())
        return false;
    std::vector<char> chunk(4096);
    for (;;) {
        std::fill(chunk.begin(), chunk.end(), 0);
        std::uint32_t got = 0;
        const SSegmentStatus r = reader->Read(chunk.data(), static_cast<std::uint32_t>(chunk.size()), &got);
        if (!r.IsOk())
            return r.GetCode() == SSegmentStatus::kShortRead && got == 0;
        if (!writer->Write(chunk.data(), got).IsOk())
            return false;
    }
}

// Opens a data file made of arbitrary bytes: reading every section and
// streamed segment, the light attribute reader, and a write with commit on a
// file opened for editing must never crash, read outside the file or write
// over live data; failures end with an error number. The writes run with one
// file operation failing (chosen from the input, sometimes a write torn at a
// 4096-byte boundary); afterwards the file still opens and every section
// reads as before, the written one as before or as written. Everything is
// made in a folder of its own that is removed at exit.

#include "datafiles/CFileKVI.h"
#include "datafiles/CFileManagerBase.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/SegmentReader.h"
#include "foundation/BinaryIO.h"
#include "foundation/CLogger.h"
#include "platform/os/WriteFaults.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

class CAnyPart : public CFileKVI {
public:
    CAnyPart(Hub* hub, std::uint16_t type) : CFileKVI(hub), m_type(type) {}
    void SetDefaults() override { m_bytes.clear(); }
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(m_bytes.size() + 1); }
    bool ReadBody(std::istream& is) override
    {
        const std::int64_t left = bin::BytesLeft(is);
        if (left < 0 || left > (1 << 24))
            return false;
        m_bytes.assign(static_cast<std::size_t>(left), '\0');
        return bin::ReadBytes(is, m_bytes.data(), m_bytes.size());
    }
    bool WriteBody(std::ostream& os) const override
    {
        bin::WriteBytes(os, m_bytes.data(), m_bytes.size());
        return static_cast<bool>(os);
    }
    std::uint16_t GetSubsetType() const override { return m_type; }
    std::uint16_t m_type;
    std::string m_bytes;
};

// A folder of our own, removed with everything in it when the process ends.
struct STempFolder {
    STempFolder()
    {
        char name[] = "/tmp/porosa-fuzz-XXXXXX";
        if (::mkdtemp(name))
            path = name;
        os::SetDiskFlushes(false);
    }
    ~STempFolder()
    {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

const std::string& TempPath()
{
    static const STempFolder folder;
    static const std::string path = folder.path + "/input.SMP";
    return path;
}

std::map<std::uint16_t, std::string> ReadAll(CSubsetFile& file)
{
    std::map<std::uint16_t, std::string> out;
    for (const auto id : file.ListSubsetIds()) {
        if (datafile::IsStreamedId(id))
            continue;
        CAnyPart part(nullptr, id);
        if (file.ReadSubset(part, false))
            out[id] = part.m_bytes;
    }
    return out;
}

bool Exercise(const std::string& bytes, int kind)
{
    {
        std::ofstream out(TempPath(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    CFileManagerBase manager;
    const CFileSpec path(CStr::FromUtf8(TempPath()));
    const SHubKey key(0, path.GetFullPath());
    CAnyPart owner(&manager, 300);
    manager.Register(&owner, 0, path.GetFullPath(), 4);
    CSubsetFile file(&manager, path, key, kind);
    if (!file.IsLoaded()) {
        if (file.GetLastError() == 0)
            std::abort(); // a failure must say why
        return false;
    }
    for (const auto id : file.ListSubsetIds()) {
        if (datafile::IsStreamedId(id)) {
            auto segment = file.OpenReadSegment(&owner, id, true);
            char buffer[512];
            std::uint32_t got = 0;
            while (segment->Read(buffer, sizeof buffer, &got).IsOk() && got > 0) {
            }
        } else {
            CAnyPart part(nullptr, id);
            file.ReadSubset(part, false);
        }
    }
    if (kind == 4) {
        const auto before = ReadAll(file);
        CAnyPart part(nullptr, 302);
        part.m_bytes.assign(bytes.size() % 300, 'w');
        // One operation of the writes below fails.
        std::uint32_t h = 2166136261u;
        for (const unsigned char c : bytes)
            h = (h ^ c) * 16777619u;
        os::SWriteFaultPlan plan;
        plan.failAt = 1 + h % 16;
        plan.partial = (h >> 8) % 2 == 0;
        os::SetWriteFaultPlan(plan);
        file.WriteSubset(part);
        auto writer = file.OpenWriteSegment(&owner, 0);
        writer->Write("abc", 3);
        writer.reset();
        file.Commit();
        os::ClearWriteFaults();

        CSubsetFile again(&manager, path, key, 1);
        if (!again.IsLoaded())
            std::abort(); // a failed write cost the file
        const auto after = ReadAll(again);
        for (const auto& [id, payload] : before) {
            const auto it = after.find(id);
            if (id == 302 && it != after.end() && it->second == part.m_bytes)
                continue;
            if (id == 100)
                continue; // the attribute subset is rewritten by the commit
            if (it == after.end() || it->second != payload)
                std::abort(); // a section that was there is lost or changed
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes, std::ios::binary);
    ReadFileHeaderAndAttributes(in);
    // Writing is tried on the files that open for reading.
    if (Exercise(bytes, 1))
        Exercise(bytes, 4);
    CLogger::Instance().Shutdown(); // drop the queued error messages
    return 0;
}

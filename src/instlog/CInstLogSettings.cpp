/*
 * Keeps one settings record in step with its section of a data file. LoadFrom sets the path, fills
 * the record from the file or with defaults, and writes it straight back through Save, which later
 * calls use with the same path. The attached flag is the gate: Save does nothing without it, and a
 * failed first write clears it.
 */
#include "instlog/CInstLogSettings.h"

#include "datafiles/CFileSpec.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/Hub.h"
#include "foundation/BinaryIO.h"
#include "platform/os/Files.h"

namespace {
constexpr int kOpenReadOnly = 3;
constexpr int kOpenForWriting = 2;
} // namespace

CInstLogSettings::CInstLogSettings() : CCoordSubset(static_cast<CFileManager*>(nullptr))
{
    SetAttached(false);
    SetDefaults();
}

CInstLogSettings::~CInstLogSettings() = default;

void CInstLogSettings::SetDefaults()
{
    checked.fill(1);
    pattern = CStr();
    destination.SetDefaults();
}

std::uint32_t CInstLogSettings::GetSize() const
{
    // Six 16-bit states take 12 of the 13 bytes; this sum has to change along with WriteBody.
    return 13 + destination.GetSize() + pattern.GetStreamSize();
}

bool CInstLogSettings::ReadBody(std::istream& is)
{
    const std::uint8_t version = GetVersionByte();
    if (version == 0 || version > 4)
        return false;
    if (!destination.Read(is))
        return false;
    // Version 1 gives 3 states and version 4 gives 6; the clearing below covers those an older
    // record lacks.
    const std::size_t stored = static_cast<std::size_t>(version) + 2;
    checked.fill(0);
    pattern = CStr();
    for (std::size_t i = 0; i < stored && i < checked.size(); ++i)
        checked[i] = bin::Read<std::uint16_t>(is);
    if (version == 4) {
        pattern.Read(is);
        if (pattern.GetLength() > static_cast<int>(kMaxPattern))
            pattern = pattern.Left(static_cast<int>(kMaxPattern));
    }
    return static_cast<bool>(is);
}

bool CInstLogSettings::WriteBody(std::ostream& os) const
{
    destination.Write(os);
    for (std::uint16_t state : checked)
        bin::Write<std::uint16_t>(os, state);
    pattern.Write(os);
    return static_cast<bool>(os);
}

int CInstLogSettings::OnHubRequest(const SHubKey& key, CBaseRequest& request)
{
    if (!request.HasRecordStream())
        return 1;
    return CCoordSubset::OnHubRequest(key, request);
}

void CInstLogSettings::LoadFrom(const std::string& path)
{
    m_path = path;
    SetDefaults();
    SetAttached(false);
    if (path.empty())
        return;
    if (os::FileExists(path)) {
        // This object ends with the block, before Save opens the same path for writing.
        CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(path)), SHubKey(), kOpenReadOnly);
        // A failed read may have filled part of the record, so the defaults are set again.
        if (file.IsLoaded() && file.HasSubset(kSubsetType) && !file.ReadSubsetDirect(*this))
            SetDefaults();
    }
    // Must precede Save, which refuses a detached record.
    SetAttached(true);
    if (!Save())
        SetAttached(false);
}

bool CInstLogSettings::Save()
{
    if (!IsAttached() || m_path.empty())
        return false;
    CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(m_path)), SHubKey(), kOpenForWriting);
    if (!file.IsLoaded() || !file.WriteSubset(*this))
        return false;
    file.Commit();
    return file.Flush() && !file.HasFailedWrite();
}

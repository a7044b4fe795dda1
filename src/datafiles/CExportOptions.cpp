/*
 * Packs six listing flags and an extra word into one 32-bit setting, and carries them and the
 * export destination between memory and the settings. LoadDest and SaveDest handle the flags first
 * through Load and Save, then the destination, folder, file type and copies one by one. Numbers
 * out of range are passed over in both directions: on loading the destination object keeps what it
 * had, on saving the stored key stays as it was. Sorting a list of paths into export kinds stands
 * apart and uses no settings.
 */
#include "datafiles/CExportOptions.h"

#include "datafiles/CFileSelectorInfo.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CReportDest.h"
#include "datafiles/ProfileSettings.h"

namespace {

const CStr& ExportPrivateSection()
{
    static const CStr section = CStr::FromUtf8(profile::kPrivate);
    return section;
}

std::int64_t ReadExportPrivate(const char16_t* key, std::int64_t def)
{
    return profile::ReadInt(ExportPrivateSection(), CStr(key), def);
}

// The longest folder text "ExportDirectory" may give.
constexpr int kMaxExportDirectory = 519;

} // namespace

std::uint32_t CExportOptions::Pack() const
{
    std::uint32_t value = 0;
    // The order here fixes the bit numbers, and any nonzero flag counts as 1. Flags 1, 3 and 6
    // give 1 + 4 + 32 = 37; an extra word of 1 adds 65536.
    const std::uint8_t flags[] = {flag1, flag2, flag3, flag4, flag5, flag6};
    for (int bit = 0; bit < 6; ++bit)
        if (flags[bit] != 0)
            value |= 1u << bit;
    return value | (static_cast<std::uint32_t>(extraWord) << 16);
}

void CExportOptions::Unpack(std::uint32_t value)
{
    std::uint8_t* flags[] = {&flag1, &flag2, &flag3, &flag4, &flag5, &flag6};
    // Bits 6 to 15 belong to no flag and are dropped, so a later Pack does not bring them back.
    for (int bit = 0; bit < 6; ++bit)
        *flags[bit] = (value >> bit) & 1u;
    extraWord = static_cast<std::uint16_t>(value >> 16);
}

void CExportOptions::SetFixedFlags(bool any)
{
    // Packs to 37 when any is true and to 5 otherwise.
    flag1 = 1;
    flag2 = 0;
    flag3 = 1;
    flag4 = 0;
    flag5 = 0;
    flag6 = any ? 1 : 0;
    extraWord = 0;
}

void CExportOptions::Load()
{
    // The current flags serve as the default, so a missing key leaves them as they are.
    const std::int64_t stored = ReadExportPrivate(u"ExportFlags", Pack());
    Unpack(static_cast<std::uint32_t>(stored));
    OnLoaded();
}

void CExportOptions::Save()
{
    // The hook has to run before Pack: with the extra word cleared, the stored number is at most
    // 63.
    OnSaving();
    profile::WriteInt(ExportPrivateSection(), u"ExportFlags"_s, static_cast<std::int32_t>(Pack()));
}

void CExportOptions::LoadDest(CReportDest& destination)
{
    Load();
    const std::int16_t shared = SharedExportDest();
    if (shared >= kDestScreen && shared <= kDestFile)
        destination.SetDestination(static_cast<std::uint16_t>(shared));

    CFileSpec path = destination.GetFileSpec();
    // The destination's present folder is the default. A text of 520 characters or more is ignored
    // and that folder stays.
    const CStr folder = FolderFromSettings(
        profile::ReadText(ExportPrivateSection(), u"ExportDirectory"_s, path.GetFolder()));
    if (folder.GetLength() <= kMaxExportDirectory) {
        path.SetFolder(folder);
        destination.SetFileSpec(path);
    }
    const std::int64_t type = ReadExportPrivate(u"ExportType", destination.GetFileType());
    // The range is tested on the 64-bit value before narrowing; otherwise a stored 65537 would
    // turn into the valid type 1.
    if (type >= kFileReport && type <= kFileText)
        destination.SetFileType(static_cast<std::uint16_t>(type));
    const std::int64_t copies = ReadExportPrivate(u"ExportCopies", destination.GetCopies());
    if (copies >= 1 && copies <= 9)
        destination.SetCopies(static_cast<std::int16_t>(copies));
}

void CExportOptions::SaveDest(const CReportDest& destination)
{
    Save();
    // The file subsystem writes the shared value as "ExportDest" at exit;
    // writing it now as well keeps the settings right after a crash.
    if (destination.GetDestination() <= kDestFile) {
        SharedExportDest() = static_cast<std::int16_t>(destination.GetDestination());
        profile::WriteInt(ExportPrivateSection(), u"ExportDest"_s, destination.GetDestination());
    }
    profile::WriteText(ExportPrivateSection(), u"ExportDirectory"_s,
                       FolderForSettings(destination.GetFileSpec().GetFolder()));
    if (destination.GetFileType() <= kFileText)
        profile::WriteInt(ExportPrivateSection(), u"ExportType"_s, destination.GetFileType());
    if (destination.GetCopies() >= 1 && destination.GetCopies() <= 9)
        profile::WriteInt(ExportPrivateSection(), u"ExportCopies"_s, destination.GetCopies());
}

SExportFileKinds ClassifyExportPaths(const std::vector<CFileSpec>& paths)
{
    SExportFileKinds kinds;
    for (const CFileSpec& path : paths) {
        if (path.HasExtensionOf(u"*.SMP"_s)) {
            // This replaces whatever earlier paths set, and no later path can change it, so the
            // scan may stop.
            kinds = {true, true, true};
            break;
        }
        if (kinds.any)
            continue;
        if (path.HasExtensionOf(u"*.MTH"_s)) {
            kinds.sampleOrMethod = true;
            kinds.any = true;
        } else if (path.HasExtensionOf(u"*.ANC"_s)) {
            kinds.any = true;
        }
    }
    return kinds;
}

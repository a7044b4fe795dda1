#include "forms/FileDialogColumns.h"

#include "forms/SFileSelectParams.h"
#include "platform/os/CIniFile.h"

#include <algorithm>
#include <string>

namespace {

const char* const kSection = "FileSelector";
// The format identifier of the program's file-list columns.
const char16_t* const kFormatId = u"{6F2B9C4E-1D7A-4E35-8B0C-93A5E1F47D20}";

SFileColumnKey Key(std::int32_t pid) { return SFileColumnKey{CStr(kFormatId), pid}; }

} // namespace

SFileColumnKey FileColumnName() { return Key(10); }
SFileColumnKey FileColumnSize() { return Key(11); }
SFileColumnKey FileColumnType() { return Key(12); }
SFileColumnKey FileColumnDateModified() { return Key(13); }
SFileColumnKey FileColumnGroup() { return Key(14); }
SFileColumnKey FileColumnStatus() { return Key(15); }

std::vector<SFileColumnKey> DefaultFileColumns(const SFileSelectParams& params)
{
    std::vector<SFileColumnKey> columns{FileColumnName()};
    if (params.type != 10)
        columns.push_back(FileColumnGroup());
    if (params.statusField)
        columns.push_back(FileColumnStatus());
    columns.push_back(FileColumnDateModified());
    return columns;
}

std::vector<SFileColumnKey> LoadFileColumns(const SFileSelectParams& params)
{
    os::CIniFile& ini = os::GetSettingsFile();
    const std::int64_t stored = ini.GetInt(kSection, "ColumnCount", 0);
    if (stored <= 0)
        return DefaultFileColumns(params);
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(stored, kMaxFileColumns));
    std::vector<SFileColumnKey> columns;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string index = std::to_string(i);
        SFileColumnKey k;
        k.formatId = CStr::FromUtf8(ini.GetString(kSection, "ColumnUID" + index));
        k.propertyId = static_cast<std::int32_t>(ini.GetInt(kSection, "ColumnPID" + index, 0));
        columns.push_back(k);
    }
    return columns;
}

bool SaveFileColumns(const std::vector<SFileColumnKey>& columns)
{
    os::CIniFile& ini = os::GetSettingsFile();
    const std::size_t n = std::min(columns.size(), kMaxFileColumns);
    bool ok = ini.WriteInt(kSection, "ColumnCount", static_cast<std::int64_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const std::string index = std::to_string(i);
        ok = ini.WriteString(kSection, "ColumnUID" + index, columns[i].formatId.ToUtf8()) && ok;
        ok = ini.WriteInt(kSection, "ColumnPID" + index, columns[i].propertyId) && ok;
    }
    return ok;
}

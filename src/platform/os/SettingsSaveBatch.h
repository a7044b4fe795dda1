#pragma once
// A batch of writes to a settings file: a start-up writes a hundred keys one
// by one, and each write replaced the whole file (a temporary file, two
// flushes to the disk and a rename). While a batch is open the writes
// change the file in memory only and the end of the outermost batch saves
// it once, when it changed. Reads see every write at once; a Reload meanwhile
// saves what the batch holds first, so nothing written is lost. A save at
// the end that fails keeps the writes in memory and is told by the file's
// UnsavedError, as a failed save of a single write is. Batches nest. The
// file must outlive its batch.

#include "platform/os/CIniFile.h"

namespace os {

class CSettingsSaveBatch {
public:
    // The program's settings file by default.
    explicit CSettingsSaveBatch(CIniFile& file = GetSettingsFile());
    ~CSettingsSaveBatch();
    CSettingsSaveBatch(const CSettingsSaveBatch&) = delete;
    CSettingsSaveBatch& operator=(const CSettingsSaveBatch&) = delete;

private:
    CIniFile& m_file;
};

} // namespace os

/*
 * Fills and clears the entries of the six ports before a start. Both functions work on the
 * caller's entries and on a parallel array of chosen marks, where the same index means the same
 * port. A busy entry is passed over by both, so neither replaces nor releases a running sample.
 */
#include "degas/PrendaluxStart.h"

#include "degas/UnitTexts.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "sample/CDegasCond.h"
#include "sample/CPrendaluxSampleGas.h"

bool AssignStartFiles(PrendaluxStartEntries& entries, std::array<bool, 6>& chosen, int port,
                      const std::vector<CFileSpec>& files)
{
    // An unusable port answers true, because false is kept for the notice about too many files.
    if (port < 0 || port >= 6 || entries[static_cast<std::size_t>(port)].busy)
        return true;
    int free = 0;
    for (const SPrendaluxStartEntry& e : entries)
        free += e.busy ? 0 : 1;
    if (static_cast<int>(files.size()) > free) {
        CFormat text = FormatFromResource(unittext::kTooManyFiles);
        text % free;
        CUserMessage::PostNotice(text.Str());
        return false;
    }
    // File i belongs to port + i: with port 2 clicked, three files and port 3 busy, files 0 and 2
    // go to ports 2 and 4.
    for (std::size_t i = 0; i < files.size() && port + static_cast<int>(i) < 6; ++i) {
        SPrendaluxStartEntry& e = entries[static_cast<std::size_t>(port) + i];
        if (e.busy || !e.link)
            continue;
        e.link->AttachSample(files[i]);
        if (!e.link->HasSample())
            continue;
        CFileSpec path;
        e.link->GetPath(path);
        if (e.conditions)
            e.conditions->LoadFrom(path, accessvalue::kRead);
        chosen[static_cast<std::size_t>(port) + i] = true;
    }
    return true;
}

bool ClearStartPort(PrendaluxStartEntries& entries, std::array<bool, 6>& chosen, int port)
{
    constexpr int kTextConditions = 8323;
    if (port < 0 || port >= 6)
        return false;
    SPrendaluxStartEntry& e = entries[static_cast<std::size_t>(port)];
    if (e.busy || !e.link)
        return false;
    if (e.link->HasSample())
        e.link->ReleaseSample();
    chosen[static_cast<std::size_t>(port)] = false;
    if (e.conditions)
        e.conditions->SetDescription(CStr(kTextConditions));
    // True also for a free port that held no sample.
    return true;
}

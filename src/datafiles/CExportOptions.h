#pragma once
// CExportOptions: what a listing export of data files holds (six flags,
// "ExportFlags" in section "private" of the settings file, bit 0 flag 1 to
// bit 5 flag 6, bits 16 to 31 an extra word that is cleared before every
// save, so 65535 is written back as 63) and the export destination.
//
// The export destination (screen, printer, file) is the file subsystem's
// shared one (SharedExportDest): it loads the "ExportDest" key clamped to
// 0 to 2 and writes it at exit, so the options read their default from there
// and store the choice there (values 0 to 2 only) rather than keeping a copy
// that the exit save would overwrite. Folder, file type and copies are kept
// in "ExportDirectory", "ExportType" (0 to 4) and "ExportCopies" (1 to 9).

#include <cstdint>
#include <vector>

class CFileSpec;
class CReportDest;

class CExportOptions {
public:
    CExportOptions() = default;
    virtual ~CExportOptions() = default;

    // Reads the flags, then fills the destination from the settings.
    virtual void LoadDest(CReportDest& destination);
    // Writes the flags and the destination into the settings.
    virtual void SaveDest(const CReportDest& destination);
    // Read and write "ExportFlags".
    virtual void Load();
    virtual void Save();
    virtual void OnLoaded() {}
    // Clears the extra word: it is never stored.
    virtual void OnSaving() { extraWord = 0; }

    // The flags an export of files that are not remembered uses: part
    // headings and own parts on, log and collected data off, flag 6 = any.
    void SetFixedFlags(bool any);

    // The flags packed as "ExportFlags" holds them.
    std::uint32_t Pack() const;
    void Unpack(std::uint32_t value);

    // Listing flags; what each means belongs to the document that lists
    // itself (a sample: 1 part headings, 2 sample log, 3 own parts, 4 and 5
    // collected data, 6 passed on to the parts).
    std::uint8_t flag1 = 0;
    std::uint8_t flag2 = 0;
    std::uint8_t flag3 = 0;
    std::uint8_t flag4 = 0;
    std::uint8_t flag5 = 0;
    std::uint8_t flag6 = 0;
    std::uint16_t extraWord = 0;
};

// What a list of files to export holds, which decides the export options
// dialog: a sample enables every listing flag and remembers the choice; a
// method remembers it; any known kind enables flag 6. Paths are examined in
// order: a "*.SMP" sets all three and ends the scan; while `any` is false a
// "*.MTH" sets `sampleOrMethod` and `any`, an "*.ANC" sets `any`; once `any`
// is set only "*.SMP" is looked for (so a method after an analysis-conditions
// file does not set `sampleOrMethod`).
struct SExportFileKinds {
    bool sample = false;
    bool sampleOrMethod = false;
    bool any = false;
};
SExportFileKinds ClassifyExportPaths(const std::vector<CFileSpec>& paths);

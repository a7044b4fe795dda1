#pragma once
// CDegasSample: the sample file that one of the analyzer's degas positions
// degasses. It is the port link of the external degas units
// (CPrendaluxSampleGas: the opened sample, the degas start time, the sample
// log) with what the analyzer's positions add: choosing a file with its
// status checked before anything is written, giving a chosen file back,
// preparing the file when the degas starts, and a record that re-opens a
// running sample after a restart.
//
// Record (version 1): 32-bit start time (seconds since 1970, UTC), then the
// full path of the sample file (empty when no file is held). Reading a
// record opens the file again with status 32 (degassing).

#include <array>
#include <memory>

#include "sample/CPrendaluxSampleGas.h"

class CSampleLogBase;

class CDegasSample : public CPrendaluxSampleGas {
public:
    static constexpr std::uint16_t kStatusNoData = 8;

    bool ReadBody(std::istream& is) override;

    bool HasDocument() const { return HasSample(); }
    CFileSpec GetFileSpec() const;
    // The first description of the sample information, or empty.
    CStr GetSampleId() const;
    void SetStatus(std::uint16_t status);
    // The sample's log (for the analyzer's script log monitor), or none.
    std::shared_ptr<CSampleLogBase> GetSampleLog() const;
    // A log entry stamped `seconds` since 1970 (UTC), then the sample saved.
    void AddLogEntry(std::int64_t seconds, const CStr& text);

    // The user chose this file: it is taken only with the extension of
    // "*.SMP" and a status of 8 (no data) or 64 (degassed); any other status
    // is refused with error 30246 naming the file before anything is
    // written to it.
    // A held document is let go first. Answers whether a document is held.
    bool ChooseFile(const CFileSpec& path);
    // As ChooseFile, but a file that one of the other slots holds (same full
    // path, compared case-sensitively) is refused with error 30201.
    bool ChooseFileUnique(const CFileSpec& path,
                          const std::array<std::unique_ptr<CDegasSample>, 12>& others);
    // The user drops the chosen file: its degas mark is set and saved, and
    // the document let go.
    void Release();
    // The degas starts: given conditions are saved into their own file and
    // copied into the sample; the sample is marked degassed, saved and
    // opened again with status 32; the start time becomes now.
    void ApplyConditions(CDegasCond* conditions);
    // The position became idle: status 64, saved, let go.
    void Finish() { FinishDegas(); }

private:
    bool TakeFile(const CFileSpec& path);
};

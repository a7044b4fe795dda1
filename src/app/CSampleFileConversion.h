#pragma once
// CSampleFileConversion: command 1017, the conversion of data files written
// by older programs and analyzers into sample files of this program. The
// user picks the sources; each source becomes a sample file beside the
// first chosen one, named after the source (a source holding several
// samples gives NAME-0, NAME-1, ...); a log of what was done is shown at
// the end.
//
// An existing target is replaced only after the user agreed, and only once
// its replacement is complete: each sample is converted into a temporary
// file in the target's folder, which is renamed over the target when the
// conversion succeeded (a failed conversion leaves the old target). A source
// of several samples has no file of the target's own name: the agreed target
// goes once the source was read.
//
// The import itself belongs to the sample document; the program installs it
// with SetImporter (without one nothing is converted).

#include "datafiles/CFileSpec.h"
#include "foundation/CStr.h"

#include <cstdint>
#include <functional>
#include <vector>

class CCoordSubset;
class CMainFrameBase;

class CSampleFileConversion {
public:
    // Imports sample number index of the source into the new document:
    // answers the number of samples the source holds (0 on failure) and an
    // error text (empty when none).
    using Importer = std::function<int(CCoordSubset& document, const CFileSpec& source, int index, CStr& error)>;
    static void SetImporter(Importer importer);
    static bool HasImporter();

    struct SPair {
        CFileSpec source;
        CFileSpec target;
        bool replace = false; // the user agreed to replace an existing target
    };

    explicit CSampleFileConversion(CMainFrameBase& frame);

    // The whole command: file dialog, collection, conversion, log.
    void Run();
    // Collects the pairs of the chosen sources (questions 1502 for existing
    // targets; Cancel stops collecting) into the target folder.
    std::vector<SPair> Collect(const std::vector<CFileSpec>& sources, const CStr& targetFolder);
    // Converts the pairs in order and shows the log as a notice when not empty.
    void Convert(const std::vector<SPair>& pairs);
    // One sample of one source; answers the number of samples in the source.
    int ConvertFile(const CFileSpec& source, int index, const CFileSpec& target, bool replace,
                    std::uint16_t& resultType);

    const CStr& GetLog() const { return m_log; }
    bool HasError() const { return m_error; }

    // Text 1793 with both paths shortened to 54 characters, the error text
    // and CR LF.
    static CStr FormatConvertLogLine(const CFileSpec& source, const CFileSpec& target, const CStr& error);
    // The document type a source converts to, by its extension.
    static std::uint16_t TargetTypeOf(const CFileSpec& source);

private:
    CMainFrameBase& m_frame;
    CStr m_log;
    bool m_error = false;
};

#pragma once
// CProblemDiagnosticData: the user information a unit keeps between problem
// reports (name, problem description, company, telephone, e-mail), in its
// own file ("probdiag<serial>.dat", section 1617: version byte 1, then the
// five texts as text records).
//
// CreateProblemReport assembles the archive of a unit: the information file,
// the chosen files, the settings file without secrets, the unit's freshly
// written configuration report, its event log and its calibration file.

#include "datafiles/CCoordSubset.h"
#include "diagnostics/ProblemReportArchive.h"
#include "foundation/CStr.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CInstrumentSystemBase;

class CProblemDiagnosticData : public CCoordSubset {
public:
    static constexpr std::uint16_t kSubsetType = 1617;
    static constexpr int kTexts = 5;
    static constexpr int kFirstLabelText = 2909; // 2909 to 2913, then 2914 for the free text
    static constexpr int kNoticeCannotOpen = 1420;

    // Reads the file; a missing file is created with empty texts. A file
    // that can neither be read nor created keeps the texts in memory and
    // posts notice 1420 once.
    explicit CProblemDiagnosticData(const std::string& path);

    bool Reload();
    bool Save();
    const std::string& GetPath() const { return m_path; }
    const CStr& GetUserInfo(int index) const { return m_info[Clamp(index)]; }
    void SetUserInfo(int index, const CStr& text) { m_info[Clamp(index)] = text; }

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint16_t GetSubsetType() const override { return kSubsetType; }

private:
    static int Clamp(int index) { return index < 0 ? 0 : (index >= kTexts ? kTexts - 1 : index); }
    bool ReadFile();
    bool WriteFile();

    std::string m_path;
    std::array<CStr, kTexts> m_info;
};

// The archive's default name without folder: text 2916 with the serial and
// the local date, ".zip" appended.
CStr DefaultProblemReportName(const CStr& serial, int year, int month, int day);

// Writes the unit's problem report to archivePath. CR LF in the problem
// description and in reportText become LF, also in the data and the text
// given (what the user sees afterwards is what was archived). The unit's
// configuration report is rewritten first.
SProblemReportResult CreateProblemReport(CInstrumentSystemBase& system, CProblemDiagnosticData& data,
                                         const std::vector<std::string>& files, CStr& reportText,
                                         const std::string& archivePath);

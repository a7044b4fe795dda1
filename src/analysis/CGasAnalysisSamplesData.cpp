#include "analysis/CGasAnalysisSamplesData.h"

#include "analysis/CAnalysisState.h"

#include "foundation/CFormat.h"
#include "sample/CGasAdsSample.h"

#include <istream>
#include <ostream>

CGasAnalysisSamplesData::CGasAnalysisSamplesData(std::uint32_t portCount)
    : CAnalysisSamplesData(kSampleKind, portCount, kCollectedMask, kAcceptedMask), m_excluded(portCount)
{
}

std::uint32_t CGasAnalysisSamplesData::GetSize() const
{
    return CAnalysisSamplesData::GetSize() + 1;
}

bool CGasAnalysisSamplesData::ReadBody(std::istream& is)
{
    if (!CAnalysisSamplesData::ReadBody(is))
        return false;
    char mark = 0;
    if (!is.get(mark) || mark != 1) {
        is.setstate(std::ios::badbit);
        return false;
    }
    return true;
}

bool CGasAnalysisSamplesData::WriteBody(std::ostream& os) const
{
    if (!CAnalysisSamplesData::WriteBody(os))
        return false;
    os.put(1);
    return static_cast<bool>(os);
}

std::shared_ptr<CGasAdsSample> CGasAnalysisSamplesData::GetGasSample(std::uint32_t port) const
{
    return std::dynamic_pointer_cast<CGasAdsSample>(LockSample(port));
}

void CGasAnalysisSamplesData::SetExcludedRun(std::uint32_t port, std::uint32_t first, std::uint32_t count)
{
    if (port < m_excluded.size())
        m_excluded[port] = SRun{first, count};
}

void CGasAnalysisSamplesData::GetExcludedRun(std::uint32_t port, std::uint32_t& first, std::uint32_t& count) const
{
    first = port < m_excluded.size() ? m_excluded[port].first : 0;
    count = port < m_excluded.size() ? m_excluded[port].count : 0;
}

bool CGasAnalysisSamplesData::ChooseSampleFile(CFileSpec& path)
{
    SSampleFileChoice choice;
    choice.acceptedMask = GetAcceptedMask();
    choice.statusRefusal = [this](const CFileSpec& file, std::uint16_t status) {
        return StatusRefusalText(file, status);
    };
    // A sample whose run was cut short stays offered until it is measured
    // again, also after the program's restart.
    choice.alsoTakenMask = CAnalysisState::kStatusCollected;
    choice.alsoTakes = [](const CFileSpec& file) { return CAnalysisState::WasRunCutShort(file); };
    std::vector<CFileSpec> files;
    if (!ChooseFiles(choice, files) || files.empty())
        return false;
    path = files.front();
    return true;
}

CStr CGasAnalysisSamplesData::StatusRefusalText(const CFileSpec& path, std::uint16_t status) const
{
    // The sample's own statuses: 1 measured (complete, stopped or cut
    // short), 2 being measured, 4 an isotherm entered by hand.
    int text = 0;
    // "Being analysed" by no run of this program: the run ended where it
    // ran, or its record is gone. The file would be refused for ever; it
    // takes the status its points give it, and the user is told.
    // Measured by another instance of the program (its run holds the
    // file's run lock): refused with that cause, the file left alone,
    // whatever status the file showed when it was listed (a run of a sample
    // measured before starts from "analysed").
    if (CAnalysisState::IsFileInRunElsewhere(path))
        return CAnalysisState::BeingAnalysedElsewhereText(path);
    if ((status & 3u) == 2u && !CAnalysisState::IsFileInRun(path))
        if (const int points = CAnalysisState::EndRunNoneHolds(path); points >= 0)
            return CStr(FormatFromResource(points > 0 ? kTextRunEndedWithPoints : kTextRunEndedEmpty) %
                        path.GetFileName());
    if ((status & 1u) != 0)
        text = kTextAnalysedAlready;
    else if ((status & 2u) != 0)
        text = kTextBeingAnalysed;
    else if ((status & 4u) != 0)
        text = kTextEnteredData;
    if (text == 0)
        return CAnalysisSamplesData::StatusRefusalText(path, status);
    return CStr(FormatFromResource(text) % path.GetFileName());
}

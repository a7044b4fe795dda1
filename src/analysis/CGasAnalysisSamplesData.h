#pragma once
// CGasAnalysisSamplesData: the per-port sample list of one gas-adsorption
// analysis (samples of document kind 300; statuses 5 and 72 accepted), kept
// with the analysis wizard so that a running analysis survives a restart of
// the program. Stored form: the list's own record, then one byte of value 1;
// any other byte there fails the read.

#include "sample/CAnalysisSamplesData.h"

class CGasAdsSample;

class CGasAnalysisSamplesData : public CAnalysisSamplesData {
public:
    static constexpr std::uint16_t kSampleKind = 300;
    static constexpr std::uint32_t kCollectedMask = 5;
    static constexpr std::uint32_t kAcceptedMask = 72;

    explicit CGasAnalysisSamplesData(std::uint32_t portCount);

    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    // The port's sample as a gas-adsorption sample (null when none).
    std::shared_ptr<CGasAdsSample> GetGasSample(std::uint32_t port) const;
    // Ports that hold a sample, in port order.
    bool HasSample(std::uint32_t port) const { return LockSample(port) != nullptr; }

    // The sample-file dialog (one existing or new "*.SMP" file of the
    // samples folder); false when cancelled.
    bool ChooseSampleFile(CFileSpec& path);

    // A file the analysis cannot take says why by its status: analysed
    // already (its points would be erased), being analysed, or entered by
    // hand; and what to do instead.
    CStr StatusRefusalText(const CFileSpec& path, std::uint16_t status) const override;
    // A file marked "being analysed" that no analysis here runs is not
    // refused for ever: its run is taken as ended (CAnalysisState::
    // EndRunNoneHolds) and the user is told how it stands now, its points
    // kept and reportable (43210), or without any, to be chosen again
    // (43211).
    enum : int {
        kTextAnalysedAlready = 41971,
        kTextBeingAnalysed = 41972,
        kTextEnteredData = 41973,
        kTextRunEndedWithPoints = 43210,
        kTextRunEndedEmpty = 43211,
        // Being analysed by another instance of the program, which holds
        // its run lock: refused, the file left alone.
        kTextBeingAnalysedElsewhere = 44402,
    };

    // The per-port run of targets left out of the request (empty: none).
    void SetExcludedRun(std::uint32_t port, std::uint32_t first, std::uint32_t count);
    void GetExcludedRun(std::uint32_t port, std::uint32_t& first, std::uint32_t& count) const;

private:
    struct SRun {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    std::vector<SRun> m_excluded;
};

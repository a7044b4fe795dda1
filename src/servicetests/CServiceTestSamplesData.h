#pragma once
// CServiceTestSamplesData: the one-position sample list of a service test.
// Position 0 holds the script-test sample the test runs; only files whose
// status is 8 (ready to run) or that have none are accepted, so a sample
// that already ran (status 1) is refused with message 1518 until it is
// made ready again. The list also remembers whether the user aborted the
// last run, which ends a sequence of scheduled tests.

#include "sample/CAnalysisSamplesData.h"

#include <memory>

class CScrSample;

class CServiceTestSamplesData : public CAnalysisSamplesData {
public:
    // flavour 0: the analyzer's scripts ("*.SVT"); 1: "*.SVT-067".
    explicit CServiceTestSamplesData(std::int32_t flavour);

    void SetDefaults() override;
    std::int32_t GetFlavour() const { return m_flavour; }
    bool IsAborted() const { return m_aborted; }
    void SetAborted(bool aborted) { m_aborted = aborted; }

    // The sample of position 0, or null.
    std::shared_ptr<CScrSample> GetScrSample() const;
    // Assigns the file to position 0. With checkExists a missing file is
    // refused with error 1407 and nothing is held; a file whose status is
    // not accepted is refused with 1518; one that is no script-test sample
    // gives notice 1397. A sample already held is success.
    bool LoadPortSample(const CFileSpec& path, bool checkExists);
    // The file dialog on the "service" folder; a chosen name that does not
    // exist yet becomes a new sample file. True when a sample is held.
    bool BrowsePortSample();

protected:
    bool ChooseFiles(const SSampleFileChoice& choice, std::vector<CFileSpec>& files) override;

private:
    std::int32_t m_flavour;
    bool m_aborted = false;
};

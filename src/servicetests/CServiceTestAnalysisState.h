#pragma once
// CServiceTestAnalysisState: step 2 of a service-test wizard. It is the
// script analysis monitor of the sample in position 0: at Start it reloads
// the sample, logs the start (2528) in the sample log and the unit's
// instrument log, names the run on the script channel, compiles and sends
// the script, and marks the sample running (status 2). Every recorded
// block goes into the sample's collected data, which is saved as the
// monitor asks. At the end of the run it stamps the end time, logs 2529,
// marks the sample complete (status 1) and either offers the buttons to
// run again, choose another sample or close, or, for scheduled
// diagnostics, starts the wizard again on the next scheduled test.
//
// Buttons while the page is shown: 0 RunAgain (status back to 8, its
// collected data cleared, the same file runs again), 1 ChooseAnother, 2
// RequestAbort (asks first; message 9 and the samples marked aborted, so
// a scheduled sequence stops), 3 Finish.

#include "scripttest/CScrAnlMon.h"
#include "scripttest/CScrMonChannel.h"
#include "servicetests/CServiceTestWizard.h"

#include <functional>
#include <memory>

class CScrSample;

// The monitor's channel, made before the monitor and gone after it.
struct SServiceTestChannelHolder {
    SServiceTestChannelHolder(CScrCommTransport* channel, IScrMonTransport* given);
    ~SServiceTestChannelHolder();
    IScrMonTransport& Get() const { return *used; }
    std::unique_ptr<IScrMonTransport> own;
    IScrMonTransport* used = nullptr;
};

class CServiceTestAnalysisState : private SServiceTestChannelHolder,
                                  public CServiceTestStateBase,
                                  public CScrAnlMon,
                                  public IScrMonPorts {
public:
    // The transport adapter may be given (tests replay a channel); without
    // one the unit's script channel is used.
    explicit CServiceTestAnalysisState(CServiceTestWizard& wizard, IScrMonTransport* transport = nullptr);
    ~CServiceTestAnalysisState() override;

    void Start() override;
    void Stop() override;
    void OnButton(int n) override;
    bool IsFinished() const { return m_finished; }
    std::shared_ptr<CScrSample> GetSample() const;

    void RunAgain();
    void ChooseAnother();
    void RequestAbort();
    void Finish();

    // Observers of the run's sample (the result page's live views) are told
    // when the sample is about to go.
    void SetSampleClosing(std::function<void()> closing) { m_closing = std::move(closing); }

    // ---- the monitor's derived state
    CStr GetTitle() const override;
    CStr GetPromptText(std::uint16_t a, std::uint16_t b) const override;
    bool CompileScript(std::vector<std::uint8_t>& buffer, std::int32_t& steps) override;
    void OnFirstStart() override;
    void TakeDataBlock(const std::uint8_t* block, std::size_t size, std::uint16_t taken) override;
    void OnFinished() override;
    CStr GetDataPromptText(std::uint16_t step, std::uint16_t value) const override;

    // ---- the ports (position 0 only)
    std::uint32_t GetPortCount() const override { return 1; }
    bool HasSample(std::uint32_t port) const override;
    std::uint16_t GetPortValue(std::uint32_t port) const override;
    void SetPortValue(std::uint32_t port, std::uint16_t value) override;
    bool SaveSample(std::uint32_t port) override;

private:
    void LogEvent(int textNumber, CScrSample& sample);
    void CloseDisplays();

    bool m_finished = false;
    bool m_started = false;
    std::function<void()> m_closing;
};

#pragma once
// CDemoAnalysisRun: one analysis on one port of an analyzer, driven over the
// operation channel from start to data table. It builds the host side (data
// link and operation channel) on the physical layer it is given, sends the
// analysis request for the target relative pressures, starts the port, polls
// the status at a fixed period, and when the port reports its analysis
// finished fetches the data table and releases the port (data complete).
//
// Everything runs on the current event loop (the real one in the program, the
// stepped test loop in tests); Run returns when the table came back, the run
// failed, or the time-out passed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ShippedAnalysis.h"
#include "link/CCommOperationNotify.h"
#include "link/OperationReplies.h"

class CCommDataLink;
class CCommOperation;
class CCommPhysical;

namespace os {
class IEventLoop;
}

struct SAnalysisRunSettings {
    int port = 0;   // 0..5
    // Target relative pressures P/Po, in measuring order (at most 2000).
    std::vector<double> targets{shipped::kTargets.begin(), shipped::kTargets.end()};
    // Saturation pressure Po in mmHg entered with the request (fixed mode):
    // the analyzer reports absolute pressures, the host divides by Po.
    double saturationPressure = shipped::kEnteredPo;
    int statusPeriodMs = 200;
    int timeoutMs = 60000;
};

struct SMeasuredPoint {
    double pressure = 0.0;          // mmHg
    double relativePressure = 0.0;  // P/Po
    double quantity = 0.0;          // cm3/g STP
    std::uint32_t elapsedSeconds = 0;
};

class CDemoAnalysisRun {
public:
    // Progress lines (status changes) go to the reporter when one is given.
    using Reporter = std::function<void(const std::string&)>;

    CDemoAnalysisRun(CCommPhysical& physical, SAnalysisRunSettings settings, Reporter reporter = {});
    ~CDemoAnalysisRun();
    CDemoAnalysisRun(const CDemoAnalysisRun&) = delete;
    CDemoAnalysisRun& operator=(const CDemoAnalysisRun&) = delete;

    // The request block (166380 bytes) for the settings: port, fixed
    // saturation pressure mode, point counts and the target pressures.
    static std::vector<std::uint8_t> BuildRequest(const SAnalysisRunSettings& settings);

    // Runs the analysis on the loop; true when the data table arrived. On
    // false GetError tells why.
    bool Run(os::IEventLoop& loop);
    // Ends a run in progress with a failure (a physical layer that gave up).
    void Fail(const std::string& reason);

    // Status answers received so far: a connection on which this does not
    // grow never reached the analyzer.
    int GetAnswerCount() const { return m_answers; }

    const std::vector<SMeasuredPoint>& GetPoints() const { return m_points; }
    const std::string& GetError() const { return m_error; }
    const SAnalysisRunSettings& GetSettings() const { return m_settings; }

private:
    class CObserver;
    friend class CObserver;

    void OnRunState(int port, std::int8_t state);
    void OnRecordCount(int port, std::uint16_t records);
    void OnStatus();
    void OnTable(const SDataTable& table);
    void Poll();
    void Report(const std::string& line);

    SAnalysisRunSettings m_settings;
    Reporter m_reporter;
    std::unique_ptr<CCommDataLink> m_link;
    std::unique_ptr<CCommOperation> m_operation;
    std::unique_ptr<CObserver> m_observer;   // destroyed before the channel

    bool m_running = false;        // the port reported its analysis running
    bool m_startSent = false;
    bool m_statusSinceStart = false;
    bool m_tableRequested = false;
    bool m_done = false;
    bool m_failed = false;
    bool m_awaitingStatus = false;
    bool m_startReported = false;
    int m_answers = 0;
    int m_ticksAwaiting = 0;
    std::uint16_t m_lastCount = 0;
    std::vector<SMeasuredPoint> m_points;
    std::string m_error;
};

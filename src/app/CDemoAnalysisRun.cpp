#include "app/CDemoAnalysisRun.h"

#include <cmath>

#include "app/DemoJobTexts.h"
#include "foundation/CFormat.h"
#include "link/CCommDataLink.h"
#include "link/CCommOperation.h"
#include "link/CSimulateOperation.h"
#include "link/OperationRecord.h"
#include "link/WireBytes.h"
#include "platform/os/EventLoop.h"

using namespace oprec;

namespace {

constexpr int kTextEndedEarly = 38321;
constexpr int kTextBadRequest = 38329;

// Run states of a port in the status record.
constexpr std::int8_t kPortIdle = 0;
constexpr std::int8_t kPortRunning = 1;
constexpr std::int8_t kPortFinished = 2;
// Status requests without an answer before one is sent again (a frame lost
// to a link reset would otherwise stall the run until its time-out).
constexpr int kResendAfterTicks = 10;

// Saturation pressure mode of the request: a fixed value given by the user,
// so the analyzer measures no Po of its own.
constexpr std::uint8_t kPoModeFixed = 1;

} // namespace

class CDemoAnalysisRun::CObserver : public CCommOperationNotify {
public:
    CObserver(CCommOperation* channel, CDemoAnalysisRun& run) : CCommOperationNotify(channel), m_run(run) {}

    void OnPortRunState(int port, std::int8_t state, bool) override { m_run.OnRunState(port, state); }
    void OnPortCounts(int port, std::uint16_t records, std::uint16_t, std::uint16_t, std::uint16_t) override
    {
        m_run.OnRecordCount(port, records);
    }
    void OnStatusReceived() override { m_run.OnStatus(); }
    void OnDataTable(const SDataTable& table) override { m_run.OnTable(table); }

private:
    CDemoAnalysisRun& m_run;
};

CDemoAnalysisRun::CDemoAnalysisRun(CCommPhysical& physical, SAnalysisRunSettings settings, Reporter reporter)
    : m_settings(std::move(settings)),
      m_reporter(std::move(reporter)),
      m_link(std::make_unique<CCommDataLink>(physical)),
      m_operation(std::make_unique<CCommOperation>(*m_link, nullptr)),
      m_observer(std::make_unique<CObserver>(m_operation.get(), *this))
{
}

CDemoAnalysisRun::~CDemoAnalysisRun()
{
    m_observer.reset();
    m_operation.reset();
    m_link.reset();
}

std::vector<std::uint8_t> CDemoAnalysisRun::BuildRequest(const SAnalysisRunSettings& settings)
{
    std::vector<std::uint8_t> block(kAnalysisRequestSize, 0);
    const std::size_t count = settings.targets.size() < static_cast<std::size_t>(kMaxRecords)
                                  ? settings.targets.size()
                                  : static_cast<std::size_t>(kMaxRecords);
    block[CSimulateOperation::kReqPort] = static_cast<std::uint8_t>(settings.port);
    block[CSimulateOperation::kReqFreeSpace] = 0;
    block[CSimulateOperation::kReqPoMode] = kPoModeFixed;
    wire::Put<std::uint16_t>(block.data(), CSimulateOperation::kReqAdsCount1, static_cast<std::uint16_t>(count));
    wire::Put<std::uint32_t>(block.data(), CSimulateOperation::kReqPointCount1, static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i)
        wire::Put<float>(block.data(), CSimulateOperation::kReqPressures + 4 * i,
                         static_cast<float>(settings.targets[i]));
    return block;
}

bool CDemoAnalysisRun::Run(os::IEventLoop& loop)
{
    const SAnalysisRunSettings& s = m_settings;
    bool valid = s.port >= 0 && s.port < kPorts && !s.targets.empty() &&
                 s.targets.size() <= static_cast<std::size_t>(kMaxRecords) && s.saturationPressure > 0.0 &&
                 std::isfinite(s.saturationPressure);
    for (double x : s.targets)
        valid = valid && x > 0.0 && x < 1.0;
    if (!valid) {
        Fail((FormatFromResource(kTextBadRequest) % (s.port + 1) % static_cast<int>(s.targets.size()) %
              s.saturationPressure)
                 .StrUtf8());
        return false;
    }

    m_observer->Attach();
    const std::vector<std::uint8_t> request = BuildRequest(s);
    m_operation->SendAnalysisRequest(request.data());
    m_operation->SendStartPort(s.port);
    m_startSent = true;

    Poll();
    const int timer = loop.StartRepeating(s.statusPeriodMs, [this] { Poll(); });
    const bool ended = loop.RunUntil([this] { return m_done || m_failed; }, s.timeoutMs);
    loop.StopRepeating(timer);
    if (!ended)
        Fail((FormatFromResource(demotext::kTimedOut) % ((s.timeoutMs + 999) / 1000)).StrUtf8());
    if (m_failed)
        return false;

    // Release the port, and give the command a moment to leave before the
    // link is taken down with this object.
    m_operation->SendDataComplete(s.port);
    loop.RunUntil([this] { return m_link->GetOutstanding() == 0 && !m_link->IsFrameInFlight(); }, 2000);
    return true;
}

void CDemoAnalysisRun::Fail(const std::string& reason)
{
    if (m_failed || m_done)
        return;
    m_failed = true;
    m_error = reason;
}

void CDemoAnalysisRun::Poll()
{
    if (m_done || m_failed)
        return;
    if (m_awaitingStatus && ++m_ticksAwaiting < kResendAfterTicks)
        return;
    m_awaitingStatus = true;
    m_ticksAwaiting = 0;
    m_operation->SendMessage0();
}

void CDemoAnalysisRun::OnStatus()
{
    ++m_answers;
    m_awaitingStatus = false;
    if (m_startSent)
        m_statusSinceStart = true;
    // The link delivers in order, so a status after the start request means
    // the analyzer is connected and has taken the request: only now has the
    // analysis started.
    if (m_startSent && !m_startReported && !m_done && !m_failed) {
        m_startReported = true;
        Report((FormatFromResource(demotext::kStarted) % (m_settings.port + 1)).StrUtf8());
    }
}

void CDemoAnalysisRun::OnRunState(int port, std::int8_t state)
{
    if (port != m_settings.port || m_done || m_failed)
        return;
    if (state == kPortRunning) {
        m_running = true;
    } else if (state == kPortFinished && (m_running || m_statusSinceStart) && !m_tableRequested) {
        // A short analysis may finish between two status requests, so the
        // running state is not always seen; a finished state counts once a
        // status came after the start (the attach replay shows the old one).
        m_tableRequested = true;
        m_operation->RequestDataTable(port, m_observer.get());
    } else if (state == kPortIdle && m_running) {
        Fail((FormatFromResource(kTextEndedEarly) % (port + 1)).StrUtf8());
    }
}

void CDemoAnalysisRun::OnRecordCount(int port, std::uint16_t records)
{
    if (port != m_settings.port || !m_running || records == m_lastCount)
        return;
    m_lastCount = records;
    const int targets = static_cast<int>(m_settings.targets.size());
    Report((FormatFromResource(demotext::ProgressText(targets)) % (port + 1) % records % targets).StrUtf8());
}

void CDemoAnalysisRun::OnTable(const SDataTable& table)
{
    if (m_done || m_failed || table.port != m_settings.port)
        return;
    // The channel checked the count against the table's capacity.
    const int count = static_cast<int>(table.records.size());
    m_points.clear();
    for (const SDataRecord& record : table.records) {
        SMeasuredPoint point;
        point.pressure = record.pressure;
        point.relativePressure = point.pressure / m_settings.saturationPressure;
        point.quantity = record.quantity;
        point.elapsedSeconds = record.elapsed;
        m_points.push_back(point);
    }
    if (m_points.empty()) {
        Fail(FormatFromResource(demotext::kNoPoints).StrUtf8());
        return;
    }
    m_done = true;
    Report((FormatFromResource(demotext::CompleteText(count)) % (m_settings.port + 1) % count).StrUtf8());
}

void CDemoAnalysisRun::Report(const std::string& line)
{
    if (m_reporter)
        m_reporter(line);
}

#pragma once
// CScrLogMonitor: follows the analyzer's numbered script log for one script
// channel. Every script status tells which record numbers the analyzer
// holds; the monitor asks for those it has not fetched yet (script message
// 1), passes each record to its owner's record handler and remembers how far
// it read. It is a section of the unit's configuration data file (1056 for
// the analysis-script channel, 1057 for the degas-script channel), so after
// a restart of the program it continues where it stopped.
//
// The channel sets the monitor's time base when it sends a script and clears
// it when the run ends (through the link's CScrLogHooks).
//
// Log record (script message 12): 16-bit length (this word included),
// 16-bit record number (wraps after 65535), 32-bit milliseconds since the
// run's start, then the message, read by the handler. The channel refuses
// records shorter than 8 bytes before they reach the monitor.

#include "datafiles/CCoordSubset.h"
#include "datafiles/CSampleLogBase.h"
#include "foundation/CTimeStamp.h"
#include "link/CScrDataNotify.h"
#include "link/CScrLogHooks.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class CScrLogMonitor;

// What the monitor needs of its unit: the unit's name and whether the
// analyzer reported a new session at start-up.
struct SScrLogUnit {
    CStr name;
    bool newSession = false;
};

// The connection to the script channel: a data observer that gets the
// status counters, the records of its own requests and their end.
class CScrLogMonitorScriptCom : public CScrDataNotify {
public:
    CScrLogMonitorScriptCom(CScrCommTransport* transport, CScrLogMonitor& monitor)
        : CScrDataNotify(transport), m_monitor(monitor)
    {
    }
    void OnDataCounters(std::uint16_t first, std::uint16_t end) override;
    void OnRecord(const std::uint8_t* record) override;
    void OnRecordsEnd() override;
    virtual void RequestRecords(std::uint32_t number);

private:
    CScrLogMonitor& m_monitor;
};

class CScrLogMonitor : public CCoordSubset, public CScrLogHooks {
public:
    using RecordHandler = std::function<void(const std::uint8_t* record, CScrLogMonitor& monitor)>;
    // Sends the request for records from a number on (the channel's message 1).
    using Requester = std::function<void(std::uint32_t number)>;

    static constexpr std::uint16_t kAnalysisType = 1056;
    static constexpr std::uint16_t kDegasType = 1057;
    static constexpr int kPortLogs = 12;

    // A monitor stored as section `type` of the configuration data file at
    // `path`; without a file manager it works in memory.
    CScrLogMonitor(CScrCommTransport* channel, std::uint16_t type, CFileManager* manager, const CFileSpec& path,
                   SScrLogUnit unit, RecordHandler handler);
    ~CScrLogMonitor() override;

    std::uint16_t GetSubsetType() const override { return m_type; }
    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 27; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    // Attaches the connection to the script channel.
    void Start();
    void SetTimeBase(const CTimeStamp& stamp);
    void ClearTimeBase();
    // The record's time: the time base plus the whole seconds of the
    // milliseconds while a run is timed, else the current time.
    std::int64_t GetRecordTime(std::uint32_t milliseconds) const;
    // The sample log that the texts of a port 0..11 go to, held weakly
    // (empty: none). A text for a port goes to its log stamped with the
    // record's time, and the sample file that holds the log is saved.
    void SetPortLog(int port, std::weak_ptr<CSampleLogBase> log);
    void WritePortLog(int port, std::uint32_t milliseconds, const CStr& text);
    // The instrument log: (time, text) entries of kind 2.
    void SetInstrumentLog(std::function<void(std::int64_t, const CStr&)> log) { m_instrumentLog = std::move(log); }
    void WriteInstrumentLog(std::uint32_t milliseconds, const CStr& text);
    void ShowMessage(const CStr& text);
    // The analyzer reported a new session at start-up: the first status
    // fetches its log from the first record it holds.
    bool IsNewSession() const { return m_unit.newSession; }

    // The channel's calls.
    void OnStatus(std::uint16_t first, std::uint16_t end);
    void OnRecord(const std::uint8_t* record);
    void OnBatchEnd();
    // Tests and the degas side may replace how requests go out.
    void SetRequester(Requester requester) { m_requester = std::move(requester); }

    // CScrLogHooks: the channel sent a script / the run ended.
    void StartEntry(std::int64_t unixTime) override { SetTimeBase(CTimeStamp(unixTime)); }
    void StopAndSave() override { ClearTimeBase(); }
    // CScrLogHooks: the steps of the script being sent.
    void NameSteps(const std::vector<CStr>& titles) override { m_stepTitles = titles; }
    // The title of step `index` of the last script sent; empty when there
    // is no such step (or no script named its steps).
    CStr GetStepTitle(std::size_t index) const { return index < m_stepTitles.size() ? m_stepTitles[index] : CStr(); }
    // CScrLogHooks: the analysis or the degas of a port gives its sample's
    // log, or takes it back (the value is not needed here).
    void SetTarget(int index, std::int32_t value, const std::weak_ptr<CSampleLogBase>& owner) override;
    void ClearTarget(int index) override { SetPortLog(index, {}); }

    std::uint16_t GetFirst() const { return m_first; }
    std::uint16_t GetEnd() const { return m_end; }
    std::uint16_t GetNext() const { return m_next; }
    bool IsWaiting() const { return m_waiting; }
    bool IsTimeBaseValid() const { return m_timeBaseValid != 0; }

private:
    void CheckAndRequest();
    void SaveSelf();

    SScrLogUnit m_unit;
    CTimeStamp m_timeBase;
    std::uint16_t m_timeBaseValid = 0;
    std::function<void(std::int64_t, const CStr&)> m_instrumentLog;
    std::array<std::weak_ptr<CSampleLogBase>, kPortLogs> m_portLogs;
    RecordHandler m_handler;
    std::vector<CStr> m_stepTitles;
    bool m_requested = false;
    std::uint16_t m_first = 0;
    std::uint16_t m_end = 0;
    std::uint16_t m_next = 0;
    bool m_waiting = false;
    std::uint16_t m_type;
    std::unique_ptr<CScrLogMonitorScriptCom> m_connection;
    Requester m_requester;
};

/*
 * Keeps a read position, m_next, against the range m_first to m_end (end exclusive) and fetches
 * the gap in batches. OnStatus stores the range, CheckAndRequest sends one request and sets
 * m_waiting, OnRecord advances the position, and OnBatchEnd clears the flag, saves and checks
 * again. While a request is outstanding, further status calls send nothing. Texts for the port and
 * instrument logs take their time from GetRecordTime, which depends on the time base set before.
 */
#include "analysisscripts/CScrLogMonitor.h"

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "link/CScrCommTransport.h"
#include "platform/os/Clock.h"

#include <cstring>

void CScrLogMonitorScriptCom::OnDataCounters(std::uint16_t first, std::uint16_t end)
{
    m_monitor.OnStatus(first, end);
}

void CScrLogMonitorScriptCom::OnRecord(const std::uint8_t* record)
{
    m_monitor.OnRecord(record);
}

void CScrLogMonitorScriptCom::OnRecordsEnd()
{
    m_monitor.OnBatchEnd();
}

void CScrLogMonitorScriptCom::RequestRecords(std::uint32_t number)
{
    if (CScrCommTransport* channel = GetTransport())
        channel->RequestRecords(number, this);
}

CScrLogMonitor::CScrLogMonitor(CScrCommTransport* channel, std::uint16_t type, CFileManager* manager,
                               const CFileSpec& path, SScrLogUnit unit, RecordHandler handler)
    : CCoordSubset(manager, path, accessvalue::kEdit, 1), m_unit(std::move(unit)), m_handler(std::move(handler)),
      m_type(type)
{
    m_timeBase.Clear();
    m_connection = std::make_unique<CScrLogMonitorScriptCom>(channel, *this);
    m_requester = [this](std::uint32_t n) { m_connection->RequestRecords(n); };
    SetDefaults();
    if (manager) {
        InitFromFile();
        // Written back at once: a file that cannot take it leaves the monitor in memory.
        if (IsAttached() && !SaveAs(CFileSpec()))
            SetAttached(false);
    }
}

CScrLogMonitor::~CScrLogMonitor()
{
    // The connection holds a reference to this monitor, so it goes first, while the members its
    // callbacks use still exist.
    m_connection.reset();
}

void CScrLogMonitor::SetDefaults()
{
    m_first = m_end = m_next = 0;
    m_timeBaseValid = 0;
    m_timeBase.Clear();
}

bool CScrLogMonitor::ReadBody(std::istream& is)
{
    // Same order as WriteBody: four 16-bit words, then the time stamp. A change to the fields also
    // affects the fixed size in GetSize.
    m_first = bin::Read<std::uint16_t>(is);
    m_end = bin::Read<std::uint16_t>(is);
    m_next = bin::Read<std::uint16_t>(is);
    m_timeBaseValid = bin::Read<std::uint16_t>(is);
    m_timeBase.Read(is);
    return static_cast<bool>(is);
}

bool CScrLogMonitor::WriteBody(std::ostream& os) const
{
    bin::Write(os, m_first);
    bin::Write(os, m_end);
    bin::Write(os, m_next);
    bin::Write(os, m_timeBaseValid);
    m_timeBase.Write(os);
    return static_cast<bool>(os);
}

void CScrLogMonitor::SaveSelf()
{
    if (IsAttached())
        SaveAs(CFileSpec());
}

void CScrLogMonitor::Start()
{
    m_connection->Attach();
}

void CScrLogMonitor::SetTimeBase(const CTimeStamp& stamp)
{
    m_timeBase = stamp;
    m_timeBaseValid = 1;
    SaveSelf();
}

void CScrLogMonitor::ClearTimeBase()
{
    m_timeBaseValid = 0;
    SaveSelf();
}

std::int64_t CScrLogMonitor::GetRecordTime(std::uint32_t milliseconds) const
{
    // A record at 0 ms takes the clock time even during a timed run. The division drops the
    // fraction, so 2999 ms adds 2 seconds.
    if (m_timeBaseValid != 0 && milliseconds != 0)
        return m_timeBase.GetTime64() + milliseconds / 1000;
    return os::GetClock().NowUnix();
}

void CScrLogMonitor::SetPortLog(int port, std::weak_ptr<CSampleLogBase> log)
{
    if (port >= 0 && port < kPortLogs)
        m_portLogs[static_cast<std::size_t>(port)] = std::move(log);
}

void CScrLogMonitor::SetTarget(int index, std::int32_t value, const std::weak_ptr<CSampleLogBase>& owner)
{
    (void)value;
    SetPortLog(index, owner);
}

void CScrLogMonitor::WritePortLog(int port, std::uint32_t milliseconds, const CStr& text)
{
    if (port < 0 || port >= kPortLogs)
        return;
    // The log may be gone by now, since only a weak reference is held; the text is then dropped.
    auto log = m_portLogs[static_cast<std::size_t>(port)].lock();
    if (!log)
        return;
    log->AddEntry(CTimeStamp(GetRecordTime(milliseconds)), text);
    // The sample file that holds the log is saved, as every other writer of
    // a sample log does.
    if (CCoordSubset* sample = log->GetRootSubset(); sample && sample->IsAttached())
        sample->SaveAs(CFileSpec());
}

void CScrLogMonitor::WriteInstrumentLog(std::uint32_t milliseconds, const CStr& text)
{
    if (m_instrumentLog)
        m_instrumentLog(GetRecordTime(milliseconds), text);
}

void CScrLogMonitor::ShowMessage(const CStr& text)
{
    CUserMessage::PostNoticeOnce(FormatFromResource(2185) % m_unit.name % text);
}

void CScrLogMonitor::OnStatus(std::uint16_t first, std::uint16_t end)
{
    // With first 0, end 10 and m_next 500, the test below returns the position to 0. The
    // new-session reset ends with the first request, because m_requested is not cleared again.
    m_first = first;
    m_end = end;
    // The analyzer's log started again, or a new session of the analyzer
    // began before this monitor asked for anything.
    if ((first == 0 && m_next > end) || (!m_requested && m_unit.newSession))
        m_next = 0;
    CheckAndRequest();
}

void CScrLogMonitor::CheckAndRequest()
{
    if (m_waiting)
        return;
    std::uint32_t n = m_next;
    const std::uint32_t a = m_first;
    std::uint32_t b = m_end;
    if (b < a) {
        // The held range wraps past 65535.
        b += 65536;
        // With first 65530 and end 5, b is 65541: a position of 2 becomes 65538 and lies inside,
        // while 100 stays as it is and falls below a.
        if (n < a && n + 65536 <= b)
            n += 65536;
    }
    // The analyzer no longer holds the wanted record, so reading goes on from the oldest one it
    // has. A position equal to b is valid and means nothing is left to fetch.
    if (n < a || n > b) {
        n = a;
        m_next = static_cast<std::uint16_t>(a);
    }
    if (n < b) {
        // Both flags are set before the call, so that an OnBatchEnd arriving inside it is not
        // overwritten.
        m_requested = true;
        m_waiting = true;
        if (m_requester)
            m_requester(n);
    }
}

void CScrLogMonitor::OnRecord(const std::uint8_t* record)
{
    if (m_handler)
        m_handler(record, *this);
    std::uint16_t number = 0;
    // The number follows the 16-bit length word; memcpy avoids needing an aligned record.
    std::memcpy(&number, record + 2, 2);
    m_next = static_cast<std::uint16_t>(number + 1);
    // This record lies just past the known range, so the end moves on. If it then meets m_first,
    // the range would look empty, so the start moves too: first 6, end 5 and record 5 give end 6,
    // first 7.
    if (number == m_end) {
        m_end = static_cast<std::uint16_t>(m_end + 1);
        if (m_first == m_end)
            m_first = static_cast<std::uint16_t>(m_first + 1);
    }
}

void CScrLogMonitor::OnBatchEnd()
{
    // Must be cleared before CheckAndRequest, which otherwise returns at once and leaves the
    // remaining records unfetched.
    m_waiting = false;
    SaveSelf();
    CheckAndRequest();
}

/*
 * Drives one script run on the analyzer in three parts that end separately: control, log and
 * table. Channel notices and three one-shot timers call in here, and answers and requests go back
 * out on the same transport. RequestNext keeps at most one block request on its way; OnReply takes
 * the block and calls it again. After the script ends, the End timer switches the log and table
 * parts to finishing. Each part reports to CountFinished, and the last one stops the recording and
 * starts the polling for script state 0 that leads to OnFinished.
 */
#include "scripttest/CScrAnlMon.h"

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"

#include <algorithm>

namespace {

IScrPromptHost*& PromptHost()
{
    static IScrPromptHost* host = nullptr;
    return host;
}

constexpr std::uint16_t kSavedVersion = 1;
constexpr std::size_t kBlockHeader = 12;

std::uint16_t Word(const std::uint8_t* p, std::size_t at)
{
    return static_cast<std::uint16_t>(p[at] | (p[at + 1] << 8));
}

} // namespace

void SetScrPromptHost(IScrPromptHost* host)
{
    PromptHost() = host;
}

IScrPromptHost* GetScrPromptHost()
{
    return PromptHost();
}

double ScrDataPromptLimit(std::uint16_t width, std::uint16_t decimals)
{
    // The decimals are cut to the digits there are, so width 3 with 5 decimals gives 999 / 1000 =
    // 0.999, and width 0 gives 0.
    const int digits = std::min<int>(width, 15);
    const int places = std::min<int>(decimals, digits);
    double limit = 1.0;
    for (int i = 0; i < digits; ++i)
        limit *= 10.0;
    double scale = 1.0;
    for (int i = 0; i < places; ++i)
        scale *= 10.0;
    // (10^digits - 1) / 10^places: 99999 / 100 = 999.99.
    return (limit - 1.0) / scale;
}

CStr CScrAnlMon::GetDebugName() const
{
    return (CFormat(u"CScrAnlMon (%s)"_s) % GetTitle()).Str();
}

void CScrAnlMon::WriteDebugState(std::ostream& out) const
{
    out << "  running " << (m_running ? 1 : 0) << ", last script state " << m_lastState << ", parts to finish "
        << m_finishCount << "\n";
    out << "  log phase " << m_logPhase << ", announced " << m_announced << ", received " << m_received << "\n";
    out << "  table mode " << static_cast<int>(m_tableMode) << ", request pending " << (m_pending ? 1 : 0) << "\n";
}

// Attaching may call OnLogStatus before the derived constructor has run. That works because
// OnLogStatus sets plain counters and calls no virtual method.
CScrAnlMon::CScrAnlMon(IScrMonTransport& transport, IScrMonPorts* ports, std::int32_t flavour)
    : m_transport(transport), m_ports(ports), m_flavour(flavour)
{
    // The log part follows the channel from the start (idle, phase 0).
    m_transport.Attach(*this, EScrMonPart::Log);
}

CScrAnlMon::~CScrAnlMon()
{
    // The timers stop first, so that none expires into a monitor being taken apart. Virtual calls
    // from here reach this class's own versions, not the derived state's.
    m_endTimer.Stop();
    m_tableTimer.Stop();
    m_monitorTimer.Stop();
    ClosePrompts();
    if (m_controlAttached)
        m_transport.Detach(*this, EScrMonPart::Control);
    if (m_tableAttached)
        m_transport.Detach(*this, EScrMonPart::Table);
    m_transport.Detach(*this, EScrMonPart::Log);
}

// ---------------------------------------------------------------- start

void CScrAnlMon::Start()
{
    m_running = true;
    if (m_ports)
        for (std::uint32_t p = 0; p < m_ports->GetPortCount(); ++p)
            if (m_ports->HasSample(p))
                SetPortValue(p, 0);
    m_finishCount = 3;
    m_controlFinished = false;
    // From phase 1 on a log status moves the announced number but no longer the received one, so
    // the gap between them shows the records still to come.
    m_logPhase = 1;
    OnLogStart();

    std::vector<std::uint8_t> script;
    script.reserve(kScriptCapacity);
    std::int32_t steps = 0;
    CompileScript(script, steps);
    if (script.size() > kScriptCapacity)
        script.resize(kScriptCapacity);
    m_transport.SendScript(std::move(script), steps);

    m_transport.Attach(*this, EScrMonPart::Control);
    m_controlAttached = true;
    // The mode has to leave Idle before the table part attaches: attaching reports the tables'
    // words, and in Idle RequestNext turns back, so a backlog already there would not be asked
    // for.
    m_tableMode = EMode::Running;
    OnFirstStart();
    OnSecondStart();
    m_transport.Attach(*this, EScrMonPart::Table);
    m_tableAttached = true;
}

// Sets the same finish count and phases as Start, but compiles nothing and does not reset the port
// values. Sequences and log numbers go on from what the members hold, such as those Load put
// there.
bool CScrAnlMon::Resume()
{
    m_running = true;
    if (m_transport.GetScriptState() == 0)
        return false;
    m_finishCount = 3;
    m_controlFinished = false;
    m_logPhase = 1;
    OnLogStart();
    m_tableMode = EMode::Running;
    m_transport.Attach(*this, EScrMonPart::Table);
    m_tableAttached = true;
    m_transport.Attach(*this, EScrMonPart::Control);
    m_controlAttached = true;
    return true;
}

// ---------------------------------------------------------------- saved state

void CScrAnlMon::Save(std::ostream& os) const
{
    // The first version word has no data behind it, the second heads the two log numbers and the
    // third the five table arrays. With 5 x 128 table words that makes 645 words, in the order
    // Load reads them.
    bin::Write<std::uint16_t>(os, kSavedVersion);
    bin::Write<std::uint16_t>(os, kSavedVersion);
    bin::Write<std::uint16_t>(os, m_announced);
    bin::Write<std::uint16_t>(os, m_received);
    bin::Write<std::uint16_t>(os, kSavedVersion);
    for (const auto& array : m_words)
        for (const std::uint16_t w : array)
            bin::Write<std::uint16_t>(os, w);
}

bool CScrAnlMon::Load(std::istream& is)
{
    auto version = [&is]() {
        if (bin::Read<std::uint16_t>(is) != kSavedVersion)
            is.setstate(std::ios::failbit);
        return static_cast<bool>(is);
    };
    if (!version() || !version())
        return false;
    // Everything is read into locals first, so a short stream or another version leaves the
    // monitor's numbers as they were.
    const std::uint16_t announced = bin::Read<std::uint16_t>(is);
    const std::uint16_t received = bin::Read<std::uint16_t>(is);
    if (!is || !version())
        return false;
    std::array<std::array<std::uint16_t, kTables>, 5> words{};
    for (auto& array : words)
        for (std::uint16_t& w : array)
            w = bin::Read<std::uint16_t>(is);
    if (!is)
        return false;
    m_announced = announced;
    m_received = received;
    m_words = words;
    for (CElapsedTicks& watch : m_sinceFetch)
        watch.Start();
    return true;
}

// ---------------------------------------------------------------- control part

void CScrAnlMon::SetPortValue(std::uint32_t port, std::uint16_t value)
{
    if (m_ports)
        m_ports->SetPortValue(port, value);
}

void CScrAnlMon::SaveSamples()
{
    if (!m_ports)
        return;
    for (std::uint32_t p = 0; p < m_ports->GetPortCount(); ++p)
        if (m_ports->HasSample(p))
            m_ports->SaveSample(p);
}

void CScrAnlMon::OnScriptState(std::int32_t state)
{
    m_lastState = state;
    if (m_ports)
        for (std::uint32_t p = 0; p < m_ports->GetPortCount(); ++p) {
            // A port that never got to 1, or that is paused at 2, keeps its value when the script
            // ends.
            if (!m_ports->HasSample(p) || m_ports->GetPortValue(p) != 1)
                continue;
            if (state == 3)
                SetPortValue(p, 4);
            else if (state == 4)
                SetPortValue(p, 3);
        }
    if (state == 3 || state == 4)
        m_endTimer.Start(kEndTimerMs);
}

void CScrAnlMon::OnPaused(bool paused)
{
    // Ports at 0 are passed over, so ending a pause does not mark a port as running that had not
    // begun.
    if (m_ports)
        for (std::uint32_t p = 0; p < m_ports->GetPortCount(); ++p)
            if (m_ports->HasSample(p) && m_ports->GetPortValue(p) != 0)
                SetPortValue(p, paused ? 2 : 1);
    OnPauseChanged(paused);
}

void CScrAnlMon::OnPromptState(bool waiting, std::uint16_t a, std::uint16_t b)
{
    // The prompt the analyzer no longer waits for closes without an answer:
    // its Cancel would abort the script.
    if (m_waitPromptOpen) {
        // Cleared before the host closes the window, so an answer given while it closes finds no
        // open prompt and sends nothing.
        m_waitPromptOpen = false;
        if (IScrPromptHost* host = PromptHost())
            host->CloseWaitPrompt(*this);
    }
    if (!waiting)
        return;
    m_waitPromptOpen = true;
    if (IScrPromptHost* host = PromptHost())
        host->OpenWaitPrompt(*this, GetTitle(), GetPromptText(a, b));
}

void CScrAnlMon::OnDataPromptState(bool waiting, std::uint16_t value)
{
    if (m_dataPromptOpen) {
        m_dataPromptOpen = false;
        // Which kind of prompt is open is not recorded, so both the derived state's own and the
        // host's are told to close.
        CloseOwnDataPrompt();
        if (IScrPromptHost* host = PromptHost())
            host->CloseDataPrompt(*this);
    }
    if (!waiting)
        return;
    m_dataPromptOpen = true;
    const std::uint16_t step = m_transport.GetStepIndex();
    if (CreateDataPrompt(step, value))
        return;
    if (IScrPromptHost* host = PromptHost())
        host->OpenDataPrompt(*this, GetTitle(), GetDataPromptText(step, value), m_flavour, value);
}

void CScrAnlMon::AnswerWaitPrompt(bool ok)
{
    if (!m_waitPromptOpen)
        return;
    m_waitPromptOpen = false;
    if (ok)
        m_transport.SendAcknowledge();
    else
        m_transport.SendAbort();
}

void CScrAnlMon::AnswerDataPrompt(bool ok, double value)
{
    if (!m_dataPromptOpen)
        return;
    m_dataPromptOpen = false;
    if (ok)
        m_transport.SendPromptValue(static_cast<float>(value));
    else
        m_transport.SendAbort();
}

void CScrAnlMon::ClosePrompts()
{
    IScrPromptHost* host = PromptHost();
    if (m_waitPromptOpen && host)
        host->CloseWaitPrompt(*this);
    if (m_dataPromptOpen) {
        CloseOwnDataPrompt();
        if (host)
            host->CloseDataPrompt(*this);
    }
    m_waitPromptOpen = m_dataPromptOpen = false;
}

void CScrAnlMon::OnTimer(ETimer which)
{
    switch (which) {
    case ETimer::End:
        // The script ended (state 3 or 4) two seconds ago.
        m_logPhase = 2;
        if (m_received == m_announced)
            FinishLog();
        // Finishing lets RequestNext fetch growing blocks without the 5 s wait and end the table
        // part once nothing is left. If a request is still out, the call returns at once and
        // OnReply carries on.
        m_tableMode = EMode::Finishing;
        OnEndTimer();
        RequestNext();
        if (!m_controlFinished) {
            m_controlFinished = true;
            CountFinished();
        }
        break;
    case ETimer::Monitor:
        if (m_lastState != 0) {
            m_monitorTimer.Start(kFinishPollMs);
            break;
        }
        m_running = false;
        OnFinished();
        break;
    case ETimer::Table:
        RequestNext();
        break;
    }
}

void CScrAnlMon::CountFinished()
{
    // The parts take the count from 3 to 2, 1 and 0 in whatever order they end; reaching 0 sends
    // the stop.
    if (m_finishCount > 0)
        --m_finishCount;
    if (m_finishCount == 0) {
        m_transport.SendStopAndSaveLog();
        m_monitorTimer.Start(kEndTimerMs);
    }
}

// ---------------------------------------------------------------- log part

void CScrAnlMon::OnLogStatus(std::uint16_t recordCount)
{
    // The count is one more than the last record's number: 5 records give 4, and 0 records wrap to
    // 0xFFFF, the value for nothing received. In phase 2 the number stays fixed, so the finish has
    // a target that does not move.
    if (m_logPhase == 0 || m_logPhase == 1)
        m_announced = static_cast<std::uint16_t>(recordCount - 1);
    // Outside a run the records already in the log count as received and are not waited for later.
    if (m_logPhase == 0)
        m_received = m_announced;
}

void CScrAnlMon::OnLogRecord(std::uint16_t number)
{
    m_received = number;
    SaveSamples();
    // While finishing, the announced record ends the log part.
    if (m_logPhase == 2 && m_received == m_announced)
        FinishLog();
}

void CScrAnlMon::FinishLog()
{
    OnLogFinished();
    m_logPhase = 0;
    CountFinished();
}

// ---------------------------------------------------------------- table part

void CScrAnlMon::OnTableStatus(std::size_t table, std::uint16_t oldest, std::uint16_t current, std::uint16_t records)
{
    if (table < kTables) {
        m_words[kOldestSequence][table] = oldest;
        m_words[kAnalyzerSequence][table] = current;
        m_words[kAnalyzerRecords][table] = records;
    }
    RequestNext();
}

void CScrAnlMon::RequestNext()
{
    if (m_pending || m_tableMode == EMode::Idle)
        return;
    auto& host = m_words[kHostSequence];
    auto& analyzer = m_words[kAnalyzerSequence];
    // Backlog first: the table furthest behind (the lower number on a tie).
    int chosen = -1;
    int largest = 0;
    for (std::size_t t = 0; t < kTables; ++t) {
        // Compared as int, so a host ahead of the analyzer gives a negative number and is not
        // chosen. Analyzer 7 and host 4 make a backlog of 3.
        const int behind = int(analyzer[t]) - int(host[t]);
        if (behind > largest) {
            largest = behind;
            chosen = static_cast<int>(t);
        }
    }
    // Then a growing current block, the one fetched longest ago; while the
    // script runs, once 5 s have passed (the 5 s timer's own expiry counts,
    // else a growing block would wait for the timer's second round).
    if (chosen < 0) {
        std::uint32_t longest = 0;
        int growing = -1;
        for (std::size_t t = 0; t < kTables; ++t) {
            // Equal sequences with different counts mean the block has grown: sequence 7 on both
            // sides, 12 records taken and 20 there.
            if (host[t] != analyzer[t] || m_words[kTaken][t] == m_words[kAnalyzerRecords][t])
                continue;
            const std::uint32_t since = m_sinceFetch[t].Elapsed();
            if (growing < 0 || since > longest) {
                longest = since;
                growing = static_cast<int>(t);
            }
        }
        if (growing >= 0 && (m_tableMode == EMode::Finishing || longest >= kFetchIntervalMs))
            chosen = growing;
    }
    if (chosen < 0) {
        // Nothing is due. While running, the timer brings the next look; while finishing, the
        // table part is done, and Idle keeps it from being counted again.
        if (m_tableMode == EMode::Running) {
            if (!m_tableTimer.IsActive())
                m_tableTimer.Start(kFetchIntervalMs);
        } else {
            m_tableMode = EMode::Idle;
            CountFinished();
        }
        return;
    }
    const auto t = static_cast<std::size_t>(chosen);
    m_requestedTable = static_cast<std::uint16_t>(t);
    // Blocks the analyzer no longer holds are skipped: with host 4 and oldest 6, block 6 is asked
    // for.
    m_requestedSequence = std::max(host[t], m_words[kOldestSequence][t]);
    m_pending = true;
    m_tableTimer.Stop();
    m_transport.SendRequest(m_requestedTable, m_requestedSequence);
}

void CScrAnlMon::OnReply(const std::uint8_t* block, std::size_t size)
{
    // A reply that is too short or does not match the request is passed over, but the request
    // still ends below and the next one is chosen.
    if (block && size >= kBlockHeader) {
        const std::uint16_t table = Word(block, 0);
        const bool complete = Word(block, 4) != 0;
        const std::uint16_t sequence = Word(block, 6);
        const std::uint16_t count = Word(block, 8);
        // An empty block that is complete still moves the table on; asked
        // again it would come back empty for ever.
        if (table < kTables && table == m_requestedTable && sequence == m_requestedSequence
            && (count > 0 || complete)) {
            auto& host = m_words[kHostSequence][table];
            // The count taken belongs to the host's block. When the request skipped ahead it does
            // not apply to the new block, so it starts at 0.
            auto& taken = m_words[kTaken][table];
            if (sequence != host)
                taken = 0;
            if (count > 0)
                TakeDataBlock(block, size, taken);
            // With block 7, 12 records taken and a reply of 20, records 12 to 19 were new. If the
            // block is complete, the host goes to 8 with 0 taken; if not, it stays at 7 with 20
            // taken.
            host = sequence;
            taken = count;
            m_sinceFetch[table].Start();
            if (complete) {
                ++host;
                taken = 0;
            }
        }
    }
    SaveSamples();
    // Cleared after the block is taken and the samples are saved, so a status arriving meanwhile
    // cannot send another request while the words are changing.
    m_pending = false;
    RequestNext();
}

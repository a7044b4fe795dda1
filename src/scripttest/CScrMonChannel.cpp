#include "scripttest/CScrMonChannel.h"

#include "link/CScrCommTransport.h"
#include "link/CScrRecordBlock.h"

CScrMonChannel::CScrMonChannel(CScrCommTransport& channel)
    : m_channel(channel), m_control(&channel), m_log(&channel), m_table(&channel)
{
}

CScrMonChannel::~CScrMonChannel() = default;

void CScrMonChannel::SendScript(std::vector<std::uint8_t> script, std::int32_t steps)
{
    m_channel.SendScript(std::move(script), steps);
}

void CScrMonChannel::SendRequest(std::uint16_t table, std::uint16_t sequence)
{
    m_channel.SendRequest(table, sequence, &m_table);
}

void CScrMonChannel::SendAcknowledge()
{
    m_channel.SendMessage4();
}

void CScrMonChannel::SendPromptValue(float value)
{
    m_channel.SendPromptValue(value);
}

void CScrMonChannel::SendAbort()
{
    m_channel.SendAbort();
}

void CScrMonChannel::SendRunCommand(std::uint8_t message)
{
    m_channel.SendRunCommand(message);
}

void CScrMonChannel::SendStopAndSaveLog()
{
    m_channel.SendStopAndSaveLog();
}

std::int32_t CScrMonChannel::GetScriptState() const
{
    return m_channel.GetScriptState();
}

std::uint16_t CScrMonChannel::GetStepIndex() const
{
    return m_channel.GetCurrentStep();
}

void CScrMonChannel::Attach(CScrAnlMon& monitor, EScrMonPart part)
{
    switch (part) {
    case EScrMonPart::Control:
        m_control.monitor = &monitor;
        m_control.Attach();
        break;
    case EScrMonPart::Log:
        m_log.monitor = &monitor;
        m_log.Attach();
        break;
    case EScrMonPart::Table:
        m_table.monitor = &monitor;
        m_table.Attach();
        break;
    }
}

void CScrMonChannel::Detach(CScrAnlMon&, EScrMonPart part)
{
    switch (part) {
    case EScrMonPart::Control:
        m_control.Detach();
        m_control.monitor = nullptr;
        break;
    case EScrMonPart::Log:
        m_log.Detach();
        m_log.monitor = nullptr;
        break;
    case EScrMonPart::Table:
        m_table.Detach();
        m_table.monitor = nullptr;
        break;
    }
}

void CScrMonChannel::CControl::OnScriptState(std::int8_t state)
{
    if (monitor)
        monitor->OnScriptState(state);
}

void CScrMonChannel::CControl::OnScriptPaused(bool paused)
{
    if (monitor)
        monitor->OnPaused(paused);
}

void CScrMonChannel::CControl::OnScriptWait(bool flag, std::uint8_t kind, std::uint16_t value)
{
    if (monitor)
        monitor->OnPromptState(flag, kind, value);
}

void CScrMonChannel::CControl::OnScriptIndicator(bool flag, std::uint16_t value)
{
    if (monitor)
        monitor->OnDataPromptState(flag, value);
}

void CScrMonChannel::CLog::OnDataCounters(std::uint16_t, std::uint16_t count)
{
    if (monitor)
        monitor->OnLogStatus(count);
}

void CScrMonChannel::CLog::OnRecord(const std::uint8_t* record)
{
    if (monitor && record)
        monitor->OnLogRecord(static_cast<std::uint16_t>(record[2] | (record[3] << 8)));
}

void CScrMonChannel::CTable::OnDataSlot(int index, std::uint16_t valueCount, std::uint16_t current,
                                        std::uint16_t records)
{
    // A table that never recorded has no values per record.
    if (monitor && index >= 0 && valueCount > 0)
        monitor->OnTableStatus(static_cast<std::size_t>(index), 0, current, records);
}

void CScrMonChannel::CTable::OnReply(const CScrRecordBlock& block)
{
    if (monitor)
        monitor->OnReply(block.Bytes().data(), block.Bytes().size());
}

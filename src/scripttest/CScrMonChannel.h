#pragma once
// CScrMonChannel: the script analysis monitor on the program's script
// channel (CScrCommTransport): what the monitor sends goes out as the
// channel's messages, and the channel's status reaches the monitor's parts
// as they attach:
// - script state, pause, the operator prompt (wait flag, kind, value) and
//   the data prompt (indicator flag, value) to the control part;
// - the log status (the second counter is the record count) and each log
//   record's number to the log part;
// - each recording table's status and the reply blocks to the table part.
//   A table's status carries its value count, its current block and that
//   block's record count; the analyzer keeps a ring of blocks per table and
//   serves the oldest it still holds in place of an older one, so the
//   oldest available sequence is taken as 0.

#include "link/CScrDataNotify.h"
#include "link/CScrStateNotify.h"
#include "scripttest/CScrAnlMon.h"

class CScrCommTransport;

class CScrMonChannel : public IScrMonTransport {
public:
    explicit CScrMonChannel(CScrCommTransport& channel);
    ~CScrMonChannel() override;

    void SendScript(std::vector<std::uint8_t> script, std::int32_t steps) override;
    void SendRequest(std::uint16_t table, std::uint16_t sequence) override;
    void SendAcknowledge() override;
    void SendPromptValue(float value) override;
    void SendAbort() override;
    void SendStopAndSaveLog() override;
    void SendRunCommand(std::uint8_t message) override;
    std::int32_t GetScriptState() const override;
    std::uint16_t GetStepIndex() const override;
    void Attach(CScrAnlMon& monitor, EScrMonPart part) override;
    void Detach(CScrAnlMon& monitor, EScrMonPart part) override;

private:
    class CControl : public CScrStateNotify {
    public:
        CControl(CScrCommTransport* channel) : CScrStateNotify(channel) {}
        void OnScriptState(std::int8_t state) override;
        void OnScriptPaused(bool paused) override;
        void OnScriptWait(bool flag, std::uint8_t kind, std::uint16_t value) override;
        void OnScriptIndicator(bool flag, std::uint16_t value) override;
        CScrAnlMon* monitor = nullptr;
    };
    class CLog : public CScrDataNotify {
    public:
        CLog(CScrCommTransport* channel) : CScrDataNotify(channel) {}
        void OnDataCounters(std::uint16_t first, std::uint16_t count) override;
        void OnRecord(const std::uint8_t* record) override;
        CScrAnlMon* monitor = nullptr;
    };
    class CTable : public CScrDataNotify {
    public:
        CTable(CScrCommTransport* channel) : CScrDataNotify(channel) {}
        void OnDataSlot(int index, std::uint16_t valueCount, std::uint16_t current, std::uint16_t records) override;
        void OnReply(const CScrRecordBlock& block) override;
        CScrAnlMon* monitor = nullptr;
    };

    CScrCommTransport& m_channel;
    CControl m_control;
    CLog m_log;
    CTable m_table;
};

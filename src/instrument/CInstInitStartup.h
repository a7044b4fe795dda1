#pragma once
// CInstInitStartup: the decisions of the start-up exchange on channel 0. It
// learns which software the analyzer runs, compares it with the unit's
// firmware image, downloads the image when it differs (after asking the
// user), has the analyzer start its application and ends with the session
// id. Its results go to the unit's start-up object: status texts, an error
// by message number (always followed by the end with failure), and the end
// with success.
//
// The firmware image names its application version: the 32-bit value at
// offset 8 is the image's load address (0x3E00000) plus the file offset of a
// 32-byte version text.
//
// It also keeps the board report (backplane and 15 slot records) for the
// board identification report.

#include "instrument/CCommStartupFE.h"
#include "instrument/CInstConfigBase.h"

#include <array>
#include <memory>
#include <string>

class CCommInstInitBase;
class CInstConfig5130;
class CInstrumentSystemBase;

class CInstInitStartup : public CCommStartupFE, public CTimeOneShotEvH, public CInstConfigData {
public:
    static constexpr std::uint32_t kImageLoadAddress = 0x3E00000;
    static constexpr std::size_t kVersionSize = 32;
    static constexpr std::size_t kRecordSize = 128;
    static constexpr int kSlots = 15;

    CInstInitStartup(CCommDataLink& link, CCommInstInitBase* init, std::shared_ptr<CInstConfig5130> config,
                     CInstrumentSystemBase* system);
    ~CInstInitStartup() override;

    void SetControlIds(int addressText, int setAddressButton, int boardReportButton);
    // Opens the firmware image, checks the PC's address (real units) and
    // waits for the link (or, sendAtOnce, starts the application at once).
    void Start(bool sendAtOnce);

    // The progress dialog's buttons: setting the analyzer's address needs a
    // real unit whose configuration is not busy; the board report a real unit.
    bool CanSetAddress() const;
    bool CanShowBoardReport() const;
    // The set-address button follows the unit turning busy and free.
    void OnBusyChanged(bool busy) override;
    // The analyzer's address and netmask as last reported (4 bytes each).
    const std::uint8_t* GetReportedAddress() const { return m_addressAndMask.data(); }
    const std::uint8_t* GetReportedNetmask() const { return m_addressAndMask.data() + 4; }
    // The address dialog's OK: stores the address as the unit's "TCPAddr",
    // sends it with the netmask to the analyzer (message 10) and tells the
    // user that it takes effect at the analyzer's restart (text 2346).
    bool SetAnalyzerAddress(const std::uint8_t address[4], const std::uint8_t netmask[4]);
    // What the board dialog shows for an entry (0 the backplane, 1 to 15 the
    // slots): version, date, part number, revision, the two labelled values
    // with their label texts, and the application information. False (nothing
    // changed) for any other entry.
    struct SBoardFields {
        CStr version, date, partNumber, revision, label1, value1, label2, value2, appInfo;
    };
    bool GetBoardFields(int entry, SBoardFields& fields) const;
    // The board identification report as text ("\r\n" line ends).
    void WriteBoardReport(std::u16string& text) const;
    const std::uint8_t* GetBackplane() const { return m_backplane.data(); }
    const std::uint8_t* GetSlotRecord(int slot) const; // 1 to 15
    bool WasDownloaded() const { return m_downloaded; }
    bool IsFinished() const { return m_finished; }
    const std::array<char, kVersionSize>& GetExpectedVersion() const { return m_expected; }

    void OnTimeOut() override; // the update question
    // How long the exchange waits for the analyzer's next message before
    // it starts the link afresh and asks again.
    static constexpr std::uint32_t kQuietMs = 15000;
    bool IsQuietWatchActive() const { return m_quiet.IsActive(); }

protected:
    void OnBootInfo(const std::uint8_t* info) override;
    void OnApplicationInfo(const std::uint8_t* info) override;
    void OnBoardReport(const std::uint8_t* report) override;
    void OnTransferResult(std::uint8_t kind, int result) override;
    void StartDownload() override;
    void RequestInfo() override;
    void OnErrorCounters(const std::uint8_t* counters) override;
    void OnTimeRequest() override;
    void OnSessionId(std::uint32_t id) override;
    bool OnLinkTrouble(int count) override;
    void OnMessage(std::uint8_t id, void* buffer, std::uint32_t size) override;

private:
    // Times the exchange while it runs: a message lost with a link reset
    // (over TCP the link does not send a frame again) leaves both ends
    // waiting for each other; after kQuietMs without a message the link is
    // started afresh, and the analyzer is asked for its information again.
    class CQuietWatch : public CTimeOneShotEvH {
    public:
        explicit CQuietWatch(CInstInitStartup& owner) : m_owner(owner) {}
        void OnTimeOut() override { m_owner.OnQuiet(); }

    private:
        CInstInitStartup& m_owner;
    };
    void OnQuiet();
    void Fail(int textNumber);
    void Finish(bool success);
    void Status(int textNumber);
    void NextStep(std::uint32_t wanted);
    void AskForUpdate();

    CCommInstInitBase* m_init;
    std::shared_ptr<CInstConfig5130> m_config;
    CInstrumentSystemBase* m_system;
    std::string m_firmware;
    std::array<char, kVersionSize> m_expected{};
    bool m_downloaded = false;
    bool m_finished = false;
    std::array<std::uint8_t, 8> m_addressAndMask{};
    int m_addressTextId = 0;
    int m_setAddressId = 0;
    int m_boardReportId = 0;
    std::array<std::uint8_t, kAppInfoSize> m_keptAppInfo{};
    std::array<std::uint8_t, kRecordSize> m_backplane{};
    std::array<std::uint8_t, kRecordSize * kSlots> m_slots{};
    CTimeOneShot m_questionTimer;
    CQuietWatch m_quietWatch{*this};
    CTimeOneShot m_quiet;
};

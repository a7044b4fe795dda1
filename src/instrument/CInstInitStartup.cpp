/*
 * Runs the start-up exchange with one analyzer over the data link. Start reads the firmware file
 * and takes the expected version text from it; the analyzer's answers then arrive through the
 * On... methods, which compare its firmware with the file, download or ask when they differ, check
 * the serial number, log error counters, send the session time and record the session id. Finish
 * reports the outcome to the owner once, and m_finished makes the answer handlers ignore what
 * comes later. Start has to run first, because the comparisons use the file name and version text
 * it stores.
 */
#include "instrument/CInstInitStartup.h"

#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "instrument/CCommInstInitBase.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/InstrumentShell.h"
#include "link/WireBytes.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Sockets.h"

#include <cstdio>
#include <cstring>

namespace {

// The numbers from kTextTransferFailed1 on are also reached by arithmetic in OnTransferResult, so
// 2350 to 2353 must stay in the order of the results 1 to 4. Result 2 therefore shows the same
// text as kTextFileUnreadable.
enum : int {
    kTextTransferFailed1 = 2350, kTextFileUnreadable = 2351, kTextTransferFailedOther = 2354,
    kTextStillDiffers = 2355, kTextBootFlag1 = 2356, kTextBootFlag2 = 2357, kTextBootFlag3 = 2358,
    kTextBootNotice4 = 2359, kTextBootNotice5 = 2360, kTextRefused = 2362, kTextSerialDiffers = 2368,
    kTextUpdating = 2372, kTextStarting = 2373, kTextDownloading = 2374, kTextAsking = 2375,
    kTextVersionOk = 2376, kTextAddressLater = 2346, kTextCounters1 = 2020, kTextCounters2 = 2021, kTextNotLocal = 3747,
};
constexpr int kTextQuietRestart = 57007;
enum : std::uint8_t { kInitInfoRequest = 4, kContinue = 11, kCountersAck = 13 };

constexpr std::uint32_t kQuestionDelayMs = 10;
// Largest value at byte 5 of the boot information for which flag 0x04 still counts as an error;
// above it the flag is passed over.
constexpr std::uint32_t kMaxBootImage = 4194304;

// A zero-terminated text of a fixed field.
std::string FieldText(const std::uint8_t* p, std::size_t size)
{
    // The scan stops at the field's width, since a text that fills its field has no terminating
    // zero: four characters in a 4-byte field all come back.
    std::size_t n = 0;
    while (n < size && p[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

CStr Field(const std::uint8_t* p, std::size_t size)
{
    return CStr::FromAnsi(FieldText(p, size));
}

} // namespace

// Both init and config may be null; the methods test them before use.
CInstInitStartup::CInstInitStartup(CCommDataLink& link, CCommInstInitBase* init,
                                   std::shared_ptr<CInstConfig5130> config, CInstrumentSystemBase* system)
    : CCommStartupFE(link), CInstConfigData(config.get(), config), m_init(init), m_config(config), m_system(system)
{
    m_questionTimer.SetHandler(this);
    m_quiet.SetHandler(&m_quietWatch);
    CInstConfigData::Register();
}

CInstInitStartup::~CInstInitStartup()
{
    // Both timers call back into this object, so they are stopped before its members go.
    m_questionTimer.Stop();
    m_quiet.Stop();
}

void CInstInitStartup::SetControlIds(int addressText, int setAddressButton, int boardReportButton)
{
    m_addressTextId = addressText;
    m_setAddressId = setAddressButton;
    m_boardReportId = boardReportButton;
}

void CInstInitStartup::Status(int textNumber)
{
    if (m_init)
        m_init->SetStatusText(textNumber);
}

// The flag is set before the owner is told, so a call that comes back in here from OnStartupDone
// returns at once and the outcome is reported a single time. Telling the owner is the last step;
// no member is touched after it.
void CInstInitStartup::Finish(bool success)
{
    if (m_finished)
        return;
    m_finished = true;
    m_questionTimer.Stop();
    m_quiet.Stop();
    if (m_init)
        m_init->OnStartupDone(success);
}

// Shows the reason and ends the exchange as failed. Once an outcome has been reported, a later
// failure shows nothing.
void CInstInitStartup::Fail(int textNumber)
{
    if (m_finished)
        return;
    if (m_init)
        m_init->ShowNotice(textNumber);
    Finish(false);
}

// Clears the state of an earlier run, so it can be called again for a new exchange. All local
// checks (firmware file, version text, PC address) come before anything is sent, and a failed one
// ends the exchange through Fail.
void CInstInitStartup::Start(bool sendAtOnce)
{
    m_downloaded = false;
    m_finished = false;
    m_firmware = m_config ? m_config->GetFirmwareFileSpec() : std::string();
    std::vector<std::uint8_t> image;
    // Twelve bytes are the least that lets the 32-bit address at bytes 8 to 11 be read.
    if (!ReadWholeFile(m_firmware, image) || image.size() < 12) {
        Fail(kTextFileUnreadable);
        return;
    }
    // The address is where the version text lies once the image is loaded, so subtracting the load
    // address gives its place in the file. An address 0x200 above kImageLoadAddress means offset
    // 0x200, and the file must then hold at least 0x200 + kVersionSize bytes. An address below the
    // load address would wrap to a huge offset, which is why it is tested by itself.
    const std::uint32_t address = wire::U32(image.data(), 8);
    const std::uint64_t offset = static_cast<std::uint64_t>(address) - kImageLoadAddress;
    if (address < kImageLoadAddress || offset + kVersionSize > image.size()) {
        // The image does not name a version text inside itself.
        Fail(kTextFileUnreadable);
        return;
    }
    // Kept for OnBootInfo, which compares it with the version the analyzer reports.
    std::memcpy(m_expected.data(), image.data() + offset, kVersionSize);

    if (m_config && !m_config->IsDemoSerial()) {
        // "0.0.0.0" (or nothing) lets the system choose the local address,
        // as for the TCP layer; any other text must be this computer's.
        const std::string pcAddress = os::GetSettingsFile().GetString("private", "PCIP", "0.0.0.0");
        if (!pcAddress.empty() && pcAddress != "0.0.0.0" && !os::IsLocalAddress(pcAddress)) {
            Fail(kTextNotLocal);
            return;
        }
    }
    // The exchange is timed from here on (see OnQuiet).
    m_quiet.Start(kQuietMs);
    if (sendAtOnce) {
        Status(kTextStarting);
        SendStartApplication();
    } else {
        StartWait();
    }
}

// Asks the analyzer for its information and gives the answer a full quiet period, counted from
// now. After the exchange has finished the message still goes out, but is no longer timed.
void CInstInitStartup::RequestInfo()
{
    Status(kTextAsking);
    if (!m_finished)
        m_quiet.Start(kQuietMs);
    SendMessage4();
}

// Only a running timer is started afresh, so a message that arrives before Start does not begin
// the timing. This is done before the base class handles the message, because that may end the
// exchange and Finish must then have the last word on the timer.
void CInstInitStartup::OnMessage(std::uint8_t id, void* buffer, std::uint32_t size)
{
    // The analyzer answered: the exchange goes on, and its next message is
    // waited for afresh.
    if (!m_finished && m_quiet.IsActive())
        m_quiet.Start(kQuietMs);
    CCommStartupFE::OnMessage(id, buffer, size);
}

// Nothing was heard for kQuietMs. The exchange is not failed here: it either waits another period
// or restarts the link, and in the second case the timer stays off until RequestInfo starts it
// again.
void CInstInitStartup::OnQuiet()
{
    if (m_finished)
        return;
    CCommDataLink& link = CCommMonitor::GetLink();
    // Not under a box (the update question: the exchange waits for its
    // answer), not over the channels' own streams, whose connections are
    // kept apart, and not while the reset handshake is under way (the link
    // asks again by itself).
    if (GetInstrumentShell().IsModalOpen() || link.IsStreamMode() || link.IsResetPending()) {
        m_quiet.Start(kQuietMs);
        return;
    }

    CUserMessage::LogText((FormatFromResource(kTextQuietRestart) % (kQuietMs / 1000)).Str());
    // The link comes up again and the information is asked once more
    // (OnLinkUp), which times the exchange again.
    link.Restart();
}

// Sends what the analyzer asked for in its information: 0 gets the initialisation request, 1 gets
// the continue message, and any other value ends the start-up as refused. It is reached only when
// the firmware matches.
void CInstInitStartup::NextStep(std::uint32_t wanted)
{
    switch (wanted) {
    case 0: Send(kInitInfoRequest, nullptr, 0); break;
    case 1: Send(kContinue, nullptr, 0); break;
    default: Fail(kTextRefused); break;
    }
}

// A difference that remains after a download in this same run is final. Without this test the user
// would be asked and the file sent over and over.
void CInstInitStartup::AskForUpdate()
{
    if (m_downloaded) {
        Fail(kTextStillDiffers);
        return;
    }
    // Asked from the timer, outside the link's callback.
    m_questionTimer.Start(kQuestionDelayMs);
}

// Handles the information sent by the boot program. It reads up to byte 88 (8 bytes from offset
// 81), so the caller must pass at least 89 bytes.
void CInstInitStartup::OnBootInfo(const std::uint8_t* info)
{
    if (m_finished)
        return;
    std::memcpy(m_addressAndMask.data(), info + 81, 8);
    if (m_init) {
        m_init->SetFirstInfo(Field(info + 17, kVersionSize));
        m_init->SetSecondInfo(Field(info + 49, kVersionSize));
    }
    const std::uint8_t flags = info[3];
    bool error = false;
    auto showError = [&](int text) {
        if (m_init)
            m_init->ShowNotice(text);
        error = true;
    };
    // Flags 0x02, 0x04 and 0x08 end the start-up, while 0x10 and 0x20 only post a notice. All are
    // looked at before the exchange ends, so flags of 0x18 show the text for 0x08, post the notice
    // for 0x10 and then fail.
    if (flags & 0x02)
        showError(kTextBootFlag1);
    if ((flags & 0x04) && wire::U32(info, 5) <= kMaxBootImage)
        showError(kTextBootFlag2);
    if (flags & 0x08)
        showError(kTextBootFlag3);
    if (flags & 0x10)
        CUserMessage::PostNoticeId(kTextBootNotice4);
    if (flags & 0x20)
        CUserMessage::PostNoticeId(kTextBootNotice5);
    if (error) {
        Finish(false);
        return;
    }
    // A zero here leads straight to the download, without the update question.
    if (info[1] == 0) {
        StartDownload();
        return;
    }
    // All kVersionSize bytes count, including those after a terminating zero.
    if (std::memcmp(info + 49, m_expected.data(), kVersionSize) == 0) {
        Status(kTextVersionOk);
        NextStep(info[0]);
    } else {
        AskForUpdate();
    }
}

// Like OnBootInfo, but the firmware is judged by the checksum of the whole file instead of the
// version text. It also serves OnBoardReport, which passes its kept copy. At least 84 bytes are
// read.
void CInstInitStartup::OnApplicationInfo(const std::uint8_t* info)
{
    if (m_finished)
        return;
    std::memcpy(m_addressAndMask.data(), info + 76, 8);
    if (m_init) {
        m_init->SetFirstInfo(Field(info + 12, kVersionSize));
        m_init->SetSecondInfo(Field(info + 44, kVersionSize));
    }
    if (wire::U32(info, 4) == 0) {
        StartDownload();
        return;
    }
    std::uint16_t crc = 0;
    if (!FileCrc16(m_firmware, crc)) {
        Fail(kTextFileUnreadable);
        return;
    }
    // The file's checksum has 16 bits and the field 32, so the upper half must be zero: 0x0001ABCD
    // does not match 0xABCD.
    if (wire::U32(info, 8) == crc) {
        Status(kTextVersionOk);
        NextStep(wire::U32(info, 0));
    } else {
        AskForUpdate();
    }
}

// The report is the application information, then the backplane record, then the slot records,
// without gaps. The parts are copied before the serial number is checked, because the check and
// the later board reports read the copies.
void CInstInitStartup::OnBoardReport(const std::uint8_t* report)
{
    if (m_finished)
        return;
    std::memcpy(m_keptAppInfo.data(), report, kAppInfoSize);
    std::memcpy(m_backplane.data(), report + kAppInfoSize, kRecordSize);
    std::memcpy(m_slots.data(), report + kAppInfoSize + kRecordSize, m_slots.size());
    // A demo serial is accepted as it is. Otherwise the first four characters of the configured
    // serial must equal the backplane's 4-byte serial field, so "1234-5" fits a board with "1234".
    // Without a configuration the unit is refused.
    bool accepted = m_config && m_config->IsDemoSerial();
    if (!accepted && m_config) {
        const std::string serial = m_config->GetSerial().ToUtf8();
        accepted = serial.substr(0, 4) == FieldText(m_backplane.data() + 28, 4);
    }
    if (!accepted) {
        Fail(kTextSerialDiffers);
        return;
    }
    OnApplicationInfo(m_keptAppInfo.data());
}

// The question timer set by AskForUpdate has run out. Yes asks the analyzer for its boot program,
// from which the download can follow; no ends the start-up as failed, since the differing firmware
// is not accepted.
void CInstInitStartup::OnTimeOut()
{
    if (m_finished)
        return;
    const CStr name = m_init ? m_init->GetUnitName() : CStr();
    const int question = m_init ? m_init->GetUpdateQuestion() : CCommInstInitBase::kUpdateQuestion;
    CUserMessage ask;
    ask.AskYesNo((FormatFromResource(question) % name).Str(), m_init ? m_init->GetDialogBoxOwner() : nullptr);
    if (ask.IsYes()) {
        Status(kTextUpdating);
        SendBootRequest();
    } else {
        Finish(false);
    }
}

void CInstInitStartup::StartDownload()
{
    if (m_finished)
        return;
    Status(kTextDownloading);
    AnnounceFile(m_firmware, 1);
}

void CInstInitStartup::OnTransferResult(std::uint8_t, int result)
{
    if (m_finished)
        return;
    if (result == 0) {
        Status(kTextStarting);
        // Remembered so that AskForUpdate fails instead of asking again if the analyzer still
        // reports other firmware.
        m_downloaded = true;
        SendStartApplication();
        return;
    }
    // Results 1 to 4 have their own texts: 3 gives 2350 + 3 - 1 = 2352. Any other result, negative
    // ones included, gets 2354.
    Fail(result >= 1 && result <= 4 ? kTextTransferFailed1 + result - 1 : kTextTransferFailedOther);
}

// The single bytes at 0, 3, 4, 9 and 14 decide whether anything is logged; the wider values at 1,
// 5, 10 and 15 are only printed along with them. The acknowledgement goes out only after logging,
// the session time in both cases.
void CInstInitStartup::OnErrorCounters(const std::uint8_t* c)
{
    if (m_finished)
        return;
    if (c[0] != 0 || c[3] != 0 || c[4] != 0 || c[9] != 0 || c[14] != 0) {
        CUserMessage::LogText((FormatFromResource(kTextCounters1) % static_cast<unsigned>(c[0]) %
                               static_cast<unsigned>(wire::U16(c, 1)) % static_cast<unsigned>(c[3]) %
                               static_cast<unsigned>(c[4]) % static_cast<unsigned long>(wire::U32(c, 5)))
                                  .Str());
        CUserMessage::LogText((FormatFromResource(kTextCounters2) % static_cast<unsigned>(c[9]) %
                               static_cast<unsigned long>(wire::U32(c, 10)) % static_cast<unsigned>(c[14]) %
                               static_cast<unsigned long>(wire::U32(c, 15)))
                                  .Str());
        Send(kCountersAck, nullptr, 0);
    }
    SendSessionTime();
}

void CInstInitStartup::OnTimeRequest()
{
    if (!m_finished)
        SendSessionTime();
}

// The last answer of the exchange: the id is recorded before the owner learns of the success, so
// it is already in the configuration when OnStartupDone runs.
void CInstInitStartup::OnSessionId(std::uint32_t id)
{
    if (m_finished)
        return;
    if (m_config)
        m_config->RecordSessionId(id);
    Finish(true);
}

// The owner decides whether the link is given up; without an owner it never is. Finish is not
// called here, so ending the unit remains the owner's task.
bool CInstInitStartup::OnLinkTrouble(int count)
{
    const bool givenUp = m_init && m_init->OnLinkTrouble(count);
    if (givenUp && m_init)
        m_init->CloseProgressDialog();
    return givenUp;
}

// Slots count from 1: slot 1 starts at offset 0 and slot 3 at 2 * kRecordSize. Anything outside 1
// to kSlots gives null.
const std::uint8_t* CInstInitStartup::GetSlotRecord(int slot) const
{
    if (slot < 1 || slot > kSlots)
        return nullptr;
    return m_slots.data() + kRecordSize * static_cast<std::size_t>(slot - 1);
}

// Appends to the text the records kept by OnBoardReport. The fields of a record follow each other
// up to byte 128: the backplane ends with 32 + 96, a slot with 29 + 99. GetBoardFields reads the
// same offsets, so a change of layout must be made in both.
void CInstInitStartup::WriteBoardReport(std::u16string& text) const
{
    auto add = [&text](const std::string& s) { text += CStr::FromAnsi(s).Str(); };
    auto line = [&](const char* label, const std::string& value) { add(std::string(label) + value + "\r\n"); };
    char number[32];
    const std::uint8_t* b = m_backplane.data();
    add("\r\nBackplane\r\n");
    line("   Version:  ", std::to_string(b[0]));
    line("   Date:     ", FieldText(b + 1, 6));
    line("   Part #:   ", FieldText(b + 7, 15));
    line("   Revision: ", FieldText(b + 22, 2));
    line("   Model #:  ", FieldText(b + 24, 4));
    line("   Serial #: ", FieldText(b + 28, 4));
    line("   App info: ", FieldText(b + 32, 96));
    for (int slot = 1; slot <= kSlots; ++slot) {
        const std::uint8_t* s = GetSlotRecord(slot);
        add("\r\nSlot " + std::to_string(slot) + "\r\n");
        line("   Version:    ", std::to_string(s[0]));
        line("   Date:       ", FieldText(s + 1, 6));
        line("   Part #:     ", FieldText(s + 7, 15));
        line("   Revision:   ", FieldText(s + 22, 2));
        std::snprintf(number, sizeof number, "0x%08lX", static_cast<unsigned long>(wire::U32(s, 24)));
        line("   Base Addr:  ", number);
        std::snprintf(number, sizeof number, "0x%02X", static_cast<unsigned>(s[28]));
        line("   Block Size: ", number);
        line("   App info:   ", FieldText(s + 29, 99));
    }
}

// Entry 0 is the backplane and 1 to kSlots are the slots; for any other entry f is left untouched.
// The two labels differ because bytes 24 to 31 hold model and serial number on the backplane, but
// base address and block size in a slot.
bool CInstInitStartup::GetBoardFields(int entry, SBoardFields& f) const
{
    if (entry < 0 || entry > kSlots)
        return false;
    char number[32];
    if (entry == 0) {
        const std::uint8_t* b = m_backplane.data();
        f.version = CStr::FromUtf8(std::to_string(b[0]));
        f.date = Field(b + 1, 6);
        f.partNumber = Field(b + 7, 15);
        f.revision = Field(b + 22, 2);
        f.label1 = CStr(2340);
        f.value1 = Field(b + 24, 4);
        f.label2 = CStr(2341);
        f.value2 = Field(b + 28, 4);
        f.appInfo = Field(b + 32, 96);
        return true;
    }
    const std::uint8_t* s = GetSlotRecord(entry);
    f.version = CStr::FromUtf8(std::to_string(s[0]));
    f.date = Field(s + 1, 6);
    f.partNumber = Field(s + 7, 15);
    f.revision = Field(s + 22, 2);
    f.label1 = CStr(2342);
    std::snprintf(number, sizeof number, "0x%08lX", static_cast<unsigned long>(wire::U32(s, 24)));
    f.value1 = CStr::FromUtf8(number);
    f.label2 = CStr(2343);
    std::snprintf(number, sizeof number, "0x%02X", static_cast<unsigned>(s[28]));
    f.value2 = CStr::FromUtf8(number);
    f.appInfo = Field(s + 29, 99);
    return true;
}

bool CInstInitStartup::CanSetAddress() const
{
    return m_config && !m_config->IsDemoSerial() && !m_config->IsBusy();
}

// The new state is read from the configuration through CanSetAddress, not from the parameter. A
// button id of 0 means there is no button to switch.
void CInstInitStartup::OnBusyChanged(bool)
{
    if (m_init && m_setAddressId != 0)
        m_init->EnableField(m_setAddressId, CanSetAddress());
}

// Unlike setting the address, the report stays available while the configuration is busy.
bool CInstInitStartup::CanShowBoardReport() const
{
    return m_config && !m_config->IsDemoSerial();
}

// The address is written to the unit's settings before it is sent, and the setting stays changed
// if sending fails. The netmask goes only to the analyzer. True means the message was sent and the
// user was told.
bool CInstInitStartup::SetAnalyzerAddress(const std::uint8_t address[4], const std::uint8_t netmask[4])
{
    if (!m_config)
        return false;
    auto dotted = [](const std::uint8_t* b) {
        return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
               std::to_string(b[3]);
    };
    const std::string text = dotted(address);
    m_config->WriteUnitSetting("TCPAddr", CStr::FromUtf8(text));
    if (!SendAddress(text, dotted(netmask)))
        return false;
    CUserMessage::ShowErrorId(kTextAddressLater);
    return true;
}

#pragma once
// Shared helpers of the instrument-system tests: a unit's settings, its
// firmware image, and the clean-up of the process-wide unit tables and start
// queue.

#include "instrument/CInitStartupType.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstInit5130.h"
#include "instrument/DelayedStartup.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace insttest {

// A firmware image whose version text sits at textOffset, named by the
// 32-bit value at offset 8 (load address 0x3E00000 plus the offset).
inline std::string MakeImage(const std::string& version, std::size_t size = 5000, std::size_t textOffset = 64)
{
    std::string image(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        image[i] = static_cast<char>((i * 13 + 5) & 0xFF);
    const std::uint32_t address = 0x3E00000u + static_cast<std::uint32_t>(textOffset);
    std::memcpy(&image[8], &address, 4);
    std::memset(&image[textOffset], 0, 32);
    std::memcpy(&image[textOffset], version.data(), std::min<std::size_t>(version.size(), 32));
    return image;
}

inline void WriteFirmware(int unit, const std::string& image)
{
    CInstConfig5130 config(static_cast<std::uint16_t>(unit));
    os::CreateDirectories(config.GetHardwareFolder());
    os::WriteFileAtomic(config.GetFirmwareFileSpec(), image);
}

inline void SetUnit(int unit, const std::string& serial)
{
    os::GetSettingsFile().WriteString("Unit " + std::to_string(unit), "Serial", serial);
}

// Removes every unit, start-up object and waiting start of the process.
inline void ResetUnits()
{
    CInitStartupType::CloseAllSystems();
    CInstInit5130::ShutdownUnfinished();
    CInitStartupType::ShutdownAtExit();
}

} // namespace insttest

#include "foundation/CLogUI.h"
#include "foundation/CLogger.h"
#include "foundation/CUserMessage.h"
#include "link/CCommTransport.h"

#include <map>
#include <memory>
#include <vector>

namespace insttest {

// Answers every question with one answer and keeps what it was shown.
class CFakePresenter : public CLogUIPresenter {
public:
    int answer = 0; // 0 yes, 1 no
    std::vector<CStr> boxes;
    std::vector<CStr> notices;
    std::vector<int> layouts; // each notice's
    void RestoreMainWindow() override {}
    bool IsNoticeShowing(const CStr&) override { return false; }
    void ShowNotice(const CStr& text, int layout) override
    {
        notices.push_back(text);
        layouts.push_back(layout);
    }
    bool ReplaceNoticeText(const CStr&, const CStr&) override { return false; }
    int ShowBox(const CStr& text, EMessageKind, WindowHandle) override
    {
        boxes.push_back(text);
        return answer;
    }
    void CreateLogWindow(const std::vector<CStr>&) override {}
    void ShowLogWindow(bool) override {}
    void AddLogLine(const CStr&) override {}
};

// Installs a presenter for its lifetime.
// The program log is opened, so messages reach the presenter.
struct SPresenterScope {
    explicit SPresenterScope(CLogUIPresenter* p)
    {
        CUserMessage::OpenLog();
        SetLogUIPresenter(p);
    }
    ~SPresenterScope()
    {
        SetLogUIPresenter(nullptr);
        CLogger::Instance().Shutdown();
    }
};

// The analyzer's end of one channel, played by the test: it keeps what the
// program sends and sends what the test tells it to.
class CPeerChannel : public CCommTransport {
public:
    CPeerChannel(CCommDataLink& link, int channel) : CCommTransport(link, channel, false) {}
    struct SMessage {
        std::uint8_t id;
        std::vector<std::uint8_t> data;
    };
    std::vector<SMessage> received;

    void Say(std::uint8_t id, std::vector<std::uint8_t> payload)
    {
        m_out.push_back(std::move(payload));
        Send(id, m_out.back().data(), static_cast<std::uint32_t>(m_out.back().size()));
    }
    std::vector<std::uint8_t> Ids() const
    {
        std::vector<std::uint8_t> ids;
        for (const auto& m : received)
            ids.push_back(m.id);
        return ids;
    }

protected:
    void* GetReceiveBuffer(std::uint8_t, std::uint32_t size) override
    {
        auto buffer = std::make_unique<std::vector<std::uint8_t>>(size);
        void* p = buffer->data();
        m_in[p] = std::move(buffer);
        return p;
    }
    void OnMessage(std::uint8_t id, void* buffer, std::uint32_t size) override
    {
        SMessage m{id, {}};
        if (buffer && m_in.count(buffer)) {
            m.data = *m_in[buffer];
            m_in.erase(buffer);
        }
        m.data.resize(buffer ? size : 0);
        received.push_back(std::move(m));
    }
    void OnReceiveAbandoned(std::uint8_t, void* buffer, std::uint32_t) override { m_in.erase(buffer); }

private:
    std::vector<std::vector<std::uint8_t>> m_out;
    std::map<void*, std::unique_ptr<std::vector<std::uint8_t>>> m_in;
};

} // namespace insttest

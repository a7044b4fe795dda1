#pragma once
// CStatusViewSnk: feeds a status view's data from the operation channel:
// each status item of a port becomes one Set call (sample name, state,
// counts, last point, Po, time, message). Attaching replays every item, so
// a new view shows the running ports at once, with empty messages.
//
// The absolute-pressure mode is kept per port (the older single flag let
// the port reported last hide or show the others' relative pressures and
// Po): a port in absolute mode shows no relative pressure and no Po.

#include "link/CCommOperationNotify.h"

#include <array>

class CGasAdsStatusData;

class CStatusViewSnk : public CCommOperationNotify {
public:
    CStatusViewSnk(CCommOperation* channel, CGasAdsStatusData& data);
    ~CStatusViewSnk() override;
    bool IsAbsoluteMode(int port) const { return port >= 0 && port < 6 && m_absolute[static_cast<std::size_t>(port)]; }

    void OnPortSample(int port, const CStr& sample, const CStr& second, std::uint8_t flag, bool newSample) override;
    void OnPortStatusText(int port, const CStr& text) override;
    void OnPortPhase(int port, std::int8_t phase, bool error, std::uint8_t percent) override;
    void OnPortProgress(int port, std::uint8_t valid, std::uint16_t first, std::uint16_t second) override;
    void OnPortPressure(int port, std::uint8_t valid, double value) override;
    void OnPortPressure2(int port, std::uint8_t valid, double value) override;
    void OnPortQuantity(int port, std::uint8_t valid, double value) override;
    void OnPortPoValue(int port, bool valid, double value) override;
    void OnPortTime(int port, std::uint8_t valid, std::uint16_t seconds) override;
    void OnPortMarked(int port) override;
    void OnPortCleared(int port) override;

private:
    CGasAdsStatusData& m_data;
    std::array<bool, 6> m_absolute{};
};

#pragma once
// CShowPrendaluxStatusDlg: the status window's view of one external degas
// unit (template 5070): per port the sample file, the status text, the
// temperature in the user's unit and the valve state, with buttons to open
// or close the valve, set the temperature, skip a step and cancel the
// degas. The unit updates it through IPrendaluxStatusView; a view without
// unit (the unit went) ignores its buttons.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "degas/CPrendaluxWindows.h"
#include "foundation/CUnitSelectionChangeNotify.h"
#include "forms/CKVFormView.h"

class CPrendalux;

class CShowPrendaluxStatusDlg : public CKVFormView, public IPrendaluxStatusView, public CUnitSelectionChangeNotify {
public:
    static constexpr int kTemplate = 5070;
    static constexpr int kPorts = 6;
    static constexpr unsigned kValveButton = 100, kTemperatureButton = 106, kSkipButton = 113, kCancelButton = 119;
    static constexpr unsigned kFile = 125, kStatus = 131, kTemperature = 137, kValveState = 143;
    // The view never gets smaller than the frame's default rectangle.
    static constexpr int kMinWidth = 763, kMinHeight = 595;

    CShowPrendaluxStatusDlg(CKVViewFrame* frame, CPrendalux* unit);
    ~CShowPrendaluxStatusDlg() override;

    static void RegisterTemplate();
    // The window's title: text 8371 with the link number and identity.
    CStr GetTitle() const;
    CPrendalux* GetUnit() const { return m_unit; }
    CStr GetControlText(unsigned id) const;
    bool IsControlEnabled(unsigned id) const;
    // Presses a button as the user would; questions go to the handler when
    // one is set (tests), else to the user.
    void PressButton(unsigned id);
    void SetQuestionHandler(std::function<bool(const CStr&)> ask) { m_ask = std::move(ask); }
    // Called when the frame closes: the unit forgets its window.
    void LetGoOfUnit();

    // IPrendaluxStatusView
    void SetSampleName(int port, const CStr& name) override;
    void SetStatusText(int port, const CStr& text) override;
    void SetTemperature(int port, std::uint16_t value) override;
    void SetSetTemperature(int port, std::uint16_t value) override;
    void SetValve(int port, bool open) override;
    void ForgetUnitAndClose() override;

    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;
    void OnUnitsReset() override;

    // What closes and raises the view's frame (set by the frame).
    void SetFrameHandlers(std::function<void()> close, std::function<void()> raise)
    {
        m_close = std::move(close);
        m_raise = std::move(raise);
    }
    void RaiseFrame()
    {
        if (m_raise)
            m_raise();
    }

private:
    class CButtonListener;
    void SetText(unsigned id, const CStr& text);
    void ShowTemperature(int port);
    bool Ask(const CStr& question);

    CPrendalux* m_unit;
    std::array<std::uint16_t, kPorts> m_temperature{};
    std::array<std::uint16_t, kPorts> m_setTemperature{};
    std::array<std::uint16_t, kPorts> m_valve{};
    std::vector<std::unique_ptr<CButtonListener>> m_listeners;
    std::function<bool(const CStr&)> m_ask;
    std::function<void()> m_close;
    std::function<void()> m_raise;
};

// The temperature a port's dialog starts at: the stored set temperature
// within the target temperature's limits (20 to 450 degrees Celsius).
double PrendaluxTemperatureStart(std::uint16_t setTemperature);
// The temperature dialog (template 5056) for a port (0..5): true with the
// chosen value (base units, degrees Celsius) when confirmed.
bool RunPrendaluxTempDialog(int port, std::uint16_t setTemperature, double& value);

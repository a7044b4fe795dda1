#pragma once
// CAnalyzerAddressDlg: the dialog of the start-up progress dialog that gives
// a real analyzer a new network address. Eight numeric fields of 0 to 255
// (the four bytes of the address, then of the netmask) open with the address
// and netmask the analyzer last reported. OK hands both to the accept
// callback (the start-up exchange stores the address as the unit's
// "TCPAddr" and sends it); a callback that fails keeps the dialog open.

#include "forms/CKVFormDialog.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class CCommInstInitBase;
class CInstInitStartup;

class CAnalyzerAddressDlg : public CKVFormDialog {
public:
    static constexpr int kTemplate = 1161;
    static constexpr int kTitleText = 2377;
    static constexpr int kAddressText = 2378;
    static constexpr int kNetmaskText = 2379;
    // The address bytes, then the netmask bytes, in order.
    static constexpr std::array<unsigned, 8> kFieldIds{1260, 1261, 1263, 1264, 1265, 1266, 1267, 1270};
    using Accept = std::function<bool(const std::uint8_t address[4], const std::uint8_t netmask[4])>;

    CAnalyzerAddressDlg(ui::IWindow* parent, const std::uint8_t address[4], const std::uint8_t netmask[4],
                        Accept accept);
    bool CanAccept() override;
    // The bytes as the fields hold them (address, then netmask).
    std::array<std::uint8_t, 8> GetBytes() const;
    static void RegisterTemplate();

private:
    std::array<unsigned short, 8> m_values{};
    Accept m_accept;
};

// Runs the dialog modally for the start-up exchange; true when the new
// address was accepted and sent.
bool RunAnalyzerAddressDialog(ui::IWindow* parent, CInstInitStartup& startup);

// The same for the progress dialog's button, through the start-up object's
// weak handle: nothing opens when the start-up object or its exchange is
// gone, and an OK after they went closes the dialog without storing or
// sending anything. True when the address was accepted and sent.
bool RunAnalyzerAddressDialog(ui::IWindow* parent, const std::weak_ptr<CCommInstInitBase*>& owner);

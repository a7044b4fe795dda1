/*
 * Edits an analyzer's address and netmask as eight numeric fields and passes the bytes to a
 * callback that decides whether OK may close the dialog. The constructor copies the starting bytes
 * into one array, address first, and binds a field to each element; on OK, CanAccept turns the
 * array back into bytes and calls the callback. The two run functions supply callbacks that send
 * through the start-up exchange and report whether that succeeded. One works on an exchange that
 * must outlive the modal loop, the other looks the exchange up through a weak handle.
 */
#include "instrument_ui/CAnalyzerAddressDlg.h"

#include "forms/CKVNumericEditField.h"
#include "forms/CKVStaticField.h"
#include "instrument/CCommInstInitBase.h"
#include "instrument/CInstInitStartup.h"
#include "platform/ui/DialogTemplate.h"

namespace {
constexpr unsigned kAddressLabel = 1259;
constexpr unsigned kNetmaskLabel = 1268;
} // namespace

CAnalyzerAddressDlg::CAnalyzerAddressDlg(ui::IWindow* parent, const std::uint8_t address[4],
                                         const std::uint8_t netmask[4], Accept accept)
    : CKVFormDialog(parent, kTemplate), m_accept(std::move(accept))
{
    RegisterTemplate();
    // Element i holds address byte i and element i + 4 netmask byte i; a null pointer gives zeros
    // for its half, such as 0.0.0.0.
    for (std::size_t i = 0; i < 4; ++i) {
        m_values[i] = address ? address[i] : 0;
        m_values[i + 4] = netmask ? netmask[i] : 0;
    }
    for (std::size_t i = 0; i < kFieldIds.size(); ++i) {
        // The field is given a pointer into m_values, so the array must keep its place and size
        // while the fields exist.
        auto* field = new CKVNumericEditField<unsigned short>(kFieldIds[i], &m_values[i], 3, 0);
        field->SetLimits(0, 255);
        AddField(field);
    }
}

void CAnalyzerAddressDlg::RegisterTemplate()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // One row for each: the label, then its four bytes.
    ui::CTemplateBuilder b(kTemplate, kTitleText);
    b.Static(kAddressLabel, kAddressText);
    for (std::size_t i = 0; i < 4; ++i)
        b.Edit(kFieldIds[i], true);
    b.Static(kNetmaskLabel, kNetmaskText);
    for (std::size_t i = 4; i < 8; ++i)
        b.Edit(kFieldIds[i], true);
    b.Ok().Cancel().Register();
}

std::array<std::uint8_t, 8> CAnalyzerAddressDlg::GetBytes() const
{
    std::array<std::uint8_t, 8> bytes{};
    // Values above 255 are capped before the narrowing cast, which would otherwise wrap: 300
    // becomes 255 here, not 44.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(m_values[i] > 255 ? 255 : m_values[i]);
    return bytes;
}

bool CAnalyzerAddressDlg::CanAccept()
{
    if (!m_accept)
        return true;
    const std::array<std::uint8_t, 8> bytes = GetBytes();
    return m_accept(bytes.data(), bytes.data() + 4);
}

bool RunAnalyzerAddressDialog(ui::IWindow* parent, CInstInitStartup& startup)
{
    bool sent = false;
    // The callback holds references to startup and sent, which is sound because RunModal returns
    // before either leaves scope.
    CAnalyzerAddressDlg dialog(parent, startup.GetReportedAddress(), startup.GetReportedNetmask(),
                               [&startup, &sent](const std::uint8_t address[4], const std::uint8_t netmask[4]) {
                                   sent = startup.SetAnalyzerAddress(address, netmask);
                                   return sent;
                               });
    // Closing with OK is not enough: sent stays false unless SetAnalyzerAddress reported success.
    return dialog.RunModal() && sent;
}

namespace {
CInstInitStartup* AddressDlgExchange(const std::weak_ptr<CCommInstInitBase*>& owner)
{
    const std::shared_ptr<CCommInstInitBase*> alive = owner.lock();
    return alive && *alive ? (*alive)->GetStartupExchange() : nullptr;
}
} // namespace

bool RunAnalyzerAddressDialog(ui::IWindow* parent, const std::weak_ptr<CCommInstInitBase*>& owner)
{
    CInstInitStartup* startup = AddressDlgExchange(owner);
    if (!startup || !startup->CanSetAddress())
        return false;
    bool sent = false;
    CAnalyzerAddressDlg dialog(parent, startup->GetReportedAddress(), startup->GetReportedNetmask(),
                               [owner, &sent](const std::uint8_t address[4], const std::uint8_t netmask[4]) {
                                   // Looked up again: the start-up may have ended meanwhile.
                                   CInstInitStartup* now = AddressDlgExchange(owner);
                                   // Returning true lets the dialog close, while sent stays false,
                                   // so the caller still learns that nothing was sent.
                                   if (!now)
                                       return true;
                                   sent = now->SetAnalyzerAddress(address, netmask);
                                   return sent;
                               });
    return dialog.RunModal() && sent;
}

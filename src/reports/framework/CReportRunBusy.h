#pragma once
// CReportRunBusy: the program shows it is busy for as long as a sample's
// reports are being calculated (a pore-size model or many overlays can take
// a while), so the user does not take it for stuck. The report run holds
// one over the calculation only, not over the delivery, so a message or a
// dialog the delivery shows has the ordinary pointer. The window layer
// installs what "busy" looks like (the wait cursor); without one, a
// headless run, it does nothing.

#include <functional>
#include <memory>

class CReportRunBusy {
public:
    // Makes the busy sign; it is shown while the returned token lives.
    using FIndicator = std::function<std::shared_ptr<void>()>;
    // Installs the sign; an empty function (the default) shows none.
    static void SetIndicator(FIndicator indicator);

    CReportRunBusy();
    ~CReportRunBusy();
    CReportRunBusy(const CReportRunBusy&) = delete;
    CReportRunBusy& operator=(const CReportRunBusy&) = delete;

private:
    std::shared_ptr<void> m_token;
};

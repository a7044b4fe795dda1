/*
 * Keeps one program-wide indicator function; each object calls it on construction and holds the
 * returned token until it is destroyed.
 */
#include "reports/framework/CReportRunBusy.h"

#include <utility>

namespace {

CReportRunBusy::FIndicator& Indicator()
{
    static CReportRunBusy::FIndicator indicator;
    return indicator;
}

} // namespace

void CReportRunBusy::SetIndicator(FIndicator indicator)
{
    Indicator() = std::move(indicator);
}

CReportRunBusy::CReportRunBusy()
{
    if (Indicator())
        m_token = Indicator()();
}

CReportRunBusy::~CReportRunBusy() = default;

#include "datafiles/CReportTableHooks.h"

#include <atomic>

namespace {

// Report models may be made on worker threads; every one installs the same
// builder.
std::atomic<CReportTableHooks*> g_reportTableHooks{nullptr};

} // namespace

void SetReportTableHooks(CReportTableHooks* hooks)
{
    g_reportTableHooks.store(hooks, std::memory_order_release);
}

CReportTableHooks* GetReportTableHooks()
{
    return g_reportTableHooks.load(std::memory_order_acquire);
}

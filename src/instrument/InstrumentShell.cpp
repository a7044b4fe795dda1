/*
 * Keeps one process-wide pointer to the installed shell and falls back to a static plain one, so
 * GetInstrumentShell has an object to return before installation and after a null is set.
 */
#include "instrument/InstrumentShell.h"

#include "foundation/COptionKeyNotify.h"
#include "foundation/zMenu.h"
#include "platform/os/EventLoop.h"

namespace {
IInstrumentShell g_plainShell;
IInstrumentShell* g_shell = nullptr;
} // namespace

void IInstrumentShell::PostCommand(unsigned commandId)
{
    // With no event loop the command is dropped.
    if (os::IEventLoop* loop = os::GetEventLoop())
        loop->Post([commandId] { GetProgramMenu().FireCommand(commandId); });
}

bool IInstrumentShell::HasFullFileAccess() const
{
    return !IsOptionKeySet(kSecureAccountSwitch);
}

void SetInstrumentShell(IInstrumentShell* shell)
{
    g_shell = shell;
}

IInstrumentShell& GetInstrumentShell()
{
    return g_shell ? *g_shell : g_plainShell;
}

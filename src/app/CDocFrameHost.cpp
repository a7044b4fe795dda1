/*
 * Keeps one program-wide host pointer that SetDocFrameHost replaces and GetDocFrameHost reads
 * afresh on every call, with a static default object standing in for null.
 */
#include "app/CDocFrameHost.h"

#include "foundation/CUserMessage.h"

#include <algorithm>

namespace {

CDocFrameHost*& InstalledHost()
{
    static CDocFrameHost* host = nullptr;
    return host;
}

} // namespace

void CDocFrameHost::RemoveContainer(CContainer* container)
{
    // An absent pointer changes nothing; one added twice loses both entries.
    m_containers.erase(std::remove(m_containers.begin(), m_containers.end(), container), m_containers.end());
}

void CDocFrameHost::ShowDocumentReport(CCoordSubset&)
{
    CUserMessage::ShowErrorId(kTextReportsNotAvailable);
}

void SetDocFrameHost(CDocFrameHost* host)
{
    InstalledHost() = host;
}

CDocFrameHost& GetDocFrameHost()
{
    static CDocFrameHost plain;
    CDocFrameHost* host = InstalledHost();
    return host ? *host : plain;
}

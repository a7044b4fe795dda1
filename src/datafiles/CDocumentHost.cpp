/*
 * Keeps the one host pointer that documents share; a later call replaces it, null removes it.
 */
#include "datafiles/CDocumentHost.h"

namespace {
CDocumentHost* g_host = nullptr;
}

void SetDocumentHost(CDocumentHost* host)
{
    g_host = host;
}

CDocumentHost* GetDocumentHost()
{
    return g_host;
}

CFileManager* GetDocumentFileManager()
{
    return g_host ? g_host->GetFileManager() : nullptr;
}

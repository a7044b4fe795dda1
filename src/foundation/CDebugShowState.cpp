/*
 * Keeps a process-wide list of raw pointers to live objects and turns it into text for the log.
 * Items add themselves on construction and remove themselves on destruction, but only while the
 * list exists between Create and Destroy. The list doesn't own its items.
 */
#include "foundation/CDebugShowState.h"

#include "foundation/CUserMessage.h"

#include <algorithm>
#include <memory>
#include <sstream>

namespace {

std::unique_ptr<std::vector<CDebugShowStateItem*>> g_items;

} // namespace

CDebugShowStateItem::CDebugShowStateItem()
{
    // Only the pointer is stored here; the derived part isn't built yet, so its virtual methods
    // must not be called.
    CDebugShowState::Add(this);
}

CDebugShowStateItem::~CDebugShowStateItem()
{
    CDebugShowState::Remove(this);
}

void CDebugShowState::Create()
{
    if (!g_items)
        g_items = std::make_unique<std::vector<CDebugShowStateItem*>>();
}

void CDebugShowState::Destroy()
{
    g_items.reset();
}

bool CDebugShowState::Exists()
{
    return g_items != nullptr;
}

std::size_t CDebugShowState::GetCount()
{
    return g_items ? g_items->size() : 0;
}

void CDebugShowState::Add(CDebugShowStateItem* item)
{
    if (g_items && g_items->size() < kMaxItems)
        g_items->push_back(item);
}

void CDebugShowState::Remove(CDebugShowStateItem* item)
{
    if (!g_items)
        return;
    // An item built before Create, or when 100 were already listed, isn't found and nothing is
    // erased.
    const auto it = std::find(g_items->begin(), g_items->end(), item);
    if (it != g_items->end())
        g_items->erase(it);
}

std::string CDebugShowState::BuildStatusText()
{
    std::ostringstream out;
    out << "CDebugShowState::OnShowStatus\n";
    if (g_items)
        for (const CDebugShowStateItem* item : *g_items) {
            out << item->GetDebugName().ToUtf8() << "\n";
            item->WriteDebugState(out);
        }
    return out.str();
}

bool CDebugShowState::OnShowStatus()
{
    CUserMessage::LogText(CStr::FromUtf8(BuildStatusText()));
    return true;
}

#include "foundation/CUnitSelectionChangeNotify.h"

#include "foundation/CUnitCategory.h"

#include <algorithm>
#include <vector>

namespace {

// Observers in registration order. A removed observer leaves a null entry
// while a notification is running so that the walk stays valid; the nulls
// are swept once no walk is running.
struct SObserverList {
    std::vector<CUnitSelectionChangeNotify*> items;
    int walking = 0;
};

SObserverList& Observers()
{
    static SObserverList* list = new SObserverList;  // never freed: observers may be statics
    return *list;
}

void Sweep(SObserverList& list)
{
    if (list.walking == 0)
        list.items.erase(std::remove(list.items.begin(), list.items.end(), nullptr), list.items.end());
}

template <typename F>
void ForEachObserver(F&& tell)
{
    SObserverList& list = Observers();
    ++list.walking;
    // Observers added during the walk are not told this time.
    const std::size_t n = list.items.size();
    for (std::size_t i = 0; i < n && i < list.items.size(); ++i) {
        if (CUnitSelectionChangeNotify* obs = list.items[i])
            tell(*obs);
    }
    --list.walking;
    Sweep(list);
}

} // namespace

CUnitSelectionChangeNotify::CUnitSelectionChangeNotify()
{
    Observers().items.push_back(this);
}

CUnitSelectionChangeNotify::CUnitSelectionChangeNotify(const CUnitSelectionChangeNotify&)
{
    Observers().items.push_back(this);
}

CUnitSelectionChangeNotify::~CUnitSelectionChangeNotify()
{
    SObserverList& list = Observers();
    std::replace(list.items.begin(), list.items.end(), this, static_cast<CUnitSelectionChangeNotify*>(nullptr));
    Sweep(list);
}

void CUnitSelectionChangeNotify::OnUnitChanged(const CUnitCategory&, std::int16_t) {}

void CUnitSelectionChangeNotify::OnUnitsReset() {}

void NotifyUnitChanged(const CUnitCategory& category, std::int16_t newCode)
{
    ForEachObserver([&](CUnitSelectionChangeNotify& obs) { obs.OnUnitChanged(category, newCode); });
}

void NotifyUnitsReset()
{
    ForEachObserver([](CUnitSelectionChangeNotify& obs) { obs.OnUnitsReset(); });
}

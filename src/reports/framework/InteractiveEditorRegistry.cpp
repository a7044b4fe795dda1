/*
 * Keeps a process-wide map from report id to opener; registering an id again replaces its opener.
 */
#include "reports/framework/InteractiveEditorRegistry.h"

#include <map>

namespace {
std::map<std::uint16_t, InteractiveEditorOpener>& Openers()
{
    static std::map<std::uint16_t, InteractiveEditorOpener> openers;
    return openers;
}
} // namespace

void RegisterInteractiveEditor(std::uint16_t reportId, InteractiveEditorOpener opener)
{
    if (opener)
        Openers()[reportId] = std::move(opener);
    else
        Openers().erase(reportId);
}

const InteractiveEditorOpener* FindInteractiveEditor(std::uint16_t reportId)
{
    const auto it = Openers().find(reportId);
    // Points into the map: adding other ids leaves it valid, removing this id does not.
    return it == Openers().end() ? nullptr : &it->second;
}

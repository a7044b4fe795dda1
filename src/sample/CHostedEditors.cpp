/*
 * Keeps editors in one table keyed by frame and deletes them when that frame reports its closing.
 * Adopt fills the table and, for a frame's first editor, hangs a callback on the frame; that
 * callback takes the entry out again.
 */
#include "sample/CHostedEditors.h"

#include "forms/CContainer.h"
#include "forms/Editor.h"

#include <map>
#include <vector>

namespace {

std::map<const CContainer*, std::vector<std::unique_ptr<Editor>>>& Kept()
{
    static std::map<const CContainer*, std::vector<std::unique_ptr<Editor>>> kept;
    return kept;
}

int Keeper = 0; // the observer identity on every frame

} // namespace

Editor* CHostedEditors::Adopt(CContainer* host, std::unique_ptr<Editor> editor)
{
    Editor* raw = editor.get();
    // With a null host the editor is deleted on return, because the parameter owns it.
    if (!host || !raw)
        return nullptr;
    auto& list = Kept()[host];
    // Only an empty list registers the callback, so a frame gets one however many editors it
    // hosts.
    if (list.empty()) {
        host->AddCallback(evClosing, &Keeper, [host](zEvent* e) {
            if (e->id != kMsgDestroy)
                return 0;
            auto it = Kept().find(host);
            if (it == Kept().end())
                return 0;
            // Out of the table first: deleting an editor may close others.
            std::vector<std::unique_ptr<Editor>> editors = std::move(it->second);
            Kept().erase(it);
            host->RemoveObserverOf(&Keeper, evClosing, 0);
            while (!editors.empty())
                editors.pop_back();
            return 0;
        });
    }
    list.push_back(std::move(editor));
    return raw;
}

int CHostedEditors::CountFor(const CContainer* host)
{
    auto it = Kept().find(host);
    return it == Kept().end() ? 0 : static_cast<int>(it->second.size());
}

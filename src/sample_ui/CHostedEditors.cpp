#include "sample_ui/CHostedEditors.h"

#include "forms/CContainer.h"
#include "forms/Editor.h"

#include <map>
#include <vector>

namespace {

// Never destroyed: at exit, a form whose frame was destroyed without being
// closed must not run its destructor (it would tell the gone frame).
std::map<const CContainer*, std::vector<std::unique_ptr<Editor>>>& Kept()
{
    static auto* kept = new std::map<const CContainer*, std::vector<std::unique_ptr<Editor>>>;
    return *kept;
}

int Keeper = 0; // the observer identity on every frame

} // namespace

Editor* CHostedEditors::Adopt(CContainer* host, std::unique_ptr<Editor> editor)
{
    Editor* raw = editor.get();
    if (!host || !raw)
        return nullptr;
    // The frame that owns its editors already lists this one (the editor's
    // constructor told it) and deletes it; a second owner here would delete
    // it again, or read it after the frame rebuilt its views.
    if (host->OwnsEditors() && raw->GetHost() == host)
        return editor.release();
    auto& list = Kept()[host];
    // A frame destroyed without being closed left its forms here (they have
    // forgotten it); a new frame may now have its address. Those forms are
    // let go without their destructors, which would tell the gone frame.
    if (!list.empty() && list.front()->GetFrame() == nullptr) {
        for (auto& e : list)
            (void)e.release();
        list.clear();
    }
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

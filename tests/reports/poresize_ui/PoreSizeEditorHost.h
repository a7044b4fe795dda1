#pragma once
// A document frame for the pore-size editors' tests: it keeps child frames
// (plain containers) the way the document frame does, finds them by the
// identity of the editor they hold and counts how often one was shown, and
// writes the editors' pictures into the build folder.

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QDir>

#include "forms/CContainer.h"
#include "forms/Editor.h"
#include "platform/ui/IWindow.h"
#include "support/TestPaths.h"

class CPoreSizeEditorHost : public CContainer {
public:
    using CContainer::CContainer;
    // The children close as the document frame's do: their editors go.
    ~CPoreSizeEditorHost() override
    {
        while (!children.empty()) {
            children.back()->FireEvent(children.back().get(), evClosing, kMsgDestroy);
            children.pop_back();
        }
    }

    int AddChild(Editor*, CCoordSubset*) override
    {
        children.push_back(std::make_unique<CContainer>(u"Child"_s, this));
        return static_cast<int>(children.size()) - 1;
    }
    int FindChildIndex(int identity) const override
    {
        for (std::size_t i = 0; i < children.size(); ++i)
            for (Editor* e : children[i]->GetEditors())
                if (e->GetTemplateId() == identity)
                    return static_cast<int>(i);
        return -1;
    }
    CContainer* GetChildWindow(int index) const override
    {
        return index >= 0 && index < static_cast<int>(children.size()) ? children[static_cast<std::size_t>(index)].get()
                                                                        : nullptr;
    }
    void ShowChild(int, bool) override { ++shown; }
    void DestroyChild(int index) override
    {
        if (index >= 0 && index < static_cast<int>(children.size()))
            children.erase(children.begin() + index);
    }

    std::vector<std::unique_ptr<CContainer>> children;
    int shown = 0;
};

inline void SaveEditorPicture(Editor* editor, const std::string& name)
{
    const std::string folder = std::string(porosa_test::BuildDir()) + "/test-artefacts/reports_poresize_ui";
    QDir().mkpath(QString::fromStdString(folder));
    if (editor != nullptr && editor->GetWnd() != nullptr)
        editor->GetWnd()->SaveImage(folder + "/" + name);
}

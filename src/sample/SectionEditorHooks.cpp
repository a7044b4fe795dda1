/*
 * Maps a section's class to the functions that open its windows or attach its fields. The
 * installers write into one table for the whole process; the open and attach calls look the class
 * up there and forward to the function found.
 */
#include "sample/SectionEditorHooks.h"

#include <map>
#include <utility>

namespace {

struct SSectionHooks {
    SectionEditorOpener editor;
    SectionEditorOpener simpleEditor;
    SectionFieldsAttacher fields;
};

std::map<std::type_index, SSectionHooks>& SectionHooks()
{
    // Built on first use, so a hook can be installed whatever the order in which other translation
    // units start.
    static std::map<std::type_index, SSectionHooks> hooks;
    return hooks;
}

const SSectionHooks* FindSectionHooks(const std::type_info& sectionClass)
{
    const auto& hooks = SectionHooks();
    // The exact class is the key: a class derived from a hooked one finds nothing under its own
    // type_info.
    const auto it = hooks.find(std::type_index(sectionClass));
    return it == hooks.end() ? nullptr : &it->second;
}

} // namespace

void SetSectionEditorOpener(const std::type_info& sectionClass, ESectionWindow window, SectionEditorOpener opener)
{
    // A new class gets an entry with empty functions, which is why the callers test the function
    // as well as the entry.
    SSectionHooks& hooks = SectionHooks()[std::type_index(sectionClass)];
    (window == ESectionWindow::Editor ? hooks.editor : hooks.simpleEditor) = std::move(opener);
}

void SetSectionFieldsAttacher(const std::type_info& sectionClass, SectionFieldsAttacher attacher)
{
    SectionHooks()[std::type_index(sectionClass)].fields = std::move(attacher);
}

int OpenSectionWindow(const std::type_info& sectionClass, ESectionWindow window, CCoordSubset& section,
                      CContainer* parent)
{
    const SSectionHooks* hooks = FindSectionHooks(sectionClass);
    if (!hooks)
        return 0;
    const SectionEditorOpener& open = window == ESectionWindow::Editor ? hooks->editor : hooks->simpleEditor;
    return open ? open(section, parent) : 0;
}

CSubEditor* AttachSectionFields(const std::type_info& sectionClass, CCoordSubset& section, CKVBaseView& view,
                                unsigned controlId)
{
    const SSectionHooks* hooks = FindSectionHooks(sectionClass);
    return hooks && hooks->fields ? hooks->fields(section, view, controlId) : nullptr;
}

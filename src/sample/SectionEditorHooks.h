#pragma once
// How the sections of a sample reach their windows. The documents are
// headless: which form a section opens, and which fields it adds to the
// sample's one-form editor, is the business of the window libraries
// (sample_ui, conditions_ui), which install one hook per section class at
// start (C5130App::WireProgram). A section's OpenEditor, OpenSimpleEditor
// and AttachSimpleEditor ask here under their own class; without a hook
// (a program or a tool without windows) nothing opens: the editor calls
// answer 0 and the attach call null, as they do when a form's template is
// missing.

#include <functional>
#include <typeindex>
#include <typeinfo>

class CContainer;
class CCoordSubset;
class CKVBaseView;
class CSubEditor;

enum class ESectionWindow : int {
    Editor,       // CCoordSubset::OpenEditor: the section's own form(s)
    SimpleEditor, // CCoordSubset::OpenSimpleEditor: the one-form editor of a document
};

// Makes the window on the frame and answers 1 when it opened, else 0. The
// section is of the class the hook was installed for.
using SectionEditorOpener = std::function<int(CCoordSubset& section, CContainer* parent)>;
// Adds the section's fields to a form as a sub-editor the view owns; null
// when it adds none.
using SectionFieldsAttacher =
    std::function<CSubEditor*(CCoordSubset& section, CKVBaseView& view, unsigned controlId)>;

// Installs (or, with an empty function, removes) the hook of a class.
void SetSectionEditorOpener(const std::type_info& sectionClass, ESectionWindow window, SectionEditorOpener opener);
void SetSectionFieldsAttacher(const std::type_info& sectionClass, SectionFieldsAttacher attacher);

// What the sections' own overrides call: 0 / null without a hook.
int OpenSectionWindow(const std::type_info& sectionClass, ESectionWindow window, CCoordSubset& section,
                      CContainer* parent);
CSubEditor* AttachSectionFields(const std::type_info& sectionClass, CCoordSubset& section, CKVBaseView& view,
                                unsigned controlId);

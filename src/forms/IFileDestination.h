#pragma once
// IFileDestination: what the file dialog needs of a report or export
// destination (where a report made from the chosen files goes). The report
// framework supplies the real destination; the dialog copies it, points it
// at the chosen file and lets the user edit it in the destination dialog.

#include "foundation/CStr.h"

#include <memory>

class CKVBaseView;
class CSubEditor;
namespace ui {
class CTemplateBuilder;
}

class IFileDestination {
public:
    virtual ~IFileDestination() = default;
    virtual std::unique_ptr<IFileDestination> Clone() const = 0;
    // The destination's target file path becomes the text (read as a path).
    virtual void SetPath(const CStr& path) = 0;
    virtual CStr GetPath() const = 0;
    // Runs the report destination dialog (exportDialog false) or the export
    // destination dialog (true; its choice list first gets text 1809 with
    // value 0, selected) on this destination; false when cancelled.
    virtual bool RunDialog(bool exportDialog, bool severalFiles) = 0;

    // The file-list form edits the destination in place: the destination
    // adds the controls of its editor to the form's template, then builds
    // its sub-editor (owned by the view) on them. Without an editor of its
    // own (nullptr) the form shows none.
    virtual void AddFormControls(ui::CTemplateBuilder& /*builder*/, bool /*exportEditor*/) {}
    virtual CSubEditor* CreateSubEditor(CKVBaseView* /*view*/, bool /*exportEditor*/) { return nullptr; }
};

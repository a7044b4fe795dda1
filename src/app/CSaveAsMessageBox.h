#pragma once
// CSaveAsMessageBox: the modal prompt of a document frame before it saves
// a file of another program group under a new name (template 1258: the
// message in static 1022, OK and Cancel). Its title is the frame's caption.
// OK accepts; any other way of closing it cancels the save.

#include "forms/CKVFormDialog.h"
#include "foundation/CStr.h"

class CSaveAsMessageBox : public CKVFormDialog {
public:
    static constexpr int kTemplate = 1258;
    static constexpr unsigned kTextId = 1022;

    CSaveAsMessageBox(ui::IWindow* parent, const CStr& message, const CStr& caption);

    bool OnInitDialog() override;
    const CStr& GetMessage() const { return m_message; }

private:
    CStr m_message;
};

#pragma once
// A static field whose text is computed from the data each time the form
// shows its data again (prompts, counts).

#include "forms/CKVStaticField.h"

#include <functional>
#include <utility>

class CScrComputedText : public CKVStaticField {
public:
    CScrComputedText(unsigned controlId, std::function<CStr()> text)
        : CKVStaticField(controlId), m_text(std::move(text))
    {
    }
    void UpdateControl() override { SetText(m_text()); }

private:
    std::function<CStr()> m_text;
};

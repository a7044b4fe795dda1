/*
 * Lets the user edit an axis range and keeps its minimum from passing its maximum. The constructor
 * binds the fields to the values in CGraphAxisOptions and hooks a commit callback on both ends,
 * and each callback hands its own field to CheckOrder. CheckOrder compares the values held in the
 * options, not the text in the fields.
 */
#include "reports/framework_ui/CGraphAxisSubEditor.h"

#include "forms/CKVCheckField.h"
#include "forms/CKVNumericEditField.h"
#include "foundation/SNumberFormat.h"
#include "reports/framework/CGraphAxisOptions.h"
#include "sample_ui/SampleEditorSupport.h"

namespace {
constexpr int kOrderError = 5;
} // namespace

CGraphAxisSubEditor::CGraphAxisSubEditor(CKVBaseView* view, CGraphAxisOptions* options, unsigned firstId)
    : CSubEditor(view), m_options(options)
{
    m_automatic = new CKVCheckField(firstId, MakeFieldData(&options->automatic));
    AddField(m_automatic);
    // An id of 0 stands for no label or no unit. A null view gives 0 too, as there is no form to
    // search.
    const unsigned label = view != nullptr && HasFormControl(*view, firstId + 1) ? firstId + 1 : 0;
    const unsigned unit = view != nullptr && HasFormControl(*view, firstId + 4) ? firstId + 4 : 0;
    m_minimum = new CKVNumericEditField<double>(firstId + 2, &options->minimum, label);
    m_maximum = new CKVNumericEditField<double>(firstId + 3, &options->maximum, 0, unit);
    AddField(m_minimum);
    AddField(m_maximum);
    m_automatic->EnableWhenUnchecked(m_minimum);
    m_automatic->EnableWhenUnchecked(m_maximum);
    m_tied = options->minimum.GetFormatter().GetDisplayFormat().notation != SNumberFormat::kScientific;
    m_minimum->AddCallback(evValueCommitted, this, [this](zEvent*) {
        CheckOrder(m_minimum);
        return 0;
    });
    m_maximum->AddCallback(evValueCommitted, this, [this](zEvent*) {
        CheckOrder(m_maximum);
        return 0;
    });
}

bool CGraphAxisSubEditor::CheckOrder(CKVNumericEditField<double>* edited)
{
    if (!m_tied || edited == nullptr)
        return true;
    // Equal ends pass: 5 and 5 is accepted, while 6 and 5 marks the field just edited.
    if (m_options->minimum.GetValue() > m_options->maximum.GetValue()) {
        edited->SetError(false, kOrderError, true);
        return false;
    }
    // The mark may sit on the other field. With 0 to 10, a minimum of 20 marks the minimum;
    // raising the maximum to 30 then clears it here. Errors of another kind stay.
    for (CKVNumericEditField<double>* f : {m_minimum, m_maximum})
        if (f->GetErrorKind() == kOrderError)
            f->SetError(true, kOrderError, true);
    return true;
}

/*
 * Edits one of four quantity members through a single number field. The constructor picks the
 * member from the column kind and the absolute flag, loads it from the cell text and binds the
 * field to it; Result() formats that same member. Both must branch alike on m_column and
 * m_absolute, or the text returned would come from a quantity the user never edited.
 */
#include "conditions_ui/CPTableColumnEditor.h"

#include "forms/CKVNumericEditField.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"

void CPTableColumnEditor::RegisterTemplate()
{
    // A template already registered under this id is kept, so the constructor can call this for
    // every dialog.
    if (ui::FindDialogTemplate(kTemplate) != nullptr)
        return;
    ui::CTemplateBuilder b(kTemplate);
    b.Static(kCaption, kTextPressure).Edit(kValue).Unit(kUnit);
    b.Ok().Cancel();
    // Room for a pressure with all its digits.
    ui::SDialogTemplate t = b.Get();
    for (ui::SControlTemplate& c : t.controls)
        if (c.id == kValue)
            c.widthChars = 14;
    ui::RegisterDialogTemplate(t);
}

// The comma expression registers the form before the base constructor receives its id. A column
// other than 2 or 3 is stored as kPressure, so 7 becomes 1 and the default branches only serve
// pressures.
CPTableColumnEditor::CPTableColumnEditor(ui::IWindow* parent, const CStr& cellText, int column, bool absolute,
                                         const CStr& title)
    : CMessageFormDlg(parent, (RegisterTemplate(), kTemplate), false, title),
      m_column(column == kDoseIncrement || column == kInterval ? column : kPressure), m_absolute(absolute)
{
    // The field starts at the cell's value; a cell text that does not read
    // leaves the quantity's default.
    switch (m_column) {
    case kDoseIncrement: {
        double v = m_dose.GetValue();
        if (m_dose.GetFormatter().ParseText(cellText, v))
            m_dose.SetValue(v);
        AddField(new CKVNumericEditField<double>(kValue, &m_dose, kCaption, kUnit));
        break;
    }
    case kInterval: {
        unsigned short v = m_interval.GetValue();
        if (m_interval.GetFormatter().ParseText(cellText, v))
            m_interval.SetValue(v);
        AddField(new CKVNumericEditField<unsigned short>(kValue, &m_interval, kCaption, kUnit));
        break;
    }
    default: {
        // Casting to the shared base gives both branches one type, so the reference binds to the
        // member itself and not to a copy.
        auto& pressure = m_absolute ? static_cast<TFormattedNumeric<double>&>(m_absolutePressure)
                                    : static_cast<TFormattedNumeric<double>&>(m_relative);
        double v = pressure.GetValue();
        if (pressure.GetFormatter().ParseText(cellText, v))
            pressure.SetValue(v);
        AddField(new CKVNumericEditField<double>(kValue, &pressure, kCaption, kUnit));
        break;
    }
    }
}

bool CPTableColumnEditor::InitializeFields()
{
    // One template serves all column kinds and is built with the pressure caption, so the matching
    // caption is set here.
    const bool result = CMessageFormDlg::InitializeFields();
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* caption = w->FindControl(kCaption))
            caption->SetText(CStr(m_column == kDoseIncrement ? kTextDoseIncrement
                                  : m_column == kInterval    ? kTextInterval
                                                             : kTextPressure));
    return result;
}

CStr CPTableColumnEditor::Result() const
{
    switch (m_column) {
    case kDoseIncrement: return m_dose.GetFormatter().FormatEdit(m_dose.GetValue());
    case kInterval: return m_interval.GetFormatter().FormatEdit(m_interval.GetValue());
    default:
        return m_absolute ? m_absolutePressure.GetFormatter().FormatEdit(m_absolutePressure.GetValue())
                          : m_relative.GetFormatter().FormatEdit(m_relative.GetValue());
    }
}

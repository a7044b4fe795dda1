/*
 * Marks a minimum and maximum field whose values are out of order. Commits and text changes in
 * either field run its check, which compares that field's current text with the other field's
 * stored value. Order errors use feWarning, so they can be told apart from a field's own errors
 * and cleared without touching those.
 */
#include "conditions_ui/CKVMinMaxSubEditor.h"

#include "forms/CKVNumericEditField.h"

namespace {

// Shared by every pair: a check that makes a field of another pair notify
// does not run that pair's check of the same kind.
bool g_minimumCheckRunning = false;
bool g_maximumCheckRunning = false;

// Resets the flag on each return path. It sets false rather than the earlier value, so it may be
// created only after the flag was tested clear.
class CMinMaxGuard {
public:
    explicit CMinMaxGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CMinMaxGuard() { m_flag = false; }
    CMinMaxGuard(const CMinMaxGuard&) = delete;
    CMinMaxGuard& operator=(const CMinMaxGuard&) = delete;

private:
    bool& m_flag;
};

// The field's text as a value in base units; false when it does not parse.
template <typename T>
bool ParsedValue(CKVNumericEditField<T>& field, T& value)
{
    const int code = field.ReadValue(value);
    // An out-of-range number still parses, so its order is checked as well.
    return code == feNone || code == feRange;
}

template <typename T>
void ClearOrderError(CKVNumericEditField<T>& field, bool repaint)
{
    if (field.GetErrorKind() != feWarning)
        return;
    field.SetError(true, feNone, true);
    if (repaint)
        field.UpdateControl();  // shows its stored value in the normal colour
}

} // namespace

template <typename T>
CKVMinMaxSubEditor<T>::CKVMinMaxSubEditor(CKVBaseView* view, CKVNumericEditField<T>* minimum,
                                          CKVNumericEditField<T>* maximum, T gap)
    : CSubEditor(view), m_minimum(minimum), m_maximum(maximum), m_gap(gap)
{
    for (std::int32_t kind : {evValueCommitted, evTextChanging})
        m_minimum->AddCallback(kind, this, [this](zEvent*) { return CheckMinimum(); });
    for (std::int32_t kind : {evValueCommitted, evTextChanging})
        m_maximum->AddCallback(kind, this, [this](zEvent*) { return CheckMaximum(); });
    AddField(m_minimum);
    AddField(m_maximum);
    // Marks a pair that is already out of order when the page opens.
    CheckMinimum();
}

template <typename T>
CKVMinMaxSubEditor<T>::~CKVMinMaxSubEditor() = default;

template <typename T>
void CKVMinMaxSubEditor<T>::Refresh()
{
    CheckMinimum();
}

template <typename T>
int CKVMinMaxSubEditor<T>::CheckMinimum()
{
    if (g_minimumCheckRunning)
        return 0;
    CMinMaxGuard guard(g_minimumCheckRunning);
    T value{};
    if (!ParsedValue(*m_minimum, value))
        return 0;
    // With gap 0 and a maximum of 4, a minimum of 5 is marked and 4 passes. An error the field
    // already has is kept.
    if (value + m_gap > m_maximum->GetDataValue()) {
        if (m_minimum->GetErrorKind() == feNone)
            m_minimum->SetError(false, feWarning, true);
    } else {
        ClearOrderError(*m_maximum, true);
        // The edited field is not repainted, as that would replace the text being typed with the
        // stored value.
        ClearOrderError(*m_minimum, false);
    }
    return 0;
}

template <typename T>
int CKVMinMaxSubEditor<T>::CheckMaximum()
{
    if (g_maximumCheckRunning)
        return 0;
    CMinMaxGuard guard(g_maximumCheckRunning);
    T value{};
    if (!ParsedValue(*m_maximum, value))
        return 0;
    if (value - m_gap < m_minimum->GetDataValue()) {
        if (m_maximum->GetErrorKind() == feNone)
            m_maximum->SetError(false, feWarning, true);
    } else {
        ClearOrderError(*m_maximum, false);
        ClearOrderError(*m_minimum, true);
    }
    return 0;
}

// The member bodies are visible only here, so another value type needs its own instantiation line
// to link.
template class CKVMinMaxSubEditor<double>;

#pragma once
// CKVNumericEditField<T>: an edit field for a number held in base units and
// shown in the user's unit with the field's number format, through a
// formatter (its own, or that of a formatted value of the data). Values
// outside the limits show error kind 2 with the limits (text 1703); a valid
// field shows the range hint (text 1707) in the status line.
// Instances: unsigned short, short, unsigned long, double.

#include "forms/CKVEditField.h"
#include "foundation/CCompositeUnit.h"
#include "foundation/CUnitSelectionChangeNotify.h"
#include "foundation/TFormattedNumeric.h"
#include "foundation/TFormatter.h"

#include <memory>

template <typename T>
class CKVNumericEditField : public CKVEditField, public CUnitSelectionChangeNotify {
public:
    using Formatter = TFormatter<T>;
    using Formatted = TFormattedNumeric<T>;

    // Builds its own formatter: fixed notation of that total width and
    // digits, the type's whole range (narrow it with SetLimits), the bound
    // value as default, the unit given.
    CKVNumericEditField(unsigned controlId, T* value, int totalWidth, int digits, unsigned labelId = 0,
                        unsigned unitId = 0, const CCompositeUnit& unit = CCompositeUnit());
    // Bound to a formatted value of the data, which brings its formatter.
    CKVNumericEditField(unsigned controlId, Formatted* value, unsigned labelId = 0, unsigned unitId = 0);
    ~CKVNumericEditField() override;

    bool Attach(CKVBaseView* view) override;
    bool CommitChange() override;
    int Validate() override;
    void UpdateControl() override;
    void SetErrorText(int kind) override;
    void OnTextEdited() override;

    virtual void SetLimits(T lower, T upper);
    virtual void SetValue(T value);
    // The validation code of the current text; the parsed value in out.
    virtual int ReadValue(T& out);

    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;
    void OnUnitsReset() override {}

    T GetLower() const { return m_limitsSet ? m_lower : GetFormatter().GetMinimum(); }
    T GetUpper() const { return m_limitsSet ? m_upper : GetFormatter().GetMaximum(); }
    const Formatter& GetFormatter() const { return m_formatted->GetFormatter(); }
    // The value held by the data.
    T GetDataValue() const { return m_bound ? *m_bound : m_formatted->GetValue(); }

private:
    bool InRange(T value) const;
    void StoreData(T value);

    bool m_ownFormatter;
    T* m_bound = nullptr;
    Formatted* m_formatted = nullptr;
    std::unique_ptr<Formatter> m_formatter;
    std::unique_ptr<Formatted> m_ownFormatted;
    T m_lower{};
    T m_upper{};
    bool m_limitsSet = false;
};

extern template class CKVNumericEditField<unsigned short>;
extern template class CKVNumericEditField<short>;
extern template class CKVNumericEditField<unsigned long>;
extern template class CKVNumericEditField<double>;

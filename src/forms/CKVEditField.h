#pragma once
// CKVEditField: the base of the fields over edit controls. Filters typed and
// pasted characters, colours the control by its error state (red, yellow for
// kind 5), reports each change while typing (event 12) and fires event 4
// when a changed, valid value was committed as the focus left.

#include "forms/CKVField.h"

#include <cstdint>

class CKVStaticField;

class CKVEditField : public CKVField {
public:
    // Own character-mask bits above those of IsCharAllowed.
    static constexpr std::uint32_t kMaskEmptyAllowed = 0x10000;
    static constexpr std::uint32_t kMaskUpperCase = 0x20000;
    static constexpr std::uint32_t kMaskLowerCase = 0x40000;

    CKVEditField(unsigned controlId, unsigned labelId, unsigned unitId);
    ~CKVEditField() override;

    bool Attach(CKVBaseView* view) override;
    void SetText(const CStr& text) override;
    std::vector<ui::IControl*> GetControls() const override;
    void Enable(bool enable) override;
    void Show(bool show) override;
    void Detach() override;
    bool CommitChange() override = 0;
    int Validate() override = 0;

    // Stores the value while typing (store-while-typing); nothing here.
    virtual void OnTextEdited() {}
    virtual bool IsCharAllowed(char16_t ch) const;

    void SetLabelText(const CStr& text);
    void SetUnitText(const CStr& text);
    bool HasInvalidCharacter(const CStr& text) const;
    void SetCharMask(std::uint32_t mask) { m_mask = mask; }
    std::uint32_t GetCharMask() const { return m_mask; }
    void SetReportEachChange(bool report) { m_reportEachChange = report; }
    void SetStoreWhileTyping(bool store) { m_storeWhileTyping = store; }
    bool IsStoringWhileTyping() const { return m_storeWhileTyping; }
    CKVStaticField* GetLabelField() const { return m_labelField; }
    CKVStaticField* GetUnitField() const { return m_unitField; }

    // The window side.
    bool OnControlChar(char16_t ch) override { return IsCharAllowed(ch); }
    void OnControlPaste(const CStr& text) override;
    void OnControlTextEdited() override;
    void OnControlFocusIn() override;
    void OnControlFocusOut() override;

protected:
    void Repaint() { RepaintColour(); }

    unsigned m_labelId;
    unsigned m_unitId;
    CKVStaticField* m_labelField = nullptr;
    CKVStaticField* m_unitField = nullptr;
    std::uint32_t m_mask = 0;
    bool m_reportEachChange = true;
    bool m_storeWhileTyping = false;
    bool m_writing = false;
};

// A text field bound to a CStr member.
class CKVTextEditField : public CKVEditField {
public:
    static constexpr std::uint32_t kDefaultMask = 0x10020;  // printable characters, empty allowed

    CKVTextEditField(unsigned controlId, CStr* value, int maxLength = 0, unsigned labelId = 0, unsigned unitId = 0);
    CKVTextEditField(unsigned controlId, CStr* value, int maxLength, unsigned labelId, unsigned unitId,
                     std::uint32_t mask);

    bool Attach(CKVBaseView* view) override;
    bool CommitChange() override;
    // A required text (mask without kMaskEmptyAllowed) stays invalid (kind 1)
    // as long as it is empty, whether or not it already shows that error.
    int Validate() override;
    void UpdateControl() override;

private:
    CStr* m_value;
    int m_maxLength;
};

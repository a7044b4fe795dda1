#pragma once
// The forms of the sample-identifier generator.
//
// CSampleSeqEditField: the next identifier (at most 25 characters). It
// shows the generator's current identifier; a typed text needs at least
// three digits (error text 1811). Its digits, in order, become the counter
// and each digit a "~" of the pattern: AB-0007 gives counter 7 and pattern
// AB-~~~~. A number past the largest signed 32-bit value is taken as that
// value.
// CFileNameTemplateEditField: the file-name template (at most 51
// characters), which must contain "$" (error text 1813).
// SampleIDEditor: the base of the default sample's and the method's
// information forms: the generator's fields, the prompts and descriptions
// with their "not used" boxes, and the comment.

#include "forms/CKVEditField.h"
#include "forms/Editor.h"

#include <functional>

class CSampleInformation;
class NewSampleIDControl;

class CSampleSeqEditField : public CKVTextEditField {
public:
    static constexpr int kTextTooFewDigits = 1811;
    static constexpr int kMinDigits = 3;
    static constexpr int kMaxLength = 25;

    CSampleSeqEditField(unsigned controlId, NewSampleIDControl* generator, CStr* text);

    void UpdateControl() override;
    int Validate() override;
    bool CommitChange() override;
    void SetErrorText(int kind) override;

private:
    NewSampleIDControl* m_generator;
    CStr* m_sequenceText;
};

class CFileNameTemplateEditField : public CKVTextEditField {
public:
    static constexpr int kTextNoPlaceholder = 1813;
    static constexpr int kMaxLength = 51;

    CFileNameTemplateEditField(unsigned controlId, CStr* value);
    int Validate() override;
    void SetErrorText(int kind) override;
};

class SampleIDEditor : public CKVIEditor {
public:
    SampleIDEditor(int templateId, NewSampleIDControl* generator, CSampleInformation* info, CContainer* host);

    NewSampleIDControl* GetGenerator() const { return m_generator; }
    CSampleInformation* GetInfo() const { return m_info; }

protected:
    NewSampleIDControl* m_generator;
    CSampleInformation* m_info;
    CStr m_sequenceText;
    std::function<void()> m_sequenceRule;
};

/*
 * Connects the sample-identifier generator and the sample's descriptions to the fields of the
 * information forms. The sequence field shows text formatted by the generator and, on commit,
 * splits the typed text back into a counter and a pattern. The template field adds one check to an
 * ordinary text field. SampleIDEditor tests which controls its form has and adds only the matching
 * fields, so one constructor serves forms of different size.
 */
#include "sample_ui/SampleIDEditor.h"

#include "forms/CKVCheckField.h"
#include "forms/CKVDirSelectEditField.h"
#include "sample/CSampleInformation.h"
#include "sample/NewSampleIDControl.h"
#include "sample_ui/SampleEditorSupport.h"

#include <cstdint>
#include <limits>

namespace {

constexpr std::uint32_t kIdentifierMask = 0x10400;

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

int CountDigits(const CStr& text)
{
    int n = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        n += IsDigit(text.GetAt(i)) ? 1 : 0;
    return n;
}

} // namespace

// ---- sequence field

CSampleSeqEditField::CSampleSeqEditField(unsigned controlId, NewSampleIDControl* generator, CStr* text)
    : CKVTextEditField(controlId, text, kMaxLength, 0, 0, kIdentifierMask), m_generator(generator),
      m_sequenceText(text)
{
}

// Formats the text afresh on each update, so a counter or pattern changed elsewhere shows up. This
// overwrites the bound string before the base class displays it.
void CSampleSeqEditField::UpdateControl()
{
    *m_sequenceText = m_generator->FormatSequence();
    CKVTextEditField::UpdateControl();
}

// The base class checks come first, and their error wins. Digits count wherever they stand, so
// A1-203 passes with four while AB-07 fails with two.
int CSampleSeqEditField::Validate()
{
    if (const int kind = CKVTextEditField::Validate())
        return kind;
    return CountDigits(GetText()) < kMinDigits ? feRange : 0;
}

void CSampleSeqEditField::SetErrorText(int kind)
{
    if (kind == feRange) {
        SetErrorTextRaw(CStr(kTextTooFewDigits));
        return;
    }
    CKVTextEditField::SetErrorText(kind);
}

// The base class must commit first, since the parsing reads the stored text; if it refuses, the
// generator stays unchanged. A1-203 gives counter 1203 and pattern A~-~~~, because digits on both
// sides of other characters join into one number.
bool CSampleSeqEditField::CommitChange()
{
    if (!CKVTextEditField::CommitChange())
        return false;
    const CStr text = *m_sequenceText;
    std::int64_t number = 0;
    CStr pattern;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text.GetAt(i);
        if (IsDigit(c)) {
            // Capping at each digit keeps the product far inside 64 bits, even for a text made up
            // of 25 digits.
            number = std::min<std::int64_t>(number * 10 + (c - u'0'), std::numeric_limits<std::int32_t>::max());
            pattern.AppendChar(u'~');
        } else {
            pattern.AppendChar(c);
        }
    }
    m_generator->SetCounterForFile(m_generator->GetFileSpec(), static_cast<std::uint32_t>(number));
    m_generator->SetSequencePattern(pattern);
    return true;
}

// ---- file-name template field

CFileNameTemplateEditField::CFileNameTemplateEditField(unsigned controlId, CStr* value)
    : CKVTextEditField(controlId, value, kMaxLength, 0, 0, kIdentifierMask)
{
}

int CFileNameTemplateEditField::Validate()
{
    if (const int kind = CKVTextEditField::Validate())
        return kind;
    return GetText().Find(u"$"_s) < 0 ? feKind7 : 0;
}

void CFileNameTemplateEditField::SetErrorText(int kind)
{
    if (kind == feKind7) {
        SetErrorTextRaw(CStr(kTextNoPlaceholder));
        return;
    }
    CKVTextEditField::SetErrorText(kind);
}

// ---- the editor base

SampleIDEditor::SampleIDEditor(int templateId, NewSampleIDControl* generator, CSampleInformation* info,
                               CContainer* host)
    : CKVIEditor(templateId, host, info, generator->GetHub(), generator->GetFileSpec()), m_generator(generator),
      m_info(info)
{
    // The sequence field keeps the address of this member, so the string has to live as long as
    // the field does.
    m_sequenceText = generator->FormatSequence();
    auto add = [this](CKVField* f) {
        AddField(f);
        return f;
    };
    auto* sequence = new CSampleSeqEditField(1164, generator, &m_sequenceText);
    // Control 2401 marks the form with folder and sequence settings. Other forms get the sequence
    // field and, if they have control 1165, the file-name template.
    if (HasFormControl(*this, 2401)) {
        add(sequence);
        auto* ownFolder = new CKVCheckField(2400, generator->OwnFolderMember());
        add(ownFolder);
        auto* folder = add(new CKVDirSelectEditField(2401, generator->FolderMember()));
        auto* ownSequence = new CKVCheckField(2403, generator->OwnSequenceMember());
        add(ownSequence);
        ownFolder->EnableWhenChecked(folder);
        ownFolder->EnableWhenChecked(ownSequence);
        // The sequence field follows the own-sequence box alone: a sequence
        // kept while the own folder is off still carries its counter over
        // to the samples made from the document.
        auto follow = [generator, sequence](zEvent*) {
            sequence->Enable(generator->UsesOwnSequence());
            return 0;
        };
        ownSequence->AddCallback(evClicked, this, follow);
        // The callback answers clicks only, so the same rule is kept here to set the starting
        // state at the end of the constructor.
        m_sequenceRule = [generator, sequence] { sequence->Enable(generator->UsesOwnSequence()); };
        add(new CFileNameTemplateEditField(1165, generator->FileNameTemplateMember()));
    } else {
        add(sequence);
        if (HasFormControl(*this, 1165))
            add(new CFileNameTemplateEditField(1165, generator->FileNameTemplateMember()));
    }
    add(new CKVTextEditField(1000, info->PromptMember(1), CSampleInformation::kPromptWidth));
    add(new CKVTextEditField(1012, info->DescriptionMember(1), CSampleInformation::kDescription1Width));
    // The comment field is inside this block too, so a form without box 1166 gets only the first
    // prompt and description.
    if (HasFormControl(*this, 1166)) {
        struct SLine {
            unsigned box;
            int number;
            unsigned prompt;
            unsigned description;
        };
        const SLine lines[] = {{1166, 2, 1031, 1043}, {1167, 3, 1056, 1066}};
        CKVCheckField* last = nullptr;
        for (const SLine& l : lines) {
            auto* box = new CKVCheckField(l.box, info->DescriptionKindMember(l.number));
            add(box);
            // The boxes say "not used", which is why a checked box disables its prompt and
            // description.
            box->EnableWhenUnchecked(add(new CKVTextEditField(l.prompt, info->PromptMember(l.number),
                                                              CSampleInformation::kPromptWidth)));
            box->EnableWhenUnchecked(add(new CKVTextEditField(l.description, info->DescriptionMember(l.number),
                                                              CSampleInformation::kDescriptionWidth)));
            last = box;
        }
        // If the form has no box 1168, last still points to box 1167, and the fourth prompt and
        // description follow that one.
        if (HasFormControl(*this, 1168)) {
            last = new CKVCheckField(1168, info->DescriptionKindMember(4));
            add(last);
        }
        if (HasFormControl(*this, 1224))
            last->EnableWhenUnchecked(
                add(new CKVTextEditField(1224, info->PromptMember(4), CSampleInformation::kPromptWidth)));
        if (HasFormControl(*this, 1222))
            last->EnableWhenUnchecked(add(new CKVTextEditField(1222, info->DescriptionMember(4),
                                                               CSampleInformation::kDescriptionWidth)));
        if (HasFormControl(*this, 1117))
            add(new CKVTextEditField(1117, info->CommentMember(), CSampleInformation::kCommentWidth, 0, 0, 0x10040));
    }
    InitializeFields();
    // Runs after InitializeFields so that the rule has the final say on whether the sequence field
    // is enabled.
    if (m_sequenceRule)
        m_sequenceRule();
}

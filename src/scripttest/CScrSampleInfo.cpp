/*
 * Holds a script-test sample's information, reads and writes it as one record, and offers it as
 * report rows and form fields. ReadBody and WriteBody must go through the values in the same
 * order, and GetSize must count the same ones. Numbered access takes 1 to 4 and maps to array
 * positions 0 to 3. The form fields work on the members through pointers, so edits on a form do
 * not pass through the setters.
 */
#include "scripttest/CScrSampleInfo.h"

#include "forms/CKVBaseView.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVTextEditField.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "platform/ui/IWindow.h"
#include "scripttest/ScrFormFields.h"
#include "scripttest/ScrTextIds.h"

namespace {

constexpr int kDescriptionWidth = 51;
constexpr int kDescription2Width = 41;

// The number field: 0 (not set) shows as an empty field without an error,
// an empty field stores 0, anything else must lie within 1 to 5000.
class CScrNumberField : public CKVNumericEditField<unsigned short> {
public:
    CScrNumberField(unsigned controlId, std::uint16_t* value)
        : CKVNumericEditField<unsigned short>(controlId, value, 5, 0), m_value(value)
    {
        SetLimits(CScrSampleInfo::kNumberMin, CScrSampleInfo::kNumberMax);
    }
    // Attaching brings a stored value inside the limits; 0 stays 0.
    bool Attach(CKVBaseView* view) override
    {
        // Taken before the base attaches, because the base moves the value inside the limits and a
        // stored 0 would then be lost.
        const std::uint16_t held = *m_value;
        const bool attached = CKVNumericEditField<unsigned short>::Attach(view);
        if (held == 0 && *m_value != 0) {
            *m_value = 0;
            UpdateControl();
        }
        return attached;
    }
    int ReadValue(unsigned short& out) override
    {
        // A blank text is answered here, since the 0 it stands for lies outside the limits set for
        // the base.
        if (TypedText().IsBlank()) {
            out = 0;
            return 0;
        }
        return CKVNumericEditField<unsigned short>::ReadValue(out);
    }
    void UpdateControl() override
    {
        CKVNumericEditField<unsigned short>::UpdateControl();
        // Clearing has to follow the base update, which would otherwise put its own text and error
        // state back.
        if (*m_value == 0) {
            SetText(CStr());
            SetErrorKindRaw(0);
            SetErrorText(0);
            ShowError();
        }
    }
    bool CommitChange() override
    {
        if (!TypedText().IsBlank())
            return CKVNumericEditField<unsigned short>::CommitChange();
        // Nothing to store, so only the modified mark is dropped.
        if (*m_value == 0) {
            SetModified(false);
            return true;
        }
        // Goes straight to CKVField, past the numeric commit, as there is no number to convert. A
        // refusal leaves the old number in place.
        if (!CKVField::CommitChange())
            return false;
        *m_value = 0;
        UpdateControl();
        return true;
    }

private:
    CStr TypedText() { return GetText(); }
    std::uint16_t* m_value;
};

} // namespace

CScrSampleInfo::CScrSampleInfo(std::int32_t flavour, CCoordSubset* sample)
    : CSampleInformationBase(sample), m_flavour(flavour)
{
    // Defaults come first, so the members hold known values before the file is read. Inside the
    // constructor the virtual call reaches this class's own version.
    SetDefaults();
    InitFromFile();
}

std::size_t CScrSampleInfo::Index(int n)
{
    // Clamps instead of failing: 0 gives 0, 3 gives 2 and 9 gives 3. DescriptionMember needs this
    // to return a valid pointer; the numbered getters and setters test the range themselves.
    return static_cast<std::size_t>(n < 1 ? 0 : (n > kDescriptionCount ? kDescriptionCount - 1 : n - 1));
}

// The flavour and the shared sample log are left as they are.
void CScrSampleInfo::SetDefaults()
{
    m_prompts = {CStr(scrtext::kPromptTest), CStr(scrtext::kPromptOperator), CStr(), CStr()};
    for (CStr& d : m_descriptions)
        d.Empty();
    m_kinds = {kShown, kShown, kHidden, kHidden};
    m_comment.Empty();
    m_prefix.Empty();
    m_operatorText.Empty();
    m_sampleText.Empty();
    m_number = 0;
    m_needsConfirmation = 0;
}

std::uint32_t CScrSampleInfo::GetSize() const
{
    // The 4 covers the number and the confirmation flag, and each description adds 2 for its kind.
    // With T bytes of texts the total is 4 + 4 * 2 + T + 1 = T + 13; the last byte is not written
    // by WriteBody.
    std::uint32_t n = 4;
    for (int i = 0; i < kDescriptionCount; ++i)
        n += m_prompts[i].GetStreamSize() + m_descriptions[i].GetStreamSize() + 2;
    for (const CStr* s : {&m_comment, &m_prefix, &m_operatorText, &m_sampleText})
        n += s->GetStreamSize();
    return n + 1;
}

bool CScrSampleInfo::ReadBody(std::istream& is)
{
    for (int i = 0; i < kDescriptionCount; ++i) {
        m_prompts[i].Read(is);
        m_descriptions[i].Read(is);
        m_kinds[i] = bin::Read<std::uint16_t>(is);
    }
    m_comment.Read(is);
    m_prefix.Read(is);
    m_operatorText.Read(is);
    m_sampleText.Read(is);
    m_number = bin::Read<std::uint16_t>(is);
    m_needsConfirmation = bin::Read<std::uint16_t>(is);
    // One check after the reads is enough, as a failed stream stays failed. By then some members
    // may already be overwritten.
    if (!is)
        return false;
    // A stored number outside its range counts as not set.
    if (m_number > kNumberMax)
        m_number = 0;
    // Folds other nonzero values to 1, so a stored 256 is written back as 1.
    m_needsConfirmation = m_needsConfirmation != 0 ? 1 : 0;
    return true;
}

bool CScrSampleInfo::WriteBody(std::ostream& os) const
{
    for (int i = 0; i < kDescriptionCount; ++i) {
        m_prompts[i].Write(os);
        m_descriptions[i].Write(os);
        bin::Write<std::uint16_t>(os, m_kinds[i]);
    }
    m_comment.Write(os);
    m_prefix.Write(os);
    m_operatorText.Write(os);
    m_sampleText.Write(os);
    bin::Write<std::uint16_t>(os, m_number);
    bin::Write<std::uint16_t>(os, m_needsConfirmation);
    return static_cast<bool>(os);
}

void CScrSampleInfo::SetDescription(int n, const CStr& text)
{
    // Without this test Index would clamp 9 to the last description and overwrite it.
    if (n >= 1 && n <= kDescriptionCount)
        m_descriptions[Index(n)] = text;
}

void CScrSampleInfo::SetSampleIdTexts(const CStr& id)
{
    // The held texts themselves change, so a later save stores the identifier instead of the mark.
    // Description 4 is not touched.
    for (int n = 1; n <= 3; ++n)
        m_descriptions[Index(n)].ReplaceFrom(u"$"_s, id);
}

CStr CScrSampleInfo::GetDescriptionText(int n) const
{
    return n >= 1 && n <= kDescriptionCount ? m_descriptions[Index(n)] : CStr();
}

CStr CScrSampleInfo::GetPrompt(int n) const
{
    return n >= 1 && n <= kDescriptionCount ? m_prompts[Index(n)] : CStr();
}

void CScrSampleInfo::SetPrompt(int n, const CStr& text)
{
    if (n >= 1 && n <= kDescriptionCount)
        m_prompts[Index(n)] = text;
}

std::uint16_t CScrSampleInfo::GetDescriptionKind(int n) const
{
    return n >= 1 && n <= kDescriptionCount ? m_kinds[Index(n)] : kHidden;
}

void CScrSampleInfo::SetDescriptionKind(int n, std::uint16_t kind)
{
    // Only kinds set here are normalized. One read from a file is kept as it is, and AddReportRows
    // skips it unless it equals kShown.
    if (n >= 1 && n <= kDescriptionCount)
        m_kinds[Index(n)] = kind == kShown ? kShown : kHidden;
}

void CScrSampleInfo::SetFileNamePrefix(const CStr& text)
{
    m_prefix = text.Left(kPrefixLength);
}

bool CScrSampleInfo::SetInformationNumber(std::uint16_t number)
{
    // A refused number leaves the held one unchanged.
    if (number != 0 && (number < kNumberMin || number > kNumberMax))
        return false;
    m_number = number;
    return true;
}

void CScrSampleInfo::AddReportRows(ScrReportRows& rows) const
{
    for (int n = 1; n <= kDescriptionCount; ++n) {
        if (GetDescriptionKind(n) != kShown)
            continue;
        CStr label = GetPrompt(n);
        // Without a prompt the label is made from the description's number, so the row is still
        // named.
        if (label.IsEmpty())
            label = (CFormat(CStr(scrtext::kDescriptionN)) % n).Str();
        rows.push_back({label, GetDescriptionText(n)});
    }
    if (!m_comment.IsEmpty())
        rows.push_back({CStr(scrtext::kComment), m_comment});
    rows.push_back({CStr(scrtext::kFileNamePrefix), m_prefix});
    // Unlike the comment, this row is kept when there is no value, with an empty text.
    rows.push_back({CStr(scrtext::kInformationNumber),
                    m_number == 0 ? CStr() : (CFormat(u"%u"_s) % static_cast<unsigned>(m_number)).Str()});
    rows.push_back({CStr(scrtext::kNeedsConfirmation), m_needsConfirmation != 0 ? CStr(scrtext::kYes) : CStr()});
}

CSubEditor* CScrSampleInfo::AttachSimpleFields(CKVBaseView& view)
{
    auto* group = new CSubEditor(&view);
    group->AddField(new CKVTextEditField(1012, DescriptionMember(1), kDescriptionWidth));
    group->AddField(new CKVTextEditField(1043, DescriptionMember(2), kDescription2Width));
    const std::pair<unsigned, int> prompts[] = {{1000, 1}, {1031, 2}};
    // The copy n = n is needed because the lambda outlives the loop and its local array. It also
    // holds this object, which must outlive the field, and it asks for the prompt at each call, so
    // a changed prompt is picked up.
    for (const auto& [id, n] : prompts)
        group->AddField(new CScrComputedText(id, [this, n = n] { return GetPrompt(n); }));
    CKVField* prefix = group->AddField(new CKVTextEditField(504, PrefixMember(), kPrefixLength));
    view.AddLockableField(prefix, scrtypes::kHeldLockMask);
    group->AddField(new CKVCheckField(1669, ConfirmationMember()));
    group->AddField(new CScrNumberField(1670, NumberMember()));
    return group;
}

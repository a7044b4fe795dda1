#include "sample/CScrSampleInfo.h"

#include "forms/CKVBaseView.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVTextEditField.h"
#include "foundation/BinaryIO.h"
#include "scripttest/ScrTextIds.h"
#include "scripttest_ui/ScrFormFields.h"

namespace {

constexpr std::uint8_t kFirstVersionWithOptions = 16;

} // namespace

CScrSampleInfo::CScrSampleInfo(std::int32_t flavour, CCoordSubset* sample)
    : CSampleInformation(sample), m_flavour(flavour == 1 ? 1 : 0)
{
    CScrSampleInfo::SetDefaults();
    InitFromFile();
}

void CScrSampleInfo::SetDefaults()
{
    CSampleInformation::SetDefaults();
    SetPrompt(1, CStr(scrtext::kPromptTest));
    SetPrompt(2, CStr(scrtext::kPromptOperator));
    for (int n = 1; n <= 3; ++n)
        SetDescriptionAt(n, CStr());
    SetDescriptionKind(2, 0);
    SetDescriptionKind(3, 1);
    m_optionFlag = 0;
    m_optionCount = kDefaultCount;
}

bool CScrSampleInfo::ReadFlavourBody(std::istream& is, std::uint8_t version, double oldMass)
{
    if (!CSampleInformation::ReadFlavourBody(is, version, oldMass))
        return false;
    if (version < kFirstVersionWithOptions) {
        m_optionFlag = 0;
        m_optionCount = kDefaultCount;
        return true;
    }
    (void)bin::Read<std::uint8_t>(is); // written as 1
    m_optionFlag = bin::Read<std::uint16_t>(is);
    m_optionCount = bin::Read<std::uint16_t>(is);
    return static_cast<bool>(is);
}

bool CScrSampleInfo::WriteFlavourBody(std::ostream& os) const
{
    bin::Write<std::uint8_t>(os, 1);
    bin::Write<std::uint16_t>(os, m_optionFlag);
    bin::Write<std::uint16_t>(os, m_optionCount);
    return static_cast<bool>(os);
}

bool CScrSampleInfo::SetOptionCount(std::uint16_t count)
{
    if (count < kCountMin || count > kCountMax)
        return false;
    m_optionCount = count;
    return true;
}

void CScrSampleInfo::AddReportRows(ScrReportRows& rows) const
{
    rows.push_back({GetPrompt(1), GetDescription(1)});
    if (GetDescriptionKind(2) == 0)
        rows.push_back({GetPrompt(2), GetDescription(2)});
}

CSubEditor* CScrSampleInfo::AttachSimpleFields(CKVBaseView& view)
{
    auto* group = new CSubEditor(&view);
    group->AddField(new CKVTextEditField(1012, DescriptionMember(1), kDescription1Width));
    group->AddField(new CKVTextEditField(1043, DescriptionMember(2), kDescriptionWidth));
    const std::pair<unsigned, int> prompts[] = {{1000, 1}, {1031, 2}};
    for (const auto& [id, n] : prompts)
        group->AddField(new CScrComputedText(id, [this, n = n] { return GetPrompt(n); }));
    view.ShowControl(1066, false);
    view.ShowControl(1056, false);
    CKVField* prefix = group->AddField(new CKVTextEditField(504, ShortTextMember(), kPrefixLength));
    view.AddLockableField(prefix, scrtypes::kHeldLockMask);
    group->AddField(new CKVCheckField(1669, &m_optionFlag));
    auto* count = new CKVNumericEditField<unsigned short>(1670, &m_optionCount, 5, 0);
    count->SetLimits(kCountMin, kCountMax);
    group->AddField(count);
    return group;
}

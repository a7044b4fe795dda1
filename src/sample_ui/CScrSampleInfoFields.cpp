// CScrSampleInfo's group on the script-test sample's one-form editor: the
// two descriptions with their prompts, the prefix (locked while a script
// or an analysis holds the file), the option flag and count. The member is
// declared with the information section; its fields are window code and
// live here, where its only caller (CScrSimpleSampleEditor) is.

#include "forms/CKVBaseView.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVTextEditField.h"
#include "sample/CScrSampleInfo.h"
#include "scripttest_ui/ScrFormFields.h"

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

/*
 * Puts the user parameters on a form in one of two layouts, chosen by whether control 2190 exists.
 * With it, each row gets bound fields for switch, name and value. Without it, only the value is
 * bound, and ShowUserParameterRows writes the names and hides the rows not in use.
 */
#include "sample_ui/UserParameterFields.h"

#include "forms/CKVBaseView.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVEditField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVStaticField.h"
#include "sample/CUserParameterList.h"
#include "sample_ui/SampleEditorSupport.h"

namespace {

constexpr unsigned kNameId = 2184;
constexpr unsigned kValueId = 2187;
constexpr unsigned kUnusedId = 2190;
constexpr unsigned kGroupId = 2193;
constexpr double kValueLimit = 1000.0;
constexpr int kNameWidth = 16;

CKVNumericEditField<double>* ValueField(CUserParameter& p, unsigned id)
{
    auto* f = new CKVNumericEditField<double>(id, &p.Value, 9, 3);
    f->SetLimits(-kValueLimit, kValueLimit);
    return f;
}

} // namespace

CSubEditor* AttachUserParameterFields(CKVBaseView& view, CUserParameterList& list)
{
    if (!HasFormControl(view, kNameId))
        return nullptr;
    auto* group = new CSubEditor(&view);
    const bool methodLayout = HasFormControl(view, kUnusedId);
    for (unsigned i = 0; i < CUserParameterList::kCount; ++i) {
        CUserParameter& p = list.GetAt(static_cast<std::uint16_t>(i));
        // Row i adds i to each base id: for i = 2 the check box is 2192, the name 2186 and the
        // value 2189. The id ranges adjoin, so a fourth parameter would run into the next range.
        if (methodLayout) {
            auto* unused = new CKVCheckField(kUnusedId + i, &p.Disabled);
            auto* name = new CKVTextEditField(kNameId + i, &p.Name, kNameWidth);
            auto* value = ValueField(p, kValueId + i);
            group->AddField(unused);
            group->AddField(name);
            group->AddField(value);
            // A checked box means Disabled, hence name and value are enabled while it is
            // unchecked.
            unused->EnableWhenUnchecked(name);
            unused->EnableWhenUnchecked(value);
        } else {
            group->AddField(new CKVStaticField(kNameId + i));
            group->AddField(ValueField(p, kValueId + i));
        }
    }
    if (!methodLayout) {
        // The fields are filled first; the names and the visibility of the rows are set
        // afterwards.
        view.InitializeFields();
        ShowUserParameterRows(view, list);
    }
    return group;
}

void ShowUserParameterRows(CKVBaseView& view, const CUserParameterList& list)
{
    bool anyInUse = false;
    for (unsigned i = 0; i < CUserParameterList::kCount; ++i) {
        if (!HasFormControl(view, kNameId + i))
            continue;
        const CUserParameter& p = list.GetAt(static_cast<std::uint16_t>(i));
        const bool inUse = p.Disabled == 0;
        anyInUse = anyInUse || inUse;
        if (CKVField* name = view.FindField(kNameId + i))
            name->SetText(p.Name);
        view.ShowControl(kNameId + i, inUse);
        view.ShowControl(kValueId + i, inUse);
    }
    view.ShowControl(kGroupId, anyInUse);
}

/*
 * Keeps a frame's view choices, the header's combo and the view on show in step. A pick in the
 * combo reaches OnChoiceChanged, which calls the frame's SelectViewChoice; that aligns the combo
 * through SelectChoiceKey, gets the view from ShowViewChoice and installs it. Choices have to be
 * added before the header is constructed, because its constructor copies them into the combo.
 */
#include "forms/CWizardFrameBase.h"

#include "forms/CKVComboBoxField.h"
#include "forms/CKVStaticField.h"
#include "forms/CWizzardButtonView.h"
#include "platform/ui/Windows.h"

#include <algorithm>

CWizardFrameBase::CWizardFrameBase(const CStr& title, int width, int height)
    : CInstrumentSystemFrame(title, width, height)
{
}

CWizardFrameBase::~CWizardFrameBase()
{
    // The header's destructor looks at this frame again, so both members are cleared before the
    // delete and no longer point to the object being destroyed.
    CWizardHeaderViewBase* h = m_headerView;
    m_headerView = nullptr;
    m_header = nullptr;
    delete h;
}

void CWizardFrameBase::AdoptHeader(CWizardHeaderViewBase* header)
{
    m_headerView = header;
    SetHeader(header);
    RecalcLayout();
}

bool CWizardFrameBase::AddViewChoice(const CStr& caption, std::int32_t key, bool pagesFollow)
{
    // The key identifies a choice in every lookup, so a second entry with the same key is refused.
    for (const auto& c : m_choices)
        if (c.key == key)
            return false;
    m_choices.push_back(SViewChoice{key, caption, pagesFollow});
    return true;
}

void CWizardFrameBase::SelectViewChoice(std::int32_t key)
{
    bool follow = true;
    for (const auto& c : m_choices) {
        if (c.key == key) {
            follow = c.pagesFollow;
            break;
        }
    }
    // Stored before the header test, so that a choice made before the header exists is the one its
    // constructor marks in the combo.
    m_selectedKey = key;
    if (!m_headerView)
        return;
    // m_wizardView is still the outgoing view here; it gets its following pages back before
    // another view replaces it.
    if (auto* wv = dynamic_cast<CWizzardView*>(m_wizardView))
        wv->SetPagesFollow(true);
    m_headerView->SelectChoiceKey(key);
    CWizzardView* view = ShowViewChoice(key);
    SetWizardView(view);
    if (view)
        view->SetPagesFollow(follow);
    RecalcLayout();
}

CWizardHeaderViewBase::CWizardHeaderViewBase(CWizardFrameBase* frame)
    : CKVView(frame,
              ui::SRect{0, 0, frame ? frame->GetPageRect().right : 400, 3 * ui::GetDialogLineHeight()}),
      m_wizardFrame(frame)
{
    const CStr label(kLabelText);
    const int h = ui::GetDialogLineHeight();
    auto* text = new CKVStaticField(this, ui::SRect{0, 0, ui::GetDialogTextWidth(label) + 4, h + 4}, 0, kLabelId, label);
    AddLayoutField(text, lpLeft);

    int widest = 0;
    if (frame)
        for (const auto& c : frame->GetViewChoices())
            widest = std::max(widest, ui::GetDialogTextWidth(c.caption));
    // One and a half times the widest caption plus 24, but at least 60: a caption of 100 gives
    // 174, one of 20 gives 54 and so 60.
    const int width = std::max(60, widest * 3 / 2 + 24);
    m_combo = new CKVComboBoxTypedField<int>(this, ui::SRect{0, 0, width, h + 8}, CKVComboBoxField::kStyleDropDownList,
                                             kChoiceComboId, &m_choiceValue);
    m_combo->AddHandler(evSelChanged, this, &CWizardHeaderViewBase::OnChoiceChanged);
    if (frame)
        for (const auto& c : frame->GetViewChoices())
            m_combo->AddItem(c.caption, c.key, c.key == frame->GetSelectedChoiceKey());
    AddLayoutField(m_combo, lpLeft);
    InitializeFields();
    m_focusedField = m_combo;
    if (frame)
        frame->SetView(this, 0);
}

CWizardHeaderViewBase::~CWizardHeaderViewBase()
{
    if (m_wizardFrame && m_wizardFrame->GetHeader() == this)
        m_wizardFrame->SetHeader(nullptr);
}

int CWizardHeaderViewBase::OnChoiceChanged(zEvent*)
{
    // m_appliedValue is the key last acted on, so picking the same item again does not rebuild the
    // view.
    if (m_choiceValue != -1 && m_choiceValue != m_appliedValue) {
        m_appliedValue = m_choiceValue;
        if (m_wizardFrame)
            m_wizardFrame->SelectViewChoice(m_choiceValue);
    }
    return 1;
}

void CWizardHeaderViewBase::SelectChoiceKey(std::int32_t key)
{
    if (!m_wizardFrame)
        return;
    const auto& choices = m_wizardFrame->GetViewChoices();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].key != key)
            continue;
        m_choiceValue = key;
        m_appliedValue = key;
        // The combo's events are off during the selection, since otherwise it could call back into
        // SelectViewChoice. The earlier state is restored, not simply switched on.
        const bool enabled = m_combo->IsEventServerEnabled();
        m_combo->EnableEventServer(false);
        m_combo->SetSelection(static_cast<int>(i), true);
        m_combo->EnableEventServer(enabled);
        return;
    }
}

CStr CWizardHeaderViewBase::GetChoiceText(int index) const
{
    if (!m_wizardFrame || m_wizardFrame->GetViewChoices().empty())
        return CStr();
    const auto& choices = m_wizardFrame->GetViewChoices();
    // An index out of range falls back to the first caption.
    if (index < 0 || index >= static_cast<int>(choices.size()))
        index = 0;
    return choices[static_cast<std::size_t>(index)].caption;
}

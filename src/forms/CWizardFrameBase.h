#pragma once
// CWizardFrameBase: an instrument frame with a list of view choices (what
// the middle of the frame shows), chosen in the header's combo.
// CWizardHeaderViewBase: the header strip: a label and the choice combo.

#include "forms/CInstrumentSystemFrame.h"
#include "forms/CKVFormView.h"

#include <cstdint>
#include <vector>

class CWizardHeaderViewBase;
class CWizzardView;
template <typename T>
class CKVComboBoxTypedField;

class CWizardFrameBase : public CInstrumentSystemFrame {
public:
    struct SViewChoice {
        std::int32_t key;
        CStr caption;
        bool pagesFollow;
    };

    CWizardFrameBase(const CStr& title, int width = 720, int height = 520);
    ~CWizardFrameBase() override;

    int QuerySize1() const override { return 0; }
    int QuerySize2() const override { return 0; }
    // The header view the concrete frame's controller makes.
    virtual CWizardHeaderViewBase* CreateHeader() = 0;
    // Puts the view for the choice into the wizard view and returns it; the base has none.
    virtual CWizzardView* ShowViewChoice(std::int32_t key) { return nullptr; }

    bool AddViewChoice(const CStr& caption, std::int32_t key, bool pagesFollow);
    void SelectViewChoice(std::int32_t key);
    // The same choices under the names the instrument windows use.
    bool AddTab(const CStr& caption, std::int32_t key, bool pagesFollow) { return AddViewChoice(caption, key, pagesFollow); }
    void SelectTab(std::int32_t key) { SelectViewChoice(key); }
    bool AddPage(const CStr& caption, std::int32_t key, bool pagesFollow) { return AddViewChoice(caption, key, pagesFollow); }
    void SelectPage(std::int32_t key) { SelectViewChoice(key); }
    virtual CWizzardView* CreateTabPage(std::int32_t key) { return ShowViewChoice(key); }
    // The status view shown for a choice other than the wizard's pages.
    void SetStatusView(CKVFrameInterface* view) { m_statusView = view; }
    CKVFrameInterface* GetStatusView() const { return m_statusView; }
    const std::vector<SViewChoice>& GetViewChoices() const { return m_choices; }
    std::int32_t GetSelectedChoiceKey() const { return m_selectedKey; }
    // The frame owns the header view it holds.
    void AdoptHeader(CWizardHeaderViewBase* header);
    CWizardHeaderViewBase* GetHeaderView() const { return m_headerView; }

protected:
    std::int32_t m_selectedKey = 0;
    std::vector<SViewChoice> m_choices;
    CWizardHeaderViewBase* m_headerView = nullptr;
    CKVFrameInterface* m_statusView = nullptr;
};

class CWizardHeaderViewBase : public CKVView {
public:
    static constexpr unsigned kChoiceComboId = 1441;
    static constexpr unsigned kLabelId = 1440;
    static constexpr int kLabelText = 2029;

    explicit CWizardHeaderViewBase(CWizardFrameBase* frame);
    ~CWizardHeaderViewBase() override;

    // Selects the combo item of that key without firing the change handler.
    void SelectChoiceKey(std::int32_t key);
    CStr GetChoiceText(int index) const;
    int OnChoiceChanged(zEvent* e);
    std::int32_t GetChoiceValue() const { return m_choiceValue; }
    std::int32_t GetAppliedValue() const { return m_appliedValue; }
    CKVComboBoxTypedField<int>* GetChoiceCombo() const { return m_combo; }
    CWizardFrameBase* GetWizardFrame() const { return m_wizardFrame; }

protected:
    CWizardFrameBase* m_wizardFrame;
    CKVComboBoxTypedField<int>* m_combo = nullptr;
    std::int32_t m_choiceValue = 0;
    std::int32_t m_appliedValue = 0;
};

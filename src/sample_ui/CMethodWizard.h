#pragma once
// The method wizard: a frame of two pages that builds a new method file
// ("*.MTH") from a handful of choices instead of the full method editors.
// Page 1 takes the sample's morphology and the kind of sample; page 2 the
// degas temperature, the adsorptive and the kinds of results wanted. Finish
// fills the method's degas program, analysis conditions and report options
// from the plan of MethodWizardPlan.h, saves the method in the method folder
// and opens it in a document frame.
//
// Every step the pages run is a public operation, so tests drive the wizard
// without clicking through it.

#include "datafiles/CFileSpec.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CKVFormView.h"
#include "forms/CKVViewFrame.h"
#include "foundation/QuantityTypes.h"
#include "sample/MethodWizardPlan.h"

#include <functional>
#include <memory>
#include <vector>

class CCoordSubset;
class CKVCheckListBoxField;
class CKVListBoxField;
template <typename T>
class CKVNumericEditField;
class CKVStaticField;
class CMethodWizard;

// One page of the wizard: buttons 2 (close), 1 (next, or finish on the last
// page) and, when the template has it, 2602 (previous page).
class CMethodView : public CKVFormView {
public:
    CMethodView(CMethodWizard* wizard, int templateId);

private:
    CMethodWizard* m_wizard;
};

// The frame: its pages shown one at a time.
class CMethodWizard : public CKVViewFrame {
public:
    explicit CMethodWizard(const CStr& title);
    ~CMethodWizard() override;

    // Creates the method; true when done.
    virtual bool Finish() = 0;
    // Whether the choices allow a method; tells the user why not.
    virtual bool CanFinish() = 0;

    void AddPage(CMethodView* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    int GetCurrentPage() const { return m_current; }
    CMethodView* GetPage(int index) const;
    void ShowPage(int index);
    // The page buttons.
    void OnNext();
    void OnPrevious();
    void OnClose();

    // Opens a new document in a frame that takes it over (the main frame
    // installs it); without one a finished method stays a saved file.
    using DocumentOpener = std::function<void(std::unique_ptr<CCoordSubset> document)>;
    static void SetDocumentOpener(DocumentOpener opener);

protected:
    std::vector<std::unique_ptr<CMethodView>> m_pages;
    int m_current = 0;
};

// The adsorptive-file chooser; with its restriction on it lists only N2 and
// Kr files (by their adsorptive name, file attribute 6).
class CMethodAdsorptiveCombo : public CFileSelectComboField {
public:
    CMethodAdsorptiveCombo(unsigned controlId, CStr* boundText);
    bool AcceptFile(const CFileSpec& path) override;
    void SetRestricted(bool restricted) { m_restricted = restricted; }
    bool IsRestricted() const { return m_restricted; }

private:
    bool m_restricted = false;
};

class CGasMethodWizard : public CMethodWizard {
public:
    enum : int {
        kPage1Template = 5581,
        kPage2Template = 5582,
        kMorphologyFirst = 16700,
        kMorphologyLast = 16702,
        kSampleKindList = 16800,
        kSoakField = 16810,
        kSoakLabel = 16811,
        kSoakUnit = 16812,
        kKindText = 16813,
        kAdsorptiveCombo = 16820,
        kChoiceList = 16830,
        kPreviousButton = 2602,
        kTitleText = 3083,
        kMsgNoMethodFolder = 3084,
        kMsgNoCreate = 1397,
        kMsgNoChoice = 8294,
        kMsgNoN2 = 8295,
        kMsgAdsorptiveMissing = 8297,
        kFirstKindText = 8270,
        kFirstKindDescription = 8279,
        kFirstChoiceText = 8287,
    };
    static constexpr std::uint16_t kDocumentType = 300;

    CGasMethodWizard();
    ~CGasMethodWizard() override;

    // Builds the pages; false when no method path or no N2 adsorptive file
    // can be found (nothing is shown then).
    bool CreateViews();
    bool CanFinish() override;
    bool Finish() override;

    bool MakeMethodPath(CFileSpec& path) const;
    bool FindDefaultAdsorptive(CFileSpec& path, CStr& description) const;
    methodwizard::EAdsorptiveKind GetAdsorptiveKind() const;
    // Whether the shown choice of that index is checked (false when hidden).
    bool IsChoiceChecked(int choice) const;
    // The checks of the shown choices, hidden ones unchecked.
    methodwizard::ChoiceSet ShownChecks() const;

    // As the user: choose a kind of sample, an adsorptive file, check a
    // result choice.
    void SelectSampleKind(int kind);
    void ChooseAdsorptive(const CFileSpec& path);
    void SetChoiceChecked(int choice, bool checked);
    void OnSampleKindChanged();
    void RefreshReportChoices();

    int GetSampleKind() const;
    double GetSoakTemperature() const { return m_soakTemp.GetValue(); }
    void SetSoakTemperature(double celsius) { m_soakTemp.SetValueClamped(celsius); }
    void SetMorphology(int morphology) { m_morphology = morphology; }
    std::vector<int> GetShownChoices() const;
    CMethodAdsorptiveCombo* GetAdsorptiveCombo() const { return m_adsorptiveCombo; }
    CKVStaticField* GetKindText() const { return m_kindText; }
    // The path of the method the last Finish made.
    const CFileSpec& GetMethodPath() const { return m_methodPath; }
    // The adsorptive the method will take: the chosen one, else the default.
    CFileSpec ChosenAdsorptivePath() const;

private:
    bool FillDegasProgram(class CGasAdsSample& method) const;
    void ShowAdsorptiveInCombo(const CStr& description);

    CKVListBoxField* m_kindList = nullptr;
    CKVNumericEditField<double>* m_soakField = nullptr;
    CKVStaticField* m_kindText = nullptr;
    CMethodAdsorptiveCombo* m_adsorptiveCombo = nullptr;
    CKVCheckListBoxField* m_choiceList = nullptr;
    int m_morphology = 0;
    int m_sampleKind = methodwizard::kNoSampleKind;
    DSoakTemp m_soakTemp;
    CStr m_adsorptiveText;
    CStr m_defaultDescription;
    CFileSpec m_defaultAdsorptive;
    CFileSpec m_chosenAdsorptive;
    CFileSpec m_methodPath;
    methodwizard::ChoiceSet m_checks;
    std::vector<int> m_shown;
};

// Declares the wizard's page templates (once per process).
void RegisterMethodWizardTemplates();

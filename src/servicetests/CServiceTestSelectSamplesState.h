#pragma once
// CServiceTestSelectSamplesState: step 1 of a service-test wizard. The
// service tests (kinds 0 and 1) run an existing sample file assigned to
// the wizard's position 0 (status 8 only); user and scheduled diagnostics
// (kinds 2 and 3) make a new sample in "service/userdiag" from a template
// of "service/template", named from the template's file-name prefix, the
// first four characters of the unit's serial number and the wizard's file
// counter. Before the run the sample's script is compiled once: an empty
// script (2640), one too large for the analyzer's script buffer or one
// with more than 128 recording tables keeps the selection.
//
// The description a user types for a new diagnostic (at most 41
// characters) goes into the new sample's description 2.

#include "datafiles/CFileSpec.h"
#include "servicetests/CServiceTestWizard.h"

#include <memory>
#include <vector>

class CScrSample;

class CServiceTestSelectSamplesState : public CServiceTestStateBase {
public:
    static constexpr std::size_t kDescriptionLength = 41;

    explicit CServiceTestSelectSamplesState(CServiceTestWizard& wizard);

    void Start() override;
    void OnButton(int n) override;

    // Kinds 2 and 3 make a new sample from a template.
    bool UsesTemplates() const;
    // The templates of the flavour in "service/template", by name.
    std::vector<CFileSpec> ListTemplates() const;
    // A template chosen: its information is shown and the new file named.
    bool ChooseTemplate(const CFileSpec& path);
    const CFileSpec& GetTemplatePath() const { return m_templatePath; }
    const CFileSpec& GetNewSamplePath() const { return m_newSamplePath; }
    // What the page shows of the chosen template: its comment, its number
    // and whether it needs confirmation (text 2168, else a blank).
    const CStr& GetTemplateText() const { return m_templateText; }
    std::uint16_t GetTemplateNumber() const { return m_templateNumber; }
    CStr GetConfirmationText() const;
    const CStr& GetDescription() const { return m_description; }
    void SetDescription(const CStr& text);

    // Button 1's rule: a sample held (kinds 0, 1) or a template chosen.
    bool CanRun() const;
    // Button 1: prepare (kinds 2, 3), check the script, go to the run.
    bool Next();
    // Button 3.
    void Cancel();

    // The check of the script before a run: 0 when it may run, otherwise
    // the message number (empty, too large, too many tables).
    static int CheckScript(const CScrSample& sample, const CInstConfig5130* config);

private:
    std::shared_ptr<CScrSample> CreateSampleFromTemplate();
    void MakeNewSamplePath();

    CFileSpec m_templatePath;
    CFileSpec m_newSamplePath;
    CStr m_templateText;
    std::uint16_t m_templateNumber = 0;
    bool m_needsConfirmation = false;
    CStr m_description;
    std::uint16_t m_fileCounterCopy;
};

// The templates of a flavour in "service/template", by file name (the
// extension compared without regard to case).
std::vector<CFileSpec> ListServiceTemplates(std::int32_t flavour);
// The name of a new sample made from the template ("%s%.04s%05d.SVT": the
// template's file-name prefix, the unit's serial, the first free counter
// from counter on) in folder, or in "service/userdiag" when folder is empty;
// empty when the template is none.
CFileSpec MakeServiceSamplePath(const CFileSpec& templatePath, const CInstConfig5130* config, std::int32_t flavour,
                                std::uint16_t& counter, const CStr& folder = CStr());
// A new sample at newPath with the template's information, conditions and
// report options (descriptions 2 and 3 cleared), saved; null with the file
// error reported.
std::shared_ptr<CScrSample> CreateServiceSample(const CFileSpec& templatePath, const CFileSpec& newPath,
                                                std::int32_t flavour);

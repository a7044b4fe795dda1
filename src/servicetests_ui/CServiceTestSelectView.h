#pragma once
// CServiceTestSelectView: the first page of a service-test window.
// Template 1130 (service tests): the sample file of position 0 with Browse
// (the "service" folder; a new name makes a new sample) and the report
// destination (1460). Template 1221 (user diagnostics): the templates of
// "service/template" (combo 1668), the chosen template's comment (1117),
// number (1670) and confirmation (1669), the new file's name (1141) and
// the description of this run (1043, 41 characters) and where the report
// of the finished test goes: the check box 1460 (report at the end) and the
// destination's fields (screen, printer or file; for a file its type and
// folder, the file named after the sample). The wizard buttons sit at the
// foot: 2020 + n for button n.

#include "forms/CKVFormView.h"
#include "platform/ui/IControl.h"

#include <array>
#include <vector>

#include "datafiles/CFileSpec.h"

class CKVButtonField;
class CReportDestSubEditor;
class CServiceTestController;
class CServiceTestSelectSamplesState;
struct zEvent;

class CServiceTestSelectView : public CKVFormView, private ui::IControlListener {
public:
    static constexpr int kTemplateSample = 1130;
    static constexpr int kTemplateDiagnostic = 1221;
    enum : unsigned {
        kSampleFile = 1142, kBrowse = 1143, kDestination = 1460, kTemplateList = 1668, kTemplateText = 1117,
        kNumber = 1670, kConfirm = 1669, kNewFile = 1141, kDescription = 1043, kDescriptionLabel = 1031,
        kFirstButton = 2020,
    };
    static void RegisterTemplates();

    CServiceTestSelectView(CKVViewFrame* frame, CServiceTestController& controller);
    ~CServiceTestSelectView() override;

    void Refresh();
    // As the user does them.
    int OnBrowse(zEvent* = nullptr);
    int OnDestination(zEvent* = nullptr);
    int OnWizardButton(zEvent* event);
    void ChooseTemplate(int index);
    const std::vector<CFileSpec>& GetTemplates() const { return m_templates; }
    CReportDestSubEditor* GetDestinationEditor() const { return m_destEditor; }
    bool InitializeFields() override;

private:
    void OnControlSelChanged(int index) override;
    void OnControlTextEdited() override;
    void OnControlClicked() override;
    CServiceTestSelectSamplesState* State() const;

    CServiceTestController& m_controller;
    bool m_diagnostic;
    std::vector<CFileSpec> m_templates;
    std::array<CKVButtonField*, 4> m_buttons{};
    CKVButtonField* m_browse = nullptr;
    CKVButtonField* m_destination = nullptr;
    CReportDestSubEditor* m_destEditor = nullptr;
};

/*
 * Builds the dialog templates of several report options forms in code and ties each report id to a
 * factory that makes its editor. Templates and editors meet through numbers: a form's rows carry
 * the control ids its editor works with, and a factory looks up its template when an editor is
 * asked for. Templates therefore have to be registered before an editor is opened, and
 * installation does that first. Removal puts empty functions in place of the factories and the
 * interactive opener.
 */
#include "reports/isotherm_ui/IsothermFamilyEditorsInstall.h"

#include "forms/Editor.h"
#include "platform/ui/DialogTemplate.h"
#include "reports/framework/InteractiveEditorRegistry.h"
#include "reports/framework_ui/CSummaryPassFailEditor.h"
#include "reports/framework_ui/EditReportPressures.h"
#include "reports/framework_ui/ReportOptionsEditorRegistry.h"
#include "reports/isotherm/CFPlotReportType.h"
#include "reports/isotherm/CFreundlichReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm/CManuIsothermReport.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm/CTemkinReportType.h"
#include "reports/isotherm/CValidationReportType.h"
#include "reports/isotherm_ui/CFPlotEditor.h"
#include "reports/isotherm_ui/CHOAReportEditor.h"
#include "reports/isotherm_ui/CHOAVolumeEditor.h"
#include "reports/isotherm_ui/CFreundlichEditor.h"
#include "reports/isotherm_ui/CLangmuirEditor.h"
#include "reports/isotherm_ui/CLangmuirInteractiveEditor.h"
#include "reports/isotherm_ui/CManuIsothermEditor.h"
#include "reports/isotherm_ui/CSummaryEditor.h"
#include "reports/isotherm_ui/CTemkinEditor.h"
#include "reports/isotherm_ui/CValidationEditor.h"
#include "reports/isotherm/CSummaryReportType.h"

#include <string>
#include <utility>

namespace {

using ui::CTemplateBuilder;

// Registers a template with room for its numbers (16 characters per edit,
// enough for 0.950000000 or 1,000.0000 at the least width a field gets)
// and for a full path in a static that shows one. The path reaches over the
// columns of the range fields below it: held in one column, it widened the
// minimum fields and left the maximum fields too narrow for their digits.
void RegisterIsoFamilyTemplate(const CTemplateBuilder& b, unsigned pathStatic = 0)
{
    // The widths are set in a copy, so the caller's builder stays as it was.
    ui::SDialogTemplate t = b.Get();
    for (ui::SControlTemplate& c : t.controls) {
        if (c.kind == ui::EControlKind::Edit) {
            c.widthChars = 16;
        } else if (pathStatic != 0 && c.id == pathStatic) {
            // The test for a nonzero pathStatic matters: the forms give id 0 to statics no code
            // addresses, such as "Fit pressure range:", and without the test those would be
            // widened to 60 characters too.
            c.widthChars = 60;
            c.wrap = true;
        }
    }
    ui::RegisterDialogTemplate(t);
}

// Captions of the recurring plot controls.
void IsoFamilyPlotBlockControls(CTemplateBuilder& b, bool second, const CStr& name)
{
    const unsigned base = second ? 1u : 0u;
    // The ids in this block must stay equal to kPlot1 (second false) and kPlot2 (second true) in
    // IsothermOptionFields.h, which AddPlotBlock uses to bind its fields. For example, the X
    // minimum is 11034 in plot 1 and 11042 in plot 2.
    b.Check(second ? 11015 : 11014, 0, name);
    b.Check(second ? 11047 : 11046, 0, u"Overlay samples"_s);
    b.Check(second ? 11040 : 11032, 0, u"Automatic X scale"_s);
    b.Static(second ? 11061 : 11057, 0, u"X range:"_s).Edit(second ? 11042 : 11034).Edit(second ? 11043 : 11035);
    b.Unit(second ? 11053 : 11051);
    b.Check(second ? 11041 : 11033, 0, u"Automatic Y scale"_s);
    b.Static(second ? 11062 : 11060, 0, u"Y range:"_s).Edit(second ? 11044 : 11036).Edit(second ? 11045 : 11037);
    b.Unit(second ? 11054 : 11052);
    (void)base;
}

void RegisterLangmuirTemplate()
{
    CTemplateBuilder b(5113, 5131);
    b.Check(11016, 0, u"Tabular report"_s);
    IsoFamilyPlotBlockControls(b, false, CStr(5132));
    IsoFamilyPlotBlockControls(b, true, CStr(8265).Trim());
    b.Static(0, 0, u"Fit pressure range:"_s).Edit(CLangmuirEditor::kFitLower).Edit(CLangmuirEditor::kFitUpper);
    b.Unit(CLangmuirEditor::kFitUnit);
    // This button has another id than the kReportPressuresButton of the Temkin, f-plot and
    // Freundlich forms, so code bound to that id does not reach it.
    b.Button(kReportPressuresButtonInterp, 0, u"Report Pressures..."_s);
    b.Static(CLangmuirEditor::kFitRangeNote, 0, CStr(CLangmuirEditor::kNoteSpace)).Wrap();
    RegisterIsoFamilyTemplate(b);
}

void RegisterTemkinTemplate()
{
    CTemplateBuilder b(5272, 7241);
    b.Check(100, 0, u"Use entered monolayer capacity"_s).Edit(101).Unit(102);
    b.Check(103, 0, u"Use entered heat of adsorption"_s);
    b.Static(105, 0, u"Heat of adsorption:"_s).Edit(104);
    b.Check(11930, 0, u"Temkin constants table"_s).Check(11931, 0, u"Fit residuals"_s).Check(11932, 0, u"Fit statistics"_s);
    b.Button(kReportPressuresButton, 0, u"Report Pressures..."_s);
    b.Check(11016, 0, u"Summary"_s);
    IsoFamilyPlotBlockControls(b, false, u"Temkin plot"_s);
    IsoFamilyPlotBlockControls(b, true, CStr(8265).Trim());
    RegisterIsoFamilyTemplate(b);
}

void RegisterManuIsothermTemplate()
{
    CTemplateBuilder b(5172, 6481);
    b.Check(11451, 0, u"Reference block 1"_s);
    b.Check(11452, 0, u"Reference block 2"_s);
    b.Static(11456, 0, u"Scale value:"_s).Edit(11455).Unit(11457);
    b.Check(11453, 0, u"Reference block 3"_s);
    b.Check(11454, 0, u"Reference block 4"_s);
    b.Check(11460, 0, u"Draw the data sets"_s);
    RegisterIsoFamilyTemplate(b);
}

void RegisterValidationTemplate()
{
    // One index ties three things together: i = 4 stands for report 104, control kFirstSwitch + 4
    // and ValidationSwitchText(4). The ids tried are 100 to 121. A skipped report leaves a gap in
    // the control ids instead of moving the later ones down, so the editor can compute an id from
    // the index alone.
    CTemplateBuilder b(5356, 7991);
    // Only the switches that check a report: one that checks nothing (an
    // "Unused Report" among them) would offer the user a choice without effect.
    for (int i = 0; i < 22; ++i)
        if (CValidationReportType::CanCheckReport(static_cast<std::uint16_t>(100 + i)))
            b.Check(CValidationEditor::kFirstSwitch + static_cast<unsigned>(i), 0, ValidationSwitchText(i));
    RegisterIsoFamilyTemplate(b);
}

void RegisterFPlotTemplate()
{
    CTemplateBuilder b(5277, 7322);
    b.Static(0, 0, u"Reference sample:"_s).Add(ui::EControlKind::Static, CFPlotEditor::kReferencePath, 0, u" "_s, true);
    b.Button(CFPlotEditor::kChooseReference, 0, u"&Reference..."_s);
    b.Button(kReportPressuresButton, 0, u"Report Pressures..."_s);
    b.Check(11016, 0, u"Tabular report"_s);
    IsoFamilyPlotBlockControls(b, false, u"Plot"_s);
    // Naming the path static here gives it the wide, wrapping layout.
    RegisterIsoFamilyTemplate(b, CFPlotEditor::kReferencePath);
}

void RegisterFreundlichTemplate()
{
    CTemplateBuilder b(5270, 7211);
    b.Check(100, 0, u"Use entered monolayer capacity"_s).Edit(101).Unit(102);
    b.Button(kReportPressuresButton, 0, u"Report Pressures..."_s);
    b.Check(11930, 0, u"Freundlich constants table"_s).Check(11931, 0, u"Fit residuals"_s).Check(11932, 0, u"Fit statistics"_s);
    b.Check(11016, 0, u"Results table"_s);
    IsoFamilyPlotBlockControls(b, false, u"Log plot"_s);
    IsoFamilyPlotBlockControls(b, true, CStr(8265).Trim());
    RegisterIsoFamilyTemplate(b);
}

// The caption of an include switch: the row the switch selects in the
// summary, without the values the report fills in.
CStr SummaryRowCaption(unsigned control)
{
    // Pairs of include control and text number. The order has no effect on the form, which follows
    // CSummaryEditor::kIncludes. Text 6074 serves both 11519 and 11517, which is why a method name
    // is put in front further down.
    static const std::pair<unsigned, int> kRows[] = {
        {11501, 6040}, {11502, 6041}, {11503, 6042}, {11504, 6043}, {11505, 6044}, {11506, 6045}, {11507, 6046},
        {11526, 6048}, {11527, 6049}, {11508, 6050}, {11509, 6051}, {11510, 6056}, {11511, 6057}, {11512, 6058},
        {11528, 6059}, {11529, 6060}, {11513, 6061}, {11514, 6070}, {11515, 6071}, {11530, 6078}, {11531, 6079},
        {11538, 6191}, {11539, 6192}, {11540, 6193}, {11516, 6162}, {11524, 6072}, {11525, 6073}, {11519, 6074},
        {11520, 6075}, {11517, 6074}, {11518, 6076}, {11521, 6077}, {11522, 6080}, {11523, 6082}};
    for (const auto& [id, text] : kRows) {
        if (id != control)
            continue;
        std::u16string t = CStr(text).Str();
        // The caption ends at the first percent sign, where the report's values begin. A text like
        // "Width (%s)" becomes "Width (", then loses its open bracket and the blank, leaving
        // "Width".
        if (const auto cut = t.find(u'%'); cut != std::u16string::npos)
            t.erase(cut);
        // An opening bracket left without its close goes with what follows.
        if (const auto open = t.rfind(u'('); open != std::u16string::npos && t.find(u')', open) == std::u16string::npos)
            t.erase(open);
        // Runs twice: first so that the tails below are compared with the real end of the text,
        // then to drop blanks that stood before a removed tail.
        auto trim = [&t]() {
            while (!t.empty() && t.back() == u' ')
                t.pop_back();
        };
        trim();
        // Each tail is tried once, in this order. A text like "Area at P/Po = %s" has become "Area
        // at P/Po =" by now and ends as "Area at P/Po"; the " at" inside it stays because only the
        // end is compared.
        for (const std::u16string tail : {u" at", u" by", u" ="})
            if (t.size() >= tail.size() && t.compare(t.size() - tail.size(), tail.size(), tail) == 0)
                t.erase(t.size() - tail.size());
        trim();
        // The two Dubinin methods report rows of the same name; the form
        // lists them in one box, so each caption leads with its method.
        const int method = control == 11519 || control == 11520   ? 6195
                           : control == 11517 || control == 11518 ? 6198
                                                                  : 0;
        // The caption's first letter goes to lower case because it now follows the method name;
        // only A to Z are changed. An empty caption is left empty, which also keeps front() from
        // being called on an empty string.
        if (method != 0 && !t.empty()) {
            if (t.front() >= u'A' && t.front() <= u'Z')
                t.front() = static_cast<char16_t>(t.front() - u'A' + u'a');
            std::u16string led = CStr(method).Str();
            led += u' ';
            led += t;
            t = std::move(led);
        }
        return CStr(t.c_str());
    }
    // Reached by controls without a row in kRows. A new include control needs a row there or a
    // case here, or it takes the dual model caption.
    switch (control) {
    case 11541: return u"DFT pore size summary"_s;
    case 11649: return u"DFT surface energy summary"_s;
    default: return u"DFT dual model summary"_s;
    }
}

void RegisterSummaryTemplate()
{
    CTemplateBuilder b(5260, 6169);
    constexpr unsigned kGroups[] = {11580, 11581, 11582, 11583, 11584};
    const int blockTitles[] = {6188, 6189, 6190};
    // No box is open yet. The first entry of kIncludes must be one of the five ids tested below,
    // because kGroups[group] is read for each entry and -1 is not a valid index.
    int group = -1;
    for (const CSummaryEditor::SIncludeControl& c : CSummaryEditor::kIncludes) {
        const CStr caption = SummaryRowCaption(c.control);
        // These five ids each open a box, and any other control joins the box already open. The
        // order of kIncludes therefore decides the grouping: an entry moved ahead of 11508, say,
        // lands in box 0.
        const int newGroup = c.control == 11501 ? 0 : c.control == 11508 ? 1 : c.control == 11513 ? 2
                             : c.control == 11538 ? 3 : c.control == 11516 ? 4 : group;
        if (newGroup != group) {
            group = newGroup;
            // blockTitles has three entries, so boxes 3 and 4 pass text number 0 and rely on the
            // literal caption.
            b.Group(kGroups[group], group < 3 ? blockTitles[group] : 0, group == 3 ? u"Results blocks"_s : u"Micropore results"_s);
        }
        b.Check(c.control, 0, caption).InGroup(kGroups[group]);
        if (c.item == 7 || c.item == 8) {
            // Items 7 and 8 take an entered pressure. The unit label uses the id right after its
            // edit, so that id must stay free for it.
            const unsigned id = c.item == 7 ? CSummaryEditor::kFirstPressure : CSummaryEditor::kSecondPressure;
            b.Edit(id).InGroup(kGroups[group]);
            b.Unit(id + 1).InGroup(kGroups[group]);
        }
        if (c.item == 13 || c.item == 14 || c.item == 29 || c.item == 30) {
            // These four items get a unit label but no edit; the label ids are not consecutive,
            // hence the explicit mapping.
            const unsigned label = c.item == 13 ? 11536 : c.item == 14 ? 11537 : c.item == 29 ? 11550 : 11551;
            b.Unit(label).InGroup(kGroups[group]);
        }
    }
    b.Button(CSummaryEditor::kSelectAll, 0, u"Select &All"_s).Add(ui::EControlKind::PushButton, CSummaryEditor::kSelectNone, 0, u"Select &None"_s, true);
    b.Group(11585, 0, u"Pass/fail checks"_s);
    // Switch k and button k belong together, each taken from its own run of four consecutive ids.
    for (unsigned k = 0; k < 4; ++k) {
        b.Check(CSummaryEditor::kFirstCheckSwitch + k, 0, u" "_s).InGroup(11585);
        b.Add(ui::EControlKind::PushButton, CSummaryEditor::kFirstCheckButton + k, 0, u"Edit..."_s, true).InGroup(11585);
    }
    RegisterIsoFamilyTemplate(b);
}

// Registers a factory for one report id. TEditor must be constructible from a template number, a
// TType reference and the parent container. The editor is given the report type by reference, so
// it works on the caller's object.
template <class TType, class TEditor>
void RegisterIsoFamilyEditor(std::uint16_t reportId)
{
    RegisterReportOptionsEditorOf<TType>(reportId, [](TType& type, CContainer* parent) -> std::unique_ptr<Editor> {
        // The number comes from the report object at opening time, so it must match a template
        // registered by then.
        const int templateId = type.GetEditorTemplateId();
        // An editor whose template cannot be measured is not opened.
        if (ui::FindDialogTemplate(templateId) == nullptr)
            return nullptr;
        return std::make_unique<TEditor>(templateId, type, parent);
    });
}

} // namespace

void RegisterIsothermFamilyEditorTemplates()
{
    RegisterLangmuirTemplate();
    RegisterTemkinTemplate();
    RegisterManuIsothermTemplate();
    RegisterValidationTemplate();
    RegisterFPlotTemplate();
    RegisterFreundlichTemplate();
    RegisterSummaryTemplate();
    RegisterSummaryPassFailTemplate();
    RegisterLangmuirInteractiveTemplate();
    RegisterHOAReportTemplate();
    RegisterHOAVolumeTemplates();
}

void InstallIsothermFamilyEditors()
{
    // Templates go first: a factory that finds none returns null and no editor opens.
    RegisterIsothermFamilyEditorTemplates();
    RegisterIsoFamilyEditor<CLangmuirReportType, CLangmuirEditor>(104);
    RegisterIsoFamilyEditor<CTemkinReportType, CTemkinEditor>(114);
    RegisterIsoFamilyEditor<CManuIsothermReport, CManuIsothermEditor>(CManuIsothermReport::kReportId);
    RegisterIsoFamilyEditor<CValidationReportType, CValidationEditor>(CValidationReportType::kReportId);
    RegisterIsoFamilyEditor<CFPlotReportType, CFPlotEditor>(117);
    RegisterIsoFamilyEditor<CFreundlichReportType, CFreundlichEditor>(113);
    RegisterIsoFamilyEditor<CSummaryReportType, CSummaryEditor>(CSummaryReportType::kReportId);
    // The id is read from a temporary report object, and removal reads it the same way, so both
    // address the same entry.
    RegisterInteractiveEditorOf<CLangmuirReportType>(CLangmuirReportType().GetReportId(),
                                                     &OpenLangmuirInteractiveEditor);
    SetupHOAReportMenu(true);
}

void RemoveIsothermFamilyEditors()
{
    // The ids are written out, so the list must be kept in step with the installation, including
    // the three ids that are taken there from kReportId constants.
    for (std::uint16_t id : {104, 114, 111, 122, 117, 113, 100})
        RegisterReportOptionsEditor(id, {});
    RegisterInteractiveEditor(CLangmuirReportType().GetReportId(), {});
    SetupHOAReportMenu(false);
}

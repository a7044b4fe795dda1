/*
 * Builds the forms of the information, tube and degas-conditions editors in code and gives the
 * editors their common helpers. Small functions each add one block of controls to a template
 * builder, and the template functions combine such blocks and register the result.
 * RegisterSampleEditorTemplates runs them all and has to come before an editor without a window
 * asks HasFormControl about its form. Loading a tube file ties the other helpers together: a
 * failure is reported with its path, and a success refreshes the views of the whole frame.
 */
#include "sample_ui/SampleEditorSupport.h"

#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/DataFileMessages.h"
#include "forms/CContainer.h"
#include "forms/CFileSelector.h"
#include "forms/Editor.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleInformation.h"
#include "sample/CSampleTube.h"
#include "platform/ui/DialogTemplate.h"

#include <cerrno>

namespace {

using ui::CTemplateBuilder;
using ui::EControlKind;

// A labelled value row: label, edit, unit text; inside a group box when
// one is named.
void Row(CTemplateBuilder& b, unsigned label, const char16_t* caption, unsigned edit, unsigned unit,
         const char16_t* unitText = u"", unsigned group = 0)
{
    // Called once after each control is added, so that label, edit and unit text all join the
    // group box. Group 0 stands for a row outside a group, and the call then does nothing.
    auto in = [&] {
        if (group)
            b.InGroup(group);
    };
    b.Static(label, 0, CStr(caption));
    in();
    b.Edit(edit);
    in();
    // A unit id of 0 leaves the unit text out, and unitText is then ignored.
    if (unit) {
        b.Add(EControlKind::Static, unit, 0, CStr(unitText), true);
        in();
    }
}

// The descriptions with their prompts; prompts are editable in the forms
// of the default sample and the method, labels in the sample's form.
void Descriptions(CTemplateBuilder& b, bool method)
{
    if (method) {
        b.Static(1001, 0, u"Prompt and description 1"_s);
        b.Edit(1000, false).Edit(1012);
        b.Check(1166, 0, u"Description 2 not used"_s);
        b.Edit(1031, false).Edit(1043);
        b.Check(1167, 0, u"Description 3 not used"_s);
        b.Edit(1056, false).Edit(1066);
        b.Check(1168, 0, u"Description 4 not used"_s);
        b.Edit(1224, false).Edit(1222);
    } else {
        b.Static(1000).Edit(1012);
        b.Static(1031).Edit(1043);
        b.Static(1056).Edit(1066);
        b.Static(1224).Edit(1222);
    }
}

// The rows take their ids from a table because they follow no single rule. The first three count
// up in threes from 240, but the unit of the row 249, 250 is 253, since 251 and 252 belong to the
// two radio buttons.
void MassGroup(CTemplateBuilder& b)
{
    b.Group(239, 0, u"Sample mass"_s);
    b.Radio(251, 0, u"Entered"_s).InGroup(239);
    b.Radio(252, 0, u"By difference"_s).InGroup(239);
    const struct {
        unsigned label, edit, unit;
        const char16_t* caption;
        const char16_t* unitText;
    } rows[] = {{240, 241, 242, u"Sample mass:", u"g"},       {243, 244, 245, u"Tare mass:", u"g"},
                {246, 247, 248, u"Gross mass:", u"g"},        {249, 250, 253, u"Sample mass used:", u"g"},
                {1125, 1126, 1127, u"Density:", u"g/cm\u00B3"}};
    for (const auto& r : rows) {
        Row(b, r.label, r.caption, r.edit, r.unit, r.unitText, 239);
    }
}

void TubeAndDataType(CTemplateBuilder& b)
{
    b.Static(10000, 0, u"Sample tube:"_s);
    b.Add(EControlKind::ComboBox, 10001, 0, CStr(), true);
    b.Add(EControlKind::PushButton, 12707, 0, u"Tube..."_s, true);
    b.Group(1073, 0, u"Collected data"_s);
    b.Radio(1074, 0, CStr(kTextFromTheAnalyzer)).InGroup(1073);
    b.Radio(1075, 0, CStr(kTextEnteredByHand)).InGroup(1073);
}

void UserParameters(CTemplateBuilder& b, bool method)
{
    b.Group(2193, 0, u"User parameters"_s);
    // Three id ranges run in step: i = 2 gives prompt 2186, value 2189 and, in the method forms,
    // box 2192. The box range ends right below the group's own id 2193, so a fourth parameter
    // would collide with it, and its prompt id 2187 with the first value.
    for (unsigned i = 0; i < 3; ++i) {
        if (method) {
            b.Check(2190 + i, 0, u"Not used"_s).InGroup(2193);
            b.Edit(2184 + i).InGroup(2193);
        } else {
            b.Static(2184 + i).InGroup(2193);
        }
        b.Edit(2187 + i).InGroup(2193);
    }
}

void Comment(CTemplateBuilder& b)
{
    b.Static(1116, 0, u"Comment:"_s);
    b.Add(EControlKind::MultiLineEdit, 1117);
}

void SampleInfoTemplate()
{
    CTemplateBuilder b(sampleforms::kSampleInfo, 3435);
    b.Static(1170, 0, u"Method:"_s);
    b.Add(EControlKind::ComboBox, 1169, 0, CStr(), true);
    Descriptions(b, false);
    MassGroup(b);
    TubeAndDataType(b);
    UserParameters(b, false);
    Comment(b);
    b.Button(501, 0, u"Sample log..."_s);
    b.Add(EControlKind::PushButton, 500, 0, u"Load parameters..."_s, true);
    b.Register();
}

// One layout registered under the id passed in, for the default sample and for the method.
// SampleIDEditor recognises this fuller form by control 2401; without that control it would give
// the boxes 2400 and 2403 no fields.
void DefaultInfoTemplate(int id)
{
    CTemplateBuilder b(id, 3435);
    b.Static(1163, 0, u"Next sample identifier:"_s);
    b.Edit(1164);
    b.Check(2400, 0, u"New samples go into their own folder"_s);
    b.Edit(2401);
    b.Check(2403, 0, u"Keep an own sequence"_s);
    b.Static(1162, 0, u"File name template:"_s);
    b.Edit(1165);
    Descriptions(b, true);
    MassGroup(b);
    TubeAndDataType(b);
    UserParameters(b, true);
    Comment(b);
    b.Button(501, 0, u"Sample log..."_s);
    b.Add(EControlKind::PushButton, 500, 0, u"Load parameters..."_s, true);
    b.Register();
}

void TubeTemplates()
{
    {
        CTemplateBuilder b(sampleforms::kTubeType0, 6961);
        b.Static(100, 0, u"Tube file:"_s);
        b.Add(EControlKind::ComboBox, 10001, 0, CStr(), true);
        Row(b, 108, u"Tube volume:", 105, 109, u"cm\u00B3");
        b.Group(99, 8653);
        b.Radio(102, 7592).InGroup(99);
        b.Radio(103, 7593).InGroup(99);
        b.Radio(104, 7594).InGroup(99);
        b.Check(106, 8654);
        b.Check(107, 8655);
        b.Group(200, 8657);
        b.Static(213, 0, u"Stem size:"_s).InGroup(200);
        b.Add(EControlKind::Static, 217, 7592, CStr(), true).InGroup(200);
        b.Add(EControlKind::Static, 218, 7593, CStr(), true).InGroup(200);
        b.Add(EControlKind::Static, 219, 7594, CStr(), true).InGroup(200);
        const char16_t* names[] = {u"A", u"B", u"C", u"D"};
        for (unsigned t = 0; t < 4; ++t) {
            // The row labels take 214, 215 and 216, but 217 to 219 are already the column heads
            // above. The fourth label therefore skips six further ids: 214 + 3 + 6 = 223.
            b.Static(214 + t + (t == 3 ? 6 : 0), 0, CStr(names[t])).InGroup(200);
            // The edits are numbered row by row, three to a tube letter, from 201 for A in the
            // first column to 212 for D in the last. The next id, 213, is the heading of the
            // table.
            for (unsigned s = 0; s < 3; ++s)
                b.Edit(201 + 3 * t + s).InGroup(200);
        }
        b.Register();
    }
    // Tube types 1 and 2: free spaces, non-ideality, seal, take from a sample.
    const struct {
        int id;
        bool nonIdeality;
    } forms[] = {{sampleforms::kTubeType2, true}, {sampleforms::kTubeType1Short, false}, {sampleforms::kTubeType1, true}};
    // The three forms differ only in the non-ideality row, which the short form leaves out. An
    // editor that serves them all has to test for control 112 before it binds a field to it.
    for (const auto& f : forms) {
        CTemplateBuilder b(f.id, 6961);
        b.Static(100, 0, u"Tube file:"_s);
        b.Add(EControlKind::ComboBox, 10001, 0, CStr(), true);
        Row(b, 120, u"Warm free space:", 110, 117, u"cm\u00B3 STP");
        Row(b, 121, u"Cold free space:", 111, 118, u"cm\u00B3 STP");
        if (f.nonIdeality)
            Row(b, 122, u"Non-ideality factor:", 112, 119);
        b.Group(98, 0, u"Seal"_s);
        b.Radio(113, 7001).InGroup(98);
        b.Radio(114, 7002).InGroup(98);
        b.Radio(115, 7003).InGroup(98);
        b.Check(106, 8654);
        b.Check(107, 8655);
        b.Button(116, 0, u"Free space from a sample..."_s);
        b.Register();
    }
}

// Each lambda adds one block, and the four layouts are put together from them. The ids run on from
// block to block, evacuation 200 to 217, heating 218 to 226, hold and backfill 227 to 232, prep
// unit 233 to 236, so blocks can share a form without a clash. A new control needs an id outside
// these ranges.
void DegasTemplates()
{
    auto evacuation = [](CTemplateBuilder& b) {
        b.Group(197, 0, u"Evacuation"_s);
        const struct {
            unsigned label, edit, unit;
            const char16_t* caption;
            const char16_t* unitText;
        } rows[] = {{200, 201, 202, u"Ramp rate:", u""},
                    {203, 204, 205, u"Target temperature:", u""},
                    {206, 207, 208, u"Evacuation rate:", u""},
                    {209, 210, 211, u"Unrestricted evacuation:", u""},
                    {212, 213, 214, u"Vacuum:", u"\u00B5mHg"},
                    {215, 216, 217, u"Evacuation time:", u"min"}};
        for (const auto& r : rows) {
            Row(b, r.label, r.caption, r.edit, r.unit, r.unitText, 197);
        }
    };
    auto heating = [](CTemplateBuilder& b) {
        b.Group(198, 0, u"Heating"_s);
        Row(b, 218, u"Ramp rate:", 219, 220, u"", 198);
        Row(b, 221, u"Target temperature:", 222, 223, u"", 198);
        Row(b, 224, u"Hold time:", 225, 226, u"min", 198);
    };
    auto grid = [](CTemplateBuilder& b) {
        b.Add(EControlKind::Grid, 102);
        b.Button(2162, 0, u"Insert"_s);
        b.Add(EControlKind::PushButton, 2164, 0, u"Delete"_s, true);
        b.Add(EControlKind::PushButton, 2163, 0, u"Append"_s, true);
        b.Add(EControlKind::PushButton, 2160, 0, u"Clear"_s, true);
    };
    // With types false the form has the backfill box but not the radio buttons 231 and 232, as in
    // layout 0.
    auto holdAndBackfill = [](CTemplateBuilder& b, bool types) {
        Row(b, 227, u"Hold pressure:", 228, 229);
        b.Check(230, 0, u"Backfill"_s);
        if (types) {
            b.Radio(231, 8354);
            b.Add(EControlKind::RadioButton, 232, 8355, CStr(), true);
        }
    };
    auto prepUnit = [](CTemplateBuilder& b) {
        b.Static(235, 0, u"Prep unit:"_s);
        b.Add(EControlKind::ComboBox, 233, 0, CStr(), true);
        b.Add(EControlKind::Static, 236, 0, u"Port:"_s, true);
        b.Add(EControlKind::ComboBox, 234, 0, CStr(), true);
    };
    // Returns a builder that holds only the file row. Nothing is registered yet: each block below
    // adds its own parts and must end with Register.
    auto head = [](int id) {
        CTemplateBuilder b(id, 8323);
        b.Static(96, 0, u"Degas conditions file:"_s);
        b.Add(EControlKind::ComboBox, 99, 0, CStr(), true);
        return b;
    };
    {
        CTemplateBuilder b = head(sampleforms::kDegasLayout0);
        heating(b);
        evacuation(b);
        holdAndBackfill(b, false);
        b.Register();
    }
    {
        CTemplateBuilder b = head(sampleforms::kDegasLayout1);
        grid(b);
        evacuation(b);
        holdAndBackfill(b, true);
        b.Register();
    }
    {
        CTemplateBuilder b = head(sampleforms::kDegasLayout2);
        prepUnit(b);
        grid(b);
        evacuation(b);
        holdAndBackfill(b, true);
        b.Static(155, 0, u"The backfill gas is chosen at the prep unit."_s);
        b.Register();
    }
    {
        CTemplateBuilder b = head(sampleforms::kDegasLayout3);
        prepUnit(b);
        grid(b);
        b.Register();
    }
}

} // namespace

void RegisterSampleEditorTemplates()
{
    // The initialiser of a function-local static runs once, on the first call, and the language
    // makes other threads wait for it. Later calls find the flag set and register nothing twice.
    static const bool registered = [] {
        SampleInfoTemplate();
        DefaultInfoTemplate(sampleforms::kDefaultSampleInfo);
        DefaultInfoTemplate(sampleforms::kMethodInfo);
        TubeTemplates();
        DegasTemplates();
        return true;
    }();
    (void)registered;
}

// An existing window is asked directly. Before there is one, as can be the case while an editor is
// being constructed, the registered template answers instead. A template that is not registered
// yet gives false, and the caller would then leave out fields without an error.
bool HasFormControl(const CKVBaseView& view, unsigned controlId)
{
    if (ui::IWindow* w = view.GetWnd())
        return w->FindControl(controlId) != nullptr;
    const ui::SDialogTemplate* t = ui::FindDialogTemplate(view.GetTemplateId());
    return t && t->Find(controlId);
}

void RefreshHostViews(Editor& editor)
{
    CContainer* host = editor.GetHost();
    if (!host) {
        editor.UpdateAllFields();
        return;
    }
    // A copy: refreshing may not add or remove editors, but stay safe.
    const std::vector<Editor*> editors = host->GetEditors();
    for (Editor* e : editors)
        e->UpdateAllFields();
}

CFileSpec ChooseSampleFile(int fileKind)
{
    SFileSelectParams params(3);
    params.LoadTitle(1613);
    params.LoadOkLabel(2429);
    params.SetFilePattern(u"*.SMP"_s);
    params.SetMultiSelect(false);
    params.SetMustExist(true);
    CFileSelectorInfo* settings = nullptr;
    // Without a file subsystem the dialog still runs, with null settings.
    if (CFileSubsystem* fs = GetFileSubsystem())
        settings = &fs->GetSelectorInfoForFileKind(fileKind);
    CFileSelector selector(params, CFileSpec(), settings);
    // The empty path stands for a cancelled dialog, so callers test for it before they load
    // anything.
    if (!selector.Run())
        return CFileSpec();
    return CFileSpec(selector.GetSelectedFile());
}

// The part keeps the error of its last file access, so this has to be called before the part is
// used for another file. Error 0 becomes EIO because a report with number 0 would not describe a
// failure.
void ReportPartFileError(const CCoordSubset& part, const CFileSpec& path)
{
    const int error = part.GetFileError();
    ReportErrnoPath(error != 0 ? error : EIO, path);
}

// False has two meanings here: without a document or tube nothing is reported, while a failed load
// has already been reported and needs no second message. The views are refreshed and the editor
// marked modified only after a successful load.
bool TakeTubeFileInto(Editor& editor, CGasAdsSample* document, const CFileSpec& path)
{
    CSampleTube* tube = document ? document->GetSampleTube() : nullptr;
    if (!tube)
        return false;
    if (!tube->LoadFrom(path, accessvalue::kRead)) {
        ReportPartFileError(*tube, path);
        return false;
    }
    RefreshHostViews(editor);
    editor.SetModified(true);
    return true;
}

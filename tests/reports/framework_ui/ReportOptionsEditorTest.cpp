// The full report-options editor of a sample: the report check list (rows
// are the available report types only), the header and logo rules, the
// thermal transpiration fields and the options file of another group.

#include "platform/ui/DialogTemplate.h"

#include <gtest/gtest.h>

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTimer>

#include <fstream>

#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CFAttrGroup.h"
#include "datafiles/CodeRequest.h"
#include "datafiles/CSubsetOptions.h"
#include "datafiles/CSubsetFile.h"
#include "forms/CContainer.h"
#include "foundation/CFormat.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckListBoxField.h"
#include "forms/CKVNumericEditField.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Windows.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportOptionsPart.h"
#include "reports/framework_ui/CFileListSelector.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/framework_ui/ReportOptionsEditorRegistry.h"
#include "foundation/COptionKeyNotify.h"
#include "sample/SampleFixture.h"
#include "support/QtTestApp.h"
#include "support/TestPaths.h"

namespace {

// Runs the report options editor and its overlay picker against a real sample, checking each
// action both on the form and in the options behind it. SetUp installs the part factories, makes a
// sample and borrows its report options; the tests build an editor on them, act through its fields
// or load options files, then look at the values, the modified flag and the messages. Tests of the
// modal picker queue their clicks before opening it, because the call returns only when the dialog
// closes. The option keys decide which report types are available and are shared by the process,
// so they are saved and put back around each test.
class ReportOptionsEditorTest : public test::SampleFixture {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        // Saved before a test can change them; TearDown writes each one back.
        for (int k = 0; k < kOptionKeyCount; ++k)
            keys[k] = IsOptionKeySet(k);
        // The factories have to be installed before the sample is made below, since the report
        // options part is taken from that sample.
        RegisterGasAdsSubsetFactories(false);
        InstallConditionsParts();
        InstallCollectedDataParts();
        InstallReportOptionsParts();
        test::SampleFixture::SetUp();
        RegisterReportOptionsTemplate();
        sample = NewSample("editor.SMP");
        // A borrowed pointer into the sample. If the sample has no report options of this class,
        // the ASSERT stops the test before Options() could use null.
        part = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(part, nullptr);
    }
    void TearDown() override
    {
        // Each key is either set or cleared explicitly, so keys a test switched on go off again as
        // well.
        for (int k = 0; k < kOptionKeyCount; ++k)
            keys[k] ? SetOptionKey(k) : ClearOptionKey(k);
        // Released first, while the base fixture and the part factories are still in place.
        sample.reset();
        test::SampleFixture::TearDown();
        SetSamplePartFactories({});
        ClearSubsetFactories();
    }
    // Valid only after SetUp and until the sample is released, as it goes through part.
    CGasAdsReportOpt& Options() { return part->GetOptions(); }

    // Every report type available but those of one switch that an early
    // report type needs: the check list then skips a row.
    void MakeEarlyReportUnavailable()
    {
        // All keys are set first, so that the one cleared below is the only reason for a missing
        // row.
        for (int k = 0; k < kOptionKeyCount; ++k)
            SetOptionKey(k);
        const CReportListBase& list = Options().GetReportList();
        // The loop stops before the last entry, which must stay available because the tests rely
        // on a shifted last row. Switch 0 is passed over, and so is the last entry's own switch.
        // With switches 0, 3, 3, 5, key 3 is cleared: positions 0 and 3 remain, and row 1 stands
        // for position 3.
        for (std::uint16_t i = 0; i + 1 < list.GetCount(); ++i) {
            const int s = list.GetAt(i)->GetAvailabilitySwitch();
            if (s != 0 && list.GetAt(static_cast<std::uint16_t>(list.GetCount() - 1))->GetAvailabilitySwitch() != s) {
                ClearOptionKey(s);
                return;
            }
        }
    }

    // Owns the report options that part and Options() refer to.
    std::unique_ptr<CGasAdsSample> sample;
    CSampleReportOptions* part = nullptr;
    // The state of the option keys before the test, by key number.
    bool keys[kOptionKeyCount] = {};
    // Parent container of the editors. As a fixture member it outlives the editors, which are
    // locals of the test bodies.
    CContainer host{u"Report options"_s};
};

} // namespace

TEST_F(ReportOptionsEditorTest, TicksGoToTheReportOfTheRowNotTheRowNumber)
{
    // An unavailable report type early in the list: the rows shift.
    MakeEarlyReportUnavailable();
    const CReportListBase& list = Options().GetReportList();
    // The expected mapping: the index is the row in the check list, the value the position in the
    // full list.
    std::vector<int> available;
    for (std::uint16_t i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i)->IsAvailable())
            available.push_back(i);
    ASSERT_FALSE(available.empty());
    // Without a missing type, row and position would be equal and the test could not tell them
    // apart.
    ASSERT_LT(available.size(), list.GetCount());
    Options().ClearSelectedReports();
    CGasAdsReportOptEditor editor(CGasAdsReportOptEditor::kTemplate, &host, &Options(), part);
    for (std::size_t row = 0; row < available.size(); ++row)
        EXPECT_EQ(editor.PositionOfRow(static_cast<int>(row)), available[row]);
    // One row past the end belongs to no report and answers -1.
    EXPECT_EQ(editor.PositionOfRow(static_cast<int>(available.size())), -1);

    // The last row: with any unavailable type before it, the row number is
    // not the position.
    const int row = static_cast<int>(available.size()) - 1;
    editor.GetReportListField()->SetCheckAndNotify(row, true);
    // The id is looked up by position. Using the row number instead would tick a different report
    // type, as at least one type before this one is missing.
    const std::uint16_t id = list.GetAt(static_cast<std::uint16_t>(available.back()))->GetReportId();
    EXPECT_TRUE(Options().IsReportSelected(id));
    // The selection was cleared before the editor was built, so a count of 1 shows that no other
    // report was ticked along with it.
    EXPECT_EQ(Options().GetSelectedIdCount(), 1);
    EXPECT_TRUE(editor.IsModified());
    editor.GetReportListField()->SetCheckAndNotify(row, false);
    EXPECT_FALSE(Options().IsReportSelected(id));
}

TEST_F(ReportOptionsEditorTest, EditButtonOnlyForReportTypesWithAnEditor)
{
    MakeEarlyReportUnavailable();
    CGasAdsReportOptEditor editor(CGasAdsReportOptEditor::kTemplate, &host, &Options(), part);
    const CReportTypeBase* first = Options().GetReportList().GetAt(static_cast<std::uint16_t>(editor.PositionOfRow(0)));
    ASSERT_NE(first, nullptr);
    // No editor is registered for this id yet, so the button stays off and opening does nothing.
    editor.OnRowSelected(0);
    EXPECT_FALSE(editor.GetEditButton()->IsEnabled());
    EXPECT_FALSE(editor.OpenSelectedReport());

    // An editor registered for the report id enables the button.
    RegisterReportOptionsEditor(first->GetReportId(), [](CReportType&, CContainer*) { return nullptr; });
    editor.OnRowSelected(0);
    EXPECT_TRUE(editor.GetEditButton()->IsEnabled());
    // Registering a null function takes the entry out again. The registry is not part of the
    // fixture, so the entry would otherwise stay for later tests.
    RegisterReportOptionsEditor(first->GetReportId(), nullptr);
    // The row is selected again because the tests expect the button to follow the registry at
    // selection time.
    editor.OnRowSelected(0);
    EXPECT_FALSE(editor.GetEditButton()->IsEnabled());
}

TEST_F(ReportOptionsEditorTest, LogoFieldsStayDisabledAfterALockNoticeWhileTheLogoIsOff)
{
    // Set before the editor is built, so that it starts with the logo off and the header text on.
    Options().LogoShownRef() = 0;
    Options().HeaderTextShownRef() = 1;
    CGasAdsReportOptEditor editor(CGasAdsReportOptEditor::kTemplate, &host, &Options(), part);
    const unsigned logo[] = {CROBaseEditor::kLogoText, CROBaseEditor::kLogoImage, CROBaseEditor::kLogoHeight,
                             CROBaseEditor::kLogoWidth, CROBaseEditor::kLogoLayout};
    for (unsigned id : logo) {
        ASSERT_NE(editor.FindField(id), nullptr) << id;
        EXPECT_FALSE(editor.FindField(id)->IsEnabled()) << id;
    }
    // The file's lock state changes to "nothing locked": every lockable
    // field is enabled again, but the logo fields keep to their box.
    CodeRequest notice(0, CodeRequest::kStatusChanged);
    editor.OnFileStateNotify(editor.GetFileKey(), notice);
    for (unsigned id : logo)
        EXPECT_FALSE(editor.FindField(id)->IsEnabled()) << id;
    // The counterpart to the logo fields: the header text is shown, so after the notice its field
    // must be usable.
    EXPECT_TRUE(editor.FindField(CROBaseEditor::kHeaderText)->IsEnabled());
}

TEST_F(ReportOptionsEditorTest, ThermalTranspirationFieldsFollowTheFlagAndTheDiameterLimits)
{
    // Whether the fields appear depends on a flag in the sample's options, so the expected
    // visibility is read from there instead of being fixed.
    const bool shown = sample->GetSubsetOptions().GetFieldFlag(CGasAdsReportOptEditor::kThermTransFlag);
    Options().ThermTransRef() = 0;
    CGasAdsReportOptEditor editor(CGasAdsReportOptEditor::kTemplate, &host, &Options(), part);
    auto* diameter = dynamic_cast<CKVNumericEditField<double>*>(editor.GetDiameterField());
    ASSERT_NE(diameter, nullptr);
    ASSERT_NE(editor.GetThermTransField(), nullptr);
    EXPECT_EQ(editor.GetThermTransField()->IsVisible(), shown);
    EXPECT_EQ(diameter->IsVisible(), shown);
    EXPECT_FALSE(diameter->IsEnabled()) << "off while the correction is off";
    const double before = Options().GetTubeInsideDiameter();
    // Both values lie outside the limits, so the old diameter must stay. The field is disabled,
    // but it is driven from code here, which tests the limits without switching the correction on.
    for (const CStr& text : {u"12.5"_s, u"0.5"_s}) {
        diameter->SetText(text);
        diameter->CommitChange();
        EXPECT_DOUBLE_EQ(Options().GetTubeInsideDiameter(), before) << text.ToUtf8();
    }
    // 12 and 1 are themselves accepted while 12.5 and 0.5 were not, so a limit moved inwards would
    // fail here. 6.35 is an ordinary value in between.
    for (const CStr& text : {u"12"_s, u"1"_s, u"6.35"_s}) {
        diameter->SetText(text);
        diameter->CommitChange();
        EXPECT_DOUBLE_EQ(Options().GetTubeInsideDiameter(), std::stod(text.ToUtf8())) << text.ToUtf8();
    }
}

TEST_F(ReportOptionsEditorTest, LogoSizeOutsideTheBitmapLimitsIsAnErrorAndShowsThreeDecimals)
{
    Options().LogoShownRef() = 1;
    // Chosen to need padding: 0.25 must appear as 0.250 and 2.0 as 2.000.
    Options().LogoHeightRef() = 0.25;
    Options().LogoWidthRef() = 2.0;
    CGasAdsReportOptEditor editor(CGasAdsReportOptEditor::kTemplate, &host, &Options(), part);
    for (const unsigned id : {CROBaseEditor::kLogoHeight, CROBaseEditor::kLogoWidth}) {
        SCOPED_TRACE(id);
        auto* field = dynamic_cast<CKVNumericEditField<double>*>(editor.FindField(id));
        ASSERT_NE(field, nullptr);
        // A reference to the value in the options, not a copy, so the checks below see what each
        // commit stored.
        const double& value = id == CROBaseEditor::kLogoHeight ? Options().LogoHeightRef() : Options().LogoWidthRef();
        EXPECT_EQ(field->GetText(), id == CROBaseEditor::kLogoHeight ? u"0.250"_s : u"2.000"_s);
        // Outside the limits the field is in error (OK is refused).
        for (const CStr& text : {u"0.05"_s, u"8"_s}) {
            field->SetText(text);
            field->CommitChange();
            // Only the error is checked here, not the stored value; the diameter test above checks
            // that the old value stays.
            EXPECT_NE(field->Validate(), 0) << text.ToUtf8();
        }
        // 0.1 and 7.5 are accepted, whereas 0.05 and 8 were not. The first of them also shows that
        // a valid text clears the error left by the loop above.
        for (const CStr& text : {u"0.1"_s, u"7.5"_s}) {
            field->SetText(text);
            field->CommitChange();
            EXPECT_EQ(field->Validate(), 0) << text.ToUtf8();
            EXPECT_DOUBLE_EQ(value, std::stod(text.ToUtf8())) << text.ToUtf8();
        }
    }
}

TEST_F(ReportOptionsEditorTest, OptionsOfAnotherFileGroupChangeNothing)
{
    CGasAdsReportOptEditor editor(CGasAdsReportOptEditor::kTemplate, &host, &Options(), part);
    const CStr before = Options().GetHeaderText();
    // A file that is no options file of this group at all.
    const CFileSpec other = Path("other.RPO");
    EXPECT_FALSE(editor.LoadOptionsFrom(other));
    EXPECT_EQ(Options().GetHeaderText(), before);
    EXPECT_FALSE(editor.IsModified());
}

// Options files picked in the options-file field (the simple form's combo
// takes the same path), on a sample's options and on a report-options file
// of its own: a file of a group this program does not work with is refused
// with the program's group named, one that does not read with its error,
// and both leave the options and the form as they were; one of the
// program's own group is taken.
TEST_F(ReportOptionsEditorTest, AnOptionsFileOfAnUnknownGroupIsRefusedNamingTheProgramsGroup)
{
    // Writes an options file and then replaces its group. The group goes into attribute 0 after
    // SaveAs and needs a Commit of its own, so apart from that attribute the file is an ordinary
    // options file. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    const auto write = [&](const char* name, const CStr& group, const CStr& header) {
        const CFileSpec path = Path(name);
        CReportOptionsFile file(GetSampleReportPrototypes(), &m_manager, path, accessvalue::kEdit);
        file.GetOptions().SetHeaderText(header);
        EXPECT_TRUE(file.SaveAs(CFileSpec())) << name;
        file.GetSubsetFile()->SetAttribute(0, group);
        EXPECT_TRUE(file.GetSubsetFile()->Commit()) << name;
        return path;
    };
    // An ordinary options file except for its group, so its refusal cannot come from unreadable
    // content.
    const CFileSpec foreign = write("foreign.RPO", u"9140"_s, u"foreign header"_s);
    const CFileSpec own = write("own.RPO", u"5135"_s, u"own header"_s);
    std::ofstream(Path("broken.RPO").GetFullPath().ToUtf8(), std::ios::binary) << "not an options file";
    const CFileSpec edited = write("edited.RPO", u"5135"_s, u"edited header"_s);
    CReportOptionsFile file(GetSampleReportPrototypes(), &m_manager, edited, accessvalue::kEdit);
    // Makes sure the second holder really read its file before it is used as the options under
    // edit.
    ASSERT_EQ(file.GetOptions().GetHeaderText(), u"edited header"_s);
    // The same steps run on options inside a sample and on options that are a file of their own,
    // since the editor serves both.
    const struct {
        const char* holder;
        CCoordSubset* part;
        CGasAdsReportOpt* options;
    } holders[] = {{"a sample's options", part, &Options()}, {"a report-options file", &file, &file.GetOptions()}};
    for (const auto& h : holders) {
        SCOPED_TRACE(h.holder);
        // A new editor for each holder, so the modified flag starts out false.
        CGasAdsReportOptEditor editor(CGasAdsReportOptEditor::kTemplate, &host, h.options, h.part);
        const CStr before = h.options->GetHeaderText();
        // Empties the message list, so that the counts below include only what the loads report.
        test::TakeMessages();

        EXPECT_FALSE(editor.LoadOptionsFrom(foreign));
        EXPECT_EQ(h.options->GetHeaderText(), before);
        EXPECT_FALSE(editor.IsModified());
        const auto messages = test::TakeMessages();
        ASSERT_EQ(messages.size(), 1u);
        // Text 1401 is filled with 5135, the group the program works with, and not with the file's
        // 9140.
        EXPECT_EQ(messages[0].text, (CFormat(CStr(1401)) % u"5135"_s).Str());

        // A file that does not read as options: its error, nothing taken.
        EXPECT_FALSE(editor.LoadOptionsFrom(Path("broken.RPO")));
        EXPECT_EQ(h.options->GetHeaderText(), before);
        EXPECT_FALSE(editor.IsModified());
        // The previous call took the first message away, so this one belongs to the broken file
        // alone.
        EXPECT_EQ(test::TakeMessages().size(), 1u);

        // The accepted file comes last, because it changes the header and sets the modified flag
        // that the refusals above must leave alone.
        EXPECT_TRUE(editor.LoadOptionsFrom(own));
        EXPECT_EQ(h.options->GetHeaderText(), u"own header"_s);
        // The control has to show the new header too: a load that changed only the options would
        // leave the form out of date.
        EXPECT_EQ(editor.GetWnd()->FindControl(CROBaseEditor::kHeaderText)->GetText(), u"own header"_s);
        EXPECT_TRUE(editor.IsModified());
        EXPECT_TRUE(test::TakeMessages().empty());
    }
}

// An options file of another group this program works with (another
// instrument kind's options) holds other report types and settings: it is
// refused naming the file and its group, and the options and the form stay
// as they were.
TEST_F(ReportOptionsEditorTest, AnOptionsFileOfAnotherKnownGroupIsRefusedNamingTheFileAndItsGroup)
{
    // The other group's name is built from this one by adding a digit, for instance 51351 from
    // 5135, so it is different yet plausible. An empty own name would leave just the digit.
    ASSERT_FALSE(part->GetFileGroupName().IsEmpty());
    const CStr otherGroup = part->GetFileGroupName() + u"1"_s;
    // Makes the group known to the file manager. That separates this case from the unknown group
    // above and leads to text 1418 instead of 1401.
    m_manager.AddGroupName(1, otherGroup);
    const CFileSpec path = Path("otherkind.RPO");
    {
        // Lives only in this block, so the file object is gone before the editor loads the same
        // path.
        CReportOptionsFile file(GetSampleReportPrototypes(), &m_manager, path, accessvalue::kEdit);
        file.GetOptions().SetHeaderText(u"other kind's header"_s);
        ASSERT_TRUE(file.SaveAs(CFileSpec()));
        file.GetSubsetFile()->SetAttribute(0, otherGroup);
        ASSERT_TRUE(file.GetSubsetFile()->Commit());
    }
    CGasAdsReportOptEditor editor(CGasAdsReportOptEditor::kTemplate, &host, &Options(), part);
    const CStr before = Options().GetHeaderText();
    test::TakeMessages();
    EXPECT_FALSE(editor.LoadOptionsFrom(path));
    EXPECT_EQ(Options().GetHeaderText(), before);
    EXPECT_FALSE(editor.IsModified());
    const auto messages = test::TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    // Text 1418 takes two values in this order: the file name without its folder, then the file's
    // group.
    EXPECT_EQ(messages[0].text, (CFormat(CStr(1418)) % u"otherkind.RPO"_s % otherGroup).Str());
}

// The file manager lists the names of each file group: an options file of
// a sister model (another name under the options' own group number) holds
// the same report types and is taken; one of a name under another number,
// or one that names no group, is refused with text 1418 and changes
// nothing.
TEST_F(ReportOptionsEditorTest, AnOptionsFileIsTakenWhenItsGroupSharesTheOwnGroupsNumber)
{
    const CStr own = part->GetFileGroupName();
    ASSERT_EQ(own, u"5135"_s);
    // 5135 and 5130 share the number 2, while 5160 has 3. Only a file of the first two groups can
    // be taken into these options.
    m_manager.SetFileGroups(
        {SFileGroupEntry(0, u"5135", 2), SFileGroupEntry(0, u"5130", 2), SFileGroupEntry(0, u"5160", 3)});
    // Both names are made known, so 5160 is refused for its number and not for being unknown.
    m_manager.AddGroupName(7, u"5130"_s);
    m_manager.AddGroupName(8, u"5160"_s);
    const struct {
        const char* name;
        CStr group;
        bool taken;
    } cases[] = {
        {"sister.RPO", u"5130"_s, true}, {"othernumber.RPO", u"5160"_s, false}, {"nogroup.RPO", CStr(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CFileSpec path = Path(c.name);
        {
            CReportOptionsFile file(GetSampleReportPrototypes(), &m_manager, path, accessvalue::kEdit);
            file.GetOptions().SetHeaderText(CStr::FromUtf8(c.name));
            ASSERT_TRUE(file.SaveAs(CFileSpec()));
            file.GetSubsetFile()->SetAttribute(0, c.group);
            ASSERT_TRUE(file.GetSubsetFile()->Commit());
        }
        // Reset for each case, because the accepted sister file leaves its own header in the
        // shared options.
        Options().SetHeaderText(u"before"_s);
        CGasAdsReportOptEditor editor(CGasAdsReportOptEditor::kTemplate, &host, &Options(), part);
        test::TakeMessages();
        EXPECT_EQ(editor.LoadOptionsFrom(path), c.taken);
        // Each file carries its own name as its header, so the text shows whether this very file
        // was taken.
        EXPECT_EQ(Options().GetHeaderText(), c.taken ? CStr::FromUtf8(c.name) : u"before"_s);
        EXPECT_EQ(editor.IsModified(), c.taken);
        const auto messages = test::TakeMessages();
        if (c.taken) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, (CFormat(CStr(1418)) % CStr::FromUtf8(c.name) % c.group).Str());
        }
    }
}

TEST_F(ReportOptionsEditorTest, Picture)
{
    MakeEarlyReportUnavailable();
    // The selection is fixed to two reports, so the picture does not depend on what a new sample
    // selects.
    Options().ClearSelectedReports();
    Options().AddSelectedReport(ReportID::kIsotherm);
    Options().AddSelectedReport(ReportID::kBET);
    CGasAdsReportOptEditor editor(CGasAdsReportOptEditor::kTemplate, &host, &Options(), part);
    const std::string folder = std::string(porosa_test::BuildDir()) + "/test-artefacts/reports_framework_ui";
    // The folder is created first, as the image is written straight into it.
    QDir().mkpath(QString::fromStdString(folder));
    // Only the writing of the image is checked, not what it looks like.
    EXPECT_TRUE(editor.GetWnd()->SaveImage(folder + "/report-options-editor.png"));
}

TEST_F(ReportOptionsEditorTest, OverlayPickerKeepsToTwentyFiveFiles)
{
    std::vector<CStr> folder, chosen;
    // Thirty names, S100 to S129. They exist only as strings, since the picker is given its folder
    // list directly.
    for (int i = 0; i < 30; ++i)
        folder.push_back(CStr::FromUtf8("/data/S" + std::to_string(100 + i) + ".SMP"));
    // 24 files chosen with a limit of 25 leaves room for exactly one more.
    chosen.assign(folder.begin(), folder.begin() + 24);
    auto* picker = new CFileListSelector(nullptr, folder, chosen, 25);
    std::vector<CStr> messages;
    // Collects the message texts, so no message box waits for an answer. The lambda refers to the
    // local list, which therefore has to outlive the picker.
    picker->showMessage = [&](const CStr& text) { messages.push_back(text); };
    ASSERT_TRUE(picker->CreateModeless(nullptr));
    ui::IWindow* w = picker->GetWnd();
    // 30 files less the 24 chosen ones.
    EXPECT_EQ(w->FindControl(CFileListSelector::kFolderList)->GetItemCount(), 6) << "chosen files are not listed";
    // The first call brings the count to 25. That file leaves the folder list, so row 0 is another
    // file at the second call, which is refused with the one message.
    picker->AddFolderRow(0);
    picker->AddFolderRow(0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages.front().ToUtf8().find("25"), std::string::npos);
    EXPECT_EQ(picker->GetSelection().GetChosen().size(), 25u);
    // At the limit the button is off; removing one entry, down to 24, turns it on again.
    EXPECT_FALSE(w->FindControl(CFileListSelector::kAdd)->IsEnabled());
    picker->RemoveChosenRow(0);
    EXPECT_TRUE(w->FindControl(CFileListSelector::kAdd)->IsEnabled());
    picker->DestroyWindow();

    // The editor's overlay button runs the picker on the options' list.
    CGasAdsReportOptEditor editor(CGasAdsReportOptEditor::kTemplate, &host, &Options(), part);
    // Replaces the modal picker. Returning true stands for a confirmed choice, and that is what
    // marks the form modified below.
    editor.selectOverlays = [](OverlayList& overlays, const CStr&) {
        overlays.SetName(0, u"/data/S100.SMP"_s);
        return true;
    };
    ASSERT_NE(editor.GetWnd()->FindControl(CROBaseEditor::kOverlays), nullptr);
    editor.GetWnd()->FindControl(CROBaseEditor::kOverlays)->Click();
    EXPECT_EQ(Options().GetOverlayName(0), u"/data/S100.SMP"_s);
    EXPECT_TRUE(editor.IsModified());
}

TEST_F(ReportOptionsEditorTest, OverlayPickerIsTitledAsTheListAndItsChoiceDropsTheOldNotes)
{
    const CFileSpec other = Path("b.SMP");
    // Creates the file on disk, because this time the picker lists a real folder.
    std::ofstream(other.GetNarrowPath()).put('\n');
    OverlayList overlays;
    overlays.SetName(0, Path("a.SMP").GetFullPath());
    overlays.SetSecondText(0, u"note"_s);
    CStr folder = other.GetFolder();
    // The user adds b.SMP and confirms.
    QString title;
    // Queued before the call that opens the dialog, and run by the dialog's own event loop once it
    // is up. The steps have to end with OK or Cancel, since SelectOverlayFiles does not return
    // until the dialog closes.
    QTimer::singleShot(0, [&title] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        // The controls carry their id in decimal as Qt object name, which is how they are found
        // here.
        auto* files = dialog->findChild<QListWidget*>(QString::number(CFileListSelector::kFolderList));
        ASSERT_NE(files, nullptr);
        // Only b.SMP is offered; a.SMP is already among the chosen files.
        ASSERT_EQ(files->count(), 1);
        files->item(0)->setSelected(true);
        dialog->findChild<QAbstractButton*>(QString::number(CFileListSelector::kAdd))->click();
        dialog->findChild<QAbstractButton*>(QString::number(ui::kIdOk))->click();
    });
    ASSERT_TRUE(SelectOverlayFiles(overlays, folder));
    EXPECT_EQ(title.toStdString(), CStr(1897).ToUtf8()) << "the picker is titled as the overlay list";
    // The added file goes first; a's note must not stay on b's slot.
    EXPECT_EQ(overlays.GetName(0), other.GetFullPath());
    EXPECT_EQ(overlays.GetName(1), Path("a.SMP").GetFullPath());
    // The notes are dropped as a whole: a.SMP loses its own too, although it is still chosen and
    // has merely moved to slot 1.
    for (int slot = 0; slot < 2; ++slot)
        EXPECT_TRUE(overlays.GetSecondText(slot).IsEmpty()) << slot << overlays.GetSecondText(slot).ToUtf8();
}

// OK with the list as it was is still the user's confirmation: true (the
// options are then marked changed), the list and its notes as they were;
// Cancel is false.
TEST_F(ReportOptionsEditorTest, OverlayPickerConfirmedUnchangedAnswersTrueAndKeepsTheNotes)
{
    OverlayList overlays;
    overlays.SetName(0, Path("a.SMP").GetFullPath());
    overlays.SetSecondText(0, u"note"_s);
    CStr folder = Path("a.SMP").GetFolder();
    // Both rounds use the same overlay list, so the Cancel round also depends on OK having kept
    // name and note.
    for (const int button : {ui::kIdOk, ui::kIdCancel}) {
        SCOPED_TRACE(button);
        QTimer::singleShot(0, [button] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QAbstractButton*>(QString::number(button))->click();
        });
        EXPECT_EQ(SelectOverlayFiles(overlays, folder), button == ui::kIdOk);
        EXPECT_EQ(overlays.GetName(0), Path("a.SMP").GetFullPath());
        EXPECT_EQ(overlays.GetSecondText(0), u"note"_s);
        // Confirming must not add the file a second time in the next slot.
        EXPECT_TRUE(overlays.GetName(1).IsEmpty());
    }
}

// A list of the same length is a new choice too when the files were
// reordered or one was swapped for another: the overlays take it, without
// the notes of the files chosen before.
TEST_F(ReportOptionsEditorTest, OverlayPickerTakesAReorderedListAndASwappedFile)
{
    // Only c.SMP is written to disk here, as the file to swap in; a and b serve as names in the
    // overlay list.
    const CFileSpec swapIn = Path("c.SMP");
    std::ofstream(swapIn.GetNarrowPath()).put('\n');
    const CStr a = Path("a.SMP").GetFullPath(), b = Path("b.SMP").GetFullPath(), c = swapIn.GetFullPath();
    // Each case gives the clicks to make in the open picker and the order expected afterwards.
    // Both keep the length at two, so a comparison by length alone would miss the change.
    const struct {
        const char* what;
        std::function<void(QListWidget* chosen, QListWidget* files, QWidget* dialog)> act;
        std::vector<CStr> taken;
    } cases[] = {
        {"b moved up",
         [](QListWidget* chosen, QListWidget*, QWidget* dialog) {
             // Row 1 is b; moving it up gives b, a.
             chosen->setCurrentRow(1);
             dialog->findChild<QAbstractButton*>(QString::number(CFileListSelector::kUp))->click();
         },
         {b, a}},
        {"a swapped for c",
         [](QListWidget* chosen, QListWidget* files, QWidget* dialog) {
             // Removing row 0 takes out a and leaves b alone in row 0. Highlighting b then makes
             // the double click insert c before it, which gives c, b.
             chosen->setCurrentRow(0);
             dialog->findChild<QAbstractButton*>(QString::number(CFileListSelector::kRemove))->click();
             chosen->setCurrentRow(0);
             // The Qt signal is emitted directly, in place of a real double click with the mouse.
             files->itemDoubleClicked(files->item(0));
         },
         {c, b}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        OverlayList overlays;
        overlays.SetName(0, a);
        overlays.SetSecondText(0, u"note a"_s);
        overlays.SetName(1, b);
        overlays.SetSecondText(1, u"note b"_s);
        CStr folder = swapIn.GetFolder();
        // The capture by reference holds because the dialog opens and closes within this pass of
        // the loop.
        QTimer::singleShot(0, [&k] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            auto* chosen = dialog->findChild<QListWidget*>(QString::number(CFileListSelector::kChosenList));
            auto* files = dialog->findChild<QListWidget*>(QString::number(CFileListSelector::kFolderList));
            ASSERT_NE(chosen, nullptr);
            ASSERT_NE(files, nullptr);
            k.act(chosen, files, dialog);
            dialog->findChild<QAbstractButton*>(QString::number(ui::kIdOk))->click();
        });
        ASSERT_TRUE(SelectOverlayFiles(overlays, folder));
        EXPECT_EQ(overlays.GetName(0), k.taken[0]);
        EXPECT_EQ(overlays.GetName(1), k.taken[1]);
        // The third slot stays empty, so the swap replaced an entry and did not lengthen the list.
        EXPECT_TRUE(overlays.GetName(2).IsEmpty());
        for (int slot = 0; slot < 2; ++slot)
            EXPECT_TRUE(overlays.GetSecondText(slot).IsEmpty()) << slot << overlays.GetSecondText(slot).ToUtf8();
    }
}

// Every caption of the picker is a numbered text (none literal in the
// template), so a translated text table translates the whole dialog; OK
// and Cancel are the dialog layer's own buttons.
TEST_F(ReportOptionsEditorTest, OverlayPickerCaptionsAreNumberedTexts)
{
    // Called explicitly because no picker is built in this test that could have registered the
    // form.
    CFileListSelector::RegisterTemplate();
    const ui::SDialogTemplate* form = ui::FindDialogTemplate(CFileListSelector::kTemplate);
    ASSERT_NE(form, nullptr);
    EXPECT_NE(form->captionText, 0);
    // Controls without a caption have nothing to translate and are passed over. A caption whose
    // text number is 0 is a literal and fails.
    for (const ui::SControlTemplate& control : form->controls)
        if (!control.GetCaption().IsEmpty() && control.id != ui::kIdOk && control.id != ui::kIdCancel)
            EXPECT_NE(control.captionText, 0) << control.id << " " << control.caption.ToUtf8();
}

TEST_F(ReportOptionsEditorTest, OverlayPickerDoubleClickAddsBeforeTheHighlightedChosenEntry)
{
    const CFileSpec added = Path("b.SMP");
    std::ofstream(added.GetNarrowPath()).put('\n');
    OverlayList overlays;
    overlays.SetName(0, Path("a.SMP").GetFullPath());
    overlays.SetName(1, Path("c.SMP").GetFullPath());
    CStr folder = added.GetFolder();
    // The user highlights the second chosen file, double-clicks b.SMP in
    // the folder list and confirms.
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* chosen = dialog->findChild<QListWidget*>(QString::number(CFileListSelector::kChosenList));
        auto* files = dialog->findChild<QListWidget*>(QString::number(CFileListSelector::kFolderList));
        ASSERT_NE(chosen, nullptr);
        ASSERT_NE(files, nullptr);
        ASSERT_EQ(files->count(), 1);
        // Highlights c.SMP at index 1. The new file takes that index and pushes c.SMP on to 2,
        // giving a, b, c.
        chosen->setCurrentRow(1);
        files->itemDoubleClicked(files->item(0));
        dialog->findChild<QAbstractButton*>(QString::number(ui::kIdOk))->click();
    });
    ASSERT_TRUE(SelectOverlayFiles(overlays, folder));
    EXPECT_EQ(overlays.GetName(0), Path("a.SMP").GetFullPath());
    EXPECT_EQ(overlays.GetName(1), added.GetFullPath());
    EXPECT_EQ(overlays.GetName(2), Path("c.SMP").GetFullPath());
}

TEST_F(ReportOptionsEditorTest, OverlayPickerTakesSeveralRowsAndTheFilesOfAnotherFolder)
{
    const std::vector<CStr> folder{u"/data/A.SMP"_s, u"/data/B.SMP"_s, u"/data/C.SMP"_s};
    const std::vector<CStr> chosen{u"/data/X.SMP"_s, u"/data/Y.SMP"_s};
    // The last argument is the folder to show. The file lists are passed in as strings, so nothing
    // has to exist on disk.
    auto* picker = new CFileListSelector(nullptr, folder, chosen, 25, u"/data"_s);
    ASSERT_TRUE(picker->CreateModeless(nullptr));
    ui::IWindow* w = picker->GetWnd();
    EXPECT_EQ(w->FindControl(CFileListSelector::kFolderPath)->GetText(), u"/data"_s);

    // Highlighted rows go in folder order, before the highlighted chosen entry.
    picker->AddFolderRows({2, 0}, 1);
    EXPECT_EQ(picker->GetSelection().GetChosen(),
              (std::vector<CStr>{u"/data/X.SMP"_s, u"/data/A.SMP"_s, u"/data/C.SMP"_s, u"/data/Y.SMP"_s}));
    EXPECT_EQ(w->FindControl(CFileListSelector::kFolderList)->GetItemCount(), 1);
    // Both rows count positions before the removal: 3 is Y and 0 is X, which leaves A and C.
    picker->RemoveChosenRows({3, 0});
    EXPECT_EQ(picker->GetSelection().GetChosen(), (std::vector<CStr>{u"/data/A.SMP"_s, u"/data/C.SMP"_s}));

    // Folder... lists another folder; a cancelled choice keeps the one shown.
    std::vector<CStr> asked;
    // Replaces the reading of a folder and records each request, so the test can tell whether a
    // listing was asked for at all.
    picker->listFolder = [&](const CStr& f) {
        asked.push_back(f);
        return std::vector<CStr>{f + u"/D.SMP"_s, f + u"/E.SMP"_s};
    };
    // Answers as a cancelled folder choice does; no listing may be requested and the folder stays
    // /data.
    picker->chooseFolder = [](const CStr&) { return CStr(); };
    w->FindControl(CFileListSelector::kFolderButton)->Click();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(picker->GetFolder(), u"/data"_s);
    // The chooser receives the folder currently shown, and its answer becomes the new one.
    picker->chooseFolder = [](const CStr& current) {
        EXPECT_EQ(current, u"/data"_s);
        return u"/other"_s;
    };
    w->FindControl(CFileListSelector::kFolderButton)->Click();
    EXPECT_EQ(asked, std::vector<CStr>{u"/other"_s});
    EXPECT_EQ(picker->GetFolder(), u"/other"_s);
    EXPECT_EQ(w->FindControl(CFileListSelector::kFolderPath)->GetText(), u"/other"_s);
    ui::IControl* list = w->FindControl(CFileListSelector::kFolderList);
    ASSERT_EQ(list->GetItemCount(), 2);
    // The entries belong to /other and are shown with their full path.
    EXPECT_EQ(list->GetItemText(0), u"/other/D.SMP"_s);
    // No insert position is given this time, and the new files go to the front: D comes first, and
    // two added to A and C make four.
    picker->AddFolderRows({0, 1});
    EXPECT_EQ(picker->GetSelection().GetChosen().front(), u"/other/D.SMP"_s);
    EXPECT_EQ(picker->GetSelection().GetChosen().size(), 4u);
    picker->DestroyWindow();
}

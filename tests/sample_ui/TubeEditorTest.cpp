// The tube forms: the fields the tube type and the model options call for,
// the system volumes only in service mode, loading a tube file, and the
// tube form opened from a sample's information form.

#include "EditorFixture.h"

#include "datafiles/CSubsetOptions.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "foundation/COptionKeyNotify.h"
#include "sample_ui/CGasAdsSmpInfoEditor.h"
#include "sample_ui/CSampleTubeEditor.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using test::EditorFixture;

using test::OptionsWith;

// Holds the host frame and makes tubes with their own options. Service mode, key 6, and the
// registered options are kept outside the fixture, so both are cleared after each test, even one
// that stopped at a failed ASSERT.
class TubeEditorTest : public EditorFixture {
protected:
    void TearDown() override
    {
        ClearOptionKey(6);
        ClearSubsetOptionsRegistry();
        EditorFixture::TearDown();
    }
    // Registers the options under the tube's own file name, so tubes in one test do not share
    // them. Registration comes first, since UseSubsetOptions looks them up by that name. The
    // caller owns the tube and must keep it longer than its editor.
    std::unique_ptr<CSampleTube> NewTube(const char* name, const std::vector<std::int32_t>& options)
    {
        RegisterSubsetOptions(CStr::FromUtf8(name), OptionsWith(options));
        auto tube = std::make_unique<CSampleTube>(&m_manager, Path(name), accessvalue::kEdit);
        tube->UseSubsetOptions(CStr::FromUtf8(name));
        return tube;
    }
    CContainer host{u"Tube"_s};
};

TEST_F(TubeEditorTest, FieldsFollowTubeTypeOptionsAndServiceMode)
{
    // An id in enabled must be both visible and enabled; one in disabledOrHidden passes if either
    // is missing.
    struct SCase {
        const char* name;
        std::uint16_t type;
        std::vector<std::int32_t> options;
        bool serviceMode;
        std::uint16_t systemFlag;
        int form;
        std::vector<unsigned> enabled;
        std::vector<unsigned> disabledOrHidden;
    };
    // The first three cases differ only in service mode and system flag, and 201 and 212 open only
    // with both on. Field 112 is closed in t2 and open with the options of t2n. Type 1 gets form
    // 5323 with options 1024 and 1025, but 5322 with 8204.
    const SCase cases[] = {
        {"t0.STB", 0, {}, false, 1, 5240, {105, 102, 106, 107}, {201, 206, 212}},
        {"t0s.STB", 0, {}, true, 1, 5240, {105, 201, 206, 212}, {}},
        {"t0n.STB", 0, {}, true, 0, 5240, {105}, {201, 212}},
        {"t2.STB", 2, {}, false, 0, 5320, {110, 111, 113, 116}, {112, 119}},
        {"t2n.STB", 2, {8205, 1039}, false, 0, 5320, {112}, {}},
        {"t1.STB", 1, {1024, 1025}, false, 0, 5323, {110, 112, 114}, {115}},
        {"t1s.STB", 1, {8204}, false, 0, 5322, {110, 111, 115}, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set or cleared in every round, because the key stays as the round before left it: t0n
        // ends with it on and t2 needs it off.
        if (c.serviceMode)
            SetOptionKey(6);
        else
            ClearOptionKey(6);
        auto tube = NewTube(c.name, c.options);
        // Type and flag go in before the template is chosen and the form is built, as both are
        // worked out from them.
        tube->GetData().TubeType = c.type;
        tube->GetData().SystemFlag = c.systemFlag;
        ASSERT_EQ(TubeEditorTemplate(*tube), c.form);
        CSampleTubeEditor editor(c.form, tube.get(), &host);
        ui::IWindow* w = editor.GetWnd();
        for (unsigned id : c.enabled)
            EXPECT_TRUE(Visible(w, id) && Enabled(w, id)) << id;
        for (unsigned id : c.disabledOrHidden)
            EXPECT_FALSE(Visible(w, id) && Enabled(w, id)) << id;
        // For a type 0 tube without both service mode and the flag, 201 must have no field behind
        // it at all, which is more than being greyed or hidden.
        if (c.type == 0 && !(c.serviceMode && c.systemFlag)) {
            EXPECT_EQ(editor.FindField(201), nullptr) << "no system fields are bound";
        }
    }
}

TEST_F(TubeEditorTest, FillerRodTextAndSystemVolumesEdit)
{
    // Without the key and the system flag set below, the system fields would not be bound and
    // there would be nothing to type into.
    SetOptionKey(6);
    auto tube = NewTube("v.STB", {});
    tube->GetData().TubeType = 0;
    tube->GetData().SystemFlag = 1;
    CSampleTubeEditor editor(sampleforms::kTubeType0, tube.get(), &host);
    TypeInto(editor.GetWnd(), 208, u"12.5");
    EXPECT_DOUBLE_EQ(tube->GetData().System.C[1], 12.5) << "C of the medium stem";
    EXPECT_TRUE(editor.IsModified());
    EXPECT_TRUE(editor.GetWnd()->SaveImage(Png("sample_tube_editor_service.png")));

    // A tube of another type in a second form on the same host; with option 1039 its control 114
    // reads as string resource 7606.
    auto sealed = NewTube("s.STB", {1039});
    sealed->GetData().TubeType = 2;
    CSampleTubeEditor seal(sampleforms::kTubeType2, sealed.get(), &host);
    EXPECT_EQ(Control(seal.GetWnd(), 114)->GetText(), CStr(7606));
    EXPECT_TRUE(seal.GetWnd()->SaveImage(Png("sample_tube_editor.png")));
}

// The free spaces and the non-ideality typed into a tube's form stay
// within what the fields take: a value past a limit is refused (the field
// stays marked with its limits until corrected) and the tube keeps the last
// value taken.
TEST_F(TubeEditorTest, TypedFreeSpacesOutsideTheFieldsLimitsAreRefused)
{
    // Without options a type 2 form keeps field 112 closed, as case t2 above shows, so 8205 is
    // registered before a value is typed there.
    auto tube = NewTube("typed.STB", {8205});
    tube->GetData().TubeType = 2;
    CSampleTubeEditor editor(TubeEditorTemplate(*tube), tube.get(), &host);
    struct SCase {
        unsigned id;
        const char16_t* typed;
        // Points to the member of the tube's data that the field writes, so one loop can check
        // three different values.
        double CSampleTubeData::*value;
        double stored;
        bool refused;
    };
    // The rows run in order on one form, so a refused row expects the value of the row before it:
    // -0.5 leaves 16.25, 10000 leaves 9999 and 1.5 leaves -1. The values 0, 9999 and -1 are
    // themselves taken.
    const SCase cases[] = {
        {110, u"16.25", &CSampleTubeData::FreeSpace1, 16.25, false},
        {110, u"-0.5", &CSampleTubeData::FreeSpace1, 16.25, true},
        {110, u"0", &CSampleTubeData::FreeSpace1, 0.0, false},
        {111, u"9999", &CSampleTubeData::FreeSpace2, 9999.0, false},
        {111, u"10000", &CSampleTubeData::FreeSpace2, 9999.0, true},
        {112, u"-1", &CSampleTubeData::NonIdeality, -1.0, false},
        {112, u"1.5", &CSampleTubeData::NonIdeality, -1.0, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(CStr(c.typed).ToUtf8());
        TypeInto(editor.GetWnd(), c.id, c.typed);
        EXPECT_DOUBLE_EQ(tube->GetData().*c.value, c.stored);
        ASSERT_NE(editor.FindField(c.id), nullptr);
        // The row typing 0 also shows that a good value clears the mark left by the refused -0.5.
        EXPECT_EQ(editor.FindField(c.id)->HasError(), c.refused);
    }
}

TEST_F(TubeEditorTest, TubeFileLoadsOrReportsItsPath)
{
    {
        // Saved and ended within the block, so that the form below can get the description and the
        // 17.5 only from the file.
        auto other = NewTube("other.STB", {});
        other->GetData().Description = u"Wide tube"_s;
        other->GetData().FreeSpace1 = 17.5;
        ASSERT_TRUE(other->SaveAs(CFileSpec()));
    }
    auto tube = NewTube("mine.STB", {});
    tube->GetData().TubeType = 2;
    CSampleTubeEditor editor(TubeEditorTemplate(*tube), tube.get(), &host);
    test::TakeMessages();
    EXPECT_TRUE(editor.TakeTubeFile(Path("other.STB")));
    EXPECT_EQ(tube->GetData().Description, u"Wide tube"_s);
    // The form is refreshed by the load, and 17.5 is written with four decimals.
    EXPECT_EQ(Control(editor.GetWnd(), 110)->GetText(), u"17.5000"_s);
    EXPECT_TRUE(editor.IsModified());

    // Tried after the good load, so that the description still reading "Wide tube" shows that a
    // failed load leaves the tube alone.
    EXPECT_FALSE(editor.TakeTubeFile(Path("missing.STB")));
    EXPECT_EQ(tube->GetData().Description, u"Wide tube"_s);
    const auto messages = test::TakeMessages();
    bool named = false;
    for (const auto& m : messages)
        named = named || m.text.Find(Path("missing.STB").GetFullPath()) >= 0;
    EXPECT_TRUE(named) << "the error names the file";
}

TEST_F(TubeEditorTest, InformationFormOpensTheTubeFormAndFollowsItsClosing)
{
    // Option 1036 makes the tube controls appear, and type 2 decides which tube form the launcher
    // must open.
    RegisterSubsetOptions(u"tubes"_s, OptionsWith({1036}));
    auto sample = NewSample("tube.SMP");
    sample->UseSubsetOptions(u"tubes"_s);
    sample->GetSampleTube()->GetData().TubeType = 2;
    // Declared outside the block because the second information form, opened after the first is
    // gone, uses it too.
    CContainer frame(u"tube.SMP"_s);
    {
        CGasAdsSmpInfoEditor info(sampleforms::kSampleInfo, sample->GetInfo(), &frame, sample.get());
        ui::IWindow* w = info.GetWnd();
        ASSERT_TRUE(Visible(w, 12707));
        ASSERT_NE(info.GetTubeLauncher(), nullptr);
        Control(w, 12707)->Click();
        ASSERT_TRUE(info.GetTubeLauncher()->IsOpen());
        EXPECT_FALSE(Enabled(w, 10001)) << "the chooser waits for the tube form";
        CSampleTubeEditor* tubeForm = info.GetTubeLauncher()->GetEditor();
        ASSERT_NE(tubeForm, nullptr);
        EXPECT_EQ(tubeForm->GetTemplateId(), sampleforms::kTubeType2);
        sample->GetSampleTube()->GetData().Description = u"Narrow"_s;
        // Closes the tube form through its frame object; the information form must notice this and
        // enable the chooser 10001 again.
        info.GetTubeLauncher()->GetFrame()->Close();
        EXPECT_FALSE(info.GetTubeLauncher()->IsOpen());
        EXPECT_TRUE(Enabled(w, 10001));

        // Opened again and closed by the tube window's own close box: the
        // chooser comes back.
        Control(w, 12707)->Click();
        ASSERT_TRUE(info.GetTubeLauncher()->IsOpen());
        EXPECT_FALSE(Enabled(w, 10001));
        ui::IWindow* tubeWindow = info.GetTubeLauncher()->GetFrame()->GetWindow();
        ASSERT_NE(tubeWindow, nullptr);
        // Closes the native window itself, as the user would. The pending events are handled
        // before the checks, so that the launcher has learned of the closing by then.
        ASSERT_TRUE(static_cast<QWidget*>(tubeWindow->GetNativeHandle())->close());
        ui::ProcessEvents();
        EXPECT_FALSE(info.GetTubeLauncher()->IsOpen());
        EXPECT_TRUE(Enabled(w, 10001)) << "the chooser stays greyed after the close box";
    }
    // Without option 1036 the tube controls are hidden.
    auto plain = NewSample("plain.SMP");
    CGasAdsSmpInfoEditor info(sampleforms::kSampleInfo, plain->GetInfo(), &frame, plain.get());
    for (unsigned id : {10000u, 10001u, 12707u})
        EXPECT_FALSE(Visible(info.GetWnd(), id)) << id;
}

} // namespace

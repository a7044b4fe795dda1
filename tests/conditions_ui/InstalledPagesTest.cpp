// The preparation, free-space and Po/T pages as the program installs them:
// the conditions editors' buttons open them (a second press shows the open
// page), an edit marks the frame modified and undo restores the data, the
// Po/T page follows the absolute-pressure flag, a sample's conditions
// edited through every page come back unchanged after a save and a reopen,
// and opening every page without an edit leaves the saved file the same
// to the byte.

#include "conditions/PoAndTDC.h"
#include "foundation/CFormat.h"
#include "EditorsFixture.h"

#include "conditions_ui/CGasAdsAdsorptiveDataEditor.h"
#include "conditions_ui/CGasAdsAnalysisBackfEditor.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions_ui/CGasAdsAnalysisCondEditor.h"
#include "conditions_ui/ConditionsPages.h"
#include "conditions_ui/FreespaceEditor.h"
#include "conditions_ui/PoAndTEditors.h"
#include "conditions_ui/PrepEditor.h"
#include "datafiles/CodeRequest.h"
#include "platform/os/Clock.h"
#include "sample/SampleFixture.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

namespace {

using condtest::EditorsTest;

// A free function because the document test below does not derive from EditorsTest and cannot use
// its TypeInto. A failed assertion leaves only this function; the calling test goes on.
void TypeIntoPage(ui::IWindow* w, unsigned id, const CStr& text)
{
    ui::IControl* c = w ? w->FindControl(id) : nullptr;
    ASSERT_NE(c, nullptr) << id;
    c->SendFocus(true);
    c->ReplaceTextAsUser(text);
    c->SendFocus(false);
}

void ClearInstalledPages()
{
    // The factories are global, so pages installed for one test would otherwise open in later
    // tests that do not install them.
    for (EConditionsPage page : {EConditionsPage::Preparation, EConditionsPage::FreeSpace, EConditionsPage::PoAndT,
                                 EConditionsPage::Backfill, EConditionsPage::Adsorptive})
        SetConditionsPageFactory(page, nullptr);
    SetPsatAdsorptiveOpener({});
}

class InstalledPagesTest : public EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        InstallConditionsPages();
    }
    void TearDown() override
    {
        // The base closes the open pages first; the factories are removed once no page is left.
        EditorsTest::TearDown();
        ClearInstalledPages();
    }
    std::unique_ptr<CGasAdsAnalysisCond> Conditions(const std::vector<std::int32_t>& flags)
    {
        // Tests ask for several sets in a loop and the registry finds a set by its name, so each
        // call makes a new one. The count starts again with each fixture object, which does no
        // harm because TearDown empties the registry.
        const CStr name = CStr::FromUtf8("installed" + std::to_string(++m_sets));
        RegisterSubsetOptions(name, Flags(flags));
        auto cond = std::make_unique<CGasAdsAnalysisCond>(nullptr, CFileSpec(), 0);
        cond->UseSubsetOptions(name);
        return cond;
    }
    int m_sets = 0;
};

enum class EPageKind { Preparation, FreeSpace, Combined, Separate, Backfill, Adsorptive };

bool IsKind(Editor* page, EPageKind kind)
{
    // A null page fails each cast and so matches no kind.
    switch (kind) {
    case EPageKind::Preparation: return dynamic_cast<CGasAdsAnalysisPrepEditor*>(page) != nullptr;
    case EPageKind::FreeSpace: return dynamic_cast<CGasAdsFreespaceEditor*>(page) != nullptr;
    case EPageKind::Combined: return dynamic_cast<CCombinedPoAndTEditor*>(page) != nullptr;
    case EPageKind::Separate: return dynamic_cast<CSeparatePoAndTEditor*>(page) != nullptr;
    case EPageKind::Backfill: return dynamic_cast<CGasAdsAnalysisBackfEditor*>(page) != nullptr;
    case EPageKind::Adsorptive: return dynamic_cast<CGasAdsAdsorptiveDataEditor*>(page) != nullptr;
    }
    return false;
}

TEST_F(InstalledPagesTest, ButtonsOpenThePagesOnceInTheFormTheFlagsChoose)
{
    struct SCase {
        std::vector<std::int32_t> flags;
        unsigned button;
        EPageKind kind;
        int form;
    };
    // The flags act in two ways: 1028 chooses which conditions editor holds the button, and the
    // others choose the form of the page it opens. That is why some pages are listed both with and
    // without 1028.
    const SCase cases[] = {
        {{1028}, 11510, EPageKind::Preparation, 5212},
        {{1028, 1042}, 11510, EPageKind::Preparation, 5482},
        {{1028}, 11511, EPageKind::FreeSpace, 5294},
        {{1028, 1031}, 11511, EPageKind::FreeSpace, 5279},
        {{1028}, 11512, EPageKind::Combined, 5217},
        {{1028, 1024}, 11512, EPageKind::Combined, 5222},
        // The table form.
        {{}, 11512, EPageKind::Combined, 5216},
        {{1044}, 11512, EPageKind::Separate, 5510},
        // The separate editor keeps its own layout under flag 1049 too.
        {{1044, 1049}, 11512, EPageKind::Separate, 5510},
        {{1043}, 11511, EPageKind::FreeSpace, 5491},
        {{1029}, 11510, EPageKind::Preparation, 5034},
        // Backfill: the gas-name list, or the adsorptive selector with flag
        // 1047 (1048 on the table form, which shows the button with 1027).
        {{1028}, 11514, EPageKind::Backfill, 5215},
        {{1028, 1047}, 11514, EPageKind::Backfill, 5580},
        {{1027}, 11514, EPageKind::Backfill, 5215},
        {{1027, 1048}, 11514, EPageKind::Backfill, 5580},
        // The analysis adsorptive's editor on the form its flags choose.
        {{1028}, 12672, EPageKind::Adsorptive, 5178},
        {{1028, 8196}, 12672, EPageKind::Adsorptive, 5176},
        {{}, 12672, EPageKind::Adsorptive, 5178},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button << " form " << c.form);
        auto cond = Conditions(c.flags);
        std::unique_ptr<Editor> editor;
        // Conditions with flag 1028 get the full editor; the rest get the table editor on the
        // template the conditions name themselves.
        if (cond->GetSubsetOptions().GetFieldFlag(1028))
            editor = std::make_unique<CGasAdsAnalysisCondEditor>(condforms::kFullEditor, cond.get(), &frame);
        else
            editor = std::make_unique<CPTAnalysisCondEditor>(cond->GetEditorTemplate(), cond.get(), &frame);
        ui::IControl* button = Control(*editor, c.button);
        ASSERT_NE(button, nullptr);
        // The count runs on over all cases, so only its growth within one case is compared.
        const int shownBefore = frame.shown;
        button->Click();
        // Exactly one child also shows that the case before left no page open.
        ASSERT_EQ(frame.children.size(), 1u);
        ASSERT_EQ(frame.children[0]->GetEditors().size(), 1u);
        Editor* page = frame.children[0]->GetEditors().front();
        EXPECT_EQ(page->GetTemplateId(), c.form);
        EXPECT_TRUE(IsKind(page, c.kind));
        EXPECT_NE(page->GetWnd(), nullptr);
        // Pressed again: the open page is shown, no second one is made.
        button->Click();
        EXPECT_EQ(frame.children.size(), 1u);
        EXPECT_EQ(frame.children[0]->GetEditors().front(), page);
        // Opening shows the new page once and the second press shows it again, which makes two.
        EXPECT_EQ(frame.shown, shownBefore + 2);
        EXPECT_FALSE(frame.IsModified()) << "opening a page changes nothing";
        // The adsorptive combo waits while the adsorptive's editor is open
        // and comes back when its window goes.
        ui::IControl* gasCombo = c.kind == EPageKind::Adsorptive ? Control(*editor, 130) : nullptr;
        if (c.kind == EPageKind::Adsorptive) {
            ASSERT_NE(gasCombo, nullptr);
            EXPECT_FALSE(gasCombo->IsEnabled());
        }
        // The pages close while the editor still exists, because the combo is the editor's own
        // control and is read right after.
        frame.CloseAll();
        if (gasCombo)
            EXPECT_TRUE(gasCombo->IsEnabled()) << "the adsorptive combo is back once the editor's window closed";
        editor.reset();
    }
}

// The adsorptive's page, open, owns the gas: a later state notice that frees
// the file leaves the form's adsorptive combo off until the page closes.
TEST_F(InstalledPagesTest, FreedFileLeavesTheGasComboToTheOpenAdsorptivePage)
{
    auto cond = Conditions({1028});
    CGasAdsAnalysisCondEditor editor(condforms::kFullEditor, cond.get(), &frame);
    ui::IControl* combo = editor.GetWnd()->FindControl(130);
    ASSERT_NE(combo, nullptr);
    // The combo has to start enabled, or finding it off later would prove nothing.
    ASSERT_TRUE(combo->IsEnabled());
    ASSERT_NE(editor.OpenAdsorptive(), nullptr);
    EXPECT_FALSE(combo->IsEnabled());
    CodeRequest notice(0, CodeRequest::kStatusChanged);
    notice.SetCode(0);
    editor.OnFileStateNotify(editor.GetFileKey(), notice);
    EXPECT_FALSE(combo->IsEnabled()) << "the page is still open";
    // Shows that the notice was acted on: the gas combo is off because of the open page, not
    // because the notice was ignored.
    EXPECT_TRUE(editor.GetWnd()->FindControl(11502)->IsEnabled()) << "the file combo is freed";
    frame.CloseAll();
    EXPECT_TRUE(combo->IsEnabled());
}

TEST_F(InstalledPagesTest, AnEditMarksTheFrameModifiedAndUndoRestoresIt)
{
    auto cond = Conditions({1028});
    CGasAdsAnalysisCondEditor editor(condforms::kFullEditor, cond.get(), &frame);
    // edit works on the opened page's window; edited tells whether the change has reached the
    // data. It has to be true after the edit and false after the undo, so each edit needs a value
    // that differs from the stored one.
    struct SEdit {
        unsigned button;
        std::function<void(ui::IWindow*)> edit;
        std::function<bool(const CGasAdsAnalysisCond&)> edited;
    };
    const double storedTime = cond->preparation.evacuationTime;
    const std::uint16_t storedFreeSpace = cond->freeSpace.type;
    const std::uint16_t storedPo = cond->poAndT.PoType;
    const SEdit edits[] = {
        {11510, [](ui::IWindow* w) { TypeInto(w, 11601, u"3.75"_s); },
         [](const CGasAdsAnalysisCond& c) { return c.preparation.evacuationTime == 3.75; }},
        {11511, [](ui::IWindow* w) { ASSERT_NE(w->FindControl(11523), nullptr); w->FindControl(11523)->Click(); },
         [](const CGasAdsAnalysisCond& c) { return c.freeSpace.type == 2; }},
        {11512, [](ui::IWindow* w) { ASSERT_NE(w->FindControl(11713), nullptr); w->FindControl(11713)->Click(); },
         [](const CGasAdsAnalysisCond& c) { return c.poAndT.PoType == 7; }},
    };
    for (const SEdit& e : edits) {
        SCOPED_TRACE(e.button);
        Control(editor, e.button)->Click();
        ASSERT_EQ(frame.children.size(), 1u);
        Editor* page = frame.children[0]->GetEditors().front();
        // Checked at the start of each round, so the page closed in the round before must not have
        // left the frame marked.
        EXPECT_FALSE(frame.IsModified());
        e.edit(page->GetWnd());
        EXPECT_TRUE(e.edited(*cond));
        EXPECT_TRUE(page->IsModified());
        EXPECT_TRUE(frame.IsModified());
        page->Undo();
        EXPECT_FALSE(e.edited(*cond));
        // All three values are compared each time, to catch an undo on one page that disturbs the
        // data of another.
        EXPECT_EQ(cond->preparation.evacuationTime, storedTime);
        EXPECT_EQ(cond->freeSpace.type, storedFreeSpace);
        EXPECT_EQ(cond->poAndT.PoType, storedPo);
        frame.CloseAll();
    }
}

TEST_F(InstalledPagesTest, TheOpenPoAndTPageFollowsTheAbsolutePressureFlag)
{
    // The same steps run on both conditions editors, since each has its own button for the flag
    // and for the page.
    for (const std::vector<std::int32_t>& flags : {std::vector<std::int32_t>{1028}, std::vector<std::int32_t>{}}) {
        SCOPED_TRACE(flags.empty() ? "table form" : "full form");
        auto cond = Conditions(flags);
        cond->poAndT.PoType = 5;  // measured for each point
        cond->poAndT.temperatureType = 0;
        std::unique_ptr<Editor> editor;
        if (flags.empty())
            editor = std::make_unique<CPTAnalysisCondEditor>(cond->GetEditorTemplate(), cond.get(), &frame);
        else
            editor = std::make_unique<CGasAdsAnalysisCondEditor>(condforms::kFullEditor, cond.get(), &frame);
        Control(*editor, 11512)->Click();
        ASSERT_EQ(frame.children.size(), 1u);
        auto* page = dynamic_cast<CCombinedPoAndTEditor*>(frame.children[0]->GetEditors().front());
        ASSERT_NE(page, nullptr);
        // The selection is the number of a choice on the page and differs from the stored type: Po
        // type 5 does not show as choice 5.
        EXPECT_NE(page->GetSelection(), 5);
        // Pressed on the conditions editor while the Po/T page is already open, so the page has to
        // be told of the change.
        Control(*editor, 11515)->Click();
        EXPECT_EQ(cond->absolutePressure, 1);
        EXPECT_EQ(page->GetSelection(), 5) << "entered Po and temperature";
        // Choice 5 stands for entered Po and temperature and is stored as type 0, so the data must
        // follow the new choice and not just the buttons.
        EXPECT_EQ(cond->poAndT.PoType, 0);
        EXPECT_EQ(page->GetWnd()->FindControl(11725)->GetText(), CStr(FormatFromResource(6270) % PoSymbolText()));
        EXPECT_FALSE(page->GetWnd()->FindControl(11715)->IsEnabled());
        frame.CloseAll();
    }
}

// The table editor's short form gives its measured-for-each-point button
// the caption of its own; the forms without that button are left alone.
TEST_F(InstalledPagesTest, TheTableEditorCaptionsTheShortFormsEachPointButton)
{
    struct SCase {
        std::vector<std::int32_t> flags;
        int form;
        bool captioned;
    };
    const SCase cases[] = {{{1032}, 5030, true}, {{}, 5216, false}};
    // Each % fills the next directive in turn, so the order of the symbol, "p" and "t" has to be
    // the one the text expects.
    const CStr caption = FormatFromResource(8171) % PoSymbolText() % u"p" % u"t";
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.form);
        auto cond = Conditions(c.flags);
        CPTAnalysisCondEditor editor(cond->GetEditorTemplate(), cond.get(), &frame);
        Control(editor, 11512)->Click();
        ASSERT_EQ(frame.children.size(), 1u);
        Editor* page = frame.children[0]->GetEditors().front();
        // Confirms the flags led to the intended form; otherwise a missing button could be put
        // down to the wrong form.
        ASSERT_EQ(page->GetTemplateId(), c.form);
        ui::IControl* button = page->GetWnd()->FindControl(11770);
        if (c.captioned) {
            ASSERT_NE(button, nullptr);
            // The caption has to stand at the very start, though more text may follow it.
            EXPECT_EQ(button->GetText().Find(caption), 0) << button->GetText().ToUtf8();
            EXPECT_LT(button->GetText().FindText(u"%"), 0) << "every directive is filled";
            EXPECT_GE(button->GetText().Find(PoSymbolText()), 0);
        } else {
            EXPECT_EQ(button, nullptr);
        }
        frame.CloseAll();
    }
}

// The separate Po page's "Saturation-pressure gas..." button opens the
// conditions' Psat gas in its own editor once (a second press shows it);
// the page's gas selector waits while it is open and comes back when it
// closes. Without the installed opener the button did not exist.
TEST_F(InstalledPagesTest, TheSeparatePoPageOpensThePsatGasEditorOnce)
{
    auto cond = Conditions({});
    // The page is built on its own, without a conditions editor. It gets the frame itself, because
    // that is where it opens the gas's editor.
    CSeparatePoAndTEditor page(5510, *cond, &frame, false);
    ui::IWindow* w = page.GetWnd();
    ASSERT_NE(page.FindField(12615), nullptr) << "the button is installed";
    ui::IControl* selector = w->FindControl(11751);
    ASSERT_NE(selector, nullptr);
    // The gas button is pressed only after this choice is made, and the assertion below makes sure
    // it is enabled by then.
    w->FindControl(12604)->Click();
    ASSERT_TRUE(w->FindControl(12615)->IsEnabled());
    ASSERT_TRUE(selector->IsEnabled());
    w->FindControl(12615)->Click();
    w->FindControl(12615)->Click();
    ASSERT_EQ(frame.children.size(), 1u);
    const std::vector<Editor*>& editors = frame.children[0]->GetEditors();
    ASSERT_EQ(editors.size(), 1u);
    auto* gasEditor = dynamic_cast<CGasAdsAdsorptiveDataEditor*>(editors[0]);
    ASSERT_NE(gasEditor, nullptr);
    // The editor must work on the conditions' own gas and not on a copy, or its edits would be
    // lost on closing.
    EXPECT_EQ(gasEditor->GetSubset(), &cond->psatAdsorptive);
    EXPECT_EQ(gasEditor->GetTitle(), CStr(53200));
    EXPECT_FALSE(selector->IsEnabled()) << "the selector waits while the gas's editor is open";
    frame.CloseAll();
    EXPECT_TRUE(selector->IsEnabled());
}

// The page goes while the Psat gas's own editor stays open (a host that
// does not close a page's children with it): closing that editor later
// leaves the page's gone selector alone.
TEST_F(InstalledPagesTest, ThePsatGasEditorClosedAfterItsPageLeavesTheGoneSelectorAlone)
{
    auto cond = Conditions({});
    auto page = std::make_unique<CSeparatePoAndTEditor>(5510, *cond, &frame, false);
    ui::IWindow* w = page->GetWnd();
    w->FindControl(12604)->Click();
    w->FindControl(12615)->Click();
    ASSERT_EQ(frame.children.size(), 1u);
    // From here on w and the controls found through it are gone and must not be used.
    page.reset();
    // Closing fires the event the page had been waiting for, with the page no longer there.
    // Getting past this line without touching the freed selector is the real check; the one below
    // just confirms that the frame is empty.
    frame.CloseAll();
    EXPECT_TRUE(frame.children.empty());
}

TEST(PoAndTModelCheck, OnlyTheForeignModelsFilesAreRefused)
{
    // Both names count together: a file without a model name passes, and a named one passes when
    // the program has no name. A file with the program's own number is accepted as well.
    const struct {
        const char16_t* program;
        const char16_t* file;
        bool allowed;
    } cases[] = {
        {u"5135", u"5135", true},   {u"5130", u"halvard", false}, {u"5135", u"Oberglimmer", false},
        {u"5160", u"Halvard", true}, {u"5135", u"", true},          {u"", u"Halvard", true},
    };
    // Checks that do not stop the test, with both names in the message, so one run shows all the
    // pairs that fail.
    for (const auto& c : cases)
        EXPECT_EQ(IsPoAndTPageAllowed(CStr(c.program), CStr(c.file)), c.allowed)
            << CStr(c.program).ToUtf8() << " / " << CStr(c.file).ToUtf8();
}

// The pages open in child frames of their own windows: the picture puts the
// editor and its open pages side by side, as the document frame shows them.
bool SavePicturesSideBySide(const std::vector<std::string>& parts, const std::string& path)
{
    std::vector<QImage> images;
    int width = 0, height = 0;
    for (const std::string& part : parts) {
        QImage image(QString::fromStdString(part));
        // A picture that cannot be loaded ends the job before anything is written.
        if (image.isNull())
            return false;
        // The gap of 8 pixels goes between pictures and not before the first: widths of 100, 200
        // and 50 add up to 100 + 208 + 58 = 366.
        width += image.width() + (images.empty() ? 0 : 8);
        height = std::max(height, image.height());
        images.push_back(image);
    }
    QImage out(width, height, QImage::Format_ARGB32);
    // A new image's pixels are undefined until they are filled, and the room below the shorter
    // pictures would show that.
    out.fill(Qt::white);
    QPainter painter(&out);
    int x = 0;
    for (const QImage& image : images) {
        painter.drawImage(x, 0, image);
        x += image.width() + 8;
    }
    // Painting has to be finished before the image is saved.
    painter.end();
    return out.save(QString::fromStdString(path));
}

TEST_F(InstalledPagesTest, PictureOfTheEditorWithItsTableAndPoAndTPages)
{
    auto cond = Conditions({1028});
    CGasAdsAnalysisCondEditor editor(condforms::kFullEditor, cond.get(), &frame);
    Editor* table = editor.OpenTargetTable();
    ASSERT_NE(table, nullptr);
    Control(editor, 11512)->Click();
    // Pages are found by template number, and the number depends on the flags, so it is taken from
    // the same conditions.
    Editor* poAndT = editor.GetPages().Find(ConditionsPageTemplates(*cond, false).poAndT);
    ASSERT_NE(poAndT, nullptr);
    const std::string editorPng = Png("conditions_po_t_editor_part.png");
    const std::string tablePng = Png("conditions_po_t_table_part.png");
    const std::string poAndTPng = Png("conditions_po_t_page.png");
    ASSERT_TRUE(editor.GetWnd()->SaveImage(editorPng));
    ASSERT_TRUE(table->GetWnd()->SaveImage(tablePng));
    ASSERT_TRUE(poAndT->GetWnd()->SaveImage(poAndTPng));
    EXPECT_TRUE(SavePicturesSideBySide({editorPng, tablePng, poAndTPng}, Png("conditions_po_t_in_editor.png")));
    // The two parts were needed only for the combined picture. The Po/T page's own picture is
    // kept.
    std::remove(editorPng.c_str());
    std::remove(tablePng.c_str());
    // Opened after the combined picture is made; these two pages are saved each to its own file.
    Control(editor, 11511)->Click();
    Control(editor, 11510)->Click();
    const auto t = ConditionsPageTemplates(*cond, false);
    ASSERT_NE(editor.GetPages().Find(t.freeSpace), nullptr);
    ASSERT_NE(editor.GetPages().Find(t.preparation), nullptr);
    EXPECT_TRUE(editor.GetPages().Find(t.freeSpace)->GetWnd()->SaveImage(Png("conditions_free_space_page.png")));
    EXPECT_TRUE(editor.GetPages().Find(t.preparation)->GetWnd()->SaveImage(Png("conditions_preparation_page.png")));
}

// ---------------------------------------------------------------------------
// Through the sample document's save and open

class InstalledPagesDocumentTest : public test::SampleFixture {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        RegisterGasAdsSubsetFactories(false);
        InstallConditionsParts();
        RegisterConditionsEditorTemplates();
        InstallConditionsPages();
        // The file header keeps the time of the save: a clock that stands
        // still lets two saves of the same data match to the byte.
        os::SetClock(&m_clock);
        test::SampleFixture::SetUp();
        SetLogUIPresenter(&presenter);
    }
    void TearDown() override
    {
        frame.CloseAll();
        ui::ProcessEvents();
        SetLogUIPresenter(nullptr);
        // The base goes down while the clock is still installed. The clock is then reset, because
        // it is a member of this fixture and the global pointer would otherwise point at a dead
        // object.
        test::SampleFixture::TearDown();
        os::SetClock(nullptr);
        ClearInstalledPages();
        // Part and subset factories are global as well and are emptied so that the next test
        // starts without them.
        SetSamplePartFactories({});
        ClearSubsetFactories();
    }
    static CGasAdsAnalysisCond& Conditions(CCoordSubset& document)
    {
        // The casts are to references, so a document or conditions of another type throws and
        // fails the test instead of giving a null. The result belongs to the document and lives no
        // longer than it does.
        auto& sample = dynamic_cast<CGasAdsSample&>(document);
        return dynamic_cast<CGasAdsAnalysisCond&>(*sample.GetAnalysisConditions());
    }
    static std::string Body(const CGasAdsAnalysisCond& cond)
    {
        std::ostringstream os(std::ios::binary);
        EXPECT_TRUE(cond.WriteBody(os));
        return os.str();
    }
    // Where two byte strings first differ (npos when equal), for a short
    // failure message instead of the whole file.
    static std::size_t FirstDifference(const std::string& a, const std::string& b)
    {
        // When one string is the start of the other, the shorter length is the answer: "abc" and
        // "abcd" differ at 3.
        const std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i])
                return i;
        return a.size() == b.size() ? std::string::npos : n;
    }
    std::string FileBytes(const char* name) const
    {
        // A file that cannot be opened gives an empty string and no error, so callers must check
        // for that before comparing two files.
        std::ifstream in(m_dir.File(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Opens every page of the full form through its button.
    std::vector<Editor*> OpenEveryPage(CGasAdsAnalysisCondEditor& editor)
    {
        std::vector<Editor*> pages;
        for (unsigned id : {11505u, 11506u, 11507u, 11510u, 11511u, 11512u, 11513u}) {
            ui::IControl* button = editor.GetWnd()->FindControl(id);
            // A button the form does not have, hides or greys is passed over, so the number of
            // pages depends on the flags. Callers check that enough were opened.
            if (!button || !button->IsVisible() || !button->IsEnabled())
                continue;
            const std::size_t before = frame.children.size();
            button->Click();
            EXPECT_EQ(frame.children.size(), before + 1) << id;
            // The last child is taken as the new page only if one was really added; otherwise
            // back() would give an earlier page again. The returned pointers are good until the
            // frame closes its children.
            if (frame.children.size() == before + 1)
                pages.push_back(frame.children.back()->GetEditors().front());
        }
        return pages;
    }
    static Editor* PageOf(const std::vector<Editor*>& pages, int form)
    {
        // Null when no opened page has that template, which the caller has to check.
        for (Editor* p : pages)
            if (p->GetTemplateId() == form)
                return p;
        return nullptr;
    }

    os::CSteppedClock m_clock{0, 1700000000};
    condtest::CBoxPresenter presenter;
    condtest::CPagesFrame frame;
};

TEST_F(InstalledPagesDocumentTest, ConditionsEditedThroughEveryPageComeBackUnchanged)
{
    // Kept outside the block so that it outlives the first document, which is gone before the file
    // is opened again.
    std::string edited;
    {
        auto sample = NewSample("edited.SMP");
        CGasAdsAnalysisCond& cond = Conditions(*sample);
        CGasAdsAnalysisCondEditor editor(condforms::kFullEditor, &cond, &frame);
        const std::vector<Editor*> pages = OpenEveryPage(editor);
        ASSERT_GE(pages.size(), 6u);
        const auto t = ConditionsPageTemplates(cond, false);
        Editor* prep = PageOf(pages, t.preparation);
        Editor* freeSpace = PageOf(pages, t.freeSpace);
        Editor* poAndT = PageOf(pages, t.poAndT);
        // The pressure page's template is asked of the editor, as it is the editor that chooses
        // it.
        Editor* pressure = PageOf(pages, editor.GetPressureTemplate());
        ASSERT_TRUE(prep && freeSpace && poAndT && pressure);
        TypeIntoPage(prep->GetWnd(), 11601, u"4.25"_s);
        freeSpace->GetWnd()->FindControl(11523)->Click();
        // Typed after the click above, which selects the free-space type that the entered value
        // belongs to.
        TypeIntoPage(freeSpace->GetWnd(), 11531, u"12.5"_s);
        poAndT->GetWnd()->FindControl(11713)->Click();
        TypeIntoPage(pressure->GetWnd(), 11632, u"7.5"_s);
        EXPECT_TRUE(frame.IsModified());
        // Makes sure the edits reached the data before the save. Without this, a round trip of
        // unedited conditions would pass just as well.
        EXPECT_EQ(cond.preparation.evacuationTime, 4.25);
        EXPECT_EQ(cond.freeSpace.type, 2);
        EXPECT_EQ(cond.freeSpace.enteredAmbient.GetValue(), 12.5);
        EXPECT_EQ(cond.poAndT.PoType, 7);
        EXPECT_EQ(cond.pressureOptions.relativeTolerance, 7.5);
        // Taken from memory just before the save, so the reopened conditions are held against what
        // should have been written.
        edited = Body(cond);
        ASSERT_TRUE(sample->SaveAs(Path("edited.SMP")));
        // The pages work on conditions owned by the sample, and the frame outlives both, so they
        // have to close before the block ends.
        frame.CloseAll();
    }
    std::unique_ptr<CCoordSubset> reopened = OpenDocument(Path("edited.SMP"), accessvalue::kRead, 0);
    ASSERT_NE(reopened, nullptr);
    CGasAdsAnalysisCond& cond = Conditions(*reopened);
    // Compares the whole body, including values no page edited; the lines after it name the field
    // if an edited one was lost.
    EXPECT_EQ(FirstDifference(Body(cond), edited), std::string::npos);
    EXPECT_EQ(cond.preparation.evacuationTime, 4.25);
    EXPECT_EQ(cond.freeSpace.type, 2);
    EXPECT_EQ(cond.poAndT.PoType, 7);
}

TEST_F(InstalledPagesDocumentTest, OpeningEveryPageLeavesTheDocumentAsItWas)
{
    {
        auto sample = NewSample("untouched.SMP");
        // A stored value a page cannot show as it is: Po type 8 has no
        // choice of its own on the combined page.
        Conditions(*sample).poAndT.PoType = 8;
        ASSERT_TRUE(sample->SaveAs(Path("untouched.SMP")));
    }
    // The temporary stream closes at the end of this statement, so the copy is complete on disk
    // before it is opened below.
    std::ofstream(m_dir.File("control.SMP"), std::ios::binary) << FileBytes("untouched.SMP");
    // A copy of the file is opened and saved without an editor: a save may
    // move the file's segments, so the two saves are compared.
    {
        std::unique_ptr<CCoordSubset> control = OpenDocument(Path("control.SMP"), accessvalue::kEdit, 0);
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->SaveAs(Path("control.SMP")));
    }
    std::unique_ptr<CCoordSubset> document = OpenDocument(Path("untouched.SMP"), accessvalue::kEdit, 0);
    ASSERT_NE(document, nullptr);
    CGasAdsAnalysisCond& cond = Conditions(*document);
    // Taken after loading and before any page opens, so a difference can come only from the pages.
    const std::string before = Body(cond);
    {
        CGasAdsAnalysisCondEditor editor(condforms::kFullEditor, &cond, &frame);
        const std::vector<Editor*> pages = OpenEveryPage(editor);
        EXPECT_GE(pages.size(), 6u);
        // Neither the frame nor a single page may count as edited, and the body is compared too,
        // since a page could change data without marking it.
        EXPECT_FALSE(frame.IsModified());
        for (Editor* p : pages)
            EXPECT_FALSE(p->IsModified()) << p->GetTemplateId();
        EXPECT_EQ(FirstDifference(Body(cond), before), std::string::npos);
        frame.CloseAll();
    }
    // Type 8 has to survive although the page could not show it: a page that wrote back its
    // nearest choice on opening would change it.
    EXPECT_EQ(cond.poAndT.PoType, 8);
    ASSERT_TRUE(document->SaveAs(Path("untouched.SMP")));
    const std::string saved = FileBytes("untouched.SMP");
    // FileBytes gives an empty string for a file it cannot read, and two empty strings would
    // compare as equal.
    ASSERT_FALSE(saved.empty());
    // Both files began as the same bytes and were saved once after loading under the same standing
    // clock, so the opened pages are the one difference between them.
    EXPECT_EQ(FirstDifference(saved, FileBytes("control.SMP")), std::string::npos);
}

} // namespace

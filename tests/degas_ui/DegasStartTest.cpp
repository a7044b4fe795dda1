// The multi-position degas start dialog, a real dialog offscreen over sample
// files in a temporary folder: busy positions' buttons, choosing and
// removing files with OK following them, a file chosen twice, a position
// that becomes busy while the dialog is open (checked again on OK) and
// Cancel giving every file back.

#include "support/QtTestApp.h"

#include "degas/CDegasSample.h"
#include "degas_ui/CDegasProgramHost.h"
#include "degas_ui/CDegasStart.h"
#include "degas_ui/CDegasStartSingle.h"
#include "foundation/CFormat.h"
#include "instrument/CInstConfig5130.h"
#include "instrument_ui/ModalWatch.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"
#include "sample/CDegasCond.h"
#include "sample/SampleFixture.h"
#include "support/FakeMessagePresenter.h"

#include <QFileDialog>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace {

class DegasStartTest : public test::SampleFixture {
protected:
    void SetUp() override
    {
        test::SampleFixture::SetUp();
        test::EnsureQtApp();
        CDegasStart::RegisterTemplate();
        for (const char* name : {"a.SMP", "b.SMP"}) {
            auto sample = NewSample(name);
            sample->SetStatus(8);
            ASSERT_TRUE(sample->SaveAs(CFileSpec()));
        }
        auto measured = NewSample("measured.SMP");
        measured->SetStatus(1);
        ASSERT_TRUE(measured->SaveAs(CFileSpec()));
    }
    void TearDown() override
    {
        // A modeless dialog deletes itself once its window is gone.
        if (dialog)
            dialog->DestroyWindow();
        ui::ProcessEvents();
        slots = {};
        test::SampleFixture::TearDown();
    }
    void Open()
    {
        dialog = new CDegasStart(nullptr, config, slots, [this](bool) {
            return next.IsEmpty() ? std::vector<CStr>{} : std::vector<CStr>{next};
        });
        ASSERT_TRUE(dialog->CreateModeless(nullptr));
    }
    ui::IControl* Control(unsigned id) const { return dialog->GetWnd()->FindControl(id); }
    ui::IControl* Browse(int k) const { return Control(CDegasStart::kFirstBrowse + 7 * static_cast<unsigned>(k)); }
    ui::IControl* Remove(int k) const { return Control(CDegasStart::kFirstRemove + 7 * static_cast<unsigned>(k)); }
    ui::IControl* File(int k) const { return Control(CDegasStart::kFirstFile + 7 * static_cast<unsigned>(k)); }
    bool OkEnabled() const { return Control(ui::kIdOk)->IsEnabled(); }
    void Choose(int k, const char* name)
    {
        next = Path(name).GetFullPath();
        dialog->OnBrowse(k);
    }
    std::vector<CStr> Errors()
    {
        std::vector<CStr> out;
        for (const auto& m : test::TakeMessages())
            out.push_back(m.text);
        return out;
    }

    std::shared_ptr<CInstConfig5130> config = std::make_shared<CInstConfig5130>(1);
    CDegasSystemHost::SampleSlots slots;
    CDegasStart* dialog = nullptr;
    CStr next;
};

// The title names what the dialog does and the unit it does it on.
TEST_F(DegasStartTest, TheTitleNamesTheStartAndTheUnit)
{
    Open();
    EXPECT_EQ(dialog->GetWnd()->GetTitle(), CStr(FormatFromResource(CDegasStart::kCaption) % config->GetTitle()));
}

TEST_F(DegasStartTest, BusyPositionsHaveTheirButtonsDisabledAndFollowChangesWhileOpen)
{
    config->SetPortBusy(0);
    config->SetPortBusy(11);
    Open();
    for (unsigned id : {303u, 304u, 380u, 381u})
        EXPECT_FALSE(Control(id)->IsEnabled()) << id;
    for (int k = 1; k < 11; ++k)
        EXPECT_TRUE(Browse(k)->IsEnabled() && Remove(k)->IsEnabled()) << k;
    EXPECT_EQ(dialog->GetChosen(), CDegasStart::Chosen{});
    EXPECT_FALSE(OkEnabled()) << "nothing chosen yet";

    config->ClearPortBusy(11);
    config->SetPortBusy(4);
    EXPECT_TRUE(Browse(11)->IsEnabled() && Remove(11)->IsEnabled());
    EXPECT_FALSE(Browse(4)->IsEnabled() || Remove(4)->IsEnabled());
    EXPECT_EQ(CDegasStart::PositionOf(381), 11);
    EXPECT_EQ(CDegasStart::PositionOf(384), -1);
}

TEST_F(DegasStartTest, ChoosingAndRemovingFilesDrivesOkAndTheMarks)
{
    Open();
    Choose(2, "a.SMP");
    EXPECT_EQ(dialog->GetChosen()[2], 1);
    EXPECT_EQ(File(2)->GetText(), Path("a.SMP").GetCompactPath(54));
    EXPECT_TRUE(OkEnabled());

    // The same file for another position is refused (30201): unmarked.
    Choose(5, "a.SMP");
    EXPECT_EQ(dialog->GetChosen()[5], 0);
    EXPECT_TRUE(File(5)->GetText().IsEmpty());
    const auto refused = Errors();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0], (FormatFromResource(30201) % Path("a.SMP").GetFullPath()).Str());

    Choose(5, "b.SMP");
    EXPECT_EQ(dialog->GetChosen()[5], 1);
    dialog->OnRemove(2);
    EXPECT_EQ(dialog->GetChosen()[2], 0);
    EXPECT_TRUE(File(2)->GetText().IsEmpty());
    EXPECT_TRUE(OkEnabled()) << "position 6 still has its file";
    ui::ProcessEvents();
    dialog->GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/degas_start_positions.png");
    dialog->OnRemove(5);
    EXPECT_FALSE(OkEnabled()) << "the only chosen file removed";

    // A re-choice that fails (a file with data, refused with 30246)
    // leaves the position empty and unmarked.
    Choose(7, "a.SMP");
    ASSERT_EQ(dialog->GetChosen()[7], 1);
    Choose(7, "measured.SMP");
    EXPECT_EQ(dialog->GetChosen()[7], 0);
    EXPECT_TRUE(File(7)->GetText().IsEmpty());
    EXPECT_FALSE(OkEnabled());
    Errors();

    // A file that cannot be opened or written (here: its folder is gone)
    // is named in an error, not passed over in silence.
    Choose(8, "gone/x.SMP");
    EXPECT_EQ(dialog->GetChosen()[8], 0);
    const auto missing = Errors();
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], (FormatFromResource(30209) % Path("gone/x.SMP").GetFullPath()).Str());

    // A name typed for a file not there yet makes a new sample file to degas.
    Choose(9, "new.SMP");
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(dialog->GetChosen()[9], 1);

    // A Browse whose file dialog is cancelled keeps the position's file, as
    // shown and as started (not a shown path over a sample without one).
    next = CStr();
    dialog->OnBrowse(9);
    EXPECT_EQ(dialog->GetChosen()[9], 1);
    ASSERT_NE(slots[9], nullptr);
    EXPECT_TRUE(slots[9]->HasDocument());
    EXPECT_EQ(File(9)->GetText(), Path("new.SMP").GetCompactPath(54));
}

// Names differing only in case are two files on this platform: "A.SMP" may
// be degassed beside a held "a.SMP". The held file asked for again through
// another spelling of its path is refused as taken (30201).
TEST_F(DegasStartTest, AFileDifferingOnlyInCaseIsAnotherFileButAnotherSpellingIsTheSame)
{
    {
        auto upper = NewSample("A.SMP");
        upper->SetStatus(8);
        ASSERT_TRUE(upper->SaveAs(CFileSpec()));
    }
    Open();
    Choose(2, "a.SMP");
    ASSERT_EQ(dialog->GetChosen()[2], 1);
    Choose(5, "A.SMP");
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(dialog->GetChosen()[5], 1);
    EXPECT_EQ(File(5)->GetText(), Path("A.SMP").GetCompactPath(54));

    Choose(6, "./a.SMP");
    EXPECT_EQ(dialog->GetChosen()[6], 0);
    const auto refused = Errors();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0], (FormatFromResource(30201) % Path("a.SMP").GetFullPath()).Str());
    EXPECT_EQ(dialog->GetChosen()[2], 1) << "the held file stays with its position";
}

TEST_F(DegasStartTest, APositionThatBecameBusyIsCheckedAgainOnOkAndCancelGivesEveryFileBack)
{
    Open();
    Choose(1, "a.SMP");
    Choose(3, "b.SMP");
    config->SetPortBusy(3);
    EXPECT_FALSE(Browse(3)->IsEnabled());
    EXPECT_FALSE(dialog->CanAccept()) << "position 4 is busy now";
    const auto shown = Errors();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], (FormatFromResource(30208) % u"4"_s).Str());
    EXPECT_EQ(dialog->GetChosen()[3], 0);
    EXPECT_FALSE(slots[3]->HasDocument()) << "its file was given back";
    EXPECT_TRUE(dialog->CanAccept()) << "position 2 still goes";

    dialog->OnCancel();
    EXPECT_EQ(dialog->GetChosen(), CDegasStart::Chosen{});
    EXPECT_FALSE(slots[1]->HasDocument());
}

// Browse's file dialog offers sample and degas-condition files and takes the
// name of a file not there yet: after the question to create it, the new
// file is the choice, and the start dialog makes it a sample to degas.
TEST_F(DegasStartTest, BrowseTakesANewFileNameAfterAskingToCreateIt)
{
    test::CFakeMessagePresenter presenter;
    presenter.defaultAnswer = kAnswerYes; // OK
    CDegasProgramHost host(nullptr, config);
    const CStr fresh = Path("fresh.SMP").GetFullPath();
    QFileDialog::FileMode mode = QFileDialog::ExistingFile;
    QStringList filters;
    std::string title;
    insttest::CModalWatch watch([&](QDialog& d) {
        auto* files = qobject_cast<QFileDialog*>(&d);
        if (!files) {
            d.reject();
            return;
        }
        mode = files->fileMode();
        filters = files->nameFilters();
        title = files->windowTitle().toStdString();
        files->selectFile(QString::fromStdString(fresh.ToUtf8()));
        d.accept();
        if (d.isVisible()) // the name was refused: end the dialog for the checks below
            d.reject();
    });
    const std::vector<CStr> chosen = host.ChooseFiles(false);
    EXPECT_EQ(watch.seen, 1);
    EXPECT_EQ(mode, QFileDialog::AnyFile);
    EXPECT_TRUE(filters.join(u';').contains(QStringLiteral("*.DEG"))) << filters.join(u';').toStdString();
    // Sample and degas-condition files together (the one shown first), each
    // kind alone, and every file.
    ASSERT_EQ(filters.size(), 4) << filters.join(u'|').toStdString();
    EXPECT_TRUE(filters[0].contains(QStringLiteral("*.SMP")) && filters[0].contains(QStringLiteral("*.DEG")));
    EXPECT_TRUE(filters[1].contains(QStringLiteral("*.SMP")) && !filters[1].contains(QStringLiteral("*.DEG")));
    EXPECT_TRUE(filters[2].contains(QStringLiteral("*.DEG")) && !filters[2].contains(QStringLiteral("*.SMP")));
    EXPECT_TRUE(filters[3].contains(QStringLiteral("(*.*)")));
    EXPECT_EQ(title, CStr(1613).ToUtf8());
    EXPECT_TRUE(presenter.Showed((FormatFromResource(1501) % u"fresh.SMP"_s).Str())) << "asked to create the file";
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], fresh);

    next = fresh;
    Open();
    dialog->OnBrowse(2);
    EXPECT_EQ(dialog->GetChosen()[2], 1) << "the new file is the position's sample";
    EXPECT_TRUE(Errors().empty());
}

// The single start: a busy position's button is off and the first free one
// is checked, so the degas starts where the user sees the mark; with every
// position busy none is checked.
TEST_F(DegasStartTest, TheSingleStartChecksTheFirstFreePositionAndDisablesTheBusyOnes)
{
    CDegasStartSingle::RegisterTemplate();
    struct Case {
        const char* what;
        std::vector<int> busy;
        int checked; // 12: none
    };
    const Case cases[] = {
        {"all free", {}, 0},
        {"first three busy", {0, 1, 2}, 3},
        {"a gap", {0, 2}, 1},
        {"all busy", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 12},
    };
    for (const Case& c : cases) {
        auto unit = std::make_shared<CInstConfig5130>(1);
        for (int b : c.busy)
            unit->SetPortBusy(b);
        CDegasSample sample;
        CDegasCond conditions(&m_manager, Path("run.DEG"), accessvalue::kEdit);
        auto* single = new CDegasStartSingle(nullptr, unit, conditions, sample,
                                             [](bool) { return std::vector<CStr>{}; });
        ASSERT_TRUE(single->CreateModeless(nullptr)) << c.what;
        EXPECT_EQ(single->GetPosition(), c.checked) << c.what;
        for (int n = 0; n < 12; ++n) {
            ui::IControl* radio = single->GetWnd()->FindControl(CDegasStartSingle::kFirstRadio +
                                                                static_cast<unsigned>(n));
            ASSERT_NE(radio, nullptr) << c.what << " position " << n;
            const bool busy = std::find(c.busy.begin(), c.busy.end(), n) != c.busy.end();
            EXPECT_EQ(radio->IsEnabled(), !busy) << c.what << " position " << n;
            EXPECT_EQ(radio->GetCheck() != 0, n == c.checked) << c.what << " position " << n;
        }
        single->DestroyWindow();
        ui::ProcessEvents();
    }
}

// The single start follows what the user does while it is open: a chosen
// file brings its own degas conditions into the conditions shown (not the
// defaults the dialog opened with) and allows OK; Remove gives the file
// back and takes OK away; a position that becomes busy loses its button.
TEST_F(DegasStartTest, TheSingleStartShowsTheChosenFilesConditionsAndFollowsBusyPositions)
{
    CDegasStartSingle::RegisterTemplate();
    {
        auto own = NewSample("own.SMP");
        own->SetStatus(8);
        own->GetDegasConditions()->UnrestrictedEvac = 17.0;
        ASSERT_TRUE(own->SaveAs(CFileSpec()));
    }
    CDegasSample sample;
    CDegasCond conditions(&m_manager, Path("run.DEG"), accessvalue::kEdit);
    conditions.UnrestrictedEvac = 5.0;
    const CStr own = Path("own.SMP").GetFullPath();
    auto* single = new CDegasStartSingle(nullptr, config, conditions, sample,
                                         [&](bool) { return std::vector<CStr>{own}; });
    ASSERT_TRUE(single->CreateModeless(nullptr));
    ui::IWindow* w = single->GetWnd();
    EXPECT_FALSE(w->FindControl(ui::kIdOk)->IsEnabled()) << "no file yet";

    single->OnBrowse();
    EXPECT_TRUE(sample.HasDocument());
    EXPECT_DOUBLE_EQ(conditions.UnrestrictedEvac, 17.0) << "the file's own conditions";
    EXPECT_TRUE(w->FindControl(ui::kIdOk)->IsEnabled());
    EXPECT_EQ(w->FindControl(CDegasStartSingle::kFile)->GetText(), Path("own.SMP").GetCompactPath(54));

    config->SetPortBusy(4);
    EXPECT_FALSE(w->FindControl(CDegasStartSingle::kFirstRadio + 4)->IsEnabled());
    config->ClearPortBusy(4);
    EXPECT_TRUE(w->FindControl(CDegasStartSingle::kFirstRadio + 4)->IsEnabled());

    single->OnRemove();
    EXPECT_FALSE(sample.HasDocument());
    EXPECT_FALSE(w->FindControl(ui::kIdOk)->IsEnabled());

    // Cancel gives a chosen file back as Remove does.
    single->OnBrowse();
    ASSERT_TRUE(sample.HasDocument());
    single->OnCancel();
    EXPECT_FALSE(sample.HasDocument());
    single->DestroyWindow();
    ui::ProcessEvents();
}

} // namespace

// The unit's status window, the instrument window's last-point strip and
// the analysis window's last-point strip draw in the unit's two configured
// status colours ("ForeColor" on "BackColor" in the unit's settings), as
// the unit's degas status view does; a unit without the keys keeps black
// on white.

#include "support/QtTestApp.h"
#include "analysis/AnalysisTestSupport.h"

#include "analysis/CAnalysisWizard.h"
#include "analysis_ui/CFullStatusView.h"
#include "analysis_ui/CLastPointStatusView.h"
#include "analysis_ui/CPortsLastPointView.h"
#include "forms/CKVViewFrame.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrumentSystem5130.h"
#include "platform/os/CIniFile.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

bool SameColour(ui::SColour a, ui::SColour b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Records the fills and the colour every text is drawn in (the progress
// boxes' own grey labels are left out).
class CColourRecorder : public ui::IPainter {
public:
    std::vector<ui::SColour> fills;
    std::vector<std::pair<std::string, ui::SColour>> texts;

    void Save() override { m_saved.push_back(m_colour); }
    void Restore() override
    {
        if (!m_saved.empty()) {
            m_colour = m_saved.back();
            m_saved.pop_back();
        }
    }
    void FillRect(const ui::SRect&, ui::SColour colour) override { fills.push_back(colour); }
    void SetPen(ui::SColour) override {}
    void DrawLine(int, int, int, int) override {}
    void SetTextColour(ui::SColour colour) override { m_colour = colour; }
    void SetTransparentBackground(bool) override {}
    void DrawText(const ui::SRect&, const CStr& text, unsigned) override
    {
        if (!SameColour(m_colour, ui::SColour{160, 160, 160}))
            texts.emplace_back(text.ToUtf8(), m_colour);
    }
    void SetFont(int, bool) override {}
    int MeasureTextWidth(const CStr& text) override { return static_cast<int>(text.GetLength()) * 7; }

private:
    ui::SColour m_colour{};
    std::vector<ui::SColour> m_saved;
};

TEST(StatusViewColours, TheStatusWindowAndTheLastPointStripTakeTheUnitsConfiguredColours)
{
    test::EnsureQtApp();
    const struct {
        int unit;
        const char* fore;
        const char* back;
        ui::SColour text, background;
    } cases[] = {
        // Settings keep red green blue; the configuration red | green << 8 | blue << 16.
        {7, "0 0 255", "255 255 200", ui::SColour{0, 0, 255}, ui::SColour{255, 255, 200}},
        {8, nullptr, nullptr, ui::SColour{0, 0, 0}, ui::SColour{255, 255, 255}},
    };
    for (const auto& c : cases) {
        const std::string section = "Unit " + std::to_string(c.unit);
        if (c.fore) {
            os::GetSettingsFile().WriteString(section, "ForeColor", c.fore);
            os::GetSettingsFile().WriteString(section, "BackColor", c.back);
        }
        auto config = std::make_shared<CInstConfig5130>(c.unit);
        CInstrumentSystem5130 unit(nullptr, nullptr, config);
        CKVViewFrame frame(u"Status"_s, 900, 400);
        using Factory = CKVFrameInterface* (*)(CInstrumentSystemBase*, CKVViewFrame*);
        for (Factory make : {Factory{&MakeFullStatusView}, Factory{&MakePortsLastPointView}}) {
            std::unique_ptr<CKVFrameInterface> made(make(&unit, &frame));
            auto* view = dynamic_cast<CStatusDrawView*>(made.get());
            ASSERT_NE(view, nullptr);
            CColourRecorder painter;
            view->EraseBackground(painter, 900, 400);
            view->Draw(painter, 900, 400);
            ASSERT_FALSE(painter.fills.empty());
            EXPECT_TRUE(SameColour(painter.fills.front(), c.background)) << section << ": the configured background";
            ASSERT_FALSE(painter.texts.empty());
            for (const auto& [text, colour] : painter.texts)
                EXPECT_TRUE(SameColour(colour, c.text))
                    << section << ": \"" << text << "\" in the configured text colour";
        }
    }
}

// The analysis window's strip under its live graph (a standard analysis of
// unit 1, running, its port waiting for the first point).
class AnalysisStripColours : public analysistest::AnalysisFixture {
protected:
    void SetUp() override
    {
        // The unit's configuration reads its colours when it is made.
        os::GetSettingsFile().WriteString("Unit 1", "ForeColor", "128 0 64");
        os::GetSettingsFile().WriteString("Unit 1", "BackColor", "230 240 255");
        AnalysisFixture::SetUp();
    }
    void TearDown() override
    {
        AnalysisFixture::TearDown();
        os::GetSettingsFile().DeleteKey("Unit 1", "ForeColor");
        os::GetSettingsFile().DeleteKey("Unit 1", "BackColor");
    }
};

TEST_F(AnalysisStripColours, TheAnalysisWindowsLastPointStripTakesTheUnitsConfiguredColours)
{
    test::EnsureQtApp();
    const CFileSpec path = MakeSample("STRIP.SMP", analysistest::kTargets);
    CAnalysisWizard wizard(0, 5, instrument.get(), nullptr);
    wizard.Start();
    ASSERT_TRUE(wizard.ChoosePort(0));
    ASSERT_TRUE(wizard.AssignFile(0, path.GetFullPath()));
    wizard.OnButton1();
    ASSERT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning);

    CKVViewFrame frame(u"Analysis"_s, 900, 200);
    // The program gives the strip its unit's colours, as the status window.
    CLastPointStatusView strip(&frame, wizard, StatusColoursOf(instrument->GetConfig().get()));
    CColourRecorder painter;
    strip.EraseBackground(painter, 900, 60);
    strip.Draw(painter, 900, 60);
    ASSERT_FALSE(painter.fills.empty());
    EXPECT_TRUE(SameColour(painter.fills.front(), ui::SColour{230, 240, 255})) << "the configured background";
    ASSERT_FALSE(painter.texts.empty()) << "the port's line";
    for (const auto& [text, colour] : painter.texts)
        EXPECT_TRUE(SameColour(colour, ui::SColour{128, 0, 64})) << "\"" << text << "\" in the configured text colour";
    // A picture of the strip as the user sees it.
    if (strip.GetWnd())
        if (auto* widget = static_cast<QWidget*>(strip.GetWnd()->GetNativeHandle())) {
            widget->resize(600, 40);
            widget->show();
            ui::ProcessEvents();
            widget->grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/analysis_strip_colours.png"));
        }
}

} // namespace

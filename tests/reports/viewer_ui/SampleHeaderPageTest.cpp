// A real sample's report page as it is printed: the header block filled
// from the sample file (mass, bath temperature, free spaces, descriptions,
// degas program) drawn by the output page drawing, saved as a picture.

#include "ViewerUiFixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CFileSubsystem.h"
#include "foundation/COptionKeyNotify.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/binding/GasAdsReportBinding.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "reports/viewer/ReportPages.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/viewer_ui/QtReportMetrics.h"
#include "sample/CDegasCond.h"
#include "sample/CGasAdsSmpInfo.h"
#include "sample/SampleFixture.h"

namespace {

// Takes one sample through a whole round trip: built in memory, saved, opened again for reading,
// turned into reports and painted into an image. The fixture installs the process-wide factories,
// report list and file subsystem that this path depends on, and removes them after the test. The
// test then lays out the last report's pages and draws onto a white image. The pixel helper looks
// for anything not white above the page body, so the check proves that something was drawn there,
// not which texts.
class SampleHeaderPageTest : public test::SampleFixture {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        SetOptionKey(0);
        InstallIsothermReportTypes();
        // The global keeps a pointer to this fixture's member, so TearDown has to reset it before
        // the fixture is destroyed.
        SetFileSubsystem(&m_files);
        RegisterGasAdsReportList(m_files);
        RegisterGasAdsSubsetFactories(false);
        InstallConditionsParts();
        InstallCollectedDataParts();
        InstallReportOptionsParts();
        test::SampleFixture::SetUp();
    }
    void TearDown() override
    {
        // The base goes first, while the factories and file subsystem it was set up with are still
        // installed; the globals are cleared after it.
        test::SampleFixture::TearDown();
        SetSamplePartFactories({});
        ClearSubsetFactories();
        SetFileSubsystem(nullptr);
        ClearOptionKey(0);
    }
    CFileSubsystem m_files{u"5135"_s};
};

// Rows run from top up to but not including bottom, clipped to the image; an empty band gives
// false.
bool HeaderBandHasInk(const QImage& image, int top, int bottom)
{
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

} // namespace

TEST_F(SampleHeaderPageTest, TheFirstPageOfASamplesReportCarriesItsFilledHeader)
{
    {
        auto sample = NewSample("Alumina.SMP");
        CGasAdsSmpInfo& info = *sample->GetInfo();
        info.GetSampleMass().SampleMass = 0.2513;
        info.GetSampleMass().Density = 3.95;
        info.SetPrompt(1, u"Sample:"_s);
        info.SetDescriptionAt(1, u"Alumina A-17"_s);
        info.SetPrompt(2, u"Operator:"_s);
        info.SetDescriptionAt(2, u"J. Doe"_s);
        info.SetComment(u"Dried overnight at 110 C"_s);
        info.SetDegasFlag(1);
        CDegasTable& degas = sample->GetDegasConditions()->GetTable();
        degas.Clear();
        CDegasTableEntry step;
        step.SoakTemp = 90.0;
        step.SoakTime = 60;
        ASSERT_TRUE(degas.Insert(step, 0));
        step.SoakTemp = 300.0;
        step.SoakTime = 240;
        ASSERT_TRUE(degas.Insert(step, 1));
        auto& data = dynamic_cast<CGasAdsCollectedData&>(*sample->GetGasAdsCollectedData());
        const double pressures[] = {38.0, 76.0, 152.0, 228.0};
        for (std::uint16_t i = 0; i < 4; ++i)
            data.SetPoint(i, pressures[i], 45.5 * pressures[i] / 760.0 + 8.0 * (i + 1),
                          static_cast<std::uint16_t>(10 * (i + 1)), true);
        data.SetMeasuredPo(760.0, 5);
        data.GetFreeSpaceData().type = 0;
        data.SetMeasuredAmbientFreeSpace(15.25, 1);
        data.SetMeasuredAnalysisFreeSpace(45.5, 1);
        auto& options = dynamic_cast<CSampleReportOptions&>(*sample->GetReportOptions()).GetOptions();
        options.ClearSelectedReports();
        ASSERT_TRUE(options.AddSelectedReport(ReportID::kIsotherm));
        options.SetHeaderText(u"Surface area laboratory"_s);
        auto& isotherm = dynamic_cast<CIsothermReportType&>(*options.GetReportList().FindReport(ReportID::kIsotherm));
        isotherm.items = {1, 0, 0, 0, 0, 0};
        sample->SetStatus(1);
        ASSERT_TRUE(sample->SaveAs(Path("Alumina.SMP")));
    }
    // The writing sample has gone out of scope, so the report is built from what reached the file.
    auto sample = NewSample("Alumina.SMP", accessvalue::kRead);
    auto document = std::make_shared<CReportModel>();
    sample->GenerateReports(*document, EReportRunPurpose::kUnattended);
    ASSERT_GT(document->GetReportCount(), 0u);

    CReportTypeWin win(CReportTypeWin::kOutput);
    win.resize(800, 600);
    win.SetReport(document->GetReportAt(document->GetReportCount() - 1));
    const SDeviceRect pageRect{0, 0, 792, 1122};
    // The rectangle's right and bottom are inclusive, hence the added 1: 793 by 1123 pixels, which
    // at 3780 dots per metre is about 210 by 297 mm, an A4 sheet.
    QImage image(pageRect.right + 1, pageRect.bottom + 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    // A new QImage holds undefined pixels, and the ink check counts whatever is not white.
    image.fill(Qt::white);
    const rview::CQtDeviceMetrics device(&image);
    ASSERT_GE(win.PreparePages(device, pageRect), 1);
    {
        // The inner scope ends the painter before the image is read and saved.
        QPainter painter(&image);
        win.DrawPage(painter, device, 0, 0, 1);
    }
    EXPECT_TRUE(HeaderBandHasInk(image, 0, win.GetPagePlan().layout.body.top));
    EXPECT_TRUE(image.save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/SampleReportHeaderPage.png")));
}

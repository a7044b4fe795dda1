// Numeric rules pinned against values computed apart from this code
// (tests/calc/data/calc_pins.txt, written by scripts/gen_calc_pins.py from
// the rules' definitions): the right end of the clamped Akima cubic, the
// scale of the smoothed pore-size derivative, and the DFT regularization
// weight with the log-width weights of its smoothing rows. The tolerances lie
// far below what a plausible wrong rule changes (the script prints those
// differences: 2 %, 0.5 % and 9 %).
#include "calc/CDFTCalc.h"
#include "calc/CDFTModel.h"
#include "calc/CPoreDistribution.h"
#include "calc/CXYInterpolator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The fixture's lines by their tag, each as its numbers (and, for the
// smoothed derivative, the case name first).
struct SPins {
    std::vector<std::vector<double>> akima;
    std::map<std::string, std::vector<std::vector<double>>> smooth;
    std::map<int, double> alpha;
    std::vector<std::vector<double>> dftRows;
};

SPins LoadPins()
{
    SPins pins;
    std::ifstream in(std::string(POROSA_TEST_DATA_DIR) + "/calc_pins.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        std::string name;
        if (tag == "smooth")
            ls >> name;
        std::vector<double> numbers;
        for (double v; ls >> v;)
            numbers.push_back(v);
        if (tag == "akima")
            pins.akima.push_back(numbers);
        else if (tag == "smooth")
            pins.smooth[name].push_back(numbers);
        else if (tag == "dftalpha")
            pins.alpha[static_cast<int>(numbers.at(0))] = numbers.at(1);
        else if (tag == "dftrow")
            pins.dftRows.push_back(numbers);
    }
    return pins;
}

const SPins& Pins()
{
    static const SPins pins = LoadPins();
    return pins;
}

double RelTol(double expected, double rel) { return std::max(std::fabs(expected) * rel, 1e-300); }

} // namespace

TEST(PinnedReference, ClampedAkimaRightEndRepeatsTheLastSlope)
{
    const CNumVector<double> x{0.0, 1.0, 2.0, 3.5, 4.0, 5.5, 7.0};
    const CNumVector<double> y{1.0, 1.5, 3.0, 3.25, 4.5, 7.0, 11.0};
    CXYInterpolator table(x, y, CXYInterpolator::kCubic);
    ASSERT_EQ(Pins().akima.size(), 10u);
    for (const std::vector<double>& p : Pins().akima)
        EXPECT_NEAR(table.Evaluate(p[0]), p[1], RelTol(p[1], 1e-12)) << "x = " << p[0];
}

TEST(PinnedReference, SmoothedDerivativeScale)
{
    // The same cumulative curve as the script: 0.3 (1 - exp(-(D/45)^1.6)).
    const double d[] = {17, 20, 25, 32, 40, 50, 65, 80, 100, 130, 170, 220, 300};
    CNumVector<double> x, y, xBack, yBack;
    for (double v : d) {
        x.Append(v);
        y.Append(0.3 * (1.0 - std::exp(-std::pow(v / 45.0, 1.6))));
    }
    for (std::uint32_t i = x.GetSize(); i-- > 0;) {
        xBack.Append(x[i]);
        yBack.Append(y[i]);
    }
    struct SCase {
        const char* name;
        bool backwards;
        bool logForm;
    } cases[] = {{"logfwd", false, true}, {"linfwd", false, false}, {"logback", true, true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& pins = Pins().smooth.at(c.name);
        // Interior positions and both ends of the curve (17 and 300), where
        // the slope stencil reaches past the grid and reads reflected values.
        ASSERT_EQ(pins.size(), 8u);
        CNumVector<double> positions;
        for (const std::vector<double>& p : pins)
            positions.Append(p[0]);
        const CNumVector<double> out = c.backwards ? SmoothDerivative(xBack, yBack, positions, false, c.logForm)
                                                   : SmoothDerivative(x, y, positions, true, c.logForm);
        ASSERT_EQ(out.GetSize(), 8u);
        for (std::uint32_t i = 0; i < 8; ++i)
            EXPECT_NEAR(out[i], pins[i][1], RelTol(pins[i][1], 1e-9)) << "at " << pins[i][0];
    }
}

// A stand-in model: seven widths spaced unevenly in log, five kernel rows.
class CPinnedModel : public CDFTModelBase {
public:
    CPinnedModel()
    {
        widths = CNumVector<double>{3.6, 4.1, 5.0, 6.4, 8.7, 12.5, 18.0};
        pressures = CNumVector<double>{1e-5, 1e-4, 1e-3, 1e-2, 0.1};
        measured = CNumVector<double>{1.0, 2.0, 3.0, 4.0, 5.0};
        kernel.Resize(5, 7);
        for (std::uint32_t r = 0; r < 5; ++r)
            for (std::uint32_t c = 0; c < 7; ++c)
                kernel[r][c] = (r + 1) * 0.37 / (c + 1.3) + 0.05 * c * r;
        pressureCount = 5;
        lastPressure = 4;
        pressureMask.assign(5, 1);
        widthCount = 7;
        lastWidth = 6;
        widthMask.assign(7, 1);
    }
    bool IsDual() const override { return false; }
    EDFTCategory GetCategory() const override { return kDFTPorosity; }
    EDFTGeometry GetGeometry(std::uint32_t) const override { return kDFTSlit; }
    bool IsValid() const override { return true; }
};

TEST(PinnedReference, RegularizationWeightAndLogWidthRows)
{
    const CPinnedModel model;
    ASSERT_EQ(Pins().dftRows.size(), 10u);
    for (bool smoothing : {false, true}) {
        SCOPED_TRACE(smoothing);
        CNumMatrix a;
        CNumVector<double> b;
        CDFTCalc::BuildSystem(model, 0.35, smoothing, a, b);
        ASSERT_EQ(a.GetRowCount(), 10u);
        // Without smoothing the row is alpha (1, -2, 1).
        if (!smoothing) {
            EXPECT_NEAR(a[5][0], Pins().alpha.at(0), RelTol(Pins().alpha.at(0), 1e-12));
        }
        for (const std::vector<double>& p : Pins().dftRows) {
            if ((p[0] != 0.0) != smoothing)
                continue;
            const auto j = static_cast<std::uint32_t>(p[1]);
            const CNumVector<double>& row = a[5 + j - 1];
            for (std::uint32_t c = 0; c < 7; ++c) {
                const double expected = c + 1 == j ? p[2] : c == j ? p[3] : c == j + 1 ? p[4] : 0.0;
                EXPECT_NEAR(row[c], expected, RelTol(expected, 1e-12)) << "row " << j << ", column " << c;
            }
            EXPECT_EQ(b[5 + j - 1], 0.0);
        }
    }
}

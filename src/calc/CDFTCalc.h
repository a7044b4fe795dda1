#pragma once
// CDFTCalc: fits a measured isotherm with a DFT kernel.
//
// Finds the non-negative distribution of surface area over the kernel's pore
// widths whose weighted sum of kernel isotherms best matches the measured
// amounts (non-negative least squares, Lawson and Hanson), optionally
// smoothed by Tikhonov regularization (second-difference rows appended to
// the system, optionally weighted by the log-width spacing), and derives the
// incremental and cumulative area (m2/g) and pore volume (cm3/g) per width.
// In the dual-model form two isotherms, each with its own kernel, are fitted
// with one common distribution.
//
// All work is done in the constructor; `status` tells the outcome:
//   0 success
//   1 the first model descriptor is not valid, or its file could not be loaded
//   2 the two models of the dual form cannot be combined (width grids differ)
//   4 a measured isotherm does not fit its model, or the second model could not be loaded
//   5 the first sample's adsorptive differs from the first model's gas
//   6 the first sample's bath temperature is not within 2 K of the first model's
//   7 the second sample's adsorptive differs from the second model's gas
//   8 the second sample's bath temperature is not within 2 K of the second model's
//   9 a pressure or quantity of either sample is not a finite number
// With a non-zero status the fit and distribution vectors stay empty.

#include <cstdint>

#include "calc/CDFTModel.h"
#include "calc/CDFTModelSpecBase.h"
#include "calc/CNumMatrix.h"
#include "calc/CNumVector.h"
#include "foundation/CStr.h"

struct SDFTCalcInput {
    CNumVector<double> pressures;       // relative pressures of the first sample's points
    CNumVector<double> quantities;      // quantity adsorbed of the same points
    CDFTModelSpecBase modelSpec;        // the chosen model as found in the model list
    CStr gas;                           // the first sample's adsorptive
    double bathTemperature = 0.0;       // the first sample's bath temperature
    CNumVector<double> dualPressures;   // the second sample's points (dual form)
    CNumVector<double> dualQuantities;
    CDFTModelSpecBase dualModelSpec;    // its headerValid selects the dual form
    CStr dualGas;
    double dualBathTemperature = 0.0;
    double regParam = 0.0;              // regularization parameter (0: none)
    bool logWidthSmoothing = false;     // weight the smoothing rows by the log-width spacing
};

class CDFTCalc {
public:
    enum EStatus : std::int32_t {
        kOk = 0,
        kModelNotLoaded = 1,
        kModelsNotCombined = 2,
        kNoMatch = 4,
        kGasDiffers = 5,
        kTemperatureDiffers = 6,
        kDualGasDiffers = 7,
        kDualTemperatureDiffers = 8,
        kNonFiniteInput = 9,
    };

    explicit CDFTCalc(const SDFTCalcInput& input);

    // Copies of the distribution over the reported width range.
    void GetPoreWidths(CNumVector<double>& out) const { out = poreWidths; }
    void GetIncrementalArea(CNumVector<double>& out) const { out = incrementalArea; }
    void GetIncrementalPoreVolume(CNumVector<double>& out) const { out = incrementalVolume; }
    void GetCumulativeArea(CNumVector<double>& out) const { out = cumulativeArea; }
    void GetCumulativePoreVolume(CNumVector<double>& out) const { out = cumulativeVolume; }
    // Incremental values divided by the width step around each width.
    void GetAreaPerWidth(CNumVector<double>& out) const { PerWidth(incrementalArea, out); }
    void GetPoreVolumePerWidth(CNumVector<double>& out) const { PerWidth(incrementalVolume, out); }
    // Incremental values divided by the log10 width step around each width.
    void GetAreaPerLogWidth(CNumVector<double>& out) const { PerLogWidth(incrementalArea, out); }
    void GetPoreVolumePerLogWidth(CNumVector<double>& out) const { PerLogWidth(incrementalVolume, out); }

    double GetTotalPoreVolume() const;
    double GetTotalArea() const;
    // sqrt(sum of (measured - calculated)^2 / n) over the fit rows.
    double GetFitStandardDeviation() const;
    double GetResidual(std::uint32_t i) const;
    // (measured - calculated) / measured, limited to -9.9999 .. 9.9999; 0 when measured is 0.
    double GetRelativeError(std::uint32_t i) const;
    double GetRelativeFitError(std::uint32_t i) const { return GetRelativeError(i); }
    // Whether the solver met its optimality test (false: it stopped at its iteration limit).
    bool IsSolverConverged() const { return solverConverged; }

    // log10 spacing around width i: one-sided at the ends, centred inside; 1
    // for an empty vector or i beyond it; a non-positive ratio gives 1e-9
    // (0.5e-9 inside).
    static double GetLogWidthStep(const CNumVector<double>& widths, std::uint32_t i);

    double regParam = 0.0;
    // The descriptor of the first model the fit was asked for (what a report
    // names as the model in use); headerValid false when there was none.
    CDFTModelSpecBase usedModel;
    EDFTCategory category = kDFTPorosity;
    bool dual = false;
    std::int32_t status = kOk;
    std::int32_t sampleCount = 0;
    std::int32_t firstSampleFitCount = 0;
    CNumVector<double> samplePressures;
    CNumVector<double> sampleQuantities;
    CNumVector<double> fitPressures;
    CNumVector<double> fitMeasured;
    CNumVector<double> fitCalculated;
    CNumVector<double> poreWidths;
    CNumVector<double> incrementalArea;
    CNumVector<double> incrementalVolume;
    CNumVector<double> cumulativeArea;
    CNumVector<double> cumulativeVolume;
    bool hasAreaAbove = false;
    double areaAbove = 0.0;
    bool hasVolumeBelow = false;
    double volumeBelow = 0.0;
    double roughness = 0.0;
    bool solverConverged = false;

    // The steps of the calculation, open to tests and benchmarks.
    static void BuildSystem(const CDFTModelBase& model, double regParam, bool smoothing, CNumMatrix& a,
                            CNumVector<double>& b);
    static bool SolveSystem(const CNumMatrix& a, const CNumVector<double>& b, CNumVector<double>& x);

private:
    void ComputeFit(const CDFTModelBase& model, const CNumMatrix& a, const CNumVector<double>& b,
                    const CNumVector<double>& x);
    void ComputeDistribution(const CDFTModelBase& model, const CNumVector<double>& x, bool smoothing);
    void PerWidth(const CNumVector<double>& values, CNumVector<double>& out) const;
    void PerLogWidth(const CNumVector<double>& values, CNumVector<double>& out) const;
};

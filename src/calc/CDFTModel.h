#pragma once
// DFT models: the kernel of one model file (CDFTModel) and the combination
// of two matched models on a common width grid (CDFTDualModel).
//
// A kernel holds, for every relative pressure of its grid (rows) and every
// pore width (columns, angstrom), the amount adsorbed per unit of pore
// surface in a pore of that width. Matching a measured isotherm to a model
// marks the kernel rows inside the measured pressure range and the columns
// (widths) that the range can resolve.

#include <cstdint>
#include <vector>

#include "calc/CDFTModelSpecBase.h"
#include "calc/CNumMatrix.h"
#include "calc/CNumVector.h"

class CDFTModelBase {
public:
    CDFTModelBase() = default;
    CDFTModelBase(const CDFTModelBase&) = default;
    CDFTModelBase& operator=(const CDFTModelBase&) = default;
    virtual ~CDFTModelBase() = default;

    virtual bool IsDual() const = 0;
    virtual EDFTCategory GetCategory() const = 0;
    virtual EDFTGeometry GetGeometry(std::uint32_t column) const = 0;
    virtual bool IsValid() const = 0;

    // Takes the kernel data (every field of this base) from another model.
    void CopyBase(const CDFTModelBase& other) { CDFTModelBase::operator=(other); }
    // Marks the widths i <= lastWidth + 2 and the last width, and counts them.
    void MaskWidths();

    CNumVector<double> pressures;   // relative pressure of every kernel row
    CNumVector<double> measured;    // measured isotherm at every row inside the measured range, else 0
    CNumVector<double> widths;      // pore width of every kernel column
    CNumMatrix kernel;              // rows = pressures, columns = widths
    std::int32_t firstPressure = 0;
    std::int32_t lastPressure = 0;
    std::int32_t pressureCount = 0;
    std::vector<std::uint8_t> pressureMask;
    std::int32_t firstWidth = 0;
    std::int32_t lastWidth = 0;
    std::int32_t widthCount = 0;
    std::vector<std::uint8_t> widthMask;
    std::int32_t firstSampleRows = 0;
};

class CDFTModel : public CDFTModelBase {
public:
    enum EStatus : std::int32_t { kUsable = 0, kNotLoaded = 1, kNoMatch = 2 };

    CDFTModel() { header.Clear(); }
    // Loads a model file; status 1 when it cannot be read or is inconsistent.
    explicit CDFTModel(const CStr& filePath);

    bool IsDual() const override { return false; }
    EDFTCategory GetCategory() const override { return header.category; }
    EDFTGeometry GetGeometry(std::uint32_t) const override { return header.geometry; }
    bool IsValid() const override { return status == kUsable; }

    // Reads the file body after the version byte: header, threshold,
    // pressures, widths and kernel. False (status 1) on any failure.
    bool Read(std::istream& is, int version);

    // Interpolates the measured isotherm at the kernel pressures inside its
    // range and finds the resolvable widths; gives the new status (0 or 2).
    std::int32_t MatchIsotherm(const CNumVector<double>& samplePressures, const CNumVector<double>& sampleQuantities);

    // The kernel value scaled by width and geometry, which the search for the
    // resolvable widths compares with the threshold; 0 outside the kernel and
    // for surface-energy models.
    double GetKernelValue(std::uint32_t row, std::uint32_t column) const;
    // The filling threshold ("rho min") of the model file.
    double GetThreshold() const { return threshold; }

    std::int32_t status = kUsable;
    double threshold = 0.0;
    CDFTModelSpecBase header;
};

class CDFTDualModel : public CDFTModelBase {
public:
    enum EStatus : std::int32_t { kUsable = 0, kModelMissing = 1, kGridsDiffer = 2 };

    // Combines two matched models (either may be null: status 1).
    CDFTDualModel(const CDFTModel* first, const CDFTModel* second);

    bool IsDual() const override { return true; }
    EDFTCategory GetCategory() const override { return kDFTPorosity; }
    EDFTGeometry GetGeometry(std::uint32_t) const override { return geometry; }
    bool IsValid() const override { return status == kUsable; }

    double widthTolerance = 0.3;   // largest RMS difference of the two width grids (angstrom)
    EDFTGeometry geometry = kDFTSlit;
    std::int32_t status = kUsable;
};

// Writes a model file (version 2 with tagged texts, or version 1 with the old
// fixed-length text fields). Used to make model files and test kernels.
bool WriteDFTModelFile(std::ostream& os, int version, const CDFTModelSpecBase& header, double threshold,
                       const CNumVector<double>& pressures, const CNumVector<double>& widths, const CNumMatrix& kernel);

#pragma once
// The sections of a gas-adsorption sample that later libraries own: the
// analysis conditions (302) with the adsorptive data inside them (320), the
// report options (304) and the collected data (303). The sample document
// sees them through these interfaces and creates them through the factories
// installed with SetSamplePartFactories; until a library installs its own,
// the stand-ins of SampleStandIns.h are used.

#include "datafiles/CCoordSubset.h"
#include "datafiles/CollectedDataBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The adsorptive data of a sample (subset type 320, 334 to 337 for further
// adsorptives of the analysis conditions).
class CSampleAdsorptivePart : public CCoordSubset {
public:
    using CCoordSubset::CCoordSubset;
    static constexpr std::uint16_t kSubsetType = 320;
    virtual CStr GetAdsorptiveName() const = 0;
};

// The analysis conditions of a sample (subset type 302).
class CSampleConditionsPart : public CCoordSubset {
public:
    using CCoordSubset::CCoordSubset;
    static constexpr std::uint16_t kSubsetType = 302;
    // The adsorptive data inside the conditions (owned by them).
    virtual CSampleAdsorptivePart* GetAdsorptive() = 0;
};

// The report options of a sample (subset type 304).
class CSampleReportOptionsPart : public CCoordSubset {
public:
    using CCoordSubset::CCoordSubset;
    static constexpr std::uint16_t kSubsetType = 304;
    // The adsorptive the reports name (taken when an analysis starts).
    virtual void TakeAdsorptive(const CSampleAdsorptivePart& adsorptive) {}
};

// One point of a sample's report data set.
struct SSamplePoint {
    double relativePressure = 0.0;
    double quantityAdsorbed = 0.0;    // cm3/g STP
    double quantityDosed = 0.0;       // cm3 STP
    double measuredPressure = 0.0;    // mmHg
    std::uint16_t elapsedMinutes = 0; // of the collected row
};

// The report data set built from the collected data: the points in
// measuring order, the first adsorptionCount of them adsorption points.
struct SSampleDataSet {
    std::vector<SSamplePoint> points;
    std::size_t adsorptionCount = 0;
    double densityConversionFactor = 0.0;
    // The desorption branch; it begins with the last adsorption point when
    // the two counts do not add up to the number of points.
    std::vector<SSamplePoint> Desorption() const;
    std::vector<SSamplePoint> Adsorption() const;
};

// The collected data of a gas-adsorption sample (subset type 303).
class CGasAdsCollectedDataPart : public CollectedDataBase {
public:
    using CollectedDataBase::CollectedDataBase;
    static constexpr std::uint16_t kSubsetType = 303;
    std::uint16_t GetSubsetType() const override { return kSubsetType; }
    virtual std::size_t GetPointCount() const = 0;
    // False when no data set can be built (no points).
    virtual bool BuildDataSet(SSampleDataSet& set) const = 0;
    // The 64-bit sample identifier of the results service (0: none).
    virtual std::uint64_t GetSampleId() const { return 0; }
    // Empties the points (and, with the table flag, the pressure table).
    virtual void ResetPoints(bool table) {}
};

struct SSamplePartFactories {
    std::function<std::unique_ptr<CSampleConditionsPart>(CCoordSubset& sample)> conditions;
    std::function<std::unique_ptr<CSampleReportOptionsPart>(CCoordSubset& sample)> reportOptions;
    std::function<std::unique_ptr<CGasAdsCollectedDataPart>(CCoordSubset& sample)> collectedData;
};

// Installs the factories; an empty member keeps the stand-in for that part.
void SetSamplePartFactories(SSamplePartFactories factories);
const SSamplePartFactories& GetSamplePartFactories();

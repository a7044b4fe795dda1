#pragma once
// Sources of the saturation pressure Po of the analysis gas and of the two
// temperatures a reduction needs (ambient and analysis/bath temperature).
//
// A source is built once from a sample's collected Po and temperature data
// and then only queried; it is held through a shared pointer to CPoAndT.
// Units: pressures mmHg, temperatures K, elapsed times milliseconds since
// the start of the analysis. The gas-property sources and saturation-
// pressure lists a source is given are borrowed and must outlive it.
//
// No query reports an error: a lookup that cannot be answered leaves the
// derived Po or temperature at 0, which callers read as "missing".

#include <cstdint>
#include <vector>

class CGasCompressibilityBase;
class CPsatVsT;

class CPoInfo {
public:
    virtual double GetPoAt(const std::uint32_t* elapsedMs) const = 0;
    // One Po for the whole analysis; 0 when there is none.
    virtual double GetMeanPo() const = 0;
    virtual ~CPoInfo() = default;
};

class CTemperatureInfo {
public:
    virtual double GetAmbientTemperature() const = 0;
    virtual double GetAnalysisTemperature() const = 0;

protected:
    ~CTemperatureInfo() = default;
};

class CPoAndT : public CPoInfo, public CTemperatureInfo {};

// Po entered by the user.
class CEnteredPo : public CPoAndT {
public:
    CEnteredPo(double po, double analysisTemperature, double ambient);
    // The analysis temperature is the gas's saturation temperature at po
    // (sublimation allowed), 0 when the gas has no value there.
    CEnteredPo(double po, CGasCompressibilityBase* gas, double ambient);
    CEnteredPo(double po, const CPsatVsT* gasList, double ambient);

    double GetPoAt(const std::uint32_t*) const override { return m_po; }
    double GetMeanPo() const override { return m_po; }
    double GetAmbientTemperature() const override { return m_ambient; }
    double GetAnalysisTemperature() const override { return m_analysisTemperature; }

protected:
    CEnteredPo() = default;
    double m_po = 0.0;
    double m_ambient = 0.0;
    double m_analysisTemperature = 0.0;
};

// The bath temperature entered; Po is the gas's saturation pressure there
// (as vapour, else as sublimation, else 0).
class CPoFromT : public CEnteredPo {
public:
    CPoFromT(double analysisTemperature, CGasCompressibilityBase* gas, double ambient);
    CPoFromT(double analysisTemperature, const CPsatVsT* gasList, double ambient);
};

// Po measured during the analysis: values with their ascending elapsed
// times, one time per value.
class CMeasuredPo : public CPoAndT {
public:
    CMeasuredPo(std::vector<double> values, std::vector<std::uint32_t> times, double analysisTemperature,
                double ambient);
    // The analysis temperature is the saturation temperature at the mean
    // of the values (sublimation allowed), 0 when the gas has no value.
    CMeasuredPo(std::vector<double> values, std::vector<std::uint32_t> times, CGasCompressibilityBase* gas,
                double ambient);
    CMeasuredPo(std::vector<double> values, std::vector<std::uint32_t> times, const CPsatVsT* gasList,
                double ambient);

    double GetPoAt(const std::uint32_t* elapsedMs) const override;
    // The arithmetic mean; 0 for an empty series.
    double GetMeanPo() const override { return Mean(); }
    double GetAmbientTemperature() const override { return m_ambient; }
    double GetAnalysisTemperature() const override { return m_analysisTemperature; }

    // The series at an elapsed time. Times count in whole minutes (the
    // fraction of a minute is dropped); before the first point the first
    // value, after the last the last value, between two points of one
    // minute the earlier value, else the straight line through the two
    // points around the time. 0 for an empty series.
    double InterpolateAt(std::uint32_t elapsedMs) const;
    const std::vector<double>& GetValues() const { return m_values; }

protected:
    CMeasuredPo(std::vector<double> values, std::vector<std::uint32_t> times, double ambient);
    double Mean() const;

    std::vector<double> m_values;
    std::vector<std::uint32_t> m_times;
    double m_ambient = 0.0;
    double m_analysisTemperature = 0.0;
};

// A measured series shifted so that it passes through a reference Po at a
// reference time. A derived analysis temperature follows the shifted mean.
class CAdjustedPo : public CMeasuredPo {
public:
    CAdjustedPo(std::vector<double> values, std::vector<std::uint32_t> times, double referencePo,
                std::uint32_t referenceMs, CGasCompressibilityBase* gas, double ambient);
    CAdjustedPo(std::vector<double> values, std::vector<std::uint32_t> times, double referencePo,
                std::uint32_t referenceMs, const CPsatVsT* gasList, double ambient);
    CAdjustedPo(std::vector<double> values, std::vector<std::uint32_t> times, double referencePo,
                std::uint32_t referenceMs, double analysisTemperature, double ambient);

private:
    void Shift(double referencePo, std::uint32_t referenceMs);
};

// The saturation pressure of a second gas (the Psat gas) measured in the
// same bath: the bath temperature follows from that gas's saturation curve
// and Po is the analysis gas's saturation pressure at it. Built either with
// two gas-property sources or with two saturation-pressure lists.
class CPoFromPsat : public CMeasuredPo {
public:
    CPoFromPsat(std::vector<double> values, std::vector<std::uint32_t> times, CGasCompressibilityBase* psatGas,
                CGasCompressibilityBase* analysisGas, double ambient);
    CPoFromPsat(std::vector<double> values, std::vector<std::uint32_t> times, const CPsatVsT* psatList,
                const CPsatVsT* analysisList, double ambient);
    CPoFromPsat(std::vector<double> values, std::vector<std::uint32_t> times, double analysisTemperature,
                CGasCompressibilityBase* psatGas, CGasCompressibilityBase* analysisGas, double ambient);
    CPoFromPsat(std::vector<double> values, std::vector<std::uint32_t> times, double analysisTemperature,
                const CPsatVsT* psatList, const CPsatVsT* analysisList, double ambient);

    double GetPoAt(const std::uint32_t* elapsedMs) const override;
    double GetMeanPo() const override;
    // The bath temperature from the Psat gas at an elapsed time.
    double GetAnalysisTemperatureAt(std::uint32_t elapsedMs) const;
    // The analysis gas's saturation pressure at T; 0 when unknown.
    double GetPoAtTemperature(double temperature) const;

private:
    double PsatGasTemperature(double psat) const;

    const CPsatVsT* m_psatList = nullptr;
    const CPsatVsT* m_analysisList = nullptr;
    CGasCompressibilityBase* m_psatGas = nullptr;
    CGasCompressibilityBase* m_analysisGas = nullptr;
};

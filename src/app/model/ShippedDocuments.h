#pragma once
// The documents a fresh data root gets so that a first analysis runs and
// reports as shipped, made from one set of values (app/ShippedAnalysis.h
// and the shipped nitrogen gas-property table "param/N2.FPI"):
//
// - "param/N2.ADP": nitrogen ("N2", "Nitrogen") with the shipped gas-
//   property table; the adsorptive a new sample looks up by its short name;
// - "param/N2-BET.ANC": analysis conditions of nitrogen over the six BET
//   targets, Po entered, free space entered;
// - "param/Kr.ADP" and "param/Kr-BET.ANC": krypton and its analysis
//   conditions over the same targets with krypton's Po entered, and the
//   method "Kr-BET.MTH" made from them, which the krypton analysis offers
//   in its method choice, so that a first krypton analysis runs as shipped;
// - the default sample ("porosa.SMP" in the data root) with those
//   conditions and that adsorptive, whose report options select the
//   isotherm and BET reports. Every File > New Sample starts from it.
//
// They are made only when the default sample itself is made, i.e. in a
// fresh data root, and a file already there is never replaced: an existing
// data root keeps its documents as they are.

#include "datafiles/CFileSpec.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class CCoordSubset;
class CFileManager;
class CGasAdsAnalysisCond;
class CGasAdsReportOpt;
struct SAdsorptiveData;

namespace shipped {

// The file names in the parameter folder.
inline constexpr char16_t kAdsorptiveFile[] = u"N2.ADP";
inline constexpr char16_t kConditionsFile[] = u"N2-BET.ANC";
inline constexpr char kGasTableFile[] = "param/N2.FPI";
inline constexpr char16_t kKryptonAdsorptiveFile[] = u"Kr.ADP";
inline constexpr char16_t kKryptonConditionsFile[] = u"Kr-BET.ANC";
// In the methods folder.
inline constexpr char16_t kKryptonMethodFile[] = u"Kr-BET.MTH";

// Nitrogen with the shipped gas-property table (the record's defaults are
// nitrogen's; the names and the table are added). False when the shipped
// table cannot be read (the record then has no table).
bool FillNitrogen(SAdsorptiveData& n2);
// The shipped analysis: nitrogen as analysis and Po gas, the targets by
// table, Po and free space entered, the shipped description. The
// demonstration job gives its run's targets and Po (the shipped ones unless
// a caller changed them).
void FillConditions(CGasAdsAnalysisCond& conditions);
void FillConditions(CGasAdsAnalysisCond& conditions, std::span<const double> targets, double po);
// Krypton ("Kr", "Krypton"): its molecular weight, cross-sectional area,
// hard-sphere diameter and liquid-density factor; no gas-property table
// (the non-ideality factor corrects its pressures, all below 3 mmHg).
void FillKrypton(SAdsorptiveData& kr);
// The shipped krypton analysis: krypton as analysis and Po gas, the same
// targets by table (a krypton analysis needs a target table), krypton's Po
// entered, free space entered.
void FillKryptonConditions(CGasAdsAnalysisCond& conditions);
// The isotherm and BET reports.
void SelectReports(CGasAdsReportOpt& options);

// Writes the adsorptive, conditions and method files their folders lack;
// false with the first that could not be written.
bool PlaceDocuments(std::string& why);

// The default-sample factory of the program: the default sample; when its
// file does not exist yet, the shipped documents are placed first and the
// new default sample takes the shipped values (it is saved by its caller).
std::unique_ptr<CCoordSubset> MakeDefaultSample(CFileManager* manager, const CFileSpec& path, std::int32_t access);

} // namespace shipped

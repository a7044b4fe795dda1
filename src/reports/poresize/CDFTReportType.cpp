#include "reports/poresize/CDFTReportType.h"
#include "reports/poresize/ImportedPoreCurves.h"
#include "reports/poresize/UnitSymbols.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <locale>
#include <sstream>

#include "calc/CDFTModelList.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/MeasuredPrecision.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/framework/ReportXml.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "foundation/QuantityTypes.h"

namespace {

using namespace poresym;
// The lowest first relative pressure that needs no warning: 0.1 mmHg of 760.
constexpr double kLowestFirstPressure = 0.1 / 760.0;
// A result graph's title and the two categories it names.
constexpr int kTextResultGraphTitle = 52000, kTextCategoryWidth = 52001, kTextCategoryEnergy = 52002;

IReportSampleOpener* g_dualOpener = nullptr;

} // namespace

// The DFT reports are offered whenever the program runs (switch 0), as their
// report ids say.
CDFTReportType::CDFTReportType(CBaseDataContainer* parent, EDFTCategory category, bool dual)
    : CReportType(parent, 0), m_category(category), m_dual(dual)
{
}

CDFTReportType::~CDFTReportType() = default;

// ---------------------------------------------------------------- sub-reports

CDFTSubReport::CDFTSubReport(EKind kind, std::uint16_t plotKind, std::uint16_t category, CPoreColumns* columns)
    : kind(kind), plotKind(plotKind), graph(plotKind, category), m_columns(columns), m_energy(category == 1)
{
}

CStr CDFTSubReport::GetName() const
{
    switch (kind) {
    case kResultTable: return CStr(m_energy ? 7430 : 7431);
    case kIsothermTable: return CStr(7400);
    case kResultGraph: return CStr(FormatFromResource(7402) % CDFTReportType::PlotKindText(plotKind, m_energy));
    default: return CStr(plotKind ? 7396 : 7397);
    }
}

void CDFTSubReport::SetDefaults()
{
    CBaseReport::SetDefaults();
    graph.SetDefaults();
}

std::uint32_t CDFTSubReport::GetSize() const
{
    std::uint32_t size = CBaseReport::GetSize();
    if (m_columns != nullptr)
        size += m_columns->GetSize();
    if (kind == kResultGraph)
        size += graph.GetSize();
    return size;
}

bool CDFTSubReport::ReadBody(std::istream& is)
{
    if (!CBaseReport::ReadBody(is))
        return false;
    // Version 1 came before the column choice and the graph options: they
    // keep their defaults.
    if (GetVersionByte() < 2)
        return true;
    if (m_columns != nullptr && !m_columns->Read(is))
        return false;
    if (kind == kResultGraph && !graph.Read(is))
        return false;
    return true;
}

bool CDFTSubReport::WriteBody(std::ostream& os) const
{
    if (!CBaseReport::WriteBody(os))
        return false;
    if (m_columns != nullptr && !m_columns->Write(os))
        return false;
    if (kind == kResultGraph && !graph.Write(os))
        return false;
    return true;
}

// ---------------------------------------------------------------- item list

void CDFTReportType::BuildItemList()
{
    items.RemoveAll();
    const std::uint16_t category = IsSurfaceEnergyModel() ? 1 : 0;
    auto add = [this, category](SDFTItem::EKind kind, std::uint16_t plot) {
        // The pore table of a porosity type keeps the type's column choice
        // in its record.
        CPoreColumns* columns = kind == SDFTItem::kResultTable && IsPorosityModel() ? &poreColumns : nullptr;
        items.push_back(std::make_unique<CDFTSubReport>(kind, plot, category, columns));
    };
    add(SDFTItem::kResultTable, 0);
    add(SDFTItem::kIsothermTable, 0);
    const std::vector<std::uint16_t> kinds =
        IsSurfaceEnergyModel() ? std::vector<std::uint16_t>{2, 3, 9} : std::vector<std::uint16_t>{2, 3, 9, 4, 5, 6, 10, 7};
    for (std::uint16_t k : kinds)
        add(SDFTItem::kResultGraph, k);
    add(SDFTItem::kGoodnessOfFit, 1);
    add(SDFTItem::kGoodnessOfFit, 0);
    SetDefaults();
}

bool CDFTReportType::ReadItems(std::istream& is, CDFTSubReportList& list)
{
    std::uint16_t count = 0;
    if (!bin::ReadInto(is, count) || count != list.size())
        return false;
    // The list is stored in the sub-report table form: each entry opens with
    // its 2-byte empty mark (0 present, 1 none). Lists written before this
    // program wrote the marks open each entry with its version byte, which
    // is never 0, so the first byte tells the two forms apart. The items are
    // the type's own: an entry stored as none keeps what it holds rather
    // than leave a gap in the list.
    const bool marked = !list.empty() && is.peek() == 0;
    for (CDFTSubReport& item : list) {
        if (marked) {
            std::uint16_t empty = 0;
            if (!bin::ReadInto(is, empty) || empty > 1)
                return false;
            if (empty == 1)
                continue;
        }
        if (!item.Read(is))
            return false;
    }
    return true;
}

bool CDFTReportType::ReadItemList(std::istream& is, std::uint8_t version)
{
    poreColumns.SetDefaults();
    for (SDFTItem& item : items)
        item.graph.SetDefaults();
    if (version != 1 || !IsPorosityModel())
        return ReadItems(is, items);
    // The older list lacks the graphs of plot kinds 9 and 10 (positions 4
    // and 8); they keep their defaults but are not selected. Its entries
    // carried nothing but their flags.
    CDFTSubReportList old;
    for (int i = 0; i < 10; ++i)
        old.push_back(std::make_unique<CDFTSubReport>(SDFTItem::kIsothermTable, 0, 0));
    if (!ReadItems(is, old))
        return false;
    static constexpr unsigned kPositions[10] = {0, 1, 2, 3, 5, 6, 7, 9, 10, 11};
    for (unsigned i = 0; i < 10 && kPositions[i] < items.size(); ++i)
        items[kPositions[i]].SetSelected(old[i].IsSelected());
    if (items.size() > 8) {
        items[4].SetSelected(false);
        items[8].SetSelected(false);
    }
    return true;
}

namespace {

// The fields before the item list, and the list's own.
constexpr std::size_t kItemListField = 3;

// A bath temperature (kelvin) in the user's temperature unit, with the unit.
CStr BathTemperatureText(double kelvin)
{
    const TFormatter<double>& format = DBathTemp::GetStaticFormatter();
    return CStr((CFormat(u"%.2f") % format.ToDisplay(kelvin)).Str() + u" " + format.GetUnitsText().Str());
}

} // namespace

bool CDFTReportType::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    if (v < kVersion && !SkipLegacyReportHeader(is))
        return false;
    const std::span<const TOptionField<CDFTReportType>> fields = Fields();
    if (!optionfields::ReadFields(*this, fields, 0, kItemListField, v, is) || !ReadItemList(is, v))
        return false;
    const bool ok = optionfields::ReadFields(*this, fields, kItemListField + 1, fields.size(), v, is);
    // Version 1 holds no dual members.
    optionfields::SetDefaultsNotHeld(*this, fields, kItemListField + 1, fields.size(), v);
    return ok && static_cast<bool>(is);
}

void CDFTReportType::WriteOptionsXml(pugi::xml_node root, const CStr& adsorptiveName) const
{
    optionfields::WriteOptionsXml(*this, Fields(), IsDualModel() ? "nldft" : "dft", root, adsorptiveName);
}

CReportDataItemBase* CDFTReportType::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                     const CExportOptions* exportOptions,
                                                     CReportDataItemBase* lastTable)
{
    if (!report || !context)
        return lastTable;
    // Labels and title as the listing's export options ask, like every
    // other report type's options table.
    CReportOptionsTable table(exportOptions, report, lastTable, GetName(), 75, 775, *context);
    if (modelSpec.identifier.IsEmpty()) {
        // No model chosen: the calculation takes the first installed model
        // of the category for the sample's gas and temperature, whatever
        // type and geometry the model choice holds, so those say nothing.
        constexpr unsigned kTextFirstInstalledModel = 57209;
        table.AddRow(7410u, kTextFirstInstalledModel);
    } else {
        // The model as installed, else as the model choice names it.
        const CDFTModelList& models = CDFTModelList::Instance();
        const int found = models.Find(modelSpec);
        const CDFTModelSpecBase& named = found >= 0 ? static_cast<const CDFTModelSpecBase&>(
                                                          models.GetAt(static_cast<std::size_t>(found)))
                                                    : static_cast<const CDFTModelSpecBase&>(modelSpec);
        table.AddRow(7411u, named.dfttype == kDFTTypeDFT ? 3343u : 3342u);
        table.AddRow(7412u, named.geometry == kDFTSlit ? 3344u : 3345u);
        table.AddRow(CStr(7410), named.identifier);
    }
    if (IsDualModel()) {
        table.AddRow(CStr(7414), CFileSpec(dualSamplePath).GetCompactPath(54));
        table.AddRow(CStr(7413), dualModelSpec.identifier);
    }
    table.AddRow(CStr(7409), regularization.GetSelectedText());
    // Log-width smoothing changes a pore-width distribution; a surface-energy
    // report does not use it.
    if (IsPorosityModel())
        table.AddYesNoRow(3616u, regularization.logWidthSmoothing != 0);
    // Then the item list's own table ("Reports"), one row per item.
    return items.AddOptionsTable(report, context, exportOptions, table.GetTable());
}

// ---------------------------------------------------------------- calculation

void CDFTReportType::SetDualSampleOpener(IReportSampleOpener* opener) { g_dualOpener = opener; }

bool CDFTReportType::IsDualSamplePresent() const
{
    return g_dualOpener && !dualSamplePath.IsEmpty() && g_dualOpener->FileExists(CFileSpec(dualSamplePath));
}

std::unique_ptr<IReportSample> CDFTReportType::LoadDualSample() const
{
    if (!IsDualSamplePresent())
        return nullptr;
    return g_dualOpener->OpenSample(CFileSpec(dualSamplePath));
}

CStr CDFTReportType::StatusText(std::int32_t status, const CStr& modelIdentifier)
{
    switch (status) {
    case CDFTCalc::kOk: return CStr();
    case CDFTCalc::kModelNotLoaded: return CStr(FormatFromResource(7381) % modelIdentifier);
    case CDFTCalc::kModelsNotCombined: return CStr(7382);
    case CDFTCalc::kNoMatch: return CStr(7383);
    case CDFTCalc::kGasDiffers: return CStr(7384);
    case CDFTCalc::kTemperatureDiffers: return CStr(7385);
    case CDFTCalc::kDualGasDiffers: return CStr(7386);
    case CDFTCalc::kDualTemperatureDiffers: return CStr(7387);
    case CDFTCalc::kNonFiniteInput: return CStr(7390);
    default: return CStr(FormatFromResource(7388) % status);
    }
}

void CDFTReportType::FillCalcInput(SDFTCalcInput& input, const GAD& set) const
{
    const auto* own = dynamic_cast<const CDFTReportType*>(set.FindReportType(GetReportId()));
    if (!own && !set.GetSample())
        own = this; // a data set built without a sample uses these options
    if (!own)
        return;     // no model: the calculation reports status 1
    input.regParam = own->regularization.GetRegParam();
    input.logWidthSmoothing = own->regularization.logWidthSmoothing != 0;
    input.gas = set.GetAdsorptiveName();
    input.bathTemperature = set.GetAnalysisTemperature();
    const CDFTModelList& models = CDFTModelList::Instance();
    int found = models.Find(own->modelSpec);
    // A sample that names no model (a new one, from the default sample)
    // takes the first installed one of the report's category for its gas
    // and temperature.
    if (found < 0 && own->modelSpec.identifier.IsEmpty())
        found = models.FindFirstFor(own->modelSpec.category, input.gas, input.bathTemperature);
    if (found >= 0)
        input.modelSpec = models.GetAt(static_cast<std::size_t>(found));
    std::vector<double> x, y;
    set.GetReportPointArrays(x, y, SReportPoint::kRelative, GetReportId(), own->GetPressureRange(), 0);
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
        input.pressures.Append(x[i]);
        input.quantities.Append(y[i]);
    }
    if (!IsDualModel())
        return;
    std::unique_ptr<IReportSample> dualSample = own->LoadDualSample();
    if (!dualSample)
        return;
    GAD dual(dualSample.get());
    dualSample->BuildDataSet(dual);
    input.dualGas = dual.GetAdsorptiveName();
    input.dualBathTemperature = dual.GetAnalysisTemperature();
    const int dualFound = models.Find(own->dualModelSpec);
    if (dualFound >= 0)
        input.dualModelSpec = models.GetAt(static_cast<std::size_t>(dualFound));
    x.clear();
    y.clear();
    // The dual range of the running report, not the data set's own.
    dual.GetReportPointArrays(x, y, SReportPoint::kRelative, GetReportId(), dualRange, 0);
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
        input.dualPressures.Append(x[i]);
        input.dualQuantities.Append(y[i]);
    }
}

namespace {

bool SameModel(const CDFTModelSpecBase& a, const CDFTModelSpecBase& b)
{
    return a.headerValid == b.headerValid && a.path.Equals(b.path) && a.Matches(b) && a.gas.Equals(b.gas) &&
           a.bathTemperature == b.bathTemperature;
}

bool SameInput(const SDFTCalcInput& a, const SDFTCalcInput& b)
{
    return a.pressures == b.pressures && a.quantities == b.quantities && SameModel(a.modelSpec, b.modelSpec) &&
           a.gas.Equals(b.gas) && a.bathTemperature == b.bathTemperature && a.dualPressures == b.dualPressures &&
           a.dualQuantities == b.dualQuantities && SameModel(a.dualModelSpec, b.dualModelSpec) &&
           a.dualGas.Equals(b.dualGas) && a.dualBathTemperature == b.dualBathTemperature && a.regParam == b.regParam &&
           a.logWidthSmoothing == b.logWidthSmoothing;
}

// Size and modification time of a model file: a file replaced under the same
// name is a different model.
std::string FileStamp(const CDFTModelSpecBase& model)
{
    if (!model.headerValid)
        return std::string();
    std::error_code ec;
    const std::filesystem::path path(model.path.ToUtf8());
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return std::string();
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec)
        return std::string();
    return std::to_string(size) + "/" + std::to_string(time.time_since_epoch().count());
}

} // namespace

std::shared_ptr<CDFTCalc> CDFTReportType::MakeOrReuseCalculation(std::size_t dataSet, const SDFTCalcInput& input)
{
    const std::string stamp = FileStamp(input.modelSpec);
    const std::string dualStamp = FileStamp(input.dualModelSpec);
    if (dataSet < m_made.size()) {
        const SMadeCalculation& made = m_made[dataSet];
        if (made.calc && !stamp.empty() == input.modelSpec.headerValid && made.modelStamp == stamp &&
            made.dualModelStamp == dualStamp && SameInput(made.input, input))
            return made.calc;
    }
    auto calc = std::make_shared<CDFTCalc>(input);
    if (m_made.size() <= dataSet)
        m_made.resize(dataSet + 1);
    m_made[dataSet] = SMadeCalculation{input, stamp, dualStamp, calc};
    return calc;
}

bool CDFTReportType::IsCalculationComplete(const GADList& list) const
{
    return m_calculations.size() == GetUsedSampleCount(list) && m_scan.size() == kScanCount;
}

void CDFTReportType::ResetCalculations()
{
    m_calculations.clear();
    m_scan.clear();
}

std::shared_ptr<CDFTCalc> CDFTReportType::GetCalc(unsigned n) const
{
    if (n < m_calculations.size() && m_calculations[n])
        return m_calculations[n];
    return std::make_shared<CDFTCalc>(SDFTCalcInput{});
}

void CDFTReportType::AdoptScanCalculation()
{
    const unsigned selected = static_cast<unsigned>(regularization.GetSelectedIndex());
    if (m_calculations.empty() || selected >= m_scan.size() || !m_scan[selected])
        return;
    if (m_calculations[0]->regParam != regularization.GetRegParam())
        m_calculations[0] = m_scan[selected];
}

int CDFTReportType::NearestScanIndex(double x) const
{
    int answer = regularization.GetSelectedIndex();
    double best = -1000.0;
    for (unsigned i = 0; i < kScanCount && i < m_scan.size(); ++i) {
        const double position = i == 0 ? 1e-6 : regularization.GetValue(static_cast<int>(i));
        if (std::fabs(x - position) < std::fabs(x - best)) {
            answer = static_cast<int>(i);
            best = position;
        }
    }
    return answer;
}

bool CDFTReportType::DoInitReport(GADList& list, unsigned n)
{
    if (n == 0 || n > 65535 || list.GetCount() == 0) {
        AddNoDataError();
        return false;
    }
    n = std::min<unsigned>(n, static_cast<unsigned>(list.GetCount()));
    if (!m_incremental || IsCalculationComplete(list) || IsCalculationEmpty()) {
        ResetCalculations();
        m_dualPoints.clear();
        m_dualExclusions.clear();
        m_dualLabel = CStr();
        if (IsDualModel())
            if (std::unique_ptr<IReportSample> dualSample = LoadDualSample()) {
                GAD dual(dualSample.get());
                dualSample->BuildDataSet(dual);
                m_dualLabel = dualSample->GetDescriptionLine(1);
                if (m_dualLabel.IsEmpty()) // an unnamed sample still needs a curve title
                    m_dualLabel = dualSample->GetIdentificationText();
                dual.CollectReportPoints(m_dualPoints, SReportPoint::kRelative, 102,
                                         CPressureRange(0.0, GAD::kFullScale, 0), 0, true);
                dual.GetPointSelections(true, GetReportId(), m_dualExclusions);
            }
    }
    m_hasErrors = 0;
    m_mainValid = 1;
    m_dualMissing = false;

    if (m_incremental) {
        // One calculation per call, no texts: the data sets, then the scan.
        if (m_calculations.size() < n) {
            SDFTCalcInput input;
            FillCalcInput(input, *list.GetAt(static_cast<unsigned>(m_calculations.size())));
            m_calculations.push_back(std::make_shared<CDFTCalc>(input));
        } else if (m_scan.size() < kScanCount) {
            SDFTCalcInput input;
            FillCalcInput(input, *list.GetAt(0));
            input.regParam = regularization.GetValue(static_cast<int>(m_scan.size()));
            m_scan.push_back(std::make_shared<CDFTCalc>(input));
        }
        return true;
    }

    for (unsigned e = 0; e < n; ++e) {
        const GAD* set = list.GetAt(e);
        if (e == 0) {
            const CStr note(5422);
            if (note.Differs(m_mainNote)) {
                AddError(note);
                m_mainNote = note;
            }
            if (CDFTModelList::Instance().GetCount() == 0)
                AddError(FormatFromResource(3351) % CDFTModelList::Instance().GetFolder());
            // A dual-model fit without its dual sample is a fit of the first
            // sample alone, the pore-size report's pages over again: the
            // report says why it has no fit and prints nothing more.
            // Without a chosen sample there is no file name to give: the
            // message said the sample "" could not be opened.
            if (IsDualModel() && !LoadDualSample()) {
                m_hasErrors = 1;
                m_dualMissing = true;
                AddError(dualSamplePath.IsEmpty() ? CStr(7394) : CStr(FormatFromResource(7395) % dualSamplePath));
            }
        } else {
            const CStr note = CStr(5416) + set->GetSampleFileSpec().GetCompactPath(54);
            if (std::none_of(m_overlayNotes.begin(), m_overlayNotes.end(),
                             [&note](const CStr& s) { return s.Equals(note); })) {
                AddErrorId(5417);
                AddError(note);
                for (CStr& s : m_overlayNotes)
                    if (s.IsEmpty()) {
                        s = note;
                        break;
                    }
            }
        }
        SDFTCalcInput input;
        FillCalcInput(input, *set);
        auto calc = MakeOrReuseCalculation(e, input);
        m_calculations.push_back(calc);
        if (calc->status != CDFTCalc::kOk) {
            m_hasErrors = 1;
            if (calc->status == CDFTCalc::kModelNotLoaded && !input.modelSpec.headerValid &&
                modelSpec.identifier.IsEmpty())
                // No model named and none of the report's category for the
                // sample's gas and temperature installed.
                AddError(CStr(FormatFromResource(7391) % modelSpec.GetCategoryText() % input.gas %
                              BathTemperatureText(input.bathTemperature)));
            else
                AddError(StatusText(calc->status, modelSpec.identifier));
            if (e == 0) {
                m_mainValid = 0;
                break;
            }
        } else if (!calc->IsSolverConverged()) {
            // The distribution is the solver's last iterate: shown, but said.
            m_hasErrors = 1;
            AddErrorId(41561);
        }
    }
    return true;
}

bool CDFTReportType::CheckWarningRows(const GADList& list, CReportOptionsTable* table) const
{
    const GAD* set = list.GetCount() ? list.GetAt(0) : nullptr;
    std::vector<CKVPoint> points;
    if (set)
        set->CollectReportPointsFor(points, SReportPoint::kRelative, *this);
    if (points.empty())
        return false;
    bool answer = AddCheckRow(table, points.front().x > kLowestFirstPressure, CStr(8013), CStr(8046), CStr(8047));
    const double limit = IsPorosityModel() ? 0.9 : 0.6;
    const bool high = points.back().x > limit;
    if (table) {
        if (!high)
            table->AddTwoLineRow(CStr(u" "), CStr(8048), CStr());
        else if (IsPorosityModel())
            table->AddTwoLineRow(CStr(u" "), CStr(8049), CStr(8052));
        else
            table->AddTwoLineRow(CStr(u" "), CStr(8050), CStr(8051));
    }
    return answer || high;
}

CReportDataItemBase* CDFTReportType::DoWarningReport(GADList& list, CReportTypeData& report, CReportModel& model,
                                                     CReportDataItemBase* previous)
{
    return AddChecksTable(list, report, model, previous, GetName(),
                          [this, &list](CReportOptionsTable& table) { CheckWarningRows(list, &table); });
}

void CDFTReportType::ExportResults(SReportResults& results, unsigned n) const
{
    // Only a fit that succeeded has a distribution to hand on.
    if (n >= m_calculations.size() || !m_calculations[n] || m_calculations[n]->status != CDFTCalc::kOk)
        return;
    // The record keeps the report's name (the script looks the report up by
    // it); the distribution goes under its own result name.
    results.text = CStr(u"incremental distribution");
    results.x.clear();
    results.y.clear();
    const CDFTCalc& c = *m_calculations[n];
    for (std::uint32_t i = 0; i < c.poreWidths.GetSize() && i < c.incrementalVolume.GetSize(); ++i) {
        results.x.push_back(c.poreWidths[i]);
        results.y.push_back(c.incrementalVolume[i]);
    }
}

// ---------------------------------------------------------------- items

bool CDFTReportType::WantsOverlaySamples() const
{
    return std::any_of(items.begin(), items.end(), [this](const SDFTItem& item) {
        return item.IsSelected() && item.kind == SDFTItem::kResultGraph && item.graph.UsesOverlaySamples() &&
               GetOverlaySamples();
    });
}

unsigned CDFTReportType::GetItemCount() const
{
    unsigned count = m_hasErrors ? 1 : 0;
    if (m_mainValid && !m_dualMissing)
        for (const SDFTItem& item : items)
            count += item.IsSelected() ? 1 : 0;
    return count;
}

int CDFTReportType::FindSelectedItem(unsigned k) const
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].IsSelected() && k-- == 0)
            return static_cast<int>(i);
    return -1;
}

CStr CDFTReportType::ItemName(const SDFTItem& item) const
{
    return item.GetName();
}

CStr CDFTReportType::GetItemName(unsigned k) const
{
    CStr name = GetDisplayName() + CStr(u" ");
    if (m_hasErrors) {
        if (k == 0)
            return name + CStr(u" ") + CStr(8118);
        --k;
    }
    const int i = FindSelectedItem(k);
    return i < 0 ? name : name + ItemName(items[static_cast<std::size_t>(i)]);
}

CReportDataItemBase* CDFTReportType::DoReport(unsigned k, CReportModel& model, CReportTypeData& report,
                                              GADList& list, CReportDataItemBase* previous)
{
    previous = AddWarningNote(list, report, previous);
    if (m_hasErrors) {
        if (k == 0)
            return DoError(report, model, previous);
        --k;
    }
    if (m_calculations.empty()) // the run did not initialise: nothing to read
        return DoError(report, model, previous);
    const int i = FindSelectedItem(k);
    if (i < 0)
        return previous;
    const SDFTItem& item = items[static_cast<std::size_t>(i)];
    switch (item.kind) {
    case SDFTItem::kResultTable: return DoResultTable(model, report, previous);
    case SDFTItem::kIsothermTable: return DoIsothermTable(model, report, previous);
    default: return DoGraph(item, model, report, list, previous);
    }
}

CDFTModelSpecBase CDFTReportType::ModelInUse(const CDFTCalc& calc) const
{
    // The calculation's model: the one named, or the installed one that
    // stands in for a specification naming none.
    return calc.usedModel.headerValid ? calc.usedModel : static_cast<const CDFTModelSpecBase&>(modelSpec);
}

CReportDataItemBase* CDFTReportType::AddHeaderRows(CReportModel& model, CReportTypeData& report, const CStr& title,
                                                   CReportDataItemBase* previous)
{
    const CDFTCalc& c = *GetCalc(0);
    CReportOptionsTable a(&report, title, 75, 775, model);
    if (previous)
        a.GetTable()->PlaceBelow(previous, CReportStdTable::kGap);
    a.SetNarrowLabels(true);
    a.SetRightAlignedValues(true);
    const CDFTModelSpecBase used = ModelInUse(c);
    a.AddRow(CStr(), CStr(FormatFromResource(7404) % CStr(used.category == kDFTPorosity ? 3340 : 3341) % used.type));
    a.AddRow(CStr(), CStr(FormatFromResource(7405) % used.identifier));
    if (c.dual) {
        a.AddRow(CStr(), CStr(7414) + m_dualLabel);
        a.AddRow(CStr(), CStr(7413) + dualModelSpec.identifier);
    }
    a.AddRow(CStr(), CStr(FormatFromResource(7406) % CDFTRegularization(c.regParam).GetSelectedText()));
    // In the quantity unit chosen in Options > Units, like the isotherm it
    // measures the fit against.
    const DVolumeAdsErr deviation(c.GetFitStandardDeviation());
    a.AddRow(CStr(), CStr(FormatFromResource(7464) % deviation.GetEditText() % deviation.GetUnitsText()));
    if (c.status == CDFTCalc::kOk && !c.IsSolverConverged())
        a.AddRow(CStr(), CStr(41561));
    // The report's checks judge the pressure span of the points only: a fit
    // far from the isotherm passes them, so the page says it was not judged.
    constexpr unsigned kTextFitNotJudged = 57211;
    if (c.status == CDFTCalc::kOk)
        a.AddRow(CStr(), CStr(kTextFitNotJudged));
    return a.GetTable();
}

CReportDataItemBase* CDFTReportType::DoResultTable(CReportModel& model, CReportTypeData& report,
                                                   CReportDataItemBase* previous)
{
    const CDFTCalc& c = *GetCalc(0);
    CReportDataItemBase* last = AddHeaderRows(model, report, ItemName(items[0]), previous);
    // The totals first (pore volume and area over the widths, or the total
    // area of the energies), then the distribution.
    last = AddSummaryTable(report, model, CStr(), last);
    if (!IsSurfaceEnergyModel()) {
        // The user's columns, in slot order; empty slots take none.
        const unsigned columns = poreColumns.CountColumns();
        CReportStdTable table(&report, CStr(), columns, 75, 775, model);
        table.GetTable()->PlaceBelow(last, CReportStdTable::kGap);
        std::uint16_t k = 0;
        for (unsigned slot = 0; slot < CPoreColumns::kColumns; ++slot) {
            const unsigned kind = static_cast<unsigned>(poreColumns.GetColumn(slot));
            if (kind == 0)
                continue;
            table.SetColumnTitle(k, CPoreColumns::Heading(kind));
            CNumVector<double>& values = poreColumns.Values(slot);
            CPoreColumns::FillValues(c, kind, values);
            if (STableColumnInfo* info = table.GetColumnInfo(k)) {
                SetColumnNumberFormat(*info, CPoreColumns::NumberFormat(kind));
                info->SetAlignment(STableColumnInfo::kAlignRight);
            }
            for (std::uint32_t r = 0; r < values.GetSize(); ++r)
                table.AddNumber(k, CPoreColumns::ToDisplay(kind, values[r]));
            ++k;
        }
        return table.GetTable();
    }
    CReportStdTable table(&report, CStr(), 3, 75, 775, model);
    table.GetTable()->PlaceBelow(last, CReportStdTable::kGap);
    CNumVector<double> values[3];
    values[0] = c.poreWidths;
    values[1] = c.cumulativeArea;
    values[2] = c.incrementalArea;
    static constexpr int kTitles[3] = {7471, 7417, 7418};
    // Energies and areas with their quantities' decimals and units, as the
    // totals above and the graphs show them.
    const auto& energyFormat = DSurfaceEnergy::GetStaticFormatter();
    const auto& areaFormat = DDFTSurfaceArea::GetStaticFormatter();
    for (unsigned i = 0; i < 3; ++i) {
        const auto& formatter = i == 0 ? energyFormat : areaFormat;
        table.SetColumnTitle(static_cast<std::uint16_t>(i), CStr(kTitles[i]));
        if (STableColumnInfo* info = table.GetColumnInfo(static_cast<std::uint16_t>(i))) {
            info->SetAlignment(STableColumnInfo::kAlignRight);
            SetColumnNumberFormat(*info, formatter.GetDisplayFormat());
            // The frame's width shared by the columns, so a heading breaks
            // between its words.
            info->columnWidth = std::max<std::int32_t>(info->columnWidth, 700 / 3);
        }
        for (std::uint32_t r = 0; r < values[i].GetSize(); ++r)
            table.AddNumber(static_cast<std::uint16_t>(i), formatter.ToDisplay(values[i][r]));
    }
    return table.GetTable();
}

CReportDataItemBase* CDFTReportType::DoIsothermTable(CReportModel& model, CReportTypeData& report,
                                                     CReportDataItemBase* previous)
{
    const CDFTCalc& c = *GetCalc(0);
    CReportDataItemBase* last = AddHeaderRows(model, report, CStr(7400), previous);
    constexpr unsigned kColumns = 5;
    CReportStdTable table(&report, CStr(), kColumns, 75, 775, model);
    table.GetTable()->PlaceBelow(last, CReportStdTable::kGap);
    // Pressures and quantities in the units chosen in Options > Units, each
    // column with its quantity's decimals in that unit: the measured and
    // fitted quantities and their difference as the isotherm table shows a
    // quantity, the relative error as a fit error.
    const auto& pressure = DPressureRel::GetStaticFormatter();
    const auto& quantity = DVolumeAds::GetStaticFormatter();
    const CStr quantityUnit = quantity.GetUnitsText();
    const CStr titles[kColumns] = {
        CStr(FormatFromResource(7476) % pressure.GetUnitsText()), CStr(FormatFromResource(7477) % quantityUnit),
        CStr(FormatFromResource(7478) % quantityUnit), CStr(FormatFromResource(7483) % quantityUnit), CStr(7479)};
    const SNumberFormat formats[kColumns] = {pressure.GetDisplayFormat(), quantity.GetDisplayFormat(),
                                             quantity.GetDisplayFormat(), quantity.GetDisplayFormat(),
                                             DDFTVolRelError::GetStaticFormatter().GetDisplayFormat()};
    constexpr std::int32_t kWidths[kColumns] = {160, 140, 140, 140, 120};
    for (unsigned i = 0; i < kColumns; ++i) {
        const auto column = static_cast<std::uint16_t>(i);
        table.SetColumnTitle(column, titles[i]);
        if (STableColumnInfo* info = table.GetColumnInfo(column)) {
            info->SetAlignment(STableColumnInfo::kAlignRight);
            SetColumnNumberFormat(*info, formats[i]);
            // The frame's width shared by the columns, so a heading breaks
            // between its words: "Relative Pressure (P/Po)" takes two lines
            // only at 1.6 inches, the short "Relative Fit Error" gives way.
            info->columnWidth = std::max<std::int32_t>(info->columnWidth, kWidths[i]);
        }
    }
    const std::uint32_t fitted = c.fitPressures.GetSize();
    for (std::uint32_t r = 0; r < fitted && r < c.fitMeasured.GetSize() && r < c.fitCalculated.GetSize(); ++r) {
        // The relative pressure was measured: no digits past a single's.
        table.AddNumber(0, MeasuredDisplayValue(pressure, c.fitPressures[r]));
        table.AddNumber(1, quantity.ToDisplay(c.fitMeasured[r]));
        table.AddNumber(2, quantity.ToDisplay(c.fitCalculated[r]));
        table.AddNumber(3, quantity.ToDisplay(c.GetResidual(r)));
        table.AddNumber(4, c.GetRelativeError(r));
    }
    return table.GetTable();
}

CStr CDFTReportType::PlotKindText(unsigned plotKind, bool energy)
{
    // 7415 + kind; the distributions per width name the unit they are per.
    switch (plotKind) {
    case 9: return energy ? CStr(7482) : CStr(FormatFromResource(7424) % AreaPerWidthUnit());
    case 10: return CStr(FormatFromResource(7425) % VolumePerWidthUnit());
    default: return CStr(static_cast<int>(7415 + std::min(plotKind, 10u)));
    }
}

CStr CDFTReportType::ResultGraphTitle(unsigned plotKind, bool energy)
{
    // The quantity is the kind's axis title without its unit.
    CStr quantity = PlotKindText(plotKind, energy);
    if (const int open = quantity.ReverseFindFrom(u'('); open > 0)
        quantity = quantity.Left(open).TrimRight();
    return CStr(FormatFromResource(kTextResultGraphTitle) % quantity %
                CStr(energy ? kTextCategoryEnergy : kTextCategoryWidth));
}

CStr CDFTReportType::ResultXTitle(bool energy)
{
    return energy ? CStr(7471) : CStr(FormatFromResource(7480) % LengthUnit());
}

void CDFTReportType::ShowDistributionColumns(CNumVector<double>& x, CNumVector<double>& y, unsigned plotKind,
                                             bool energy)
{
    if (energy)
        return;
    for (std::uint32_t i = 0; i < x.GetSize(); ++i)
        x[i] = LengthToDisplay(x[i]);
    if (plotKind == 9 || plotKind == 10)
        for (std::uint32_t i = 0; i < y.GetSize(); ++i)
            y[i] = plotKind == 9 ? AreaPerWidthToDisplay(y[i]) : VolumePerWidthToDisplay(y[i]);
}

void CDFTReportType::FillDistributionColumns(CNumVector<double>& x, CNumVector<double>& y, const CDFTCalc& calc,
                                             unsigned plotKind)
{
    x.Clear();
    y.Clear();
    CNumVector<double> values;
    switch (plotKind) {
    case 2: calc.GetCumulativeArea(values); break;
    case 3: calc.GetIncrementalArea(values); break;
    case 4: calc.GetAreaPerLogWidth(values); break;
    case 5: calc.GetCumulativePoreVolume(values); break;
    case 6: calc.GetIncrementalPoreVolume(values); break;
    case 7: calc.GetPoreVolumePerLogWidth(values); break;
    case 9: calc.GetAreaPerWidth(values); break;
    case 10: calc.GetPoreVolumePerWidth(values); break;
    default: return;
    }
    CNumVector<double> widths;
    calc.GetPoreWidths(widths);
    if (widths.GetSize() != values.GetSize())
        return;
    x = widths;
    y = values;
}

namespace {

// The rows [first, end) of a calculation's measured or fitted part.
struct SIsothermRows {
    std::uint32_t first = 0;
    std::uint32_t end = 0;
};

SIsothermRows PartRows(std::uint32_t total, std::int32_t firstCount, bool dual, CDFTReportType::EIsothermPart part)
{
    // A count out of range (a failed fit) is held to what is there.
    const std::uint32_t split =
        dual ? std::min(total, static_cast<std::uint32_t>(std::max<std::int32_t>(firstCount, 0))) : total;
    return part == CDFTReportType::kFirstSample ? SIsothermRows{0, split} : SIsothermRows{split, total};
}

void CopyDisplayRows(CNumVector<double>& x, CNumVector<double>& y, const CNumVector<double>& xs,
                     const CNumVector<double>& ys, SIsothermRows rows)
{
    x.Clear();
    y.Clear();
    const auto& pressure = DPressureRel::GetStaticFormatter();
    const auto& quantity = DVolumeAds::GetStaticFormatter();
    for (std::uint32_t i = rows.first; i < rows.end; ++i) {
        x.Append(pressure.ToDisplay(xs[i]));
        y.Append(quantity.ToDisplay(ys[i]));
    }
}

void FillCurveColumns(CRSGraphCurveData* curve, const CNumVector<double>& xs, const CNumVector<double>& ys)
{
    if (curve == nullptr || curve->slots[0].bound == nullptr || curve->slots[1].bound == nullptr)
        return;
    CDataSetColumn* x = curve->slots[0].bound;
    CDataSetColumn* y = curve->slots[1].bound;
    x->Clear();
    y->Clear();
    for (std::uint32_t i = 0; i < xs.GetSize() && i < ys.GetSize(); ++i) {
        x->AppendValue(xs[i]);
        y->AppendValue(ys[i]);
    }
}

} // namespace

void CDFTReportType::FillMeasuredIsothermColumns(CNumVector<double>& x, CNumVector<double>& y, const CDFTCalc& calc,
                                                 EIsothermPart part)
{
    const std::uint32_t total = std::min(calc.samplePressures.GetSize(), calc.sampleQuantities.GetSize());
    CopyDisplayRows(x, y, calc.samplePressures, calc.sampleQuantities,
                    PartRows(total, calc.sampleCount, calc.dual, part));
}

void CDFTReportType::FillFittedIsothermColumns(CNumVector<double>& x, CNumVector<double>& y, const CDFTCalc& calc,
                                               EIsothermPart part)
{
    const std::uint32_t total = std::min(calc.fitPressures.GetSize(), calc.fitCalculated.GetSize());
    CopyDisplayRows(x, y, calc.fitPressures, calc.fitCalculated,
                    PartRows(total, calc.firstSampleFitCount, calc.dual, part));
}

namespace {

// A curve's columns from one part of a calculation's measured or fitted
// isotherm.
void FillIsothermCurve(CRSGraphCurveData* curve, const CDFTCalc& calc,
                       void (*fill)(CNumVector<double>&, CNumVector<double>&, const CDFTCalc&,
                                    CDFTReportType::EIsothermPart),
                       CDFTReportType::EIsothermPart part)
{
    CNumVector<double> x, y;
    fill(x, y, calc, part);
    FillCurveColumns(curve, x, y);
}

} // namespace

void CDFTReportType::FillMeasuredCurve(CRSGraphCurveData* curve, const CDFTCalc& calc)
{
    FillIsothermCurve(curve, calc, &FillMeasuredIsothermColumns, kFirstSample);
}

void CDFTReportType::FillFittedCurve(CRSGraphCurveData* curve, const CDFTCalc& calc)
{
    FillIsothermCurve(curve, calc, &FillFittedIsothermColumns, kFirstSample);
}

void CDFTReportType::FillSecondMeasuredCurve(CRSGraphCurveData* curve, const CDFTCalc& calc)
{
    FillIsothermCurve(curve, calc, &FillMeasuredIsothermColumns, kSecondSample);
}

void CDFTReportType::FillSecondFittedCurve(CRSGraphCurveData* curve, const CDFTCalc& calc)
{
    FillIsothermCurve(curve, calc, &FillFittedIsothermColumns, kSecondSample);
}

void CDFTReportType::FillDualIsothermCurve(CRSGraphCurveData* curve, CReportModel& model) const
{
    if (curve == nullptr || curve->slots[0].bound == nullptr || curve->slots[1].bound == nullptr)
        return;
    CNumVector<double> xs, ys;
    const auto& pressure = DPressureRel::GetStaticFormatter();
    const auto& quantity = DVolumeAds::GetStaticFormatter();
    for (const CKVPoint& point : m_dualPoints) {
        xs.Append(pressure.ToDisplay(point.x));
        ys.Append(quantity.ToDisplay(point.y));
    }
    FillCurveColumns(curve, xs, ys);
    constexpr int kSelectionSlot = 4;
    CDataSetColumn* mask = curve->slots[kSelectionSlot].bound;
    if (m_dualPoints.empty()) {
        if (mask != nullptr) // no marks left over from an earlier dual sample
            mask->Clear();
        return;
    }
    if (mask == nullptr) {
        mask = model.AddDataSetColumn()->element.get();
        curve->SetDataColumn(kSelectionSlot, mask, 0);
    }
    mask->Clear();
    for (std::size_t i = 0; i < m_dualPoints.size(); ++i) {
        const double x = m_dualPoints[i].x;
        const bool excluded = i < m_dualExclusions.size() && m_dualExclusions[i] != 0;
        const bool inside = x >= dualRange.GetMinimum() && x <= dualRange.GetMaximum();
        mask->AppendValue(inside && !excluded ? 1.0 : 0.0);
    }
}

CReportDataItemBase* CDFTReportType::DoGraph(const SDFTItem& item, CReportModel& model, CReportTypeData& report,
                                             GADList& list, CReportDataItemBase* previous)
{
    CReportGraphData* graph = report.AddGraph();
    // A graph that opens the report has no item above it: 20 taller.
    graph->SetRect(SReportRect{75, 0, 775, previous ? 630 : 650});
    if (previous)
        graph->PlaceBelow(previous, 6);
    else
        graph->ClearAnchors();
    graph->SetTitle(item.kind == SDFTItem::kResultGraph ? ResultGraphTitle(item.plotKind, IsSurfaceEnergyModel())
                                                        : ItemName(item));
    graph->SetSubtitle(CStr(FormatFromResource(7405) % ModelInUse(*GetCalc(0)).identifier));
    const bool fit = item.kind == SDFTItem::kGoodnessOfFit;
    // The fit graph tells its curves apart by colour (measured red and
    // green, fitted black) and symbol, without a legend; the result
    // graphs name theirs above the plot.
    graph->SetLegendStyle(fit ? 0 : 2);
    const bool energy = IsSurfaceEnergyModel();
    CRSGraphAxisData* xAxis = graph->AddAxis(CRSGraphAxisData::kBottom, 1,
                                             fit ? CStr(FormatFromResource(7476) % DPressureRel().GetUnitsText())
                                                 : ResultXTitle(energy));
    CRSGraphAxisData* yAxis = graph->AddAxis(CRSGraphAxisData::kLeft, 2,
                                             fit ? CStr(FormatFromResource(7463) % DVolumeAds().GetUnitsText())
                                                 : PlotKindText(item.plotKind, energy));
    // Pore widths span decades: their axis is logarithmic (adsorption
    // energies are not). The two goodness-of-fit graphs show the same
    // isotherms, the first with the low pressures spread on a logarithmic
    // axis, the second on a linear one.
    if (xAxis != nullptr)
        xAxis->linear = fit ? (item.plotKind != 0 ? 0 : 1) : (energy ? 1 : 0);
    auto addCurve = [&](const CStr& title, unsigned n, const CNumVector<double>& xs, const CNumVector<double>& ys) {
        CDataSetColumn* x = model.AddDataSetColumn()->element.get();
        CDataSetColumn* y = model.AddDataSetColumn()->element.get();
        CRSGraphCurveData* curve = graph->AddCurve(title, x, 1, y, 2);
        if (!curve)
            return;
        curve->SetMarkerMode(1);
        curve->Show();
        // Every curve with its points marked, as the graph's editor names
        // the style; the user may draw the main curve as bars instead.
        curve->SetDrawType(n == 0 && item.graph.plotStyle == CDFTResultGraphOptions::kMainAsBars ? 0 : 3);
        curve->SetLineColor(static_cast<std::int32_t>(GetDefaultCurveColor(n)));
        curve->SetSymbolColor(static_cast<std::int32_t>(GetDefaultCurveColor(n)));
        curve->SetLineStyle(0);
        curve->SetSymbol(static_cast<std::uint8_t>(GetDefaultCurveSymbol(n)));
        for (std::uint32_t i = 0; i < xs.GetSize() && i < ys.GetSize(); ++i) {
            x->AppendValue(xs[i]);
            y->AppendValue(ys[i]);
        }
    };
    const CDFTCalc& c = *GetCalc(0);
    const CStr label = list.GetCount() && list.GetAt(0) ? list.GetAt(0)->FormatLabel() : CStr();
    if (fit) {
        AddIsothermFitCurves(*graph, model, c, label);
        return graph;
    }
    // Fixed axis bounds chosen by the user: the curves are in display
    // units, and the bounds as the graph's editor shows them.
    auto applyAxis = [](CRSGraphAxisData* axis, const CGraphAxisOptions& options) {
        if (axis == nullptr || options.IsAutomatic())
            return;
        axis->autoMin = axis->autoMax = 0;
        axis->minimum = options.minimum.GetDisplayValue();
        axis->maximum = options.maximum.GetDisplayValue();
    };
    applyAxis(xAxis, item.graph.xAxis);
    applyAxis(yAxis, item.graph.yAxis);
    CNumVector<double> xs, ys;
    FillDistributionColumns(xs, ys, c, item.plotKind);
    ShowDistributionColumns(xs, ys, item.plotKind, energy);
    // Beside the other samples' curves the legend names the sample; beside
    // another quantity, or alone, it names the quantity the curve shows.
    addCurve(item.graph.UsesOverlaySamples() ? label : PlotKindText(item.plotKind, energy), 0, xs, ys);
    AddSecondPlot(item, *graph, model, list, c);
    if (item.graph.UsesOverlaySamples() && GetOverlaySamples())
        for (unsigned i = 1; i < m_calculations.size() && i < list.GetCount(); ++i) {
            if (!m_calculations[i] || m_calculations[i]->status != CDFTCalc::kOk)
                continue;
            FillDistributionColumns(xs, ys, *m_calculations[i], item.plotKind);
            ShowDistributionColumns(xs, ys, item.plotKind, energy);
            addCurve(list.GetAt(i)->FormatLabel(), i, xs, ys);
        }
    return graph;
}

void CDFTReportType::AddIsothermFitCurves(CReportGraphData& graph, CReportModel& model, const CDFTCalc& calc,
                                          const CStr& label) const
{
    // Measured points as symbols, the fit as a black line; the dual sample's
    // pair in green with its own symbol, so the two isotherms stay apart.
    constexpr std::int32_t kRed = 255, kGreen = 65280, kBlack = 0;
    struct SCurveKind {
        const CStr* name;
        int text;
        void (*fill)(CRSGraphCurveData*, const CDFTCalc&);
        std::uint8_t drawType;
        std::int32_t colour;
        std::uint8_t symbol;
    };
    const CStr first = label + CStr(u" : ");
    const CStr second = m_dualLabel + CStr(u" : ");
    const SCurveKind kinds[4] = {
        {&first, 5506, &FillMeasuredCurve, 2, kRed, 0},
        {&first, 7407, &FillFittedCurve, 1, kBlack, 0},
        {&second, 5506, &FillSecondMeasuredCurve, 2, kGreen, 1},
        {&second, 7407, &FillSecondFittedCurve, 1, kBlack, 1},
    };
    const int count = calc.dual ? 4 : 2;
    for (int k = 0; k < count; ++k) {
        CDataSetColumn* x = model.AddDataSetColumn()->element.get();
        CDataSetColumn* y = model.AddDataSetColumn()->element.get();
        CRSGraphCurveData* curve = graph.AddCurve(*kinds[k].name + CStr(kinds[k].text), x, 1, y, 2);
        if (curve == nullptr)
            continue;
        curve->SetMarkerMode(1);
        curve->SetDrawType(kinds[k].drawType);
        curve->SetLineColor(kinds[k].colour);
        curve->SetSymbolColor(kinds[k].colour);
        curve->SetLineStyle(0);
        curve->SetSymbol(kinds[k].symbol);
        curve->Show();
        kinds[k].fill(curve, calc);
    }
}

void CDFTReportType::AddSecondPlot(const SDFTItem& item, CReportGraphData& graph, CReportModel& model, GADList& list,
                                   const CDFTCalc& calc)
{
    const std::uint16_t second = item.graph.secondPlot;
    if (second == CDFTResultGraphOptions::kSecondImported) {
        // Imported distributions only beside a volume kind; the plot-data
        // kind that matches the graph's quantity.
        if (!CDFTResultGraphOptions::TakesImportedData(item.plotKind))
            return;
        const std::int32_t kind = item.plotKind == 5   ? SPoreDataKind::kCumulative
                                  : item.plotKind == 6 ? SPoreDataKind::kExtended
                                  : item.plotKind == 7 ? SPoreDataKind::kLogDerivative
                                                       : SPoreDataKind::kDerivative;
        // The fitted volume is summed from the narrowest pores up: the
        // imported one is too, so both curves rise the same way.
        AddImportedPoreCurves(*this, graph, model, list, SPoreDataKind(kind), false, false, true);
        return;
    }
    if (!CDFTResultGraphOptions::IsQuantityKind(second) || second == item.plotKind)
        return;
    // Another quantity of the first data set on a right axis of its own.
    const bool energy = IsSurfaceEnergyModel();
    graph.AddAxis(CRSGraphAxisData::kRight, 3, PlotKindText(second, energy));
    CNumVector<double> xs, ys;
    FillDistributionColumns(xs, ys, calc, second);
    ShowDistributionColumns(xs, ys, second, energy);
    CDataSetColumn* x = model.AddDataSetColumn()->element.get();
    CDataSetColumn* y = model.AddDataSetColumn()->element.get();
    CRSGraphCurveData* curve = graph.AddCurve(PlotKindText(second, energy), x, 1, y, 3);
    if (curve == nullptr)
        return;
    curve->SetMarkerMode(1);
    curve->Show();
    curve->SetDrawType(3);
    curve->SetLineColor(static_cast<std::int32_t>(GetDefaultCurveColor(1)));
    curve->SetSymbolColor(static_cast<std::int32_t>(GetDefaultCurveColor(1)));
    curve->SetLineStyle(0);
    curve->SetSymbol(static_cast<std::uint8_t>(GetDefaultCurveSymbol(1)));
    for (std::uint32_t i = 0; i < xs.GetSize() && i < ys.GetSize(); ++i) {
        x->AppendValue(xs[i]);
        y->AppendValue(ys[i]);
    }
}

void CDFTReportType::AddPoreSummaryRows(CReportStdTable& table, const CDFTCalc& calc)
{
    table.HideColumnHeadings();
    // The label column takes its text on one line ("Total pore volume in
    // pores" wrapped to three in the default inch).
    static constexpr std::int32_t kWidths[5] = {225, 50, 100, 50, 125};
    for (std::uint16_t i = 0; i < 5; ++i) {
        table.SetColumnTitle(i, CStr());
        if (STableColumnInfo* info = table.GetColumnInfo(i))
            info->columnWidth = kWidths[i];
    }
    const std::uint32_t n = calc.poreWidths.GetSize();
    const CStr length = LengthUnit();
    const CStr smallest = n ? WidthText(calc.poreWidths[0], 3) + u" " + length : CStr();
    const CStr largest = n ? WidthText(calc.poreWidths[n - 1], 3) + u" " + length : CStr();
    auto row = [&table](int text, const char16_t* relation, const CStr& width, const CStr& value) {
        table.AddCell(0, CStr(text));
        table.AddCell(1, CStr(relation));
        table.AddCell(2, width);
        table.AddCell(3, CStr(u":"));
        table.AddCell(4, value);
    };
    auto volume = [](double v) { return CStr(FormatFromResource(7495) % CStr(CFormat(u"%0.5f") % v)); };
    auto area = [](double a) { return CStr(FormatFromResource(7494) % CStr(CFormat(u"%0.3f") % a)); };
    if (calc.hasVolumeBelow)
        row(7490, u"<", smallest, volume(calc.volumeBelow));
    row(7491, u"<=", largest, volume(calc.GetTotalPoreVolume()));
    if (calc.hasAreaAbove)
        row(7492, u">", largest, area(calc.areaAbove));
    row(7493, u">=", smallest, area(calc.GetTotalArea()));
}

CReportDataItemBase* CDFTReportType::AddSummaryBlock(CReportTypeData& report, CReportModel& model, std::uint32_t number,
                                                     CReportDataItemBase* previous)
{
    // The summary numbers its items in steps of ten from its report id; the
    // block takes the number it is given, and the item above keeps its link.
    CReportDataItemBase* table = AddSummaryTable(report, model, GetReportNameText(), previous);
    if (table)
        table->SetNumber(number, previous);
    return table;
}

CReportDataItemBase* CDFTReportType::AddSummaryTable(CReportTypeData& report, CReportModel& model,
                                                     const CStr& poreTitle, CReportDataItemBase* previous)
{
    const std::shared_ptr<CDFTCalc> calc = GetCalc(0);
    if (IsPorosityModel()) {
        CReportStdTable table(&report, poreTitle, 5, 75, 775, model);
        if (previous)
            table.GetTable()->PlaceBelow(previous, CReportStdTable::kGap);
        AddPoreSummaryRows(table, *calc);
        return table.GetTable();
    }
    CReportOptionsTable table(&report, CStr(), 75, 775, model);
    if (previous)
        table.GetTable()->PlaceBelow(previous, CReportStdTable::kGap);
    table.SetNarrowLabels(true);
    table.SetRightAlignedValues(true);
    table.AddRow(CStr(), CStr(FormatFromResource(7481) % CStr(CFormat(u"%0.3f") % calc->GetTotalArea())));
    return table.GetTable();
}

// ---------------------------------------------------------------- derived types

CDFTPoreSizeReportType::CDFTPoreSizeReportType(CBaseDataContainer* parent) : TDeclaredReportType(parent, kDFTPorosity)
{
    BuildItemList();
}

CDFTSurfaceEnergyReportType::CDFTSurfaceEnergyReportType(CBaseDataContainer* parent)
    : TDeclaredReportType(parent, kDFTSurfaceEnergy)
{
    BuildItemList();
}

CDFTDualModelReportType::CDFTDualModelReportType(CBaseDataContainer* parent)
    : TDeclaredReportType(parent, kDFTPorosity, true)
{
    BuildItemList();
    CReportType::SetOverlaySamples(false);
}

// The three types store one options record, of the layout the base names.
static_assert(CDFTSurfaceEnergyReportType::kRow.version == CDFTReportType::kVersion &&
              CDFTDualModelReportType::kRow.version == CDFTReportType::kVersion);

// ---------------------------------------------------------------- member tables

namespace {

NMeta::LabelFn DFTLabel2(int a, int b) { return ComposeDescribers2(DescriberFromValue(a), DescriberFromValue(b)); }

constexpr int kTextLinesAndSymbols = 50204, kTextBars = 50205, kTextPlotStyle = 50206, kTextXAxis = 50207,
              kTextYAxis = 50208, kTextDFTPerWidthArea = 50202, kTextDFTPerLogWidthArea = 50203;

CStr DFTPlotStyleText(std::int32_t style)
{
    return CStr(style == 0 ? kTextLinesAndSymbols : style == 1 ? kTextBars : 3433);
}

// The second plot of a result graph: none, the overlaid samples, imported
// pore data or another result quantity of the calculation.
CStr DFTSecondPlotText(std::int32_t kind)
{
    const auto p = [](int a, const NMeta::LabelFn& b) { return ComposeDescribers2(DescriberFromValue(a), b)(); };
    const auto j = [](int a, int b) { return ComposeDescribers(DescriberFromValue(a), DescriberFromValue(b)); };
    switch (kind) {
    case 0: return CStr(3590);
    case 1: return CStr(3434);
    case 2: return p(3627, DescriberFromValue(3584));
    case 3: return p(3627, DescriberFromValue(3532));
    case 4: return p(kTextDFTPerLogWidthArea, DescriberFromValue(3627));
    case 5: return p(3525, j(3581, 3584));
    case 6: return p(3525, j(3581, 3532));
    case 7: return p(8815, DescriberFromValue(3581));
    case 8: return CStr(3598);
    case 9: return CStr(kTextDFTPerWidthArea);
    case 10: return CStr(8815);
    default: return CStr(3433);
    }
}

// The members of one output item: its switch, as every sub-report
// describes it (the on/off flag under text 3633); the pore table of a
// porosity type the type's column choice its record holds; a result graph
// its style, second plot and axes. The audit of a secured file compares
// these trees, so an option left out here would change unrecorded.
void DescribeDFTItem(const SDFTItem& item, NMeta::STypeValue& into)
{
    const CBaseReport& subReport = item;
    if (const NMeta::STypeDesc& base = NMeta::FindTypeEntry(typeid(CBaseReport)); base.serializer)
        base.serializer(NMeta::SMemberDesc{&subReport, {}}, into);
    if (const CPoreColumns* columns = item.GetColumns(); item.kind == SDFTItem::kResultTable && columns) {
        NMeta::SerializeNested(typeid(CPoreColumns), columns, NMeta::ENestForm::Group,
                               NMeta::SMemberDesc{columns, DescriberFromValue(3589)}, into);
    } else if (item.kind == SDFTItem::kResultGraph) {
        const CDFTResultGraphOptions& graph = item.graph;
        NMeta::MakeEnumSerializer<std::uint16_t>(DFTPlotStyleText)(
            NMeta::SMemberDesc{&graph.plotStyle, DescriberFromValue(kTextPlotStyle)}, into);
        NMeta::MakeEnumSerializer<std::uint16_t>(DFTSecondPlotText)(
            NMeta::SMemberDesc{&graph.secondPlot, DescriberFromValue(3635)}, into);
        NMeta::SerializeNested(typeid(CGraphAxisOptions), &graph.xAxis, NMeta::ENestForm::Group,
                               NMeta::SMemberDesc{&graph.xAxis, DFTLabel2(3569, kTextXAxis)}, into);
        NMeta::SerializeNested(typeid(CGraphAxisOptions), &graph.yAxis, NMeta::ENestForm::Group,
                               NMeta::SMemberDesc{&graph.yAxis, DFTLabel2(3569, kTextYAxis)}, into);
    }
}

// The item list: one child per item, labelled with the item's name (as a
// sub-report is described), holding the item's members. The audit pairs
// the nodes by position and compares their values, never their labels, and
// builds both trees it compares from the open sample: a label names a
// change in the sample's log and is stored nowhere, so a file written when
// the items were labelled by position ("0", "1", ...) compares the same.
NMeta::Serializer DFTItemListSerializer()
{
    return [](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
        if (desc.data == nullptr)
            return NMeta::AppendEmptyTypeValue(desc, parent);
        const auto& items = *static_cast<const CDFTSubReportList*>(desc.data);
        NMeta::STypeValue list(CStr(), CStr(), desc.label);
        for (const SDFTItem& item : items) {
            NMeta::STypeValue node;
            node.label = item.GetName();
            DescribeDFTItem(item, node);
            list.values.push_back(std::move(node));
        }
        parent.values.push_back(std::move(list));
        return parent;
    };
}

} // namespace

namespace {

template <typename R>
NMeta::Serializer DFTGroup()
{
    return NMeta::MakeGroupSerializer<R>();
}

bool IsDual(const CDFTReportType& type)
{
    return type.IsDualModel();
}

// The regularization as its parameter; a model specification as its own
// element.
void WriteRegularizationXml(pugi::xml_node report, const CDFTReportType& type, const CStr&)
{
    pugi::xml_node reg = WriteXmlTypedNode(report, "regularization", "float");
    std::ostringstream value;
    value.imbue(std::locale::classic());
    value << type.regularization.GetRegParam();
    reg.append_child("value").text().set(value.str().c_str());
}
void WriteModelSpecXml(pugi::xml_node report, const CDFTReportType& type, const CStr&)
{
    type.modelSpec.WriteXml(report, CStr(u"modelSpec"));
}
void WriteDualModelSpecXml(pugi::xml_node report, const CDFTReportType& type, const CStr&)
{
    type.dualModelSpec.WriteXml(report, CStr(u"dualModelSpec"));
}
// The dual sample is not named in the options.
void WriteDualSampleXml(pugi::xml_node report, const CDFTReportType&, const CStr&)
{
    report.append_child("dualSampleId");
}

// The second model's range as a new report has it.
void DualRangeDefaults(CPressureRange& range)
{
    range.Set(1e-9, 1.0, 1);
}

} // namespace

std::span<const TOptionField<CDFTReportType>> CDFTReportType::Fields()
{
    using T = CDFTReportType;
    using K = EOptionKind;
    using X = EXmlForm;
    static const TOptionField<T> fields[] = {
        {.kind = K::kRecord,
         .at = &FieldAt<T, &T::regularization>,
         .label = 3626,
         .qualifier = 3569,
         .describe = &DFTGroup<CDFTRegularization>,
         .xml = {.name = "regularization", .form = X::kOwn, .write = &WriteRegularizationXml}},
        // The model of the type's category.
        {.kind = K::kRecord,
         .at = &FieldAt<T, &T::modelSpec>,
         .label = 3614,
         .qualifier = 3628,
         .describe = &DFTGroup<CDFTModelSpec>,
         .xml = {.name = "modelSpec", .form = X::kOwn, .write = &WriteModelSpecXml},
         .defaultsOf =
             [](T& t) { t.modelSpec.category = t.IsSurfaceEnergyModel() ? kDFTSurfaceEnergy : kDFTPorosity; }},
        {.kind = K::kRecord,
         .at = &PressureRangeAt<T>,
         .label = 3514,
         .qualifier = 3566,
         .describe = &DFTGroup<CPressureRange>,
         .xml = {.name = "relativePressure", .form = X::kRange}},
        // The sub-report list's body; the pore table's record holds the
        // type's column choice.
        {.kind = K::kBody,
         .at = &FieldAt<T, &T::items>,
         .label = 3564,
         .describe = &DFTItemListSerializer,
         .defaultsOf = [](T& t) { t.poreColumns.SetDefaults(); }},
        {.kind = K::kText,
         .at = &FieldAt<T, &T::dualSamplePath>,
         .since = 2,
         .label = 3629,
         .qualifier = 3563,
         .xml = {.name = "dualSampleId", .form = X::kOwn, .write = &WriteDualSampleXml, .when = &IsDual}},
        // Of the first model's category.
        {.kind = K::kRecord,
         .at = &FieldAt<T, &T::dualModelSpec>,
         .since = 2,
         .label = 3629,
         .qualifier = 3628,
         .describe = &DFTGroup<CDFTModelSpec>,
         .xml = {.name = "dualModelSpec", .form = X::kOwn, .write = &WriteDualModelSpecXml, .when = &IsDual},
         .defaultsOf = [](T& t) { t.dualModelSpec.category = t.modelSpec.category; }},
        {.kind = K::kRecord,
         .at = &FieldAt<T, &T::dualRange>,
         .since = 2,
         .recordDefaults = &RecordDefaults<&DualRangeDefaults>,
         .labelOf =
             [] {
                 return ComposeDescribers2(ComposeDescribers(DescriberFromValue(3629), DescriberFromValue(3514)),
                                           DescriberFromValue(3566));
             },
         .describe = &DFTGroup<CPressureRange>,
         .xml = {.name = "dualRelativePressure", .form = X::kRange, .when = &IsDual}},
    };
    return fields;
}

bool CDFTReportType::RegisterMembers()
{
    // The three report types describe themselves by the shared fields under
    // their own labels (the tree is built from an object's run-time type).
    using optionfields::RegisterMembers;
    const std::span<const TOptionField<CDFTReportType>> fields = Fields();
    const bool base = RegisterMembers(0, fields);
    const bool poreSize = RegisterMembers(3418, fields, typeid(CDFTPoreSizeReportType));
    const bool surfaceEnergy = RegisterMembers(3419, fields, typeid(CDFTSurfaceEnergyReportType));
    const bool dual = RegisterMembers(3425, fields, typeid(CDFTDualModelReportType));
    return base && poreSize && surfaceEnergy && dual;
}

namespace {
[[maybe_unused]] const bool s_dftMembersRegistered = CDFTReportType::RegisterMembers();
} // namespace

bool CDFTReportType::SelectModelContaining(const std::vector<CStr>& fragments)
{
    const CDFTModelList& models = CDFTModelList::Instance();
    for (std::size_t i = 0; i < models.GetCount(); ++i) {
        const CDFTModelSpec& model = models.GetAt(i);
        for (const CStr& fragment : fragments)
            if (!fragment.IsEmpty() && (model.identifier.Find(fragment) >= 0 || model.description.Find(fragment) >= 0)) {
                modelSpec = model;
                return true;
            }
    }
    return false;
}

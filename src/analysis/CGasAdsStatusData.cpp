/*
 * Keeps, for each port of an analysis, the latest status values and the texts made from them.
 * Entries are indexed by port number, and a port that is not listed holds null. The setters look
 * the port up, ignore it when it is out of range or not listed, and store what they are given. The
 * measured values stay beside their texts, so Reformat can build the texts again without a new
 * measurement. The registered callback is called after the fields are set, so a listener reads
 * finished texts.
 */
#include "analysis/CGasAdsStatusData.h"

#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "reports/framework/MeasuredPrecision.h"

#include <algorithm>
#include <array>

namespace {
enum : int {
    kTextCounts2 = 8236,
    kTextCounts1 = 8237,
    kTextIdleState = 39520,
    kTextPreparationState = 52630,
    kTextFreeSpaceState = 39521,
    kTextPoState = 39522,
    kTextAnalysisState = 39523,
    kTextStateCaption = 8210,
    kTextCountsCaption = 8211,
    kTextPressureCaption = 8212,
    kTextQuantityCaption = 8213,
    kTextPoCaption = 8215,
    kTextTimeCaption = 8216,
};

// The analyzer measures in single precision: the digits past the seven it
// carries are noise, which the user's nine decimals of P/Po would show
// ("0.300000012" for 0.3). The value is rounded to its seven digits in the
// unit the user reads it in: rounded before the conversion, 553 mmHg read
// "737.272872 mbar".
template <typename Quantity>
CStr Shown(const CGasAdsStatusData::SPortData::SValue& v)
{
    // An invalid value becomes an empty text, so an old number does not stay on show.
    if (!v.valid)
        return CStr();
    const TFormatter<double>& formatter = Quantity::GetStaticFormatter();
    CStr text = formatter.FormatDisplay(MeasuredBaseValue(formatter, v.value));
    return text.Trim();
}

// The unit belongs to the quantity type and not to the number, so a zero quantity is enough to ask
// for it.
template <typename Quantity>
CStr UnitOf()
{
    CStr text = Quantity(0.0).GetUnitsText();
    return text.Trim();
}
} // namespace

// The order is state, counts, pressure, relative pressure, quantity, Po, time. The units are read
// during the call and the captions returned by value, so a caller that keeps them must fetch them
// again after a unit change.
std::array<CStr, 7> CGasAdsStatusData::GetCaptions()
{
    return {CStr(kTextStateCaption), CStr(kTextCountsCaption),
            (FormatFromResource(kTextPressureCaption) % UnitOf<DPressureAbs>()).Str(), UnitOf<DPressureRel>(),
            (FormatFromResource(kTextQuantityCaption) % UnitOf<DVolumeAds>()).Str(),
            // The Po symbol follows the user's choice of P0 or Po.
            (FormatFromResource(kTextPoCaption) % units::SatPressureLabel.GetUnitText() % UnitOf<DPoPress>()).Str(),
            CStr(kTextTimeCaption)};
}

// Rebuilds all four texts whichever value changed; each depends only on its own stored value, so
// the other three come out the same unless the units changed.
void CGasAdsStatusData::FormatValues(SPortData& d)
{
    d.pressureText = Shown<DPressureAbs>(d.pressure);
    d.relativeText = Shown<DPressureRel>(d.relative);
    d.quantityText = Shown<DVolumeAds>(d.quantity);
    d.poText = Shown<DPoPress>(d.po);
}

// For a change of the display units. Counts, state and time texts carry no unit and are left
// alone; the callback runs once for all ports.
void CGasAdsStatusData::Reformat()
{
    for (auto& p : m_ports)
        if (p)
            FormatValues(*p);
    Changed();
}

CGasAdsStatusData::CGasAdsStatusData(int portCount)
{
    for (int p = 0; p < portCount; ++p) {
        m_ports.push_back(std::make_unique<SPortData>());
        m_ports.back()->port = p;
    }
}

// The vector keeps its full length, so the index stays the port number: with 6 ports and 2 and 4
// listed, the other four entries are null. Numbers out of range are skipped.
CGasAdsStatusData::CGasAdsStatusData(int portCount, const std::vector<int>& listed)
{
    m_ports.resize(static_cast<std::size_t>(std::max(portCount, 0)));
    for (int p : listed)
        if (p >= 0 && p < portCount) {
            m_ports[static_cast<std::size_t>(p)] = std::make_unique<SPortData>();
            m_ports[static_cast<std::size_t>(p)]->port = p;
        }
}

// Every entry is dropped first, the chosen port's own too, so it starts without earlier values,
// and pointers obtained from GetPort before this call are no longer valid. A port out of range
// leaves none listed.
void CGasAdsStatusData::SetSinglePort(int port)
{
    for (auto& p : m_ports)
        p.reset();
    if (port >= 0 && port < GetPortCount()) {
        m_ports[static_cast<std::size_t>(port)] = std::make_unique<SPortData>();
        m_ports[static_cast<std::size_t>(port)]->port = port;
    }
}

// Null means either out of range or not listed; callers must check for it.
const CGasAdsStatusData::SPortData* CGasAdsStatusData::GetPort(int port) const
{
    return port >= 0 && port < GetPortCount() ? m_ports[static_cast<std::size_t>(port)].get() : nullptr;
}

CGasAdsStatusData::SPortData* CGasAdsStatusData::Port(int port)
{
    return port >= 0 && port < GetPortCount() ? m_ports[static_cast<std::size_t>(port)].get() : nullptr;
}

std::vector<int> CGasAdsStatusData::GetListedPorts() const
{
    std::vector<int> out;
    for (const auto& p : m_ports)
        if (p)
            out.push_back(p->port);
    return out;
}

void CGasAdsStatusData::Changed()
{
    if (m_changed)
        m_changed();
}

void CGasAdsStatusData::SetSampleName(int port, const CStr& name)
{
    if (SPortData* d = Port(port)) {
        d->sampleName = name;
        Changed();
    }
}

void CGasAdsStatusData::SetPortState(int port, int state, bool error, std::uint16_t percent)
{
    SPortData* d = Port(port);
    if (!d)
        return;
    // One text per phase the boxes show. State 4 is the analysis phase under
    // another number and is kept as 5, so the boxes fill as for it; a state
    // no phase has shows as idle rather than as a stray text.
    static constexpr std::array<int, kStateAnalysis + 1> kTexts = {kTextIdleState,      kTextPreparationState,
                                                                   kTextFreeSpaceState, kTextPoState,
                                                                   kTextAnalysisState,  kTextAnalysisState};
    // State 4 becomes 5, and a state such as 7 or -1 becomes idle, which also keeps the index into
    // kTexts in range. An error replaces only the text; the state is still stored.
    const int s = state == kStateAnalysisAlias                     ? kStateAnalysis
                  : state >= kStateIdle && state <= kStateAnalysis ? state
                                                                   : kStateIdle;
    d->state = s;
    d->error = error;
    d->percent = percent;
    d->stateText = CStr(error ? kTextError : kTexts[static_cast<std::size_t>(s)]);
    Changed();
}

// Expects the state as SetPortState stores it. In state 3 at 40 percent, boxes 0 and 1 give 100,
// box 2 gives 40 and box 3 gives 0.
int CGasAdsStatusData::PhaseFill(int state, int box, int percent)
{
    // Box k is the phase of state k + 1 (the analysis box that of state 5):
    // full once the run is past it, at the percentage while in it.
    const int own = box < 3 ? box + 1 : kStateAnalysis;
    return state > own ? 100 : state == own ? std::clamp(percent, 0, 100) : 0;
}

void CGasAdsStatusData::SetShowThirdPhase(int port, bool show)
{
    if (SPortData* d = Port(port))
        d->showThirdPhase = show;
}

// A held count of zero or more takes the place of the reported first number. With 12 held, a
// reported second number of 0 and 40 remembered, the text is made from 12 and 40; with nothing
// remembered, from 12 alone. Without a valid report or held count it is empty.
void CGasAdsStatusData::FormatCounts(SPortData& d)
{
    const SPortData::SCounts& c = d.counts;
    const int first = c.held >= 0 ? c.held : c.first;
    const std::uint16_t reported = c.valid ? c.second : 0;
    const std::uint16_t second = c.held >= 0 && reported == 0 ? c.requested : reported;
    d.countsText = !c.valid && c.held < 0 ? CStr()
                   : second > 0           ? (FormatFromResource(kTextCounts2) % first % second).Str()
                                          : (FormatFromResource(kTextCounts1) % first).Str();
}

void CGasAdsStatusData::SetPointCounts(int port, bool valid, std::uint16_t first, std::uint16_t second)
{
    if (SPortData* d = Port(port)) {
        d->counts.valid = valid;
        d->counts.first = first;
        d->counts.second = second;
        // Only a valid, nonzero number is remembered, so a later report of 0 does not wipe what
        // FormatCounts falls back on.
        if (valid && second > 0)
            d->counts.requested = second;
        FormatCounts(*d);
        Changed();
    }
}

void CGasAdsStatusData::SetHeldPoints(int port, int points)
{
    SPortData* d = Port(port);
    // Every negative count is stored as -1, meaning none held, and an unchanged count does not
    // call the callback.
    if (!d || d->counts.held == std::max(points, -1))
        return;
    d->counts.held = std::max(points, -1);
    // Cleared when the held count ends, so that a later held count is not paired with the number
    // of an earlier run.
    if (d->counts.held < 0)
        d->counts.requested = 0;
    FormatCounts(*d);
    Changed();
}

void CGasAdsStatusData::SetHeldSample(int port, const CStr& name)
{
    SPortData* d = Port(port);
    if (!d || d->heldSample == name)
        return;
    d->heldSample = name;
    Changed();
}

// The number is kept in mmHg; only the text is in the user's unit.
void CGasAdsStatusData::SetPressure(int port, bool valid, double mmHg)
{
    if (SPortData* d = Port(port)) {
        d->pressure = {valid, mmHg};
        FormatValues(*d);
        Changed();
    }
}

void CGasAdsStatusData::SetRelativePressure(int port, bool valid, double value)
{
    if (SPortData* d = Port(port)) {
        d->relative = {valid, value};
        FormatValues(*d);
        Changed();
    }
}

void CGasAdsStatusData::SetQuantityAdsorbed(int port, bool valid, double value)
{
    if (SPortData* d = Port(port)) {
        d->quantity = {valid, value};
        FormatValues(*d);
        Changed();
    }
}

void CGasAdsStatusData::SetSaturationPressure(int port, bool valid, double mmHg)
{
    if (SPortData* d = Port(port)) {
        d->po = {valid, mmHg};
        FormatValues(*d);
        Changed();
    }
}

void CGasAdsStatusData::SetElapsedTime(int port, bool valid, std::uint16_t seconds)
{
    if (SPortData* d = Port(port)) {
        // Minutes are not carried into hours: 75 seconds gives "1:15" and 3725 gives "62:05".
        d->timeText = valid ? (CFormat(u"%d:%02d"_s) % (seconds / 60) % (seconds % 60)).Str() : CStr();
        Changed();
    }
}

void CGasAdsStatusData::SetMessage(int port, const CStr& text)
{
    if (SPortData* d = Port(port)) {
        d->message = text;
        Changed();
    }
}

/*
 * Builds, stores and exports a report graph with its axes, curves, overlays, optional surface and
 * two title texts. Curves refer to axes by id and to data columns by id and name; the column
 * pointer beside them is not stored. After ReadBinary those pointers are null, so ResolveColumns
 * has to run with a column list before WriteXml or WriteToSheet can give curve values. Axis,
 * overlay, surface and curve records start with their own version byte, and readers fill in what
 * older records lack. Writer and reader of a record must keep the same field order.
 */
#include "reports/framework/CReportGraphData.h"

#include <algorithm>

#include "foundation/BinaryIO.h"

// --- axis -------------------------------------------------------------------

CRSGraphAxisData::CRSGraphAxisData(std::uint8_t pos, std::uint32_t axisId, const CStr& text)
    : position(pos), id(axisId), title(text)
{
    // Quarter turns in tenths of a degree: 900 for the title on the left, 2700 on the right, 0
    // elsewhere.
    titleFont.escapement = pos == kLeft ? 900 : pos == kRight ? 2700 : 0;
}

// Takes a snapshot of the range and its two automatic switches, which RestoreDefaults brings back.
// Fonts, grids and the linear switch are not part of it.
void CRSGraphAxisData::StoreDefaults()
{
    defaultsStored = 1;
    defaultMin = minimum;
    defaultMax = maximum;
    defaultAutoMin = autoMin;
    defaultAutoMax = autoMax;
}

void CRSGraphAxisData::RestoreDefaults()
{
    // Without a snapshot the default fields hold nothing taken from this axis, so the current
    // range stays.
    if (!defaultsStored)
        return;
    minimum = defaultMin;
    maximum = defaultMax;
    autoMin = defaultAutoMin;
    autoMax = defaultAutoMax;
}

void CRSGraphAxisData::WriteBinary(std::ostream& os) const
{
    bin::Write(os, std::uint8_t{3});
    bin::Write(os, position);
    bin::Write(os, id);
    reportio::WriteString(os, title);
    titleFont.Write(os);
    bin::Write(os, linear);
    bin::Write(os, autoMin);
    bin::Write(os, autoMax);
    bin::Write(os, minimum);
    bin::Write(os, maximum);
    scaleFont.Write(os);
    bin::Write(os, scaleOption);
    bin::Write(os, majorGrid);
    bin::Write(os, minorGrid);
    bin::Write(os, gridColor);
    bin::Write(os, scaleStep);
}

bool CRSGraphAxisData::ReadBinary(std::istream& is)
{
    const auto version = bin::Read<std::uint8_t>(is);
    // The fail bit matters as much as the return value: the loops in CReportGraphData::ReadBody
    // stop on the stream state, and the bit stays set until their caller sees it.
    if (!is || version < 1 || version > 3) {
        is.setstate(std::ios::failbit);
        return false;
    }
    position = bin::Read<std::uint8_t>(is);
    id = bin::Read<std::uint32_t>(is);
    reportio::ReadString(is, title);
    titleFont.Read(is);
    linear = bin::Read<std::uint8_t>(is);
    autoMin = bin::Read<std::uint8_t>(is);
    autoMax = bin::Read<std::uint8_t>(is);
    minimum = bin::Read<double>(is);
    maximum = bin::Read<double>(is);
    scaleFont.Read(is);
    scaleOption = bin::Read<std::uint8_t>(is);
    majorGrid = bin::Read<std::uint8_t>(is);
    // Version 3 put this byte between the major grid and the colour, so reading it from an older
    // record would shift the fields behind it. Version 2 added the scale step at the end; both are
    // 0 when absent.
    minorGrid = version >= 3 ? bin::Read<std::uint8_t>(is) : std::uint8_t{0};
    gridColor = bin::Read<std::int32_t>(is);
    scaleStep = version >= 2 ? bin::Read<double>(is) : 0.0;
    // The range as stored becomes the one RestoreDefaults returns to.
    StoreDefaults();
    return static_cast<bool>(is);
}

// --- overlay ----------------------------------------------------------------

void CRSGraphOverlayData::WriteBinary(std::ostream& os) const
{
    // Line and value are both written whatever the type, so the record has the same fields for a
    // line and for a marker.
    bin::Write(os, std::uint8_t{3});
    bin::Write(os, type);
    line.Write(os);
    bin::Write(os, value);
    bin::Write(os, visible);
    bin::Write(os, color);
    bin::Write(os, style);
    bin::Write(os, xAxis);
    bin::Write(os, yAxis);
}

bool CRSGraphOverlayData::ReadBinary(std::istream& is)
{
    const auto version = bin::Read<std::uint8_t>(is);
    if (!is || version < 1 || version > 3) {
        is.setstate(std::ios::failbit);
        return false;
    }
    // Version 1 knew neither type nor value, so its overlays are read as lines with value 0.
    type = version >= 2 ? bin::Read<std::uint16_t>(is) : std::uint16_t{kLine};
    if (version >= 3) {
        line.Read(is);
    } else {
        const double slope = bin::Read<double>(is);
        const double intercept = bin::Read<double>(is);
        // Older records hold the slope first, while the polynomial takes the constant term first:
        // slope 2 and intercept 5 become CNumPolynomial(5, 2).
        line = CNumBoundedPolynomial(CNumPolynomial(intercept, slope));
    }
    value = version >= 2 ? bin::Read<double>(is) : 0.0;
    visible = bin::Read<std::uint8_t>(is);
    color = bin::Read<std::int32_t>(is);
    style = bin::Read<std::int32_t>(is);
    xAxis = bin::Read<std::int32_t>(is);
    yAxis = bin::Read<std::int32_t>(is);
    return static_cast<bool>(is);
}

// --- surface ----------------------------------------------------------------

void CRSGraphSurfaceData::WriteBinary(std::ostream& os) const
{
    bin::Write(os, std::uint8_t{2});
    for (std::int32_t v : values)
        bin::Write(os, v);
    bin::Write(os, extraColumn);
    // The count is 16 bits wide, which limits a stored surface to 65535 layer columns.
    bin::Write(os, static_cast<std::uint16_t>(columns.size()));
    for (std::int32_t c : columns)
        bin::Write(os, c);
}

bool CRSGraphSurfaceData::ReadBinary(std::istream& is)
{
    const auto version = bin::Read<std::uint8_t>(is);
    if (!is || version < 1 || version > 2) {
        is.setstate(std::ios::failbit);
        return false;
    }
    for (std::int32_t& v : values)
        v = bin::Read<std::int32_t>(is);
    // A version 1 surface gets 0, which ResolveSurfaceColumns takes as no z column.
    extraColumn = version >= 2 ? bin::Read<std::int32_t>(is) : 0;
    const auto count = bin::Read<std::uint16_t>(is);
    // Checked with 4 bytes per id before the vector is sized, so a count that does not fit ends
    // the read without the allocation.
    if (!reportio::CountFits(is, count, 4))
        return false;
    columns.assign(count, 0);
    for (std::int32_t& c : columns)
        c = bin::Read<std::int32_t>(is);
    return static_cast<bool>(is);
}

// --- curve ------------------------------------------------------------------

void CRSGraphCurveData::SetDataColumn(int slot, CDataSetColumn* column, std::uint32_t axisId)
{
    // A slot outside the range is ignored. A null column switches the slot off but leaves its id,
    // name and axis as they were.
    if (slot < 0 || slot >= kSlots)
        return;
    SCurveSlot& s = slots[slot];
    if (!column) {
        s.used = 0;
        s.bound = nullptr;
        return;
    }
    s.bound = column;
    // Id and name are copied beside the pointer because they are what WriteBinary stores and what
    // ResolveColumns later searches by.
    s.columnId = column->GetId();
    s.columnName = column->GetName();
    s.axisId = axisId;
    s.used = 1;
}

// Every style setter: a chained curve that shares this curve's value
// follows first (down the chain); then this curve takes the value unless
// its style is locked.
#define POROSA_STYLE_SETTER(Name, Type, field)                                                                        \
    void CRSGraphCurveData::Name(Type v)                                                                            \
    {                                                                                                                \
        if (chained && chained->field == field)                                                                      \
            chained->Name(v);                                                                                        \
        if (!styleLock)                                                                                              \
            field = v;                                                                                               \
    }
// The chain is compared before this curve's own field changes, since the old value decides who
// follows. With line colours 1, 1, 2 along a chain, setting 5 on the first gives 5, 5, 2: the
// third differs from the second and is left alone. A locked curve keeps its own value but still
// passes the new one on.
POROSA_STYLE_SETTER(SetDrawType, std::uint8_t, drawType)
POROSA_STYLE_SETTER(SetSymbol, std::uint8_t, symbol)
POROSA_STYLE_SETTER(SetMarkerMode, std::uint8_t, markerMode)
POROSA_STYLE_SETTER(SetLineColor, std::int32_t, lineColor)
POROSA_STYLE_SETTER(SetSymbolColor, std::int32_t, symbolColor)
POROSA_STYLE_SETTER(SetExtraColor, std::int32_t, extraColor)
POROSA_STYLE_SETTER(SetLineStyle, std::int32_t, lineStyle)
POROSA_STYLE_SETTER(SetSwitchA, std::uint8_t, switchA)
POROSA_STYLE_SETTER(SetSwitchB, std::uint8_t, switchB)
POROSA_STYLE_SETTER(SetStyleValue, std::uint16_t, styleValue)
#undef POROSA_STYLE_SETTER

void CRSGraphCurveData::SetVisible(bool on)
{
    // Unlike the style setters, this reaches the whole chain and its fit lines without regard to
    // earlier differences or the style lock.
    for (CRSGraphCurveData* c = this; c; c = c->chained.get()) {
        c->visible = on ? 1 : 0;
        if (c->fit)
            c->fit->visible = on ? 1 : 0;
    }
}

void CRSGraphCurveData::ChainCurve(std::unique_ptr<CRSGraphCurveData> curve)
{
    if (!curve)
        return;
    // The new curve and the chain it brings take over this curve's visibility before they are
    // linked in.
    curve->SetVisible(visible != 0);
    // If A is followed by B and the new curve C brings D, order 0 gives A, C, D, B; otherwise the
    // result is A, B, C, D.
    if (chainOrder == 0) {
        // Directly after this curve: the old chain continues behind the new
        // curve's own chain.
        CRSGraphCurveData* tail = curve.get();
        while (tail->chained)
            tail = tail->chained.get();
        // The old chain must be handed to the new tail before chained is assigned, or the
        // assignment would destroy it.
        tail->chained = std::move(chained);
        chained = std::move(curve);
        return;
    }
    CRSGraphCurveData* tail = this;
    while (tail->chained)
        tail = tail->chained.get();
    tail->chained = std::move(curve);
}

// Replaces a former fit line. The axis ids are copied from slots 0 and 1 as they stand now, so
// bind the columns first.
void CRSGraphCurveData::SetFitLine(double slope, double intercept)
{
    fit = std::make_unique<CRSGraphOverlayData>();
    fit->type = CRSGraphOverlayData::kLine;
    fit->line = CNumBoundedPolynomial(CNumPolynomial(intercept, slope));
    fit->xAxis = static_cast<std::int32_t>(slots[0].axisId);
    fit->yAxis = static_cast<std::int32_t>(slots[1].axisId);
}

bool CRSGraphCurveData::IsEmpty(bool withChain) const
{
    // Slot 0 alone decides, so a curve that has been read but not resolved counts as empty. With
    // the chain included, one curve with data makes the answer false.
    const bool empty = !slots[0].bound || slots[0].bound->GetLength() == 0;
    if (!withChain || !empty)
        return empty;
    return chained ? chained->IsEmpty(true) : true;
}

void CRSGraphCurveData::ResolveColumns(const CDataSetColumnList* list)
{
    for (CRSGraphCurveData* c = this; c; c = c->chained.get())
        for (SCurveSlot& s : c->slots) {
            // Dropped before the search, so a null list unbinds the whole chain and no slot keeps
            // a pointer into a former list. Unused slots stay unbound too.
            s.bound = nullptr;
            if (s.used && list)
                s.bound = FindDataSetColumn(*list, s.columnId, s.columnName);
        }
}

void CRSGraphCurveData::WriteBinary(std::ostream& os) const
{
    bin::Write(os, std::uint8_t{6});
    reportio::WriteString(os, title);
    // Slots are stored field by field, not slot by slot: all names here, then further down all
    // used switches, all column ids and all axis ids.
    for (const SCurveSlot& s : slots)
        reportio::WriteString(os, s.columnName);
    bin::Write(os, drawType);
    bin::Write(os, symbol);
    bin::Write(os, markerMode);
    bin::Write(os, visible);
    bin::Write(os, lineColor);
    bin::Write(os, lineStyle);
    bin::Write(os, symbolColor);
    bin::Write(os, extraColor);
    bin::Write(os, switchA);
    bin::Write(os, switchB);
    bin::Write(os, styleValue);
    bin::Write(os, fourthStyle);
    labelFont.Write(os);
    for (const SCurveSlot& s : slots)
        bin::Write(os, s.used);
    for (const SCurveSlot& s : slots)
        bin::Write(os, s.columnId);
    for (const SCurveSlot& s : slots)
        bin::Write(os, s.axisId);
    // The chained curve is nested inside this record, ahead of this curve's own fit line. Its flag
    // is one byte, while the flag of the fit line is a 16-bit word. Breaks, chain order and style
    // lock are not written.
    bin::Write(os, static_cast<std::uint8_t>(chained ? 1 : 0));
    if (chained)
        chained->WriteBinary(os);
    bin::Write(os, static_cast<std::uint16_t>(fit ? 1 : 0));
    if (fit)
        fit->WriteBinary(os);
    bin::Write(os, furtherStyle);
}

bool CRSGraphCurveData::ReadBinary(std::istream& is, int depth)
{
    const auto version = bin::Read<std::uint8_t>(is);
    // Each chained record is read by a nested call with depth + 1, so the limit keeps a damaged
    // stream from driving the recursion without end.
    if (!is || version < 1 || version > 6 || depth > kMaxChainDepth) {
        is.setstate(std::ios::failbit);
        return false;
    }
    // The fifth slot came with version 6, and the slot loops below must use this count to stay in
    // step with the record.
    const int n = version >= 6 ? 5 : 4;
    reportio::ReadString(is, title);
    for (int i = 0; i < n; ++i)
        reportio::ReadString(is, slots[i].columnName);
    drawType = bin::Read<std::uint8_t>(is);
    symbol = bin::Read<std::uint8_t>(is);
    markerMode = bin::Read<std::uint8_t>(is);
    visible = bin::Read<std::uint8_t>(is);
    lineColor = bin::Read<std::int32_t>(is);
    lineStyle = bin::Read<std::int32_t>(is);
    symbolColor = bin::Read<std::int32_t>(is);
    extraColor = bin::Read<std::int32_t>(is);
    if (version >= 4) {
        switchA = bin::Read<std::uint8_t>(is);
        switchB = bin::Read<std::uint8_t>(is);
        styleValue = bin::Read<std::uint16_t>(is);
    } else {
        // Records before version 4 have no switches or style value; 1 stands in for each.
        switchA = switchB = 1;
        styleValue = 1;
    }
    fourthStyle = bin::Read<std::uint8_t>(is);
    labelFont.Read(is);
    for (int i = 0; i < n; ++i)
        slots[i].used = bin::Read<std::uint8_t>(is);
    for (int i = 0; i < n; ++i)
        slots[i].columnId = bin::Read<std::uint32_t>(is);
    for (int i = 0; i < n; ++i)
        slots[i].axisId = bin::Read<std::uint32_t>(is);
    // The curve may have been in use before, so a four-slot record must clear the fifth slot
    // explicitly.
    if (n == 4)
        slots[4] = SCurveSlot{};
    for (SCurveSlot& s : slots)
        s.bound = nullptr;
    chained.reset();
    // The version test comes first because a version 1 record has no flag byte to consume. The
    // stream is tested after the read, so a flag from a failed read is not followed.
    if (version >= 2 && bin::Read<std::uint8_t>(is) == 1 && is) {
        auto next = std::make_unique<CRSGraphCurveData>();
        if (!next->ReadBinary(is, depth + 1))
            return false;
        // Attached only once it is complete; a failed chained record leaves this curve without a
        // chain.
        chained = std::move(next);
    }
    fit.reset();
    if (version >= 3 && bin::Read<std::uint16_t>(is) == 1 && is) {
        auto overlay = std::make_unique<CRSGraphOverlayData>();
        if (!overlay->ReadBinary(is))
            return false;
        fit = std::move(overlay);
    }
    furtherStyle = version >= 5 ? bin::Read<std::uint8_t>(is) : std::uint8_t{0};
    return static_cast<bool>(is);
}

// --- graph ------------------------------------------------------------------

CReportGraphData::CReportGraphData()
    : CReportDataItemBase(kGraph), CReportVersionCtrl(kTag, kVersion),
      m_title(std::make_unique<CReportTextData>()), m_subtitle(std::make_unique<CReportTextData>())
{
    // Both titles are complete text items with their own base block, which is why they are stored
    // through CReportTextData::WriteBinary. They also take numbers from the shared item counter.
    for (CReportTextData* t : {m_title.get(), m_subtitle.get()}) {
        t->SetGrowToFit(true);
        t->AlignCenter();
        t->SetUniformFormat(true);
    }
    m_title->Font().styleIndex = 5;
    m_subtitle->Font().styleIndex = 1;
}

CReportGraphData::~CReportGraphData() = default;

// The vector holds pointers, so the returned axis stays valid while more are added, until ReadBody
// clears the list. Ids are not checked for duplicates; FindAxis gives the first match.
CRSGraphAxisData* CReportGraphData::AddAxis(std::uint8_t position, std::uint32_t id, const CStr& title)
{
    m_axes.push_back(std::make_unique<CRSGraphAxisData>(position, id, title));
    return m_axes.back().get();
}

CRSGraphAxisData* CReportGraphData::FindAxis(std::uint32_t id) const
{
    for (const auto& a : m_axes)
        if (a->id == id)
            return a.get();
    return nullptr;
}

CRSGraphCurveData* CReportGraphData::AddCurve(const CStr& title, CDataSetColumn* x, std::uint32_t xAxis,
                                              CDataSetColumn* y, std::uint32_t yAxis, CDataSetColumn* z,
                                              std::uint32_t zAxis, const std::vector<std::uint32_t>& breaks)
{
    auto curve = std::make_unique<CRSGraphCurveData>();
    // A null column skips its slot, so a curve without z simply keeps slot 2 as constructed.
    if (x)
        curve->SetDataColumn(0, x, xAxis);
    if (y)
        curve->SetDataColumn(1, y, yAxis);
    if (z)
        curve->SetDataColumn(2, z, zAxis);
    curve->breaks = breaks;
    curve->title = title;
    m_curves.push_back(std::move(curve));
    Notify(10);
    // Above the limit, legend styles 1, 2 and 5 give way to 3. The test counts the curves added
    // here, not those chained to them, and other styles are left as they are.
    if (m_curves.size() > kMaxCurvesWithWideLegend && (m_legendStyle == 1 || m_legendStyle == 2 || m_legendStyle == 5))
        m_legendStyle = 3;
    return m_curves.back().get();
}

CRSGraphCurveData* CReportGraphData::GetCurveAt(std::size_t n) const
{
    return n < m_curves.size() ? m_curves[n].get() : nullptr;
}

CRSGraphOverlayData* CReportGraphData::AddLineOverlay(double slope, double intercept, std::int32_t xAxis,
                                                      std::int32_t yAxis)
{
    auto o = std::make_unique<CRSGraphOverlayData>();
    o->type = CRSGraphOverlayData::kLine;
    // The constant term goes first, so the line is y = intercept + slope * x.
    o->line = CNumBoundedPolynomial(CNumPolynomial(intercept, slope));
    o->xAxis = xAxis;
    o->yAxis = yAxis;
    m_overlays.push_back(std::move(o));
    return m_overlays.back().get();
}

CRSGraphOverlayData* CReportGraphData::AddMarkerOverlay(double value, std::int32_t xAxis, std::int32_t yAxis)
{
    auto o = std::make_unique<CRSGraphOverlayData>();
    o->type = CRSGraphOverlayData::kMarker;
    o->value = value;
    o->xAxis = xAxis;
    o->yAxis = yAxis;
    m_overlays.push_back(std::move(o));
    return m_overlays.back().get();
}

void CReportGraphData::StoreAxisDefaults()
{
    // Call this when the axis ranges are final, because a later RestoreDefaults goes back to what
    // is captured here.
    for (auto& a : m_axes)
        a->StoreDefaults();
}

void CReportGraphData::ResolveColumns(CDataSetColumnList* list)
{
    BeginUpdate();
    // The list is kept as a bare pointer, since WriteToSheet looks up the surface columns in it
    // later. It must outlive the graph's use of it; pass null to let go of it and of the curve
    // columns.
    m_boundList = list;
    for (auto& c : m_curves)
        c->ResolveColumns(list);
    EndUpdate();
}

void CReportGraphData::NotifyView(CLinkView* view, std::uint32_t)
{
    // The code that comes in is dropped: a view of a graph is told 5 whatever changed.
    if (view)
        CReportDataItemBase::NotifyView(view, 5);
}

void CReportGraphData::WriteBinary(std::ostream& os) const
{
    WriteBaseBinary(os);
    WriteVersionWords(os);
    bin::Write(os, m_option);
    bin::Write(os, m_pen);
    bin::Write(os, static_cast<std::uint32_t>(m_axes.size()));
    for (const auto& a : m_axes)
        a->WriteBinary(os);
    bin::Write(os, static_cast<std::uint32_t>(m_curves.size()));
    for (const auto& c : m_curves)
        c->WriteBinary(os);
    bin::Write(os, static_cast<std::uint32_t>(m_overlays.size()));
    for (const auto& o : m_overlays)
        o->WriteBinary(os);
    // The surface is optional and has a flag byte; the two titles that follow have none because
    // they always exist.
    bin::Write(os, static_cast<std::uint8_t>(m_surface ? 1 : 0));
    if (m_surface)
        m_surface->WriteBinary(os);
    m_title->WriteBinary(os);
    m_subtitle->WriteBinary(os);
    // Version of the legend part, which is counted apart from the graph's version words; ReadBody
    // accepts no other value.
    bin::Write(os, std::uint8_t{1});
    bin::Write(os, m_legendStyle);
    m_legendFont.Write(os);
}

bool CReportGraphData::ReadBinary(std::istream& is)
{
    if (!ReadBaseBinary(is))
        return false;
    return ReadBody(is);
}

bool CReportGraphData::ReadBody(std::istream& is)
{
    const std::uint16_t version = ReadVersionWords(is);
    m_option = bin::Read<std::uint8_t>(is);
    m_pen = bin::Read<std::int32_t>(is);
    // Emptied first so that reading into a used graph replaces its parts. Pointers handed out
    // earlier by the Add methods are invalid from here on.
    m_axes.clear();
    m_curves.clear();
    m_overlays.clear();
    // An axis record is at least 127 bytes, a curve 140, an overlay 30.
    std::uint32_t count = bin::Read<std::uint32_t>(is);
    if (!reportio::CountFits(is, count, 127))
        return false;
    for (std::uint32_t i = 0; i < count && is; ++i) {
        auto a = std::make_unique<CRSGraphAxisData>();
        // A record that fails is not kept, and the fail bit it sets ends the loop. The failure
        // then shows in a later check or in the final return.
        if (a->ReadBinary(is))
            m_axes.push_back(std::move(a));
    }
    count = bin::Read<std::uint32_t>(is);
    if (!reportio::CountFits(is, count, 140))
        return false;
    for (std::uint32_t i = 0; i < count && is; ++i) {
        auto c = std::make_unique<CRSGraphCurveData>();
        if (c->ReadBinary(is))
            m_curves.push_back(std::move(c));
    }
    count = bin::Read<std::uint32_t>(is);
    if (!reportio::CountFits(is, count, 30))
        return false;
    for (std::uint32_t i = 0; i < count && is; ++i) {
        auto o = std::make_unique<CRSGraphOverlayData>();
        if (o->ReadBinary(is))
            m_overlays.push_back(std::move(o));
    }
    m_surface.reset();
    if (bin::Read<std::uint8_t>(is) == 1 && is) {
        auto s = std::make_unique<CRSGraphSurfaceData>();
        if (!s->ReadBinary(is))
            return false;
        m_surface = std::move(s);
    }
    if (!m_title->ReadBinary(is))
        return false;
    // Graphs of version 16 were stored without a subtitle record; the present subtitle then stays,
    // and the legend follows the title directly.
    if (version != 16 && !m_subtitle->ReadBinary(is))
        return false;
    const auto legendVersion = bin::Read<std::uint8_t>(is);
    if (!is || legendVersion != 1) {
        is.setstate(std::ios::failbit);
        return false;
    }
    m_legendStyle = bin::Read<std::uint8_t>(is);
    m_legendFont.Read(is);
    return static_cast<bool>(is);
}

void CReportGraphData::WriteCurveXml(pugi::xml_node graph, const CRSGraphCurveData& curve, const CStr& xTitle,
                                     const CStr& yTitle) const
{
    const CDataSetColumn* x = curve.slots[0].bound;
    const CDataSetColumn* y = curve.slots[1].bound;
    // Both columns have to be bound, so ResolveColumns comes before the export of a graph that was
    // read.
    if (!x || !y)
        return;
    pugi::xml_node c = graph.append_child("curve");
    c.append_child("title").text().set(curve.title.ToUtf8().c_str());
    pugi::xml_node xs = c.append_child("curvedata");
    xs.append_attribute("axistitle").set_value(xTitle.ToUtf8().c_str());
    pugi::xml_node ys = c.append_child("curvedata");
    ys.append_attribute("axistitle").set_value(yTitle.ToUtf8().c_str());
    // Only numeric values are written; a text column contributes none.
    const std::size_t nx = x->IsNumeric() ? x->Values().size() : 0;
    const std::size_t ny = y->IsNumeric() ? y->Values().size() : 0;
    // Values are written as pairs, so the shorter column sets the count: 5 x values and 3 y values
    // give 3 numbers on each side.
    const std::size_t n = std::min(nx, ny);
    for (std::size_t i = 0; i < n; ++i) {
        // The 6 is the number of significant digits, so 1234.5678 is written as 1234.57.
        xs.append_child("number").text().set(x->Values()[i], 6);
        ys.append_child("number").text().set(y->Values()[i], 6);
    }
    // A chained curve becomes a sibling element behind its predecessor and carries the axis titles
    // of the first curve.
    if (curve.chained)
        WriteCurveXml(graph, *curve.chained, xTitle, yTitle);
}

void CReportGraphData::WriteXml(pugi::xml_node parent) const
{
    pugi::xml_node g = parent.append_child("graph");
    // A title broken over two lines for the printed graph is one title to
    // whoever reads the export.
    std::string title = m_title->GetText().ToUtf8();
    std::replace(title.begin(), title.end(), '\n', ' ');
    g.append_child("title").text().set(title.c_str());
    g.append_child("subtitle").text().set(m_subtitle->GetText().ToUtf8().c_str());
    for (const auto& c : m_curves) {
        // Axes are matched by id; a curve whose axis is not in the graph gets an empty title.
        const CRSGraphAxisData* xa = FindAxis(c->slots[0].axisId);
        const CRSGraphAxisData* ya = FindAxis(c->slots[1].axisId);
        WriteCurveXml(g, *c, xa ? xa->title : CStr(), ya ? ya->title : CStr());
    }
}

SSurfaceColumns ResolveSurfaceColumns(const CRSGraphSurfaceData& surface, const CDataSetColumnList& columns)
{
    // A surface stores column ids without names, so there is no name to search by.
    auto find = [&](std::int32_t id) -> const CDataSetColumn* {
        return FindDataSetColumn(columns, static_cast<std::uint32_t>(id), CStr());
    };
    SSurfaceColumns r;
    // Of the surface values, index 3 holds the id of the x column, while WriteToSheet takes
    // indexes 0 and 1 as the x and y axis ids.
    r.x = find(surface.values[3]);
    r.layers.reserve(surface.columns.size());
    for (std::int32_t id : surface.columns)
        r.layers.push_back(find(id));
    if (surface.extraColumn != 0)
        r.z = find(surface.extraColumn);
    return r;
}

void WriteSurfaceToSheet(const SSurfaceColumns& surface, IReportSheet& sheet, std::int32_t firstRow,
                         std::int32_t firstColumn, std::int32_t& rows, std::int32_t& columns)
{
    // The x column sets the number of rows; without one nothing is written and rows becomes 0.
    const std::size_t count = surface.x ? surface.x->GetLength() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto row = firstRow + static_cast<std::int32_t>(i);
        if (surface.x->IsText())
            sheet.WriteText(row, firstColumn, surface.x->Texts()[i]);
        else
            sheet.WriteNumber(row, firstColumn, surface.x->Values()[i]);
        for (std::size_t j = 0; j < surface.layers.size(); ++j) {
            const CDataSetColumn* layer = surface.layers[j];
            // A layer that is missing, not numeric or shorter than x leaves its cells untouched
            // but keeps its column, so the layers to its right do not shift.
            if (layer && layer->IsNumeric() && i < layer->Values().size())
                sheet.WriteNumber(row, firstColumn + 1 + static_cast<std::int32_t>(j), layer->Values()[i]);
        }
    }
    rows = static_cast<std::int32_t>(count);
    // Three layers take 4 columns, counting the one for x.
    columns = static_cast<std::int32_t>(surface.layers.size()) + 1;
}

void CReportGraphData::WriteToSheet(IReportSheet& sheet, std::int32_t row, std::int32_t column, std::int32_t& rows,
                                    std::int32_t& columns) const
{
    // Title and subtitle take the first two rows and the third stays free. Curve titles stand at
    // row + 3, axis titles at row + 4 and values from row + 5, with two columns to a curve.
    sheet.WriteText(row, column, m_title->GetText());
    sheet.WriteText(row + 1, column, m_subtitle->GetText());
    std::int32_t col = column;
    std::int32_t tallest = 0;
    for (const auto& first : m_curves) {
        const CRSGraphAxisData* xa = FindAxis(first->slots[0].axisId);
        const CRSGraphAxisData* ya = FindAxis(first->slots[1].axisId);
        // Chained curves get columns of their own to the right, under the axis titles of the first
        // curve.
        for (const CRSGraphCurveData* c = first.get(); c; c = c->chained.get()) {
            sheet.WriteText(row + 3, col, c->title);
            sheet.WriteText(row + 4, col, xa ? xa->title : CStr());
            sheet.WriteText(row + 4, col + 1, ya ? ya->title : CStr());
            const CDataSetColumn* x = c->slots[0].bound;
            const CDataSetColumn* y = c->slots[1].bound;
            std::size_t n = 0;
            // A curve with an unbound or non-numeric column has no value rows, but it still gets
            // its titles and its two columns.
            if (x && y && x->IsNumeric() && y->IsNumeric())
                n = std::min(x->Values().size(), y->Values().size());
            for (std::size_t i = 0; i < n; ++i) {
                sheet.WriteNumber(row + 5 + static_cast<std::int32_t>(i), col, x->Values()[i]);
                sheet.WriteNumber(row + 5 + static_cast<std::int32_t>(i), col + 1, y->Values()[i]);
            }
            // The 2 stands for the rows of the curve title and the axis titles above the values.
            tallest = std::max(tallest, static_cast<std::int32_t>(n) + 2);
            col += 2;
        }
    }
    // A surface (only a stored graph has one) follows the curves: the x and
    // y axis titles over its x column and first layer, then its rows.
    if (m_surface && m_boundList) {
        const SSurfaceColumns surface = ResolveSurfaceColumns(*m_surface, *m_boundList);
        // Without an x column the surface is left out altogether and takes no width.
        if (surface.x) {
            const CRSGraphAxisData* xa = FindAxis(static_cast<std::uint32_t>(m_surface->values[0]));
            const CRSGraphAxisData* ya = FindAxis(static_cast<std::uint32_t>(m_surface->values[1]));
            sheet.WriteText(row + 4, col, xa ? xa->title : CStr());
            sheet.WriteText(row + 4, col + 1, ya ? ya->title : CStr());
            std::int32_t surfaceRows = 0, surfaceColumns = 0;
            WriteSurfaceToSheet(surface, sheet, row + 5, col, surfaceRows, surfaceColumns);
            tallest = std::max(tallest, surfaceRows + 2);
            // The surface can be wider than two columns, so the width comes from what was written.
            col += surfaceColumns;
        }
    }
    // With 10 values in the longest curve, tallest is 12 and rows is 16. The values end at row +
    // 14, so one free row is left before whatever the caller places next.
    rows = tallest + 4;
    // A graph without curves or surface still fills one column with its titles.
    columns = std::max(col - column, std::int32_t{1});
}

#include "calibration_ui/CDispCalDlg.h"

#include "calibration/CCalDat.h"
#include "calibration/VolumeCalibrationQuantities.h"
#include "forms/CKVStaticField.h"
#include "foundation/CFormat.h"
#include "foundation/CTimeStamp.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UserLocale.h"
#include "foundation/UnitCategories.h"
#include "instrument/CInstConfig5130.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"

#include <QLayout>
#include <QWidget>

#include <cstdio>
#include <algorithm>
#include <vector>

using namespace calblock;

namespace {

constexpr int kDispCaption = 41141;
constexpr int kDispPoLabel = 30084;      // "Po %d (%s)": port, pressure unit
constexpr int kDispManifold01 = 30086;   // low-range row with option C
constexpr int kDispManifold1000 = 39740;
constexpr int kDispManifold10 = 39741;
constexpr int kDispManifold1 = 39742;
constexpr int kDispSample = 39743;
constexpr int kDispDegasTransducer = 39745;

// The degas transducer's stored offset carries this bias (mmHg).
constexpr double kDegasOffsetBias = 315.78946;

// Column headers of the transducer table (our own ids, inside 591; they
// stay where they are).
constexpr unsigned kHeaderIds[5] = {650, 651, 652, 653, 654};
constexpr int kHeaderTexts[5] = {41143, 41144, 41145, 41146, 41147};

// Block offset of each transducer row's entry.
const std::size_t kRowEntry[CDispCalDlg::kRows] = {
    kManifold1000, kManifold10, kManifoldLow, SampleEntry(1), PoEntry(1), SampleEntry(2), PoEntry(2), SampleEntry(3),
    PoEntry(3),    SampleEntry(4), PoEntry(4), SampleEntry(5), PoEntry(5), SampleEntry(6), PoEntry(6), kDegasTransducer,
};
constexpr int kDegasRow = 15;
constexpr int kLowRangeRow = 2;

// Items whose dates the date rows show; -1 is the Sample zero date.
constexpr int kDateItems[7] = {6, 0, 41, -1, 13, 10, 42};
constexpr int kDateLabelTexts[7] = {41151, 41152, 41153, 41154, 41155, 41156, 41157};
constexpr int kFirstDegasDateRow = 4;
constexpr int kValueLabelTexts[3] = {41158, 41159, 41160};

CStr Caption(const std::shared_ptr<CInstConfig5130>& config)
{
    return CStr(CFormat(CStr(kDispCaption)) % (config ? config->GetTitle() : CStr()));
}

template <class Q>
CStr WithUnit(double v)
{
    return Q(v).GetTextWithLabel(0);
}

CStr Percent(double v)
{
    return FixedDecimalsText(v, 1) + CStr(u"%");
}

// Row 1 to 16 of the transducer table names: port of a Sample or Po row
// (rows 3 to 14), 0 for the others.
int PortOfRow(int row) { return row >= 3 && row <= 14 ? (row - 3) / 2 + 1 : 0; }
bool IsPoRow(int row) { return row >= 4 && row <= 14 && row % 2 == 0; }

// Forgets the cached size hints of a layout, its items and sub-layouts.
void InvalidateAll(QLayoutItem* item)
{
    item->invalidate();
    if (QLayout* layout = item->layout())
        for (int i = 0; QLayoutItem* child = layout->itemAt(i); ++i)
            InvalidateAll(child);
}

// The layouts that placed the template's controls, outermost first.
std::vector<QLayout*> LayoutsOf(ui::IWindow& window)
{
    std::map<QLayout*, int> depth;
    for (ui::IControl* c : window.GetControls())
        if (auto* widget = static_cast<QWidget*>(c->GetNativeHandle())) {
            int d = 0;
            for (QWidget* p = widget->parentWidget(); p; p = p->parentWidget())
                ++d;
            for (QWidget* p = widget->parentWidget(); p; p = p->parentWidget(), --d)
                if (p->layout())
                    depth[p->layout()] = d;
        }
    std::vector<QLayout*> layouts;
    for (const auto& [layout, d] : depth)
        layouts.push_back(layout);
    std::stable_sort(layouts.begin(), layouts.end(), [&](QLayout* a, QLayout* b) { return depth[a] < depth[b]; });
    return layouts;
}

ui::SRect Shifted(ui::SRect r, int dy)
{
    r.top -= dy;
    r.bottom -= dy;
    return r;
}

void MoveUp(ui::IWindow& window, unsigned id, int dy)
{
    if (ui::IControl* c = window.FindControl(id))
        c->SetRect(Shifted(c->GetRect(), dy));
}

} // namespace

CDispCalDlg::CDispCalDlg(ui::IWindow* parent, std::shared_ptr<CInstConfig5130> config, const SCalBlock* block,
                         bool modeless)
    : CKVFormDialog(parent, kTemplate, Caption(config)), m_config(std::move(config)), m_block(block)
{
    for (const SRowIds& row : kTransducerRows)
        for (unsigned id : row)
            AddField(new CKVStaticField(id));
    for (const auto& row : kDateRows)
        for (unsigned id : row)
            if (id > 0)
                AddField(new CKVStaticField(id));
    for (const auto& row : kValueRows)
        for (unsigned id : row)
            AddField(new CKVStaticField(id));
    if (m_block && m_config)
        Fill(*m_block);
    if (modeless)
        CreateModelessFromTemplate(parent, kTemplate);
    // The block lives in the record, which may change or go while the
    // dialog stays open: everything shown was copied above.
    m_block = nullptr;
}

CStr CDispCalDlg::FormatDate(std::int64_t time)
{
    if (time <= 0)
        return CStr();
    CTimeStamp stamp(time);
    return stamp.GetLocaleText();
}

std::int64_t CDispCalDlg::OldestSampleZero(const SCalBlock& block, int portCount)
{
    std::int64_t oldest = 0;
    for (int p = 1; p <= std::min(portCount, 6); ++p) {
        const std::int64_t t = block.Time(SampleEntry(p) + kZeroTime);
        if (t > 0 && (oldest <= 0 || t < oldest))
            oldest = t;
    }
    return oldest;
}

bool CDispCalDlg::IsRowVisible(const CInstConfig5130& config, int row)
{
    if (row == 0)
        return true;
    if (row == 1)
        return config.HasOptionA();
    if (row == kLowRangeRow)
        return config.HasOptionBOrC();
    if (row == kDegasRow)
        return config.HasDegasPorts();
    return config.GetNumPorts() >= PortOfRow(row);
}

CStr CDispCalDlg::GetFieldText(unsigned id) const
{
    const auto it = m_texts.find(id);
    return it == m_texts.end() ? CStr() : it->second;
}

void CDispCalDlg::Fill(const SCalBlock& block)
{
    const CInstConfig5130& config = *m_config;
    const bool optionC = config.HasOptionC();
    // Dates.
    for (std::size_t r = 0; r < kDateRows.size(); ++r) {
        std::int64_t t = 0;
        std::size_t at = 0;
        if (kDateItems[r] < 0)
            t = OldestSampleZero(block, config.GetNumPorts());
        else if (CCalDat::ItemTimeOffset(kDateItems[r], at))
            t = block.Time(at);
        m_texts[kDateRows[r][0]] = CStr(kDateLabelTexts[r]);
        m_texts[kDateRows[r][1]] = FormatDate(t);
    }
    // Manifold temperature and the system volumes. The analyzer keeps the
    // manifold temperature it was calibrated to as its offset from 0 degrees
    // Celsius; the row says "offset", so it shows as a temperature
    // difference (20.00 K for a manifold calibrated at 293.15 K, 0.00 K for
    // one never calibrated), not as an absolute temperature.
    m_texts[kValueRows[0][1]] = FormatDate(block.Time(kTempTime));
    m_texts[kValueRows[0][2]] = WithUnit<DRelTemp2>(block.Float(kTempOffset));
    m_texts[kValueRows[1][1]] = FormatDate(block.Time(kVolumeTime));
    m_texts[kValueRows[1][2]] = WithUnit<DSysVolume>(block.Float(kHighVolume));
    m_texts[kValueRows[2][1]] = FormatDate(block.Time(kVolumeTime));
    m_texts[kValueRows[2][2]] = WithUnit<DSysVolume>(block.Float(kLowVolume));
    for (std::size_t r = 0; r < kValueRows.size(); ++r)
        m_texts[kValueRows[r][0]] = CStr(kValueLabelTexts[r]);
    // Transducers.
    const CStr pressureUnit = units::GasPressure.GetUnitText();
    for (int r = 0; r < kRows; ++r) {
        const SRowIds& ids = kTransducerRows[static_cast<std::size_t>(r)];
        const std::size_t entry = kRowEntry[r];
        CStr label;
        if (r == 0)
            label = CStr(kDispManifold1000);
        else if (r == 1)
            label = CStr(kDispManifold10);
        else if (r == kLowRangeRow)
            label = CStr(optionC ? kDispManifold01 : kDispManifold1);
        else if (r == kDegasRow)
            label = CStr(kDispDegasTransducer);
        else if (IsPoRow(r))
            label = CStr(CFormat(CStr(kDispPoLabel)) % PortOfRow(r) % pressureUnit);
        else
            label = CStr(CFormat(CStr(kDispSample)) % PortOfRow(r));
        const double offset = block.Float(entry + kOffset);
        CStr offsetText;
        if (r == 1)
            offsetText = WithUnit<DMC10Torr>(offset);
        else if (r == kLowRangeRow)
            offsetText = optionC ? WithUnit<DMC100mTorr>(offset) : WithUnit<DMC1Torr>(offset);
        else if (r == kDegasRow)
            offsetText = WithUnit<DMC1000Torr>(offset - kDegasOffsetBias);
        else
            offsetText = WithUnit<DMC1000Torr>(offset);
        // A transducer never zeroed (or never scaled) holds the cleared
        // record's numbers, not a calibration: the degas transducer's read
        // "-315.79 mmHg" while the calibration report rightly says None. Its
        // value shows with its date, as the report gives it.
        const bool zeroed = block.Time(entry + kZeroTime) > 0;
        const bool scaled = block.Time(entry + kScaleTime) > 0;
        m_texts[ids[0]] = label;
        m_texts[ids[1]] = FormatDate(block.Time(entry + kZeroTime));
        m_texts[ids[2]] = zeroed ? offsetText : CStr();
        m_texts[ids[3]] = FormatDate(block.Time(entry + kScaleTime));
        m_texts[ids[4]] = scaled ? Percent(block.Float(entry + kPercent)) : CStr();
    }
}

bool CDispCalDlg::OnInitDialog()
{
    if (ui::IWindow* w = GetWnd()) {
        for (const auto& [id, text] : m_texts)
            if (ui::IControl* c = w->FindControl(id))
                c->SetText(text);
        LayOutRows(*w);
    }
    return CKVFormDialog::OnInitDialog();
}

void CDispCalDlg::LayOutRows(ui::IWindow& window)
{
    if (!m_config)
        return;
    // The rows' places with every row shown, as the template lays them out.
    // The window is not shown yet: the frame's own layout places the rows
    // once the outer one gave the frame its size.
    // The dialog takes the size its full table asks for first, so that no
    // row is squeezed before the rows are measured.
    const std::vector<QLayout*> layouts = LayoutsOf(window);
    if (layouts.empty())
        return;
    // The cells got their texts after the template was laid out: the
    // frame's size hint, which the outer layout keeps, is stale until told.
    for (auto it = layouts.rbegin(); it != layouts.rend(); ++it) {
        InvalidateAll(*it);
        if (*it != layouts.front() && (*it)->parentWidget())
            (*it)->parentWidget()->updateGeometry();
    }
    const QSize full = layouts.front()->totalSizeHint();
    window.Resize(full.width(), full.height());
    for (QLayout* layout : layouts)
        layout->activate();
    std::array<std::array<ui::SRect, 5>, kRows> places{};
    for (int r = 0; r < kRows; ++r)
        for (std::size_t i = 0; i < 5; ++i)
            if (const ui::IControl* c = window.FindControl(kTransducerRows[static_cast<std::size_t>(r)][i]))
                places[static_cast<std::size_t>(r)][i] = c->GetRect();
    // From here on the rows are placed by hand: the layouts would put the
    // hidden rows' room back.
    for (QLayout* layout : layouts)
        layout->setEnabled(false);

    // The k-th row shown takes row k's place; each hidden row gives up the
    // distance to the row above it.
    int shift = 0;
    std::size_t next = 0;
    for (int r = 0; r < kRows; ++r) {
        const auto row = static_cast<std::size_t>(r);
        const bool visible = IsRowVisible(*m_config, r);
        for (std::size_t i = 0; i < 5; ++i)
            if (ui::IControl* c = window.FindControl(kTransducerRows[row][i])) {
                if (visible)
                    c->SetRect(places[next][i]);
                c->Show(visible);
            }
        if (visible) {
            ++next;
        } else if (r > 0) {
            const int distance = places[row][0].top - places[row - 1][0].top;
            if (distance > 0)
                shift += distance;
        }
    }

    // Everything below the transducer table moves up by that much.
    for (const auto& row : kDateRows)
        for (unsigned id : row)
            MoveUp(window, id, shift);
    for (const auto& row : kValueRows)
        for (unsigned id : row)
            MoveUp(window, id, shift);
    for (unsigned id : kMoving)
        MoveUp(window, id, shift);
    MoveUp(window, ui::kIdOk, shift);
    if (ui::IControl* frame = window.FindControl(kFrame)) {
        ui::SRect r = frame->GetRect();
        r.bottom -= shift;
        frame->SetRect(r);
    }

    // The degas side's dates are the last rows of the lower table: without
    // degas ports they go, and so does their room above the notes.
    int degasShift = 0;
    if (!m_config->HasDegasPorts()) {
        for (std::size_t r = kFirstDegasDateRow; r < kDateRows.size(); ++r) {
            const ui::IControl* above = window.FindControl(kDateRows[r - 1][1]);
            const ui::IControl* here = window.FindControl(kDateRows[r][1]);
            if (above && here) {
                const int distance = here->GetRect().top - above->GetRect().top;
                if (distance > 0)
                    degasShift += distance;
            }
            for (unsigned id : kDateRows[r])
                if (ui::IControl* c = window.FindControl(id))
                    c->Show(false);
        }
        for (unsigned id : {590u, 592u, static_cast<unsigned>(ui::kIdOk)})
            MoveUp(window, id, degasShift);
    }
    const ui::SRect client = window.GetClientRect();
    window.Resize(client.Width(), client.Height() - shift - degasShift);
}

void CDispCalDlg::RegisterTemplate()
{
    ui::CTemplateBuilder b(kTemplate, 0, CStr());
    // The transducer table in its frame: headers, then one row a transducer.
    b.Group(kFrame, 41142);
    for (std::size_t i = 0; i < 5; ++i) {
        b.Add(ui::EControlKind::Static, kHeaderIds[i], kHeaderTexts[i], CStr(), i > 0);
        b.InGroup(kFrame);
    }
    for (const SRowIds& row : kTransducerRows)
        for (std::size_t i = 0; i < row.size(); ++i) {
            b.Add(ui::EControlKind::Static, row[i], 0, CStr(), i > 0);
            b.InGroup(kFrame);
        }
    // Below it, side by side: the dates of the servo-valve and vacuum-gauge
    // calibrations (degas side last) and the manifold temperature and
    // volumes with their date; then two notes.
    b.Static(627, 41148).Add(ui::EControlKind::Static, 628, 41149, CStr(), true);
    b.Add(ui::EControlKind::Static, 624, 41148, CStr(), true)
        .Add(ui::EControlKind::Static, 625, 41149, CStr(), true)
        .Add(ui::EControlKind::Static, 626, 41150, CStr(), true);
    for (std::size_t r = 0; r < kDateRows.size(); ++r) {
        b.Static(kDateRows[r][0]).Add(ui::EControlKind::Static, kDateRows[r][1], 0, CStr(), true);
        if (r < kValueRows.size())
            for (unsigned id : kValueRows[r])
                b.Add(ui::EControlKind::Static, id, 0, CStr(), true);
    }
    b.Static(590, 41161).Add(ui::EControlKind::Static, 592, 41162, CStr(), true);
    b.Ok();
    b.Register();
}

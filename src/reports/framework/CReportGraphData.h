#pragma once
// Graph item (kind 2): axes, curves drawn from data-set columns, overlays
// (fitted lines, marker values), a title and subtitle, and a legend.

#include <cstdint>
#include <memory>
#include <vector>

#include "calc/CNumBoundedPolynomial.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportDataItemBase.h"

class CRSGraphAxisData {
public:
    enum EPosition : std::uint8_t { kBottom = 0, kLeft = 2, kRight = 3 };
    CRSGraphAxisData(std::uint8_t position = kBottom, std::uint32_t id = 0, const CStr& title = CStr());

    void StoreDefaults();
    void RestoreDefaults();
    bool IsEnabled() const { return enabled != 0; }
    void SetEnabled(bool on) { enabled = on ? 1 : 0; }

    void WriteBinary(std::ostream& os) const;
    bool ReadBinary(std::istream& is);

    std::uint8_t position;
    std::uint32_t id;
    CStr title;
    CReportFont titleFont = CReportFont::Styled(6);
    std::uint8_t linear = 1;
    std::uint8_t autoMin = 1, autoMax = 1;
    double minimum = 0.1, maximum = 1.0;
    double scaleStep = 0.0;
    CReportFont scaleFont = CReportFont::Styled(7);
    std::uint8_t scaleOption = 0, majorGrid = 0, minorGrid = 0;
    std::int32_t gridColor = 0;
    std::uint8_t defaultsStored = 0;
    double defaultMin = 0.1, defaultMax = 1.0;
    std::uint8_t defaultAutoMin = 1, defaultAutoMax = 1;
    std::uint8_t enabled = 1;
};

class CRSGraphOverlayData {
public:
    enum : std::uint16_t { kLine = 0, kMarker = 1 };
    void WriteBinary(std::ostream& os) const;
    bool ReadBinary(std::istream& is);

    std::uint16_t type = kLine;
    CNumBoundedPolynomial line;
    double value = 0.0;
    std::uint8_t visible = 1;
    std::int32_t color = 0, style = 0, xAxis = 0, yAxis = 0;
};

class CRSGraphSurfaceData {
public:
    void WriteBinary(std::ostream& os) const;
    bool ReadBinary(std::istream& is);

    std::int32_t values[4] = {0, 0, 0, 0}; // the fourth is a data-set column id
    std::int32_t extraColumn = 0;
    std::vector<std::int32_t> columns;
};

// The surface data's columns found by id in the report's columns: x, one
// per layer, and z when its id is not 0. An id that is not in the list
// gives null.
struct SSurfaceColumns {
    const CDataSetColumn* x = nullptr;
    std::vector<const CDataSetColumn*> layers;
    const CDataSetColumn* z = nullptr;
};
SSurfaceColumns ResolveSurfaceColumns(const CRSGraphSurfaceData& surface, const CDataSetColumnList& columns);

// Row first row + i holds x value i in the first column and layer j's value
// i (when the layer has one) in column first column + 1 + j; rows is the
// count of x values (texts of a text column), columns the layer count + 1.
// A text x column writes its texts.
void WriteSurfaceToSheet(const SSurfaceColumns& surface, IReportSheet& sheet, std::int32_t firstRow,
                         std::int32_t firstColumn, std::int32_t& rows, std::int32_t& columns);

// A marker the viewer draws on a curve (not stored in the document).
struct SCurveMarker {
    double x = 0.0;
    double y = 0.0;
    std::uint8_t flag = 0;
    std::int32_t color = 0;
    std::int32_t third = 0;
};

struct SCurveSlot {
    std::uint8_t used = 0;
    std::uint32_t columnId = 0;
    CStr columnName;
    std::uint32_t axisId = 0;
    CDataSetColumn* bound = nullptr;
};

class CRSGraphCurveData {
public:
    static constexpr int kSlots = 5;
    static constexpr int kMaxChainDepth = 64;

    CRSGraphCurveData() = default;
    virtual ~CRSGraphCurveData() = default;

    void SetDataColumn(int slot, CDataSetColumn* column, std::uint32_t axisId);
    void SetDrawType(std::uint8_t v);
    void SetSymbol(std::uint8_t v);
    void SetMarkerMode(std::uint8_t v);
    void SetLineColor(std::int32_t v);
    void SetSymbolColor(std::int32_t v);
    void SetExtraColor(std::int32_t v);
    void SetLineStyle(std::int32_t v);
    void SetSwitchA(std::uint8_t v);
    void SetSwitchB(std::uint8_t v);
    void SetStyleValue(std::uint16_t v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    void SetVisible(bool on);
    void ChainCurve(std::unique_ptr<CRSGraphCurveData> curve);
    void SetFitLine(double slope, double intercept);
    bool IsEmpty(bool withChain) const;
    const CStr& GetTitle() const { return title; }
    void ResolveColumns(const CDataSetColumnList* list);
    bool GetViewFlag() const { return viewFlag != 0; }

    void WriteBinary(std::ostream& os) const;
    bool ReadBinary(std::istream& is, int depth = 0);

    CStr title;
    std::uint8_t drawType = 1, symbol = 0, markerMode = 1, visible = 1, furtherStyle = 0;
    std::int32_t lineColor = 0, symbolColor = 0, extraColor = -1, lineStyle = 0;
    std::uint8_t switchA = 1, switchB = 1;
    std::uint16_t styleValue = 1;
    std::uint8_t fourthStyle = 4;
    CReportFont labelFont = CReportFont::Styled(8);
    SCurveSlot slots[kSlots];
    std::vector<std::uint32_t> breaks;
    SCurveMarker marker;
    std::unique_ptr<CRSGraphCurveData> chained;
    std::unique_ptr<CRSGraphOverlayData> fit;
    std::uint8_t styleLock = 0;
    std::uint8_t chainOrder = 1;
    CStr styleName = u"none";
    // The curve's name in the legend when it has one, else its title shows
    // there (not stored: a report read back lists the title).
    CStr name;
    std::uint8_t viewFlag = 1;
};

class CReportGraphData : public CReportDataItemBase, public CReportVersionCtrl {
public:
    static constexpr std::uint16_t kTag = 7430;
    static constexpr std::uint16_t kVersion = 17;
    static constexpr std::uint32_t kMaxCurvesWithWideLegend = 18;

    CReportGraphData();
    ~CReportGraphData() override;

    CRSGraphAxisData* AddAxis(std::uint8_t position, std::uint32_t id, const CStr& title);
    CRSGraphAxisData* FindAxis(std::uint32_t id) const;
    // Binds up to three (column, axis id) pairs to slots 0 to 2.
    CRSGraphCurveData* AddCurve(const CStr& title, CDataSetColumn* x, std::uint32_t xAxis, CDataSetColumn* y,
                                std::uint32_t yAxis, CDataSetColumn* z = nullptr, std::uint32_t zAxis = 0,
                                const std::vector<std::uint32_t>& breaks = {});
    CRSGraphCurveData* GetCurveAt(std::size_t n) const;
    std::size_t GetCurveCount() const { return m_curves.size(); }
    std::size_t GetAxisCount() const { return m_axes.size(); }
    CRSGraphAxisData* GetAxisAt(std::size_t n) const { return n < m_axes.size() ? m_axes[n].get() : nullptr; }
    CRSGraphOverlayData* AddLineOverlay(double slope, double intercept, std::int32_t xAxis, std::int32_t yAxis);
    CRSGraphOverlayData* AddMarkerOverlay(double value, std::int32_t xAxis, std::int32_t yAxis);
    std::size_t GetOverlayCount() const { return m_overlays.size(); }
    CRSGraphOverlayData* GetOverlayAt(std::size_t n) const { return n < m_overlays.size() ? m_overlays[n].get() : nullptr; }
    CReportTextData* GetTitleItem() const { return m_title.get(); }
    CReportTextData* GetSubtitleItem() const { return m_subtitle.get(); }
    void SetTitle(const CStr& text) { m_title->SetText(text); }
    void SetSubtitle(const CStr& text) { m_subtitle->SetText(text); }
    void StoreAxisDefaults();
    void ResolveColumns(CDataSetColumnList* list);
    void SetEditedMark(bool on) { m_edited = on ? 1 : 0; }
    bool HasEditedMark() const { return m_edited != 0; }
    std::uint8_t GetLegendStyle() const { return m_legendStyle; }
    void SetLegendStyle(std::uint8_t style) { m_legendStyle = style; }
    CReportFont& LegendFont() { return m_legendFont; }
    const CReportFont& GetLegendFont() const { return m_legendFont; }
    std::uint8_t GetOption() const { return m_option; }
    void SetOption(std::uint8_t o) { m_option = o; }
    std::int32_t GetPenColor() const { return m_pen; }
    void SetPenColor(std::int32_t c) { m_pen = c; }
    CRSGraphSurfaceData* GetSurface() const { return m_surface.get(); }
    void SetSurface(std::unique_ptr<CRSGraphSurfaceData> surface) { m_surface = std::move(surface); }
    // The report's columns the curves were last bound to (null before).
    const CDataSetColumnList* GetBoundColumns() const { return m_boundList; }

    void NotifyView(CLinkView* view, std::uint32_t code) override;
    void WriteBinary(std::ostream& os) const override;
    void Accept(IReportItemVisitor& visitor) override { visitor.Visit(*this); }
    void WriteToSheet(IReportSheet& sheet, std::int32_t row, std::int32_t column, std::int32_t& rows,
                      std::int32_t& columns) const override;
    void WriteXml(pugi::xml_node parent) const override;
    bool ReadBinary(std::istream& is) override;
    virtual bool ReadBody(std::istream& is);

private:
    void WriteCurveXml(pugi::xml_node graph, const CRSGraphCurveData& curve, const CStr& xTitle, const CStr& yTitle) const;

    std::uint8_t m_option = 0;
    std::int32_t m_pen = 0;
    std::vector<std::unique_ptr<CRSGraphAxisData>> m_axes;
    std::vector<std::unique_ptr<CRSGraphCurveData>> m_curves;
    std::vector<std::unique_ptr<CRSGraphOverlayData>> m_overlays;
    std::unique_ptr<CRSGraphSurfaceData> m_surface;
    std::unique_ptr<CReportTextData> m_title;
    std::unique_ptr<CReportTextData> m_subtitle;
    std::uint8_t m_legendStyle = 0;
    CReportFont m_legendFont = CReportFont::Styled(9);
    std::uint8_t m_edited = 0;
    CDataSetColumnList* m_boundList = nullptr;
};

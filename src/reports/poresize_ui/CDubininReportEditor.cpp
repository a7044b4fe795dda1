/*
 * Edits the options of a CDubininReportType in place. A handler writes its option, through
 * CDubininOptionRules where limits or dependencies apply, and then calls Changed, which reports
 * the modification and, if the fits depend on the option, asks for a new calculation. UpdateFields
 * goes the other way, from report to widgets, with m_filling keeping the handlers quiet. Table
 * columns, plot axes and adsorbate coefficients have windows of their own: the frame passed to
 * SetHost holds the adsorbate and plot windows, and without it the plots open in windows owned by
 * the form.
 */
#include "reports/poresize_ui/CDubininReportEditor.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "datafiles/CFileSubsystem.h"
#include "platform/ui/QtText.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/framework_ui/EditReportPressures.h"
#include "reports/poresize/CDubininOptionRules.h"
#include "reports/poresize/CDubininReportType.h"
#include "reports/poresize_ui/CColumnArrayDialog.h"
#include "reports/poresize_ui/CDubininPlotEditor.h"
#include "reports/poresize_ui/CPoreSizeEditor.h"
#include "reports/poresize_ui/DubininAdsEditor.h"

namespace {

constexpr int kTextDubRadushkevich = 8790, kTextDubAstakhov = 8789;
constexpr int kTextDubSearch = 5720, kTextDubExponent = 5730;
constexpr int kTextDubDRRange = 5726, kTextDubDARange = 5727;
constexpr int kTextDubAdsorbates = 39912;
// Indexed by output entry, the number that also indexes reportSwitches; the plot windows take
// their captions from here too, 1 for the transform plots and 2 for the pore-size plot.
constexpr int kDubOutputTexts[3] = {5630, 5631, 5632};
// The plot editors' identities in the document's frame and their size.
constexpr int kIsothermPlotIdentity = 5170, kPoreSizePlotIdentity = 5150;
constexpr ui::SRect kPlotEditorRect{0, 0, 420, 330};
const char* const kDubErrorStyle = "QLineEdit { background: #ffd0d0; }";

// A fixed number of decimals, so small values lose digits: 0.0123456789 with 6 decimals shows as
// 0.012346.
QString DubNumber(double v, int decimals) { return QLocale::c().toString(v, 'f', decimals); }

// The label text without its closing colon (a check box caption).
QString DubCaption(int text)
{
    // Trimmed first, so that a colon followed by blanks is still the last character; one colon is
    // removed.
    QString s = ui::ToQ(CStr(text)).trimmed();
    if (s.endsWith(QLatin1Char(':')))
        s.chop(1);
    return s;
}

void DubMarkError(QLineEdit* field, bool error)
{
    field->setStyleSheet(error ? QString::fromLatin1(kDubErrorStyle) : QString());
    // ShowsError looks for this same 5.
    field->setProperty("fieldError", error ? 5 : 0);
}

} // namespace

// The report is held by reference and must outlive the form. The callbacks are still unset while
// this runs, so an owner assigns them afterwards and hears of later changes.
CDubininReportEditor::CDubininReportEditor(CDubininReportType& type, QWidget* parent) : QWidget(parent), m_type(type)
{
    setObjectName(QStringLiteral("dubininReportEditor"));
    auto* form = new QFormLayout;
    auto* title = ui::NewPlainLabel(ui::ToQ(type.GetDisplayName()), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    form->addRow(title);
    m_radushkevich = new QCheckBox(ui::ToQ(CStr(kTextDubRadushkevich)), this);
    m_astakhov = new QCheckBox(ui::ToQ(CStr(kTextDubAstakhov)), this);
    m_search = new QCheckBox(DubCaption(kTextDubSearch), this);
    m_exponent = new QLineEdit(this);
    m_exponentLabel = ui::NewPlainLabel(ui::ToQ(CStr(kTextDubExponent)), this);
    form->addRow(m_radushkevich);
    form->addRow(m_astakhov);
    form->addRow(m_search);
    form->addRow(m_exponentLabel, m_exponent);
    for (int i = 0; i < 4; ++i)
        m_range[i] = new QLineEdit(this);
    auto rangeRow = [&](int text, QLineEdit* low, QLineEdit* high) {
        auto* row = new QHBoxLayout;
        row->addWidget(low);
        row->addWidget(ui::NewPlainLabel(QStringLiteral("–"), this));
        row->addWidget(high);
        form->addRow(ui::NewPlainLabel(ui::ToQ(CStr(text)), this));
        form->addRow(row);
    };
    // Fixes the layout of m_range that the other methods rely on: 0 and 1 for Radushkevich, 2 and
    // 3 for Astakhov, the minimum first.
    rangeRow(kTextDubDRRange, m_range[0], m_range[1]);
    rangeRow(kTextDubDARange, m_range[2], m_range[3]);
    m_outputs = new QListWidget(this);
    m_outputs->setMinimumHeight(70);
    form->addRow(m_outputs);
    m_outputButton = new QPushButton(ui::ToQ(CStr(2164)), this);
    form->addRow(m_outputButton);
    // The report's pressure range and the points it uses.
    auto* pressures = new QPushButton(QStringLiteral("Report Pressures..."), this);
    pressures->setObjectName(QString::number(kReportPressuresButton));
    form->addRow(pressures);
    connect(pressures, &QPushButton::clicked, this, [this] {
        // The pressures are edited in m_type itself; on true the form is refilled before the
        // refit, and on false nothing here changes.
        if (EditReportPressures(m_type, nullptr)) {
            UpdateFields();
            Changed(true);
        }
    });
    m_adsorbateButton = new QPushButton(ui::ToQ(CStr(kTextDubAdsorbates)), this);
    m_adsorbateButton->setObjectName(QStringLiteral("dubininAdsorbates"));
    // Stays grey until SetHost supplies a frame for the window to open in.
    m_adsorbateButton->setEnabled(false);
    form->addRow(m_adsorbateButton);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addStretch(1);

    // Comes before the connections, so the first fill reaches no handler.
    UpdateFields();
    connect(m_radushkevich, &QCheckBox::toggled, this, [this](bool on) { OnMethodToggled(false, on); });
    connect(m_astakhov, &QCheckBox::toggled, this, [this](bool on) { OnMethodToggled(true, on); });
    connect(m_search, &QCheckBox::toggled, this, [this](bool on) {
        if (m_filling)
            return;
        m_type.methodSwitches[eDubSearchExponent] = on ? 1 : 0;
        UpdateEnabling();
        Changed(true);
        // Must follow Changed: the recalculation may have found a new exponent, and the field is
        // to show that one. With the search switched off it goes back to the stored fixed
        // exponent.
        ShowExponent();
    });
    // The exponent is stored on every commit, even with its text unchanged.
    connect(m_exponent, &QLineEdit::editingFinished, this, [this] { OnExponentEdited(); });
    connect(m_range[0], &QLineEdit::editingFinished, this, [this] { OnRangeEdited(false, m_range[0]); });
    connect(m_range[1], &QLineEdit::editingFinished, this, [this] { OnRangeEdited(false, m_range[1]); });
    connect(m_range[2], &QLineEdit::editingFinished, this, [this] { OnRangeEdited(true, m_range[2]); });
    connect(m_range[3], &QLineEdit::editingFinished, this, [this] { OnRangeEdited(true, m_range[3]); });
    connect(m_outputs, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (m_filling || item == nullptr)
            return;
        // The entry travels with the item because a row number is not an entry number: the list
        // holds just what OutputEntries returns.
        const unsigned entry = item->data(Qt::UserRole).toUInt();
        if (entry < 3) {
            m_type.reportSwitches[entry] = item->checkState() == Qt::Checked ? 1 : 0;
            // Switching an output on or off leaves the fits alone, so no recalculation is asked
            // for.
            Changed(false);
        }
    });
    connect(m_outputs, &QListWidget::currentRowChanged, this, [this](int) { UpdateOutputButton(); });
    connect(m_outputs, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { OpenSelectedOutput(); });
    connect(m_outputButton, &QPushButton::clicked, this, [this] { OpenSelectedOutput(); });
    connect(m_adsorbateButton, &QPushButton::clicked, this, [this] { OpenAdsorbateParameters(); });
    UpdateOutputButton();
    // Decided after all the widgets exist, because UpdateEnabling walks the children to disable
    // them. Without a file subsystem the form is not locked.
    const CFileSubsystem* files = GetFileSubsystem();
    m_locked = files != nullptr && files->IsRestricted();
    UpdateEnabling();
}

void CDubininReportEditor::UpdateFields()
{
    m_filling = true;
    m_radushkevich->setChecked(m_type.methodSwitches[eDubRadushkevich] != 0);
    m_astakhov->setChecked(m_type.methodSwitches[eDubAstakhov] != 0);
    m_search->setChecked(m_type.methodSwitches[eDubSearchExponent] != 0);
    ShowExponent();
    const double values[4] = {m_type.drLower, m_type.drUpper, m_type.daLower, m_type.daUpper};
    for (int i = 0; i < 4; ++i) {
        m_range[i]->setText(DubNumber(values[i], 6));
        DubMarkError(m_range[i], false);
    }
    // All the fields show stored values again, so marks from earlier refusals go.
    DubMarkError(m_exponent, false);
    m_filling = false;
    UpdateEnabling();
    // Comes last because it clears m_filling itself; further up it would end the guard while
    // fields were still being filled.
    FillOutputList();
}

void CDubininReportEditor::ShowExponent()
{
    // A searched exponent is not the stored one: the greyed field shows the
    // one the fit used (PlotExponent: 2 before any fit).
    const bool searched = m_type.methodSwitches[eDubSearchExponent] != 0;
    // The flag is restored rather than cleared, since UpdateFields calls this in the middle of its
    // own fill and still needs the guard afterwards.
    const bool before = m_filling;
    m_filling = true;
    m_exponent->setText(DubNumber(searched ? m_type.PlotExponent(true) : m_type.fixedExponent, 4));
    m_filling = before;
}

void CDubininReportEditor::HideExponent()
{
    m_search->hide();
    m_exponent->hide();
    m_exponentLabel->hide();
}

void CDubininReportEditor::UpdateEnabling()
{
    const bool astakhov = m_type.methodSwitches[eDubAstakhov] != 0;
    m_search->setEnabled(astakhov);
    // Asked of the rules rather than worked out here, so the field follows the same condition they
    // use.
    m_exponent->setEnabled(CDubininOptionRules::ExponentEditable(m_type));
    m_range[2]->setEnabled(astakhov);
    m_range[3]->setEnabled(astakhov);
    const bool radushkevich = m_type.methodSwitches[eDubRadushkevich] != 0;
    m_range[0]->setEnabled(radushkevich);
    m_range[1]->setEnabled(radushkevich);
    // A restricted user only looks: the refill after Undo or a refit runs
    // through here and must not hand the fields back.
    if (m_locked)
        for (QWidget* child : findChildren<QWidget*>())
            child->setEnabled(false);
}

void CDubininReportEditor::FillOutputList()
{
    m_filling = true;
    // Clearing drops the current row too, so after a refill OpenSelectedOutput has nothing to open
    // until a row is current again.
    m_outputs->clear();
    for (unsigned entry : CDubininOptionRules::OutputEntries(m_type)) {
        // Passing the list as parent appends the item and gives the list ownership. The settings
        // below then raise itemChanged, which m_filling keeps from being taken for the user's
        // check marks.
        auto* line = new QListWidgetItem(ui::ToQ(CStr(kDubOutputTexts[entry])), m_outputs);
        line->setData(Qt::UserRole, entry);
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
        line->setCheckState(m_type.reportSwitches[entry] != 0 ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

void CDubininReportEditor::OnMethodToggled(bool astakhov, bool on)
{
    if (m_filling)
        return;
    CDubininOptionRules::SetMethod(m_type, astakhov, on);
    // Reads the outcome back: one fit has to stay on, so the boxes may differ from the click, and
    // the pore-size output comes and goes with the Astakhov fit.
    UpdateFields();
    Changed(true);
}

void CDubininReportEditor::OnExponentEdited()
{
    bool ok = false;
    const double value = QLocale::c().toDouble(m_exponent->text().trimmed(), &ok);
    // Empty or unreadable text fails on ok and is refused just like a number outside the limits;
    // the stored exponent is then left alone and no refit runs.
    const bool stored = ok && CDubininOptionRules::SetExponent(m_type, value);
    DubMarkError(m_exponent, !stored);
    if (stored)
        Changed(true);
}

void CDubininReportEditor::OnRangeEdited(bool astakhov, QLineEdit* edited)
{
    QLineEdit* low = m_range[astakhov ? 2 : 0];
    QLineEdit* high = m_range[astakhov ? 3 : 1];
    bool okLow = false, okHigh = false;
    // Both ends are read from their text, so the end the user did not touch is stored as shown: an
    // upper limit of 0.0123456789, filled in as 0.012346, goes back as 0.012346 when the lower one
    // is committed.
    const double lower = QLocale::c().toDouble(low->text().trimmed(), &okLow);
    const double upper = QLocale::c().toDouble(high->text().trimmed(), &okHigh);
    const bool stored = okLow && okHigh && CDubininOptionRules::SetRange(m_type, astakhov, lower, upper);
    // The field the user left shows the refusal.
    DubMarkError(low, !stored && (edited == low || edited == nullptr));
    // Storing the pair clears both marks. With 0.2 as minimum and 0.1 as maximum, committed from
    // the maximum's field, that field alone turns red; committed from the minimum's, the other one
    // does.
    DubMarkError(high, !stored && edited == high);
    if (stored)
        Changed(true);
}

void CDubininReportEditor::UpdateOutputButton()
{
    if (m_outputButton == nullptr)
        return;
    const QListWidgetItem* line = m_outputs->currentItem();
    // The list's own state counts as well: in a locked form the list is disabled, so a change of
    // row cannot enable the button again.
    m_outputButton->setEnabled(line != nullptr && m_outputs->isEnabled());
}

bool CDubininReportEditor::OpenSelectedOutput()
{
    // Double clicks and direct calls get here without the button, so its state is tested as the
    // permission for them all.
    if (m_outputButton == nullptr || !m_outputButton->isEnabled() || m_outputs->currentItem() == nullptr)
        return false;
    const unsigned entry = m_outputs->currentItem()->data(Qt::UserRole).toUInt();
    if (entry == eDubTables) {
        // The dialog works on the report's own columns; false means there is no change to report.
        // Columns do not enter the fits, hence Changed(false) after it.
        if (!poresize_ui::RunColumnDialog(m_type.columns, m_type.GetName()))
            return false;
        Changed(false);
        return true;
    }
    if (entry != eDubTransformPlots && entry != eDubPoreSizePlot)
        return false;
    const bool poreSize = entry == eDubPoreSizePlot;
    // A reference to the slot, so the assignments below are what GetPlotEditor returns. The
    // QPointer turns null by itself when the window is deleted.
    QPointer<CDubininPlotEditor>& open = m_plotEditors[poreSize ? 1 : 0];
    // The cast to the base lets both branches name a CPlotData, so plot refers to the report's own
    // record and the editor changes it in place.
    CPlotData& plot = poreSize ? m_type.poreSizePlot : static_cast<CPlotData&>(m_type.transformPlot);
    if (m_host != nullptr) {
        // In the document's frame, like every other plot editor: a child
        // window of the plot's identity, found again when asked twice;
        // closing it without saving puts the plot's options back.
        const int identity = poreSize ? kPoreSizePlotIdentity : kIsothermPlotIdentity;
        CWidgetEditorView::RegisterTemplate(identity, kDubOutputTexts[poreSize ? 2 : 1]);
        // The window belongs to the frame and may outlive this form, so its callback holds the
        // form weakly and checks it before use.
        QPointer<CDubininReportEditor> form(this);
        Editor* shown = CPoreSizeEditor::OpenChild(
            m_host, m_opener, identity, identity, [&plot, poreSize, identity, form](CContainer* child) {
                auto view = std::make_unique<CWidgetEditorView>(identity, child, &plot, kPlotEditorRect);
                auto* editor = new CDubininPlotEditor(plot, poreSize);
                // The widget is created without a parent, so when the view does not adopt it, it
                // is deleted here and an empty pointer is returned instead of a view.
                if (!view->Adopt(editor)) {
                    delete editor;
                    return std::unique_ptr<Editor>();
                }
                // Taken before the unique_ptr is moved away; the view itself stays at the same
                // address, so the callback can go on using it.
                CWidgetEditorView* raw = view.get();
                editor->onModified = [raw, form] {
                    raw->SetModified(true);
                    if (form)
                        form->Changed(false);
                };
                view->KeepUndoState([editor] { editor->UpdateFields(); });
                return std::unique_ptr<Editor>(std::move(view));
            });
        auto* view = dynamic_cast<CWidgetEditorView*>(shown);
        // Casting a null pointer gives null again, so a window that failed to open leaves the slot
        // empty and the method returns false.
        open = view != nullptr ? dynamic_cast<CDubininPlotEditor*>(view->GetWidget()) : nullptr;
        return open != nullptr;
    }
    // Without a frame the form is the window's parent and deletes it, so capturing this is enough.
    // Closing the window just hides it: the slot keeps its editor, and the next request shows the
    // same one.
    if (!open) {
        open = new CDubininPlotEditor(plot, poreSize, this);
        open->setWindowFlag(Qt::Window);
        open->onModified = [this] { Changed(false); };
    }
    open->show();
    open->raise();
    return true;
}

void CDubininReportEditor::SetHost(CContainer* host, Editor* opener)
{
    m_host = host;
    m_opener = opener;
    // The restriction is tested here too, because this runs after the constructor has locked the
    // form and would otherwise enable the button again.
    const CFileSubsystem* files = GetFileSubsystem();
    m_adsorbateButton->setEnabled(host != nullptr && (files == nullptr || !files->IsRestricted()));
}

DubininAdsEditor* CDubininReportEditor::OpenAdsorbateParameters()
{
    if (m_host == nullptr)
        return nullptr;
    // Has to come before OpenChild, which is given the same template number.
    DubininAdsEditor::RegisterTemplate();
    CDubininReportType* type = &m_type;
    Editor* open = CPoreSizeEditor::OpenChild(
        m_host, m_opener, DubininAdsEditor::kTemplate, DubininAdsEditor::kTemplate,
        [this, type](CContainer* child) -> std::unique_ptr<Editor> {
            auto editor = std::make_unique<DubininAdsEditor>(child, &type->adsorbates, type);
            // The coefficients enter the fit; the window may outlive this form.
            QPointer<CDubininReportEditor> form(this);
            editor->onChanged = [form] {
                if (form)
                    form->Changed(true);
            };
            return editor;
        });
    // Null as well when no window could be opened.
    return dynamic_cast<DubininAdsEditor*>(open);
}

bool CDubininReportEditor::ShowsError(const QLineEdit* field)
{
    // A field that was never marked has no such property; it reads as 0 and counts as free of
    // error.
    return field != nullptr && field->property("fieldError").toInt() == 5;
}

void CDubininReportEditor::Changed(bool recalculate)
{
    // The modification is reported first and for every change, the recalculation after it and on
    // request. Either callback may be unset.
    if (onModified)
        onModified();
    if (recalculate && onRecalculate)
        onRecalculate();
}

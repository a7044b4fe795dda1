/*
 * Edits six column choices in place, one combo box per slot, through the functions in SAccess. Run
 * writes the whole data container to a stream before the dialog is built and reads it back unless
 * the dialog was accepted, which is how edits stored at once can still be cancelled.
 */
#include "reports/poresize_ui/CColumnChoiceDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include <sstream>

#include "platform/ui/QtText.h"

CColumnChoiceDialog::CColumnChoiceDialog(SAccess access, const CStr& title, QWidget* parent)
    : QDialog(parent), m_access(std::move(access))
{
    setWindowTitle(ui::ToQ(title));
    setObjectName(QStringLiteral("columnArrayDialog"));
    auto* form = new QFormLayout;
    for (std::size_t i = 0; i < m_combos.size(); ++i) {
        m_combos[i] = new QComboBox(this);
        form->addRow(QString::number(i + 1), m_combos[i]);
        const unsigned slot = static_cast<unsigned>(i);
        connect(m_combos[i], qOverload<int>(&QComboBox::currentIndexChanged), this, [this, slot](int index) {
            // FillChoices moves the current index while it rebuilds the lists, and without the
            // flag those positions would overwrite the stored kinds. Index -1 means no entry and
            // is not a kind to store.
            if (!m_filling && index >= 0)
                m_access.set(slot, index);
        });
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addWidget(buttons);
    FillChoices();
}

void CColumnChoiceDialog::FillChoices()
{
    m_filling = true;
    std::vector<CStr> texts;
    m_access.texts(texts);
    for (std::size_t i = 0; i < m_combos.size(); ++i) {
        QComboBox* combo = m_combos[i];
        combo->clear();
        for (const CStr& text : texts)
            combo->addItem(ui::ToQ(text));
        // A kind this program does not know shows no entry; it stays stored.
        const int kind = m_access.get(static_cast<unsigned>(i));
        combo->setCurrentIndex(kind < combo->count() ? kind : -1);
    }
    m_filling = false;
}

bool CColumnChoiceDialog::Run(CDataContainer& data, SAccess access, const CStr& title, QWidget* parent,
                             const Runner& run)
{
    std::stringstream snapshot;
    data.Write(snapshot);
    CColumnChoiceDialog dialog(std::move(access), title, parent);
    // A supplied runner replaces exec and must return QDialog::Accepted to keep the edits; with
    // any other result the snapshot is read back.
    const int result = run ? run(dialog) : dialog.exec();
    if (result == QDialog::Accepted)
        return true;
    data.Read(snapshot);
    return false;
}

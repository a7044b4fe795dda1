#include "forms/CFileSelector.h"
#include "platform/ui/QtText.h"

#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CFileTypeData.h"
#include "forms/CFileListForm.h"
#include "forms/FileDialogColumns.h"
#include "forms/WindowsLibraries.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/DialogParent.h"
#include "platform/ui/Windows.h"

#include <algorithm>
#include <map>
#include <memory>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QSortFilterProxyModel>
#include <QWidget>

namespace {

using ui::FromQ;
using ui::ToQ;

constexpr int kTextFolderMissing = 1932;
constexpr int kTextTypeNotOffered = 1423;
constexpr int kTextWrongGroup = 1418;
constexpr int kTextOtherFamily = 1383;
// The sample kinds of the two instrument families a group-2 file may be of.
constexpr std::int32_t kFamilySampleKind = 300;
constexpr std::int32_t kOtherFamilySampleKind = 501;
constexpr int kTextCreateFile = 1501;
constexpr int kTextFileMissing = 1504;
constexpr int kTextOverwriteRefused = 1503;
constexpr int kTextReplaceFile = 1502;
constexpr int kSelectorTextStatusRefused = 1523;
constexpr int kSelectorTextFolderNotAllowed = 3690;
constexpr int kTextAllFiles = 1378;
constexpr int kTextMultipleFiles = 1642;

CFileSelector::FDialogRunner& Runner()
{
    static CFileSelector::FDialogRunner runner;
    return runner;
}


CStr SelectorFormatted(int textNumber, const CStr& a, const CStr& b = CStr())
{
    CFormat f{CStr(textNumber)};
    f % a;
    if (!b.IsEmpty())
        f % b;
    return f.Str();
}

// "Samples (*.SMP *.MTH)" from an entry whose patterns are joined by "; ".
QString NameFilterOf(const SFileFilterEntry& e)
{
    QString patterns = ToQ(e.pattern);
    patterns.replace(QStringLiteral(";"), QStringLiteral(" "));
    patterns = patterns.simplified();
    QString desc = ToQ(e.description);
    desc.replace(QLatin1Char('('), QLatin1Char('[')).replace(QLatin1Char(')'), QLatin1Char(']'));
    if (desc.isEmpty())
        desc = patterns;
    return desc + QStringLiteral(" (") + patterns + QStringLiteral(")");
}

void StoreColumnLayout(QFileDialog* dlg);

// Lists only what the item filter shows.
class CItemFilterProxy : public QSortFilterProxyModel {
public:
    CItemFilterProxy(std::function<bool(const CFileSpec&, bool)> listed, QObject* parent)
        : QSortFilterProxyModel(parent), m_listed(std::move(listed))
    {
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        auto* fs = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!fs)
            return true;
        const QModelIndex idx = fs->index(row, 0, parent);
        return m_listed(CFileSpec(FromQ(fs->filePath(idx))), fs->isDir(idx));
    }

private:
    std::function<bool(const CFileSpec&, bool)> m_listed;
};

// The dialog with the program's checks before it closes and the allowed
// folders guarding navigation.
class CProgramFileDialog : public QFileDialog {
public:
    CProgramFileDialog(CFileSelector* selector, QWidget* parent) : QFileDialog(parent), m_selector(selector)
    {
        connect(this, &QFileDialog::directoryEntered, this, [this](const QString& dir) {
            CFileSpec folder;
            folder.SetFolder(FromQ(dir));
            if (IsInsideAllowedRoots(folder)) {
                m_lastAllowed = dir;
                return;
            }
            CUserMessage::ShowErrorId(kSelectorTextFolderNotAllowed);
            if (!m_lastAllowed.isEmpty())
                setDirectory(m_lastAllowed);
        });
    }
    void SetLastAllowed(const QString& dir) { m_lastAllowed = dir; }
    std::vector<CStr> accepted;

    void accept() override
    {
        accepted.clear();
        const QStringList files = selectedFiles();
        const bool saving = acceptMode() == QFileDialog::AcceptSave && fileMode() != QFileDialog::Directory;
        // A folder's name typed into a save dialog opens that folder, as
        // the toolkit does.
        if (saving && files.size() == 1 && QFileInfo(files.front()).isDir()) {
            QFileDialog::accept();
            return;
        }
        for (const QString& f : files) {
            CFileSpec path(FromQ(f));
            if (fileMode() != QFileDialog::Directory) {
                path = m_selector->ApplyDefaultExtension(path);
                if (!m_selector->CheckChoice(path))
                    return;  // the dialog stays open
            } else if (!IsInsideAllowedRoots(path)) {
                CUserMessage::ShowErrorId(kSelectorTextFolderNotAllowed);
                return;
            }
            accepted.push_back(path.GetFullPath());
        }
        StoreColumnLayout(this);
        // A save was asked about replacing the file it writes, by its name
        // as completed (CheckChoice); the toolkit's own question would ask
        // about the name as typed, which is not always the file written.
        if (saving) {
            QDialog::accept(); // NOLINT(bugprone-parent-virtual-call): past the toolkit's question, on purpose
            return;
        }
        // A name that is not there yet, which the user agreed to create
        // (the question of CheckChoice): the toolkit's own check of a
        // multi-selection dialog would refuse it ("File not found").
        const bool created = !m_selector->GetParams().mustExist &&
                             std::any_of(accepted.begin(), accepted.end(),
                                         [](const CStr& p) { return !CFileSpec(p).FileExists(); });
        if (created && fileMode() != QFileDialog::Directory) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

private:
    CFileSelector* m_selector;
    QString m_lastAllowed;
};

// The file system's columns followed by the extra columns of the column
// table. An extra cell stands for its row's file: it maps to the name cell,
// so selections and the view's kept indexes follow the file, and it shows the
// table's value for the file (read once per file and column).
class CExtraColumnsProxy : public QIdentityProxyModel {
public:
    CExtraColumnsProxy(std::vector<const SFileExtraColumn*> columns, const CStr& title, QObject* parent)
        : QIdentityProxyModel(parent), m_columns(std::move(columns))
    {
        for (const SFileExtraColumn* column : m_columns)
            m_headings.push_back(ToQ((CFormat(CStr(column->headingText)) % title).Str()));
    }

    std::vector<SFileColumnKey> ExtraKeys() const
    {
        std::vector<SFileColumnKey> keys;
        for (const SFileExtraColumn* column : m_columns)
            keys.push_back(FileColumnExtra(column->number));
        return keys;
    }
    int SourceColumns() const { return sourceModel() ? sourceModel()->columnCount() : 0; }
    bool IsExtra(const QModelIndex& index) const { return index.isValid() && index.column() >= SourceColumns(); }

    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return IsExtra(parent) ? 0 : SourceColumns() + static_cast<int>(m_columns.size());
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return IsExtra(parent) ? 0 : QIdentityProxyModel::rowCount(parent);
    }
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override
    {
        return !IsExtra(parent) && QIdentityProxyModel::hasChildren(parent);
    }
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override
    {
        const int base = SourceColumns();
        if (column < base)
            return QIdentityProxyModel::index(row, column, parent);
        if (column >= base + static_cast<int>(m_columns.size()) || IsExtra(parent))
            return QModelIndex();
        const QModelIndex name = QIdentityProxyModel::index(row, 0, parent);
        return name.isValid() ? createIndex(row, column, name.internalPointer()) : QModelIndex();
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        return QIdentityProxyModel::parent(IsExtra(child) ? NameOf(child) : child);
    }
    QModelIndex sibling(int row, int column, const QModelIndex& idx) const override
    {
        return index(row, column, parent(idx));
    }
    QModelIndex mapToSource(const QModelIndex& proxy) const override
    {
        return QIdentityProxyModel::mapToSource(IsExtra(proxy) ? NameOf(proxy) : proxy);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return IsExtra(index) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                              : QIdentityProxyModel::flags(index);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!IsExtra(index))
            return QIdentityProxyModel::data(index, role);
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return QVariant();
        auto* fs = qobject_cast<QFileSystemModel*>(sourceModel());
        const QModelIndex file = mapToSource(index);
        if (!fs || !file.isValid() || fs->isDir(file))
            return QVariant();
        const std::size_t k = static_cast<std::size_t>(index.column() - SourceColumns());
        const QString path = fs->filePath(file);
        const QString key = QString::number(k) + QLatin1Char('|') + path;
        auto found = m_values.find(key);
        if (found == m_values.end())
            found = m_values.emplace(key, ToQ(m_columns[k]->value(QFile::encodeName(path).toStdString()))).first;
        return found->second;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        const int base = SourceColumns();
        if (orientation == Qt::Horizontal && section >= base && section < base + static_cast<int>(m_columns.size()))
            return role == Qt::DisplayRole ? QVariant(m_headings[static_cast<std::size_t>(section - base)])
                                           : QVariant();
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
    // The file system sorts by its own columns only.
    void sort(int column, Qt::SortOrder order) override
    {
        if (column < SourceColumns())
            QIdentityProxyModel::sort(column, order);
    }

private:
    QModelIndex NameOf(const QModelIndex& extra) const { return createIndex(extra.row(), 0, extra.internalPointer()); }

    std::vector<const SFileExtraColumn*> m_columns;
    std::vector<QString> m_headings;
    mutable std::map<QString, QString> m_values;
};

// The columns of the toolkit dialog's detail view, by logical index.
SFileColumnKey ToolkitColumnKey(QFileDialog* dlg, int logical)
{
    switch (logical) {
    case 0: return FileColumnName();
    case 1: return FileColumnSize();
    case 2: return FileColumnType();
    case 3: return FileColumnDateModified();
    default:
        if (auto* extra = dynamic_cast<CExtraColumnsProxy*>(dlg->proxyModel())) {
            const std::vector<SFileColumnKey> keys = extra->ExtraKeys();
            const int k = logical - extra->SourceColumns();
            if (k >= 0 && k < static_cast<int>(keys.size()))
                return keys[static_cast<std::size_t>(k)];
        }
        return SFileColumnKey{};
    }
}

QHeaderView* DetailHeader(QFileDialog* dlg)
{
    auto* tree = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
    return tree ? tree->header() : nullptr;
}

// Shows the remembered columns in their order; the view's columns that the
// layout does not name are hidden (the name column never is, so the list
// always shows what it lists).
void ApplyColumnLayout(QFileDialog* dlg, std::vector<SFileColumnKey> layout)
{
    QHeaderView* header = DetailHeader(dlg);
    if (!header)
        return;
    // The columns the caller asked for are shown, after the remembered ones
    // when the layout does not place them.
    if (auto* extra = dynamic_cast<CExtraColumnsProxy*>(dlg->proxyModel()))
        for (const SFileColumnKey& key : extra->ExtraKeys())
            if (std::find(layout.begin(), layout.end(), key) == layout.end())
                layout.push_back(key);
    int visual = 0;
    for (const SFileColumnKey& key : layout) {
        for (int logical = 0; logical < header->count(); ++logical) {
            if (ToolkitColumnKey(dlg, logical) == key) {
                header->setSectionHidden(logical, false);
                header->moveSection(header->visualIndex(logical), visual++);
            }
        }
    }
    for (int logical = 0; logical < header->count(); ++logical) {
        const SFileColumnKey key = ToolkitColumnKey(dlg, logical);
        const bool named = std::find(layout.begin(), layout.end(), key) != layout.end();
        header->setSectionHidden(logical, !named && logical != 0);
    }
}

void StoreColumnLayout(QFileDialog* dlg)
{
    QHeaderView* header = DetailHeader(dlg);
    if (!header)
        return;
    std::vector<SFileColumnKey> visible;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            visible.push_back(ToolkitColumnKey(dlg, logical));
    }
    SaveFileColumns(visible);
}

} // namespace

void CFileSelector::SetDialogRunner(FDialogRunner runner) { Runner() = std::move(runner); }

void CFileSelector::ShowExtraColumns(std::vector<std::int32_t> numbers, const CStr& title)
{
    m_extraColumns = std::move(numbers);
    m_extraTitle = title;
}

CFileSelector::CFileSelector(SFileSelectParams& params, const CFileSpec& initialPath, CFileSelectorInfo* settings,
                             std::uint32_t statusMask, const CStr& comment, ui::IWindow* owner)
    : m_params(params), m_settings(settings), m_initialPath(initialPath), m_comment(comment), m_owner(owner)
{
    m_rules.SetStatusMask(statusMask);
    m_rules.SetAcceptAnyGroup(params.acceptAnyGroup);
    m_rules.GetFilters().Add(CStr(), params.filePattern);

    CFileSpec& x = m_initialPath;
    const bool folderFromSettings = x.GetFolder().IsEmpty() && settings && !settings->GetFolder().IsEmpty();
    if (folderFromSettings) {
        if (!settings->GetLibraryPath().IsEmpty())
            x.SetPath(settings->GetLibraryPath());
        else
            x.SetFolder(settings->GetFolder());
    }
    EnsureSelectorFolder(x, 0, CStr());

    m_folder = IsWindowsLibraryFile(x) ? x.GetFullPath() : x.GetFolder();

    if (x.GetExtension().CompareNoCase(u".library-ms"_s) != 0 && !x.GetExtension().IsEmpty())
        m_pattern = CStr(u"*") + x.GetExtension();
    else if (!params.filePattern.IsEmpty())
        m_pattern = params.filePattern;
    else if (IsWindowsLibraryFile(x) || !settings || settings->GetPattern().IsEmpty())
        m_pattern = u"*.*"_s;
    else
        m_pattern = settings->GetPattern();
    m_rules.GetFilters().SetDefaultExtension(m_pattern);

    const SFileTypeEntry& row = CFileTypeData::FindFileTypeDataByPattern(m_pattern);
    if (row.kind != 0) {
        m_rules.GetFilters().Clear();
        m_rules.GetFilters().AddFileKind(row.kind);
    }
    m_shownLibrary = IsWindowsLibraryFile(x) ? LibraryIndexOfName(x.GetBaseName()) : row.libraryNumber;
    // A library that gathers several folders names where its kind is saved:
    // a save dialog that was given no folder of its own starts there.
    if (folderFromSettings && params.IsSaveType())
        if (const CStr save = GetLibrarySaveFolder(m_shownLibrary); !save.IsEmpty())
            m_folder = save;

    m_fileName = (IsWindowsLibraryFile(x) || x.GetFileName().IsEmpty()) ? m_pattern : x.GetFileName();
    m_initialName = m_fileName;
}

CFileSelector::~CFileSelector() = default;

void CFileSelector::AddFileTypeFilter(std::int32_t kind)
{
    if (m_filtersPending) {
        m_rules.GetFilters().Clear();
        m_filtersPending = false;
    }
    m_rules.GetFilters().AddFileKind(kind);
}

void CFileSelector::AddFileTypeFilters(const std::vector<std::int32_t>& kinds, const CStr& description)
{
    if (m_filtersPending) {
        m_rules.GetFilters().Clear();
        m_filtersPending = false;
    }
    for (std::int32_t kind : kinds)
        m_rules.GetFilters().AddFileKind(kind);
    AddCombinedFilter(description);
}

void CFileSelector::AddAllFilesFilter() { m_rules.GetFilters().Add(CStr(kTextAllFiles), u"*.*"_s); }

void CFileSelector::AddCombinedFilter(const CStr& description) { m_rules.GetFilters().AddCombined(description); }

CFileSpec CFileSelector::ApplyDefaultExtension(const CFileSpec& path) const
{
    const CFileSpec def(m_rules.GetFilters().GetDefaultExtension());
    const CStr ext = def.GetExtension();
    if (ext.IsEmpty() || ext == CStr(u".*") || ext.FindChar(u'*') >= 0 || path.GetFileName().IsEmpty())
        return path;
    CFileSpec out(path);
    if (out.GetExtension().IsEmpty()) {
        out.SetExtension(ext);
    } else if (CFileTypeData::FindFileTypeDataByPattern(CStr(u"*") + out.GetExtension()).kind == 0 ||
               !m_rules.GetFilters().Matches(out)) {
        out.SetPath(out.GetFullPath() + ext);
    }
    return out;
}

void CFileSelector::ShowStatusRefusal(const CFileSpec& path) const
{
    const auto status = static_cast<std::uint16_t>(
        ParseStatusText(m_rules.GetSource().GetCachedAttribute(path, kAttrStatus)).value_or(0));
    const CStr why = m_statusRefusal ? m_statusRefusal(path, status) : CStr();
    if (why.IsEmpty())
        CUserMessage::ShowErrorId(kSelectorTextStatusRefused);
    else
        CUserMessage::ShowError(why);
}

bool CFileSelector::CheckChoice(const CFileSpec& path)
{
    // Every returned path, also a full path typed into the name box, must
    // lie inside the allowed folders in secure-account mode.
    if (!IsInsideAllowedRoots(path)) {
        CUserMessage::ShowErrorId(kSelectorTextFolderNotAllowed);
        return false;
    }
    if (m_params.type < 14 && !m_params.IsFolderType()) {
        if (!path.FolderExists()) {
            CUserMessage::ShowError(SelectorFormatted(kTextFolderMissing, path.GetFolder()));
            return false;
        }
        if (m_params.mustExist && !m_rules.GetFilters().Matches(path)) {
            CUserMessage::ShowErrorId(kTextTypeNotOffered);
            return false;
        }
        m_folder = path.GetFolder();
        if (!m_rules.AcceptsGroup(path)) {
            CStr group = m_rules.GetSource().GetCachedAttribute(path, kAttrGroupName);
            // The other-family note only where the program knows both
            // families' sample kinds by a group name of their own.
            CFileSubsystem* fs = GetFileSubsystem();
            const CFileManager* manager = fs ? fs->GetFileManager() : nullptr;
            if (manager && manager->HasGroupName(kFamilySampleKind) && manager->HasGroupName(kOtherFamilySampleKind) &&
                fs->IsFileOfGroup2(path))
                group += CStr(kTextOtherFamily);
            CUserMessage::ShowError(SelectorFormatted(kTextWrongGroup, path.GetFileName(), group));
            return false;
        }
        if (m_params.type != 2 && !path.FileExists()) {
            // A chooser of existing files never offers to create one: the
            // caller could only fail on the new name afterwards.
            if (m_params.mustExist) {
                CUserMessage::ShowError(SelectorFormatted(kTextFileMissing, path.GetFullPath()));
                return false;
            }
            CUserMessage question;
            question.AskOkCancel(SelectorFormatted(kTextCreateFile, path.GetFileName()));
            if (question.IsCancel())
                return false;
        }
        if (!m_rules.AcceptsStatus(path)) {
            ShowStatusRefusal(path);
            return false;
        }
    }
    if (m_params.IsSaveType() && path.FileExists()) {
        if (!m_params.allowOverwrite) {
            CUserMessage::ShowError(SelectorFormatted(kTextOverwriteRefused, path.GetFileName()));
            return false;
        }
        // Asked of the name that will be written: a typed name the dialog
        // completed ("Carbon 1.5g" saved as "Carbon 1.5g.SMP") replaced an
        // existing file without a word.
        CUserMessage question;
        question.AskYesNo(SelectorFormatted(kTextReplaceFile, path.GetFileName()));
        if (!question.IsYes())
            return false;
    }
    return true;
}

void CFileSelector::AdoptTypeOfResult(const CFileSpec& path)
{
    if (!m_settings || m_params.type == 10)
        return;
    const SFileFilterEntry* entry = m_rules.GetFilters().FindEntryFor(path);
    const CStr desc = entry ? entry->description : CStr();
    for (const SFileTypeEntry& row : CFileTypeData::GetTable()) {
        if (row.textNumber > 0 && CStr(static_cast<int>(row.textNumber)) == desc) {
            CFileSubsystem* fs = GetFileSubsystem();
            if (row.kind != 0 && fs)
                m_settings = &fs->GetSelectorInfoForFileKind(row.kind);
            return;
        }
    }
}

CStr CFileSelector::FolderOfType(int index) const
{
    const auto& entries = m_rules.GetFilters().GetEntries();
    CFileSubsystem* fs = GetFileSubsystem();
    if (!fs || index < 1 || index > static_cast<int>(entries.size()))
        return CStr();
    CStr pattern = entries[static_cast<std::size_t>(index - 1)].pattern;
    if (const int semicolon = pattern.FindChar(u';'); semicolon >= 0)
        pattern = pattern.Left(semicolon);
    pattern.Trim();
    const std::int32_t kind = CFileTypeData::FindFileTypeDataByPattern(pattern).kind;
    const std::int32_t folderKind = kind != 0 ? CFileTypeData::GetDirectoryKindOfFileKind(kind)
                                              : CFileTypeData::kNoDirectoryKind;
    return folderKind == CFileTypeData::kNoDirectoryKind ? CStr() : fs->GetSelectorInfo(folderKind).GetFolder();
}

void CFileSelector::OnTypeChange(int index)
{
    const auto& entries = m_rules.GetFilters().GetEntries();
    if (index < 1 || index > static_cast<int>(entries.size()))
        return;
    CStr pattern = entries[static_cast<std::size_t>(index - 1)].pattern;
    const int semicolon = pattern.FindChar(u';');
    if (semicolon >= 0)
        pattern = pattern.Left(semicolon);
    pattern.Trim();
    CFileSpec path(pattern);
    if (path.GetExtension() == CStr(u".*"))
        path.SetExtension(u".SMP"_s);
    m_rules.GetFilters().SetDefaultExtension(CStr(u"*") + path.GetExtension());
    AdoptTypeOfResult(path);
}

bool CFileSelector::IsListedItem(const CFileSpec& path, bool isFolder) const
{
    SListedItem item;
    item.isFolder = isFolder;
    item.path = path;
    if (!isFolder) {
        item.group = m_rules.GetSource().GetCachedAttribute(path, kAttrGroupName);
        // The attribute cache plays the property handler: a data file
        // without a stored status has no state bits.
        item.status = ParseStatusText(m_rules.GetSource().GetCachedAttribute(path, kAttrStatus)).value_or(0);
    }
    return m_rules.IncludeItem(item);
}

void* CFileSelector::CreateToolkitDialog()
{
    if (!ui::HasApplication())
        return nullptr;
    QWidget* parent = ui::DialogParentFor(m_owner ? static_cast<QWidget*>(m_owner->GetNativeHandle()) : nullptr);
    auto* dlg = new CProgramFileDialog(this, parent);
    ui::BringToFrontWhenShown(dlg);
    dlg->setOption(QFileDialog::DontUseNativeDialog, true);
    if (!m_params.title.IsEmpty())
        dlg->setWindowTitle(ToQ(m_params.title));
    if (m_params.IsFolderType()) {
        dlg->setFileMode(QFileDialog::Directory);
        dlg->setOption(QFileDialog::ShowDirsOnly, true);
    } else if (m_params.IsSaveType()) {
        dlg->setAcceptMode(QFileDialog::AcceptSave);
        dlg->setFileMode(QFileDialog::AnyFile);
        dlg->setLabelText(QFileDialog::Accept, ToQ(CStr(2422)));
    } else {
        dlg->setAcceptMode(QFileDialog::AcceptOpen);
        dlg->setFileMode(m_params.multiSelect ? QFileDialog::ExistingFiles
                                              : (m_params.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    }
    if (!m_params.IsSaveType() && !m_params.okLabel.IsEmpty())
        dlg->setLabelText(QFileDialog::Accept, ToQ(m_params.okLabel));
    // A multi-selection dialog greys its accept button for a name that is
    // not there yet; where a new name is welcome (the file is created after
    // the question of CheckChoice) the button takes it as Return does.
    if (dlg->fileMode() == QFileDialog::ExistingFiles && !m_params.mustExist) {
        auto* nameBox = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = dlg->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (nameBox && buttons) {
            QObject::connect(nameBox, &QLineEdit::textChanged, dlg, [nameBox, buttons]() {
                if (QPushButton* open = buttons->button(QDialogButtonBox::Open))
                    if (!nameBox->text().trimmed().isEmpty())
                        open->setEnabled(true);
            });
        }
    }

    // The dialog adds the default extension to a name typed without one; it
    // follows the chosen file type, so that "abc" saved as a method is
    // abc.MTH and not the first type's abc.SMP.
    const auto followDefaultExtension = [this, dlg]() {
        const CFileSpec def(m_rules.GetFilters().GetDefaultExtension());
        const CStr suffix = def.GetExtensionWithoutDot();
        dlg->setDefaultSuffix(!suffix.IsEmpty() && suffix != CStr(u"*") ? ToQ(suffix) : QString());
    };
    followDefaultExtension();

    // The folder the dialog shows for the type chosen in it.
    auto typeFolder = std::make_shared<QString>();
    if (!m_params.IsFolderType() && m_params.type != 10) {
        QStringList filters;
        for (const auto& e : m_rules.GetFilters().GetEntries())
            filters << NameFilterOf(e);
        dlg->setNameFilters(filters);
        const int index = m_rules.GetFilters().GetDefaultTypeIndex();
        if (index >= 1 && index <= filters.size())
            dlg->selectNameFilter(filters[index - 1]);
        // A save dialog follows the chosen type into its kind's folder (a
        // sample's report options saved as a file of their own go where
        // Options from file looks for them), unless the user went to another
        // folder; the type it opened with goes back to the folder it opened in.
        const int openedWith = index;
        QObject::connect(dlg, &QFileDialog::filterSelected, dlg,
                         [this, dlg, filters, followDefaultExtension, typeFolder, openedWith](const QString& chosen) {
                             const int type = static_cast<int>(filters.indexOf(chosen)) + 1;
                             OnTypeChange(type);
                             followDefaultExtension();
                             if (!m_params.IsSaveType() || dlg->directory().absolutePath() != *typeFolder)
                                 return;
                             const CStr folder = type == openedWith ? m_startFolder : FolderOfType(type);
                             if (folder.IsEmpty() || !QDir(ToQ(folder)).exists())
                                 return;
                             dlg->setDirectory(ToQ(folder));
                             *typeFolder = dlg->directory().absolutePath();
                         });
    }
    // The item filter: open dialogs of type 3 and above, except 10.
    if (!m_params.IsSaveType() && m_params.type >= 3 && m_params.type != 10 && !m_params.IsFolderType()) {
        dlg->setProxyModel(new CItemFilterProxy(
            [this](const CFileSpec& p, bool isFolder) { return IsListedItem(p, isFolder); }, dlg));
    } else if (!m_extraColumns.empty() && !m_params.IsFolderType()) {
        std::vector<const SFileExtraColumn*> columns;
        for (const std::int32_t number : m_extraColumns)
            if (const SFileExtraColumn* column = FindFileExtraColumn(number))
                columns.push_back(column);
        if (!columns.empty())
            dlg->setProxyModel(new CExtraColumnsProxy(std::move(columns), m_extraTitle, dlg));
    }

    CFileSpec folder;
    folder.SetFolder(m_folder);
    // A library is shown by its default save folder; its other folders are
    // among the places.
    if (const CFileSpec library(m_folder); IsWindowsLibraryFile(library)) {
        PurgeLibraryFolders(library);
        SLibraryContent content;
        CStr why;
        if (ReadLibraryFile(library, content, why))
            folder.SetFolder(content.GetDefaultSaveFolder());
    }
    const QString dir = QString::fromStdString(folder.NativeFolder());
    dlg->setViewMode(QFileDialog::Detail);
    dlg->setDirectory(dir);
    dlg->SetLastAllowed(dir);
    m_startFolder = FromQ(dlg->directory().absolutePath());
    *typeFolder = dlg->directory().absolutePath();
    // The later places serve platforms with libraries, whose libraries stand
    // for the kinds' folders; without them the earlier places name those
    // folders themselves.
    if (IsLibraryPlatform())
        AddPlacesLater(dlg, m_shownLibrary);
    else
        AddPlacesEarlier(dlg);
    // The remembered column layout, read again at every folder change.
    ApplyColumnLayout(dlg, LoadFileColumns(m_params));
    QObject::connect(dlg, &QFileDialog::directoryEntered, dlg,
                     [this, dlg](const QString&) { ApplyColumnLayout(dlg, LoadFileColumns(m_params)); });
    // The columns beside the names take the width of what they show once the
    // folder is listed ("15 Dec 2026 01:28:43", not "15 Dec...:28:43").
    if (auto* model = dlg->findChild<QFileSystemModel*>())
        QObject::connect(model, &QFileSystemModel::directoryLoaded, dlg, [dlg]() {
            auto* tree = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
            if (!tree)
                return;
            for (int logical = 1; logical < tree->header()->count(); ++logical)
                if (!tree->header()->isSectionHidden(logical))
                    tree->resizeColumnToContents(logical);
        });
    if (!m_params.IsFolderType() && !m_fileName.IsEmpty() && m_fileName.FindChar(u'*') < 0)
        dlg->selectFile(ToQ(m_fileName));
    return dlg;
}

int CFileSelector::RunToolkitDialog(std::vector<CStr>& chosen)
{
    auto* dlg = static_cast<CProgramFileDialog*>(CreateToolkitDialog());
    if (!dlg)
        return kCancelled;
    const int result = dlg->exec();
    if (result == QDialog::Accepted)
        chosen = dlg->accepted;
    delete dlg;
    return result == QDialog::Accepted && !chosen.empty() ? kChosen : kCancelled;
}

int CFileSelector::RunFileListForm(std::vector<CStr>& chosen)
{
    if (!ui::HasApplication())
        return kCancelled;
    CFileListForm form(*this, m_owner);
    m_activeForm = &form;
    const bool ok = form.RunModal();
    m_activeForm = nullptr;
    m_destinationEdited = form.GetDestinationEditor() != nullptr;
    if (!ok)
        return kCancelled;
    chosen = form.GetChosen();
    return chosen.empty() ? kCancelled : kChosen;
}

bool CFileSelector::Run()
{
    std::vector<CStr> chosen;
    m_destinationEdited = false;
    const int code = Runner()                ? Runner()(*this, chosen)
                     : m_params.IsFormType() ? RunFileListForm(chosen)
                                             : RunToolkitDialog(chosen);
    if (code != kChosen || chosen.empty()) {
        m_cancelled = code == kCancelled || chosen.empty();
        return false;
    }
    // Every returned path is checked again, whoever produced it.
    if (!CFileSelectRules::CheckAllowedPaths(chosen)) {
        m_cancelled = true;
        return false;
    }
    m_cancelled = false;
    for (const CStr& p : chosen)
        if (!p.IsEmpty())
            m_results.push_back(p);
    const CFileSpec first(chosen.front());
    AdoptTypeOfResult(first);
    if (m_settings && !first.IsEmpty())
        m_settings->SetFolder(first.GetFolder());
    m_folder = first.GetFolder();
    if (!m_destination)
        return true;

    // Several files: the destination names them all.
    CFileSpec target(first);
    bool several = false;
    if (chosen.size() >= 2) {
        if (m_params.type == 7 || m_params.type == 8) {
            target.SetBaseName(CStr(kTextMultipleFiles));
        } else {
            target.SetBaseName(u"*.*"_s);
            several = true;
        }
    }
    std::unique_ptr<IFileDestination> saved = m_destination->Clone();
    m_destination->SetPath(target.GetFullPath());
    if (m_params.destination && !m_destinationEdited) {
        std::unique_ptr<IFileDestination> copy = m_destination->Clone();
        const bool isExport = m_params.type == 9;
        if (!copy->RunDialog(isExport, several)) {
            m_destination = std::move(saved);
            m_cancelled = true;
            return false;
        }
        if (!isExport && several) {
            CFileSpec p(copy->GetPath());
            p.SetBaseName(u"*.*"_s);
            copy->SetPath(p.GetFullPath());
        }
        m_destination = std::move(copy);
    }
    return true;
}

std::unique_ptr<CFileSelector> CFileSelectorCreate(SFileSelectParams& params, const CFileSpec& initialPath)
{
    return std::make_unique<CFileSelector>(params, initialPath);
}

CStr ChooseFileInKindFolder(std::int32_t fileKind, const CStr& pattern, SFileSelectParams params)
{
    CFileSpec start;
    if (CFileSubsystem* fs = GetFileSubsystem())
        start.SetFolder(fs->GetSelectorInfoForFileKind(fileKind).GetFolder());
    start.SetFileName(pattern);
    std::unique_ptr<CFileSelector> selector = CFileSelectorCreate(params, start);
    if (!selector->Run())
        return CStr();
    return selector->GetSelectedFile();
}

CFileSpec SelectImageFile()
{
    CFileSpec start;
    start.SetFolder(ProgramFolder());
    start.SetFileName(u"*.EMF"_s);
    SFileSelectParams params(1);
    params.LoadTitle(2655);
    params.LoadOkLabel(2432);
    std::unique_ptr<CFileSelector> selector = CFileSelectorCreate(params, start);
    selector->AddFileTypeFilters({32, 33}, CStr(1353));
    if (!selector->Run())
        return CFileSpec();
    return CFileSpec(selector->GetSelectedFile());
}

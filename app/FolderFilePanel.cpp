/*
 * Builds two file system models, one of folders and one of the current folder's .bmp files, and
 * wires them so that choosing a folder in the tree re-roots the list. showFolder and showFile
 * drive the tree from code. Both models read folders in the background, so a file to select waits
 * in m_pendingFile until a load of the list's model finds it under the shown folder. The chosen
 * folder is scrolled into view again after each tree load until its parent folder has loaded. An
 * event filter turns Enter in the list into listActivated.
 */
#include "app/FolderFilePanel.h"

#include "app/widgets/CollapsibleSplitter.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace kvindo::app {
namespace {

// Sets the view's background colour and gives it a framed panel.
void setBase(QAbstractItemView* view, const QColor& colour)
{
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, colour);
    view->setPalette(palette);
    view->setFrameShape(QFrame::StyledPanel);
}

} // namespace

FolderFilePanel::FolderFilePanel(QWidget* parent) : QGroupBox(QStringLiteral("Выбрать каталог/файл"), parent)
{
    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // Rooted at "/" so that any absolute folder path has an index in the tree.
    m_folders->setRootPath(QStringLiteral("/"));

    m_files = new QFileSystemModel(this);
    m_files->setFilter(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    m_files->setNameFilters({QStringLiteral("*.bmp")});
    // Files that do not match are left out, not shown disabled.
    m_files->setNameFilterDisables(false);
    // Writable so that an edit made in place renames the file on disk; read only, the edit would
    // not rename anything.
    m_files->setReadOnly(false);

    ShellTreeView1 = new QTreeView;
    ShellTreeView1->setObjectName(QStringLiteral("ShellTreeView1"));
    ShellTreeView1->setModel(m_folders);
    // Only the name column stays; the columns after it are hidden.
    for (int column = 1; column < m_folders->columnCount(); ++column)
        ShellTreeView1->hideColumn(column);
    ShellTreeView1->setHeaderHidden(true);
    ShellTreeView1->setIndentation(19);
    ShellTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ShellTreeView1->setContextMenuPolicy(Qt::NoContextMenu);
    // Sized to its contents with no stretch, so long names widen the column and bring a horizontal
    // scroll bar, which revealCurrentFolder resets.
    ShellTreeView1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    ShellTreeView1->header()->setStretchLastSection(false);
    setBase(ShellTreeView1, QColor(244, 244, 244));

    ShellListView1 = new QListView;
    ShellListView1->setObjectName(QStringLiteral("ShellListView1"));
    ShellListView1->setModel(m_files);
    ShellListView1->setViewMode(QListView::ListMode);
    ShellListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ShellListView1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    ShellListView1->setContextMenuPolicy(Qt::NoContextMenu);
    ShellListView1->setUniformItemSizes(true);
    setBase(ShellListView1, QColor(238, 244, 249));
    ShellListView1->installEventFilter(this);

    cxSplitter1 = new CollapsibleSplitter(Qt::Vertical, CollapsibleSplitter::Side::First);
    cxSplitter1->setObjectName(QStringLiteral("cxSplitter1"));
    cxSplitter1->setArrowsReversed(true);
    cxSplitter1->addWidget(ShellTreeView1);
    cxSplitter1->addWidget(ShellListView1);
    // The tree starts 170 pixels high and the list 300.
    cxSplitter1->setSizes({170, 300});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(cxSplitter1);

    connect(ShellTreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                const QString folder = m_folders->filePath(current);
                // setRootPath starts reading the folder and returns its index, which becomes the
                // list's root; the files are sorted by name.
                ShellListView1->setRootIndex(m_files->setRootPath(folder));
                m_files->sort(0, Qt::AscendingOrder);
                emit folderChanged(folder);
                emit listChanged();
            });
    connect(ShellListView1, &QListView::clicked, this, &FolderFilePanel::listClicked);
    connect(ShellListView1, &QListView::doubleClicked, this, &FolderFilePanel::listActivated);
    connect(ShellListView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FolderFilePanel::listChanged);
    connect(m_files, &QFileSystemModel::fileRenamed, this, &FolderFilePanel::listChanged);
    // Each finished folder load retries the file showFile is waiting for.
    connect(m_files, &QFileSystemModel::directoryLoaded, this, [this] { selectPendingFile(); });
    // The tree learns a folder's siblings only when its parent is read, in
    // the background: scroll the shown folder into view again then.
    // The model sorts what it read a moment later, hence the short delay.
    connect(m_folders, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        if (m_revealedFolder.isEmpty())
            return;
        // Scheduled after every tree load while a folder is being revealed.
        QTimer::singleShot(50, this, [this] { revealCurrentFolder(); });
        // When revealing /home/user/scans, the reveal stops once /home/user has loaded, because
        // that load lists the folder's siblings.
        if (QDir::cleanPath(loaded) == QFileInfo(m_revealedFolder).path())
            m_revealedFolder.clear();
    });
}

void FolderFilePanel::showFolder(const QString& folder)
{
    // The index is invalid when the model cannot find the folder, and then the tree and the list
    // keep what they show.
    const QModelIndex index = m_folders->index(QDir::cleanPath(folder));
    if (!index.isValid())
        return;
    // Expands each ancestor but not the folder itself.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        ShellTreeView1->expand(up);
    // Fires the tree's currentChanged handler when the folder changes, which re-roots the list and
    // emits folderChanged.
    ShellTreeView1->setCurrentIndex(index);
    revealCurrentFolder();
    // Set after the first reveal so that later tree loads repeat it.
    m_revealedFolder = QDir::cleanPath(folder);
}

void FolderFilePanel::revealCurrentFolder()
{
    ShellTreeView1->scrollTo(ShellTreeView1->currentIndex(), QAbstractItemView::PositionAtCenter);
    // Long names elsewhere in the tree must not push the folders' names out
    // of view to the left.
    ShellTreeView1->horizontalScrollBar()->setValue(0);
}

void FolderFilePanel::showFile(const QString& file)
{
    const QFileInfo info(file);
    // Stored before the folder is shown so selectPendingFile can find it, whether it runs at once
    // or after a later load.
    m_pendingFile = info.absoluteFilePath();
    showFolder(info.absolutePath());
    ShellListView1->setFocus();
    // Selects at once when the folder was already loaded and no load will follow.
    selectPendingFile();
}

void FolderFilePanel::selectPendingFile()
{
    if (m_pendingFile.isEmpty())
        return;
    const QModelIndex index = m_files->index(m_pendingFile);
    // Waits while the model has not read the file yet or the list shows another folder. The file
    // is dropped from pending only once it is selected.
    if (!index.isValid() || index.parent() != ShellListView1->rootIndex())
        return;
    m_pendingFile.clear();
    ShellListView1->setCurrentIndex(index);
    ShellListView1->scrollTo(index);
}

QString FolderFilePanel::selectedFolder() const
{
    const QModelIndex current = ShellTreeView1->currentIndex();
    return current.isValid() ? m_folders->filePath(current) : QString();
}

std::optional<SelectedFile> FolderFilePanel::selectedFile() const
{
    const QModelIndexList selected = ShellListView1->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return std::nullopt;
    // The list allows one selection, so the first index is the selected file. The name is the text
    // the list shows for it.
    const QModelIndex index = selected.front();
    return SelectedFile{m_files->filePath(index), index.data(Qt::DisplayRole).toString()};
}

bool FolderFilePanel::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the list runs the file command, as a double click does; the
    // list neither opens nor navigates on its own.
    if (watched == ShellListView1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // (While a name is edited in place, the editor takes the keys.)
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            emit listActivated();
            // Returning true consumes the key, so the view does nothing else with it.
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace kvindo::app

#pragma once

#include <QGroupBox>
#include <QString>

#include <optional>

class QFileSystemModel;
class QListView;
class QTreeView;

namespace kvindo::app {

class CollapsibleSplitter;

// The file the list has selected: its full path and the text the list shows.
struct SelectedFile {
    QString path;
    QString displayName;
};

// The left panel "Выбрать каталог/файл": the file system's folder tree
// (from "/", folders only) over the list of the selected folder's files whose
// names end in ".bmp" in any letter case, hidden ones included, sorted. The
// list's entries can be renamed in place (F2, or a click on the selected
// entry), which renames the file; both refresh when the folders change.
class FolderFilePanel : public QGroupBox {
    Q_OBJECT
public:
    explicit FolderFilePanel(QWidget* parent = nullptr);

    // Selects the folder in the tree (expanded and scrolled to) and lists it.
    void showFolder(const QString& folder);
    // Selects the file's folder, then the file as soon as the list has it,
    // and gives the list the keyboard focus.
    void showFile(const QString& file);

    [[nodiscard]] QString selectedFolder() const;
    [[nodiscard]] std::optional<SelectedFile> selectedFile() const;

    QTreeView* ShellTreeView1 = nullptr;
    CollapsibleSplitter* cxSplitter1 = nullptr;
    QListView* ShellListView1 = nullptr;

signals:
    // A click on the file list.
    void listClicked();
    // The list's current entry changed (moved, renamed, or the folder changed).
    void listChanged();
    // A double click on an entry, or Enter in the list.
    void listActivated();
    // The folder selected in the tree changed.
    void folderChanged(const QString& folder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectPendingFile();
    void revealCurrentFolder();

    QFileSystemModel* m_folders = nullptr;
    QFileSystemModel* m_files = nullptr;
    QString m_pendingFile;
    // The folder showFolder selected, kept in view while the tree fills.
    QString m_revealedFolder;
};

} // namespace kvindo::app

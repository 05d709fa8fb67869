// A read-only tree of the computer's drives and folders. Folders are read
// only when a node is expanded, on a worker thread, and put into the tree
// in small steps, so a folder of many thousand entries or on a slow file
// system never blocks the window. The tree keeps the real folder names apart
// from the display names, selects a folder from a path text and reports the
// selected folder as a path, optionally into a label.
#pragma once

#include "platform/folders/ShellFolders.h"

#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QTreeWidget>

#include <memory>

class QTimer;
struct TFolderLoad;

class TDirTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TDirTreeView(QWidget* Parent = nullptr);
    ~TDirTreeView() override;

    // The selected folder, ending with "/"; empty while the computer node
    // is selected. Setting it selects the deepest existing folder of the
    // path.
    const QString& Directory() const { return FDirectory; }
    void SetDirectory(const QString& Value);
    // Shows the selected path without its trailing "/"; forgotten when the
    // label is destroyed.
    QLabel* DirLabel() const { return FDirLabel; }
    void SetDirLabel(QLabel* Label);
    // Drive nodes without folders below them.
    bool DrivesOnly() const { return FDrivesOnly; }
    void SetDrivesOnly(bool Value);
    // The kinds of drives listed, as bits 1 << TDriveType.
    unsigned DriveTypes() const { return FDriveTypes; }
    void SetDriveTypes(unsigned Value);
    static unsigned DriveTypeBit(TDriveType Type) { return 1u << Type; }
    bool LoadOnCreate = true;

    void LoadDrives();
    QTreeWidgetItem* ComputerNode() const { return FComputer; }
    // The path of a node: a drive's own path, a folder's parent path with
    // its file name and "/"; empty for none and for the computer node.
    QString NodePath(const QTreeWidgetItem* Node) const;
    // The first child whose text or file name is Name.
    QTreeWidgetItem* FindChildNode(QTreeWidgetItem* Node, const QString& Name) const;
    // Whether the folders of a node are being read.
    bool IsLoading(const QTreeWidgetItem* Node) const;
    bool IsLoading() const { return !FLoads.isEmpty(); }

signals:
    void Changed(QTreeWidgetItem* Node);

protected:
    void showEvent(QShowEvent* Event) override;

private:
    enum TLoadState { lsNone, lsLoading, lsLoaded };
    void Change(QTreeWidgetItem* Node);
    void Expanding(QTreeWidgetItem* Node);
    void StartLoad(QTreeWidgetItem* Node);
    // Puts the next part of a finished listing into the tree.
    void InsertStep();
    void LoadFinished(QTreeWidgetItem* Node);
    bool SelectPath(QTreeWidgetItem* Node, const QString& Path);
    // A child for a folder that exists on disk but is not in the tree yet.
    QTreeWidgetItem* AddFolderNode(QTreeWidgetItem* Node, const QString& Name);
    QTreeWidgetItem* MakeFolderItem(const QString& Name);
    int Compare(const QString& A, const QString& B) const;
    QString FileName(const QTreeWidgetItem* Node) const;
    void Reload();
    void UpdateCursor();

    QString FDirectory;
    QPointer<QLabel> FDirLabel;
    bool FDrivesOnly = false;
    unsigned FDriveTypes;
    QStringList FFileNames;
    QTreeWidgetItem* FComputer = nullptr;
    bool FLoaded = false;
    bool FLoadingDrives = false;
    QHash<QTreeWidgetItem*, std::shared_ptr<TFolderLoad>> FLoads;
    QTimer* FInsertTimer;
};

#include "document/TFeldInspector.h"

#include "document/TFeldBasis.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

TFeldInspector* FeldInspector = nullptr;

TFeldKategorie FeldKategorie(int kind)
{
    switch (kind) {
    case 1: return {QStringLiteral("Gruppen"), 10, 120};
    case 2: return {QStringLiteral("Texte"), 1, 53};
    case 3: return {QStringLiteral("Sammeltexte"), 2, 54};
    case 4: return {QStringLiteral("Bilder"), 4, 55};
    case 5: return {QStringLiteral("Flächen"), 5, 65};
    case 6: return {QStringLiteral("Formen"), 7, 66};
    case 7: return {QStringLiteral("Linien"), 8, 67};
    case 8: return {QStringLiteral("Grafiken"), 9, 68};
    case 9: return {QStringLiteral("Objekte"), 10, 69};
    case 10: return {QStringLiteral("Rahmen"), 6, 81};
    case 14: return {QStringLiteral("Tabellen"), 3, 149};
    case 15: return {QStringLiteral("Strichcodes"), 11, 154};
    case 18: return {QStringLiteral("Mengentexte"), 11, 217};
    case 19: return {QStringLiteral("Shapes"), 6, 197};
    case 20: return {QStringLiteral("Grafiktexte"), 2, 222};
    default: return {};
    }
}

int CategoryInsertPosition(const QList<int>& existingKeys, int orderKey)
{
    for (int i = 0; i < existingKeys.size(); ++i)
        if (existingKeys[i] > orderKey)
            return i;
    return int(existingKeys.size());
}

// ---------------------------------------------------------------------------

TFeldTree::TFeldTree(QTreeWidget* tree) : FTree(tree) {}

TFeldTree::~TFeldTree()
{
    ForgetFeldNodes();
    if (FeldInspector == this)
        FeldInspector = nullptr;
}

void TFeldTree::ForgetFeldNodes()
{
    // Every field node names its field; fields never outlive their node
    // without removing it (TFeldBasis's destructor does), so the fields are
    // alive here.
    for (int i = 0; i < FTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* category = FTree->topLevelItem(i);
        for (int j = 0; j < category->childCount(); ++j) {
            QTreeWidgetItem* node = category->child(j);
            auto* feld = static_cast<TFeldBasis*>(node->data(0, FeldRole).value<void*>());
            if (feld && feld->TreeNode == node)
                feld->TreeNode = nullptr;
        }
    }
}

void TFeldTree::SetImage(QTreeWidgetItem* item, int image) const
{
    item->setData(0, ImageRole, image);
    if (IconForImage)
        item->setIcon(0, IconForImage(image));
}

void TFeldTree::ClearCategories()
{
    FCategories.fill(nullptr);
}

void TFeldTree::Clear()
{
    // The tree may show another list than the one rebuilt next: each field
    // whose node goes forgets it, so no field keeps a pointer to a freed node.
    ForgetFeldNodes();
    ClearCategories();
    FTree->clear();
}

void TFeldTree::AddFeld(TFeldBasis* feld)
{
    const int kind = feld->Typ;
    const TFeldKategorie kat = FeldKategorie(kind);
    if (kat.Name.isEmpty())
        return;
    QTreeWidgetItem*& category = FCategories[size_t(kind)];
    if (!category) {
        QList<int> keys;
        for (int i = 0; i < FTree->topLevelItemCount(); ++i)
            keys.append(FTree->topLevelItem(i)->data(0, OrderKeyRole).toInt());
        category = new QTreeWidgetItem(QStringList{kat.Name});
        category->setData(0, OrderKeyRole, kat.OrderKey);
        SetImage(category, kat.ImageIndex);
        FTree->insertTopLevelItem(CategoryInsertPosition(keys, kat.OrderKey), category);
    }
    auto* node = new QTreeWidgetItem(category);
    node->setData(0, FeldRole, QVariant::fromValue(static_cast<void*>(feld)));
    feld->TreeNode = node;
    UpdateFeld(feld);
}

void TFeldTree::RemoveFeld(TFeldBasis* feld)
{
    auto* node = static_cast<QTreeWidgetItem*>(feld->TreeNode);
    feld->TreeNode = nullptr;
    if (!node)
        return;
    QTreeWidgetItem* category = node->parent();
    delete node;
    if (category && category->childCount() == 0) {
        for (auto& slot : FCategories)
            if (slot == category)
                slot = nullptr;
        delete category;
    }
}

void TFeldTree::UpdateFeld(TFeldBasis* feld)
{
    auto* node = static_cast<QTreeWidgetItem*>(feld->TreeNode);
    if (!node)
        return;
    node->setText(0, feld->GetTreeNodeText());
    SetImage(node, feld->Selected ? SelectedFeldImage : feld->GetBereichImageIndex());
}

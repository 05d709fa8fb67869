// The field inspector as the field lists see it: a tree with one category
// node per field kind present and one node per field. TFeldTree implements
// it on the main window's tree view; the main window sets FeldInspector.
#pragma once
#include <QIcon>
#include <QList>
#include <QString>

#include <array>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class TFeldBasis;

class TFeldInspector
{
public:
    virtual ~TFeldInspector() = default;
    // Empties the tree and forgets all category nodes; every field that had
    // a node in it gets its TreeNode cleared.
    virtual void Clear() = 0;
    // Adds a node for the field below its kind's category (created on first
    // use at CategoryInsertPosition) and stores it as the field's TreeNode.
    virtual void AddFeld(TFeldBasis* feld) = 0;
    // Deletes the field's node (and its category when that has no children
    // left) and clears TreeNode.
    virtual void RemoveFeld(TFeldBasis* feld) = 0;
    // Shows the field's GetTreeNodeText and image (73 when selected, else the
    // image of its area).
    virtual void UpdateFeld(TFeldBasis* feld) = 0;
};

extern TFeldInspector* FeldInspector;

// Inspector category of a field kind.
struct TFeldKategorie
{
    QString Name;  // "Texte", "Bilder", ...; empty for codes of no kind
    int OrderKey = 0;
    int ImageIndex = -1;
};
TFeldKategorie FeldKategorie(int kind);

// Where a category with OrderKey goes among categories with the given keys
// (in tree order): before the first with a larger key.
int CategoryInsertPosition(const QList<int>& existingKeys, int orderKey);

// Image index of a selected field's node.
inline constexpr int SelectedFeldImage = 73;

// The field inspector on a tree view. Category nodes carry their order key
// in the role OrderKeyRole, field nodes the field in FeldRole; every node
// carries its image index in ImageRole (and the icon IconForImage gives).
class TFeldTree : public TFeldInspector
{
public:
    // The tree view must outlive this object.
    explicit TFeldTree(QTreeWidget* tree);
    // Clears the TreeNode of every field shown and, when this is the
    // program's inspector, FeldInspector.
    ~TFeldTree() override;
    TFeldTree(const TFeldTree&) = delete;
    TFeldTree& operator=(const TFeldTree&) = delete;

    void Clear() override;
    void AddFeld(TFeldBasis* feld) override;
    void RemoveFeld(TFeldBasis* feld) override;
    void UpdateFeld(TFeldBasis* feld) override;
    // Forgets the category nodes without deleting any node.
    void ClearCategories();

    static constexpr int FeldRole = 0x0100 + 1;     // Qt::UserRole + 1
    static constexpr int OrderKeyRole = 0x0100 + 2;
    static constexpr int ImageRole = 0x0100 + 3;

    // Icons of the program's image list by index; none leaves icons empty.
    std::function<QIcon(int)> IconForImage;

private:
    void ForgetFeldNodes();
    void SetImage(QTreeWidgetItem* item, int image) const;

    QTreeWidget* FTree;
    std::array<QTreeWidgetItem*, 21> FCategories{};
};

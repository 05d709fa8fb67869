// The object field's property dialog ("Eigenschaften des Objekt-Feldes:"):
// the stored object (its type, its program identifier in the caption and
// the picture its program left of it), whether it keeps its aspect ratio,
// the field's outline and fill, its shadow and its position and size, in
// the framework of TFramedFieldDialog. Making, pasting and editing an
// object need OLE, which Linux lacks: those buttons stay disabled and the
// page says so; the stored object can be removed. Without an area the
// field has neither shadow nor position.
#pragma once

#include "dialogs/fields/FramedFieldDialog.h"

class QLabel;
class QPushButton;

class TDlgFeldObjekt : public TFramedFieldDialog
{
    Q_OBJECT

public:
    explicit TDlgFeldObjekt(QWidget* Parent = nullptr);
    ~TDlgFeldObjekt() override;

    // "Objekt entfernen": the field keeps no object.
    void RemoveObject();

    QWidget* TSObjektInfos = nullptr;
    QPushButton* BtnZwischenablage = nullptr;
    QPushButton* BtnDatei = nullptr;
    QPushButton* BtnBearbeiten = nullptr;
    QPushButton* BtnLoeschen = nullptr;
    // The object's type and the picture stored with it.
    QLabel* LblObjektTyp = nullptr;
    QWidget* PBObjekt = nullptr;
    QLabel* LblKeinOle = nullptr;

protected:
    std::unique_ptr<TFeldBasis> CreateBackup() const override;
    void FillControls() override;

private:
    // The caption, the type, the picture and the buttons from the field's
    // object.
    void ShowObject();
};

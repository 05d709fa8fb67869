// The rich-text font dialog ("Schrift / Zeichen"): face, style (as the
// face's own style names), size in points, normal or dotted underline,
// strike-out, superscript and subscript of the selected text of a rich edit.
// A property that differs within the selection shows empty (or as a grey
// check box) and is left as it is unless the user sets it, so a mixed
// selection is never flattened. The preview draws the selected text (or a
// sample) through the program's shared rich edit. One instance is kept for
// the program's run.
#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TIntInput;
class TMyRichEdit;
class TPaintBox;
class TTextAttributes2;

class TDlgRichEditFont : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgRichEditFont(QWidget* Parent = nullptr);
    ~TDlgRichEditFont() override;

    static TDlgRichEditFont& Instance();

    // Shows the dialog on the attributes of a selection, its text as the
    // sample and the faces offered. On "Übernehmen" the face and the size
    // are set on the selection, ResultStyle and ResultStyleMask hold the
    // styles to apply, and the
    // answer is true; the caller then applies the styles with
    // ApplyResultStyle.
    bool Execute(TTextAttributes2& Attributes, const QString& SampleText, const QStringList& Faces);
    // The same steps without the modal loop, for callers that show the
    // dialog themselves: Load before showing, Store on "Übernehmen".
    void LoadAttributes(TTextAttributes2& Attributes, const QString& SampleText, const QStringList& Faces);
    void StoreAttributes(TTextAttributes2& Attributes);

    // Sets the styles ResultStyleMask decides on the edit's selection; the
    // others stay as each piece of the selection has them.
    void ApplyResultStyle(TMyRichEdit& Edit) const;

    // The style entries of a face: each style name the face has once, with
    // the value italic + 2 × bold, in the order of that value.
    static QList<QPair<QString, int>> FaceStyles(const QString& Face);

    int ResultStyle = 0;
    // The style bits ResultStyle decides; the others stay as they are.
    int ResultStyleMask = 0;
    // The preview's face, style bits and size.
    QString PreviewFace;
    int PreviewStyle = 0;
    int PreviewSize = 10;

    QLineEdit* EdtArt = nullptr;
    QListWidget* LBArt = nullptr;
    QLineEdit* EdtSchnitt = nullptr;
    QListWidget* LBSchnitt = nullptr;
    TIntInput* IIGrad = nullptr;
    QListWidget* LBGrad = nullptr;
    QCheckBox* CBUnderline = nullptr;
    QCheckBox* CBDotted = nullptr;
    QCheckBox* CBStrikeOut = nullptr;
    QCheckBox* CBSuperScript = nullptr;
    QCheckBox* CBSubScript = nullptr;
    TPaintBox* PBVorschau = nullptr;
    QPushButton* BtnUebernehmen = nullptr;
    QPushButton* BtnVerwerfen = nullptr;

private:
    void FaceTyped();
    void FaceClicked();
    void StyleClicked();
    void SelectStyleEntry(bool Bold, bool Italic);
    void UpdateFace();
    void SizeChanged();
    // A check box's state became State: the preview style follows; Other is
    // the box the checked one excludes.
    void EffectClicked(QCheckBox* Box, int Style, QCheckBox* Other, int OtherStyle);
    void FillStyles(const QString& Face);
    void PaintPreview(QPainter& Painter);

    QString FSample;
    bool FLoading = false;
};

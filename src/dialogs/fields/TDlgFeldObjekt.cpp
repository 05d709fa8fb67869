/*
 * Shows the object stored in a field by its identifier, type and saved picture, and lets the user
 * remove it or choose how it fills the field. FillControls loads the frame pages and then calls
 * ShowObject, which sets the title, the type label, the picture box and the remove button from the
 * field. RemoveObject empties the field, runs ShowObject again and reports the change. The picture
 * box holds no copy: it keeps a pointer to the field and looks up the object at each paint.
 */
#include "dialogs/fields/TDlgFeldObjekt.h"

#include "dialogs/framework/TFraDlgButtons.h"
#include "dialogs/frames/TFraFuellung3.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraRahmen3.h"
#include "dialogs/frames/TFraSchatten.h"
#include "document/TFeldObjekt.h"
#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/runtime/OutsideText.h"
#include "foundation/settings/SettingsStore.h"
#include "platform/ole/TOleObject.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Shared by all dialogs of this class, like the memory object of the other field dialogs.
TFeldDialogMemory ObjektMemory;

// The cast is unchecked, and a null field stays null, which ShowObject relies on.
TFeldObjekt* Objekt(TFeldBasis* Feld)
{
    return static_cast<TFeldObjekt*>(Feld);
}

// The picture the object's program stored with it, fitted into the box on
// white; the field's note when there is none.
class TObjektPicture : public QFrame
{
public:
    explicit TObjektPicture(QWidget* Parent) : QFrame(Parent)
    {
        setFrameShape(QFrame::StyledPanel);
        setMinimumSize(180, 140);
    }
    // Borrowed and not owned. It is null until ShowObject first runs, and the box then paints the
    // note.
    const TFeldObjekt* Feld = nullptr;

protected:
    void paintEvent(QPaintEvent* Event) override
    {
        {
            // The inner block ends this painter before QFrame::paintEvent opens its own; Qt does
            // not allow two active painters on one widget.
            QPainter Painter(this);
            Painter.fillRect(contentsRect(), Qt::white);
            const QRect Box = contentsRect().adjusted(6, 6, -6, -6);
            const TOleObject* Object = Feld ? Feld->Object() : nullptr;
            // A missing field, object or picture all end in the same null, so one test below
            // covers the three cases.
            const TGPImage* Picture = Object ? Object->Presentation() : nullptr;
            if (!Picture) {
                Painter.drawText(Box, Qt::AlignCenter | Qt::TextWordWrap, KeinObjektText());
            } else {
                TMyGraphics Graphics(&Painter, false, true);
                const QSizeF Extent = Object->ExtentHimetric();
                // Only the ratio of the source matters for the fit: an extent of 8000 by 4000 in a
                // box of 160 by 120 gives 160 by 80. When either side is zero or negative there is
                // no usable ratio, and the picture's own bounds are taken.
                const TGPRectF Source = Extent.width() > 0 && Extent.height() > 0
                    ? TGPRectF(0, 0, float(Extent.width()), float(Extent.height()))
                    : Picture->GetBounds();
                const TGPRectF Target(float(Box.x()), float(Box.y()), float(Box.width()), float(Box.height()));
                Graphics.DrawImage(*Picture, FitRectFProportional(Source, Target));
            }
        }
        // The frame is drawn after the contents, so it lies on top of them.
        QFrame::paintEvent(Event);
    }
};

} // namespace

TDlgFeldObjekt::TDlgFeldObjekt(QWidget* Parent) : TFramedFieldDialog(ObjektMemory, Parent)
{
    setObjectName(QStringLiteral("DlgFeldObjekt"));
    setWindowTitle(QStringLiteral("Eigenschaften des Objekt-Feldes:"));
    SetHelpContext(this, 6);

    TSObjektInfos = new QWidget;
    TSObjektInfos->setObjectName(QStringLiteral("TSObjektInfos"));
    // The callback writes the choice straight into the field. It asks for Feld() at each call
    // instead of keeping a pointer, so it follows the field the dialog currently shows.
    QGroupBox* Scale = MakeScale(TSObjektInfos, QStringLiteral("Anzeige des Objektes:"),
                                 QStringLiteral("Komplett ausfüllend (sofern möglich)"),
                                 [this](bool Stretch) { Objekt(Feld())->Stretch = Stretch; });
    // Makes the page the parent and owner of each button; the layout built afterwards only
    // arranges them.
    const auto Button = [this](const char* Name, const QString& Caption) {
        auto* B = new QPushButton(Caption, TSObjektInfos);
        B->setObjectName(QString::fromLatin1(Name));
        return B;
    };
    BtnZwischenablage = Button("BtnZwischenablage", QStringLiteral("Objekt aus Zwischenablage einfügen"));
    BtnDatei = Button("BtnDatei", QStringLiteral("Neues Objekt erzeugen und einfügen ..."));
    BtnBearbeiten = Button("BtnBearbeiten", QStringLiteral("Objekt bearbeiten ..."));
    BtnLoeschen = Button("BtnLoeschen", QStringLiteral("Objekt entfernen"));
    // Without OLE no object can be made, pasted or opened in its program.
    for (QPushButton* B : {BtnZwischenablage, BtnDatei, BtnBearbeiten})
        B->setEnabled(false);
    auto* Buttons = new QVBoxLayout;
    for (QPushButton* B : {BtnZwischenablage, BtnDatei, BtnBearbeiten, BtnLoeschen})
        Buttons->addWidget(B);
    Buttons->addStretch(1);
    auto* Row = new QHBoxLayout;
    Row->addWidget(Scale, 0, Qt::AlignTop);
    Row->addSpacing(12);
    Row->addLayout(Buttons, 1);

    auto* Info = new QGroupBox(QStringLiteral("Gespeichertes Objekt:"), TSObjektInfos);
    LblObjektTyp = NewPlainLabel(QString(), Info);
    LblObjektTyp->setObjectName(QStringLiteral("LblObjektTyp"));
    LblObjektTyp->setWordWrap(true);
    PBObjekt = new TObjektPicture(Info);
    PBObjekt->setObjectName(QStringLiteral("PBObjekt"));
    auto* InfoColumn = new QVBoxLayout(Info);
    InfoColumn->addWidget(LblObjektTyp);
    InfoColumn->addWidget(PBObjekt, 1);

    LblKeinOle = new QLabel(QStringLiteral("Objekte anderer Programme (OLE) können unter Linux weder erzeugt noch "
                                           "aus der Zwischenablage eingefügt oder bearbeitet werden. Ein "
                                           "gespeichertes Objekt bleibt unverändert erhalten und wird mit seinem "
                                           "gespeicherten Bild gezeigt."),
                            TSObjektInfos);
    LblKeinOle->setObjectName(QStringLiteral("LblKeinOle"));
    LblKeinOle->setWordWrap(true);

    auto* First = new QVBoxLayout(TSObjektInfos);
    First->addLayout(Row);
    First->addWidget(Info, 1);
    First->addWidget(LblKeinOle);
    AddPage(TSObjektInfos, QStringLiteral("Eigenschaften des Objektes"), 6);

    // Called after the object page has been added, so that page comes first.
    BuildFramePages();
    resize(700, 560);

    // The remove button is the one command connected here. It works without OLE, since it just
    // empties the field, and ShowObject enables it when there is an object.
    connect(BtnLoeschen, &QPushButton::clicked, this, [this] { RemoveObject(); });
}

// Focus is dropped while the members of this class still exist; the child widgets are deleted only
// later, in the QWidget destructor.
TDlgFeldObjekt::~TDlgFeldObjekt()
{
    if (QWidget* Focused = focusWidget())
        Focused->clearFocus();
}

void TDlgFeldObjekt::RemoveObject()
{
    if (Loading() || !Feld())
        return;
    TFeldObjekt* F = Objekt(Feld());
    // The stored data and the picture are separate parts of the field, so both are emptied.
    // ShowObject comes after them because it reads the field anew, and Changed comes last, when
    // field and dialog agree.
    F->Storage = TOleStorage();
    F->ClearPicture();
    ShowObject();
    Changed(ProgramSettings.DlgAutoUpdate);
}

// Made as the concrete class, so that the stored object and the Stretch setting have a place in
// the backup.
std::unique_ptr<TFeldBasis> TDlgFeldObjekt::CreateBackup() const
{
    return std::make_unique<TFeldObjekt>(nullptr, nullptr, 0, 0);
}

void TDlgFeldObjekt::FillControls()
{
    TFeldObjekt* F = Objekt(Feld());
    // Stretch is passed separately because the scale choice sits on this dialog's own page but is
    // set along with the frame pages.
    LoadFramePages(*F, F->Stretch);
    ShowObject();
}

void TDlgFeldObjekt::ShowObject()
{
    TFeldObjekt* F = Objekt(Feld());
    const TOleObject* Object = F ? F->Object() : nullptr;
    // The caption names the object's class: its program identifier, or
    // the class identifier when the object keeps none.
    QString Caption = QStringLiteral("Informationen zum Objekt: ");
    // Without an object the caption keeps just its fixed beginning.
    if (Object)
        Caption += Object->ProgId().isEmpty() ? Object->ClassId() : Object->ProgId();
    setWindowTitle(TitleText(Caption));
    QString Type;
    // Three outcomes: the note when there is no object, the type name when the object has one, and
    // "unbekannt" when its name is empty.
    if (!Object)
        Type = KeinObjektText();
    else
        Type = QStringLiteral("Objekttyp: ") +
            (Object->TypeName().isEmpty() ? QStringLiteral("unbekannt") : Object->TypeName());
    LblObjektTyp->setText(Type);
    // The cast holds because the constructor puts a TObjektPicture into PBObjekt and nothing here
    // replaces it.
    static_cast<TObjektPicture*>(PBObjekt)->Feld = F;
    // The pointer is often the same as before while the object behind it has changed, so the
    // repaint is always requested.
    PBObjekt->update();
    BtnLoeschen->setEnabled(Object != nullptr);
}

#include "shell/TFrmWillkommen.h"

#include "controls/Labels.h"
#include "foundation/runtime/OutsideText.h"
#include "foundation/startup/ProductConstants.h"
#include "foundation/textpaths/ProgramFonts.h"
#include "shell/TLabel3D.h"
#include "foundation/runtime/HelpContexts.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadialGradient>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The window opens and closes over this time when the system animates.
constexpr int AnimationMs = 200;

// The start window's shadow.
constexpr int ShadowBlurRadius = 12;
constexpr int ShadowOffset = 3;

// The night blue at the foot of the program's picture.
const QColor ProgramPictureGround(0x05, 0x0c, 0x24);

bool Animated()
{
    return QApplication::isEffectEnabled(Qt::UI_AnimateTooltip) && QApplication::isEffectEnabled(Qt::UI_FadeMenu);
}

// The program's picture's size.
constexpr int ProgramPictureWidth = 460;
constexpr int ProgramPictureHeight = 150;

// The stored picture: this head, then its rows as they lie in memory.
constexpr char ProgramPictureMagic[8] = {'M', 'V', 'L', 'B', 'I', 'L', 'D', '1'};
// A stored picture is larger than its rows by its head only; anything
// larger is not one.
constexpr qint64 ProgramPictureFileMax = qint64(ProgramPictureWidth) * ProgramPictureHeight * 4 + 4096;

// What the stored picture depends on besides its fonts, which the start
// window checks once it has painted.
QString ProgramPictureKey()
{
    return QStringLiteral("%1 %2 Qt %3").arg(ProductName, VersionText, QString::fromLatin1(qVersion()));
}

// A Fletcher sum over the picture's rows taken as 64-bit words: it finds a
// damaged or cut file at a small part of the cost of a CRC.
quint64 PixelChecksum(const QImage& Image)
{
    const uchar* Bits = Image.constBits();
    const qsizetype Words = Image.sizeInBytes() / 8;
    quint64 Sum = 0, SumOfSums = 0;
    for (qsizetype I = 0; I < Words; ++I) {
        quint64 Word;
        std::memcpy(&Word, Bits + I * 8, 8);
        Sum += Word;
        SumOfSums += Sum;
    }
    return Sum ^ (SumOfSums * 0x9e3779b97f4a7c15ULL);
}

bool StorableFormat(int Format)
{
    return Format == QImage::Format_RGB32 || Format == QImage::Format_ARGB32 ||
           Format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

QPixmap ProgramPicture()
{
    // A disc leaning on its printed inlay, on a night-blue ground.
    const QSize Size(ProgramPictureWidth, ProgramPictureHeight);
    QPixmap Picture(Size);
    QPainter P(&Picture);
    P.setRenderHint(QPainter::Antialiasing);
    QLinearGradient Ground(0, 0, 0, Size.height());
    Ground.setColorAt(0, QColor(0x16, 0x2a, 0x5c));
    Ground.setColorAt(1, ProgramPictureGround);
    P.fillRect(Picture.rect(), Ground);
    // The inlay card.
    const QRectF Card(24, 22, 118, 106);
    QLinearGradient CardFill(Card.topLeft(), Card.bottomRight());
    CardFill.setColorAt(0, QColor(0xf4, 0xa2, 0x3c));
    CardFill.setColorAt(1, QColor(0xc0, 0x39, 0x2b));
    P.setPen(QPen(QColor(255, 255, 255, 180), 1.5));
    P.setBrush(CardFill);
    P.drawRect(Card);
    P.setPen(QPen(QColor(255, 255, 255, 120), 1, Qt::DashLine));
    P.drawLine(QPointF(Card.left() + 12, Card.top()), QPointF(Card.left() + 12, Card.bottom()));
    // The disc.
    const QPointF Centre(150, 78);
    QRadialGradient Shine(Centre, 58, Centre + QPointF(-18, -22));
    Shine.setColorAt(0, QColor(0xff, 0xff, 0xff));
    Shine.setColorAt(0.45, QColor(0xbf, 0xd7, 0xf2));
    Shine.setColorAt(0.75, QColor(0xd9, 0xb8, 0xf0));
    Shine.setColorAt(1, QColor(0x9e, 0xb6, 0xd8));
    P.setPen(QPen(QColor(0x40, 0x50, 0x70), 1));
    P.setBrush(Shine);
    P.drawEllipse(Centre, 58, 58);
    P.setBrush(QColor(0x0a, 0x16, 0x38));
    P.drawEllipse(Centre, 9, 9);
    P.setBrush(Qt::NoBrush);
    P.setPen(QPen(QColor(0x80, 0x90, 0xb0), 1));
    P.drawEllipse(Centre, 20, 20);
    // The product's name.
    QFont Font(QStringLiteral("Liberation Sans"));
    Font.setPixelSize(46);
    Font.setBold(true);
    P.setFont(Font);
    P.setPen(QColor(0xff, 0xff, 0xff));
    P.drawText(QRectF(226, 30, 230, 60), Qt::AlignLeft | Qt::AlignVCenter, ProductName);
    Font.setPixelSize(15);
    Font.setBold(false);
    P.setFont(Font);
    P.setPen(QColor(0xbf, 0xd7, 0xf2));
    P.drawText(QRectF(228, 88, 230, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("CD-, DVD- und Blu-ray-Cover"));
    return Picture;
}

QString ProgramPictureFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/Programmbild.bin");
}

QImage StoredProgramPicture()
{
    QFile File(ProgramPictureFile());
    if (!File.open(QIODevice::ReadOnly) || File.size() > ProgramPictureFileMax)
        return {};
    const QByteArray Bytes = File.read(ProgramPictureFileMax + 1);
    if (Bytes.size() > ProgramPictureFileMax || !Bytes.startsWith(QByteArrayView(ProgramPictureMagic, 8)))
        return {};
    QDataStream In(Bytes);
    In.setVersion(QDataStream::Qt_6_0);
    In.skipRawData(8);
    QString Key;
    qint32 Width = 0, Height = 0, Format = 0, LineBytes = 0;
    double Ratio = 0;
    quint64 Checksum = 0;
    In >> Key >> Width >> Height >> Ratio >> Format >> LineBytes >> Checksum;
    if (In.status() != QDataStream::Ok || Key != ProgramPictureKey() || Width != ProgramPictureWidth ||
        Height != ProgramPictureHeight || Ratio != 1.0 || !StorableFormat(Format) || LineBytes != Width * 4)
        return {};
    const qint64 Head = In.device()->pos();
    if (Bytes.size() - Head != qint64(LineBytes) * Height)
        return {};
    QImage Picture(Width, Height, QImage::Format(Format));
    if (Picture.isNull() || Picture.bytesPerLine() != LineBytes)
        return {};
    std::memcpy(Picture.bits(), Bytes.constData() + Head, size_t(Picture.sizeInBytes()));
    if (PixelChecksum(Picture) != Checksum)
        return {};
    Picture.setDevicePixelRatio(Ratio);
    return Picture;
}

bool StoreProgramPicture(const QImage& Picture)
{
    if (Picture.width() != ProgramPictureWidth || Picture.height() != ProgramPictureHeight ||
        Picture.devicePixelRatio() != 1.0 || !StorableFormat(Picture.format()) ||
        Picture.bytesPerLine() != Picture.width() * 4)
        return false;
    const QString Name = ProgramPictureFile();
    if (!QDir().mkpath(QFileInfo(Name).path()))
        return false;
    QByteArray Bytes(ProgramPictureMagic, 8);
    {
        QDataStream Out(&Bytes, QIODevice::Append);
        Out.setVersion(QDataStream::Qt_6_0);
        Out << ProgramPictureKey() << qint32(Picture.width()) << qint32(Picture.height())
            << Picture.devicePixelRatio() << qint32(Picture.format()) << qint32(Picture.bytesPerLine())
            << PixelChecksum(Picture);
    }
    Bytes.append(reinterpret_cast<const char*>(Picture.constBits()), Picture.sizeInBytes());
    QSaveFile File(Name);
    return File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size() && File.commit();
}

void DrawDropShadow(QPainter& Painter, const QRect& Rect, const QRect& Bounds)
{
    // The shadow of an opaque rectangle is the same along each of its edges
    // away from its corners: Qt's drop shadow of a small rectangle gives the
    // corners and one row and column through the middle, which stretch along
    // the edges. Blurring the rectangle's whole size costs more than the
    // rest of the start window's first paint. The effect blurs a picture of
    // half the size: the small rectangle's sides keep the parity of the
    // large one's, so that its edges fall on the same place of the halved
    // pixels.
    const auto Side = [](int Whole) { return Whole <= 96 ? Whole : 96 + Whole % 2; };
    const QSize Small(Side(Rect.width()), Side(Rect.height()));
    if (Small.isEmpty())
        return;
    // The effect blurs within the window: beyond the blur and the offset, or
    // to the window's edge where that is nearer.
    const auto Room = [](int Distance) { return std::clamp(Distance, 0, ShadowBlurRadius + ShadowOffset + 1); };
    const QMargins Around(Room(Rect.left() - Bounds.left()), Room(Rect.top() - Bounds.top()),
                          Room(Bounds.right() - Rect.right()), Room(Bounds.bottom() - Rect.bottom()));
    QImage Pieces(Small.grownBy(Around), QImage::Format_ARGB32_Premultiplied);
    Pieces.fill(Qt::transparent);
    {
        QWidget Window;
        Window.setAttribute(Qt::WA_TranslucentBackground);
        Window.resize(Pieces.size());
        auto* Opaque = new QFrame(&Window);
        Opaque->setAutoFillBackground(true);
        Opaque->setGeometry(QRect(QPoint(Around.left(), Around.top()), Small));
        auto* Shadow = new QGraphicsDropShadowEffect(Opaque);
        Shadow->setBlurRadius(ShadowBlurRadius);
        Shadow->setOffset(ShadowOffset, ShadowOffset);
        Opaque->setGraphicsEffect(Shadow);
        Window.render(&Pieces, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    // Left (top) part, the middle column (row) stretched, right (bottom)
    // part: source and target spans of the small picture and the rectangle.
    struct TSpan
    {
        int From, Size, To, ToSize;
    };
    const auto Spans = [](int Whole, int SmallSize, int At, int Before, int After) {
        const int Middle = SmallSize / 2;
        const int Rest = SmallSize - Middle - 1;
        return std::array<TSpan, 3>{TSpan{0, Before + Middle, At - Before, Before + Middle},
                                    TSpan{Before + Middle, 1, At + Middle, Whole - Middle - Rest},
                                    TSpan{Before + Middle + 1, Rest + After, At + Whole - Rest, Rest + After}};
    };
    const auto Columns = Spans(Rect.width(), Small.width(), Rect.x(), Around.left(), Around.right());
    const auto Rows = Spans(Rect.height(), Small.height(), Rect.y(), Around.top(), Around.bottom());
    for (const TSpan& Row : Rows)
        for (const TSpan& Column : Columns)
            if (Row.ToSize > 0 && Column.ToSize > 0)
                Painter.drawImage(QRect(Column.To, Row.To, Column.ToSize, Row.ToSize), Pieces,
                                  QRect(Column.From, Row.From, Column.Size, Row.Size));
}

TFrmWillkommen::TFrmWillkommen(const QString& Proposal, int StartChoice, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmWillkommen"));
    setWindowTitle(ProductName);
    SetHelpContext(this, 604);
    setModal(true);

    // A thin border with a drop shadow around it (paintEvent).
    setAttribute(Qt::WA_TranslucentBackground);
    Border = new QFrame(this);
    Border->setObjectName(QStringLiteral("PnBorder"));
    Border->setFrameShape(QFrame::Box);
    Border->setAutoFillBackground(true);
    auto* Outer = new QVBoxLayout(this);
    Outer->setContentsMargins(0, 0, 8, 8);
    Outer->addWidget(Border);

    auto* Layout = new QVBoxLayout(Border);
    Layout->setContentsMargins(20, 16, 20, 16);
    Layout->setSpacing(10);
    // The picture drawn at an earlier start, else drawn now.
    Picture = new QLabel(Border);
    Picture->setObjectName(QStringLiteral("ImgProgram"));
    const QImage Stored = StoredProgramPicture();
    FPictureStored = !Stored.isNull();
    Picture->setPixmap(FPictureStored ? QPixmap::fromImage(Stored) : ProgramPicture());
    // Version and notice stand in light letters with their black shadow on
    // a band of the picture's night blue right below it.
    auto* Band = new QFrame(Border);
    Band->setObjectName(QStringLiteral("PnVersion"));
    Band->setAutoFillBackground(true);
    QPalette Night = Band->palette();
    Night.setColor(QPalette::Window, ProgramPictureGround);
    Night.setColor(QPalette::WindowText, Qt::white);
    Band->setPalette(Night);
    Band->setFixedWidth(Picture->pixmap().width());
    LbVersion = new TLabel3D(QStringLiteral("Version ") + VersionText, Band);
    LbVersion->setObjectName(QStringLiteral("LbVersion"));
    LbNotice = new TLabel3D(NoticeLine, Band);
    LbNotice->setObjectName(QStringLiteral("LbNotice"));
    auto* BandLayout = new QVBoxLayout(Band);
    BandLayout->setContentsMargins(12, 4, 12, 8);
    BandLayout->setSpacing(2);
    for (TLabel3D* L : {LbVersion, LbNotice}) {
        L->SetShadowColor(Qt::black);
        BandLayout->addWidget(L);
    }
    auto* Head = new QVBoxLayout;
    Head->setSpacing(0);
    Head->addWidget(Picture);
    Head->addWidget(Band);
    Layout->addLayout(Head);
    auto* Question = new QLabel(QStringLiteral("Möchten Sie ..."), Border);
    Layout->addSpacing(6);
    Layout->addWidget(Question);

    RBLastLayout = new QRadioButton(Border);
    RBLastLayout->setObjectName(QStringLiteral("RBLastLayout"));
    RBOldLayout = new QRadioButton(
        QStringLiteral("... eine vorhandene Layout-Datei auswählen und das Programm damit starten?"), Border);
    RBOldLayout->setObjectName(QStringLiteral("RBOldLayout"));
    RBNewLayout = new QRadioButton(QStringLiteral("... das Programm mit einem neuen (leeren) Layout starten?"), Border);
    RBNewLayout->setObjectName(QStringLiteral("RBNewLayout"));

    // The last document: its caption names the file; a long name goes on a
    // line of its own, shortened to 400 pixels.
    const QString Path = Proposal.isEmpty() ? QString() : HistoryEntryPath(Proposal);
    if (Proposal.isEmpty() || !QFileInfo::exists(Path)) {
        RBLastLayout->setText(QStringLiteral("... das Programm mit der zuletzt gespeicherten Layout-Datei starten?"));
        RBLastLayout->setEnabled(false);
        if (StartChoice == 0)
            StartChoice = 1;
    } else if (Proposal.size() < 15) {
        RBLastLayout->setText(
            QStringLiteral("... mit der zuletzt gespeicherten Layout-Datei \"%1\" starten?").arg(CaptionText(Proposal)));
    } else {
        // The folders in the middle give way, the file name stays whole.
        const QString Short = ShortenInfoText(Proposal, QFontMetrics(font()), 400);
        RBLastLayout->setText(
            QStringLiteral("... mit der zuletzt gespeicherten Layout-Datei\n\"%1\" starten?").arg(CaptionText(Short)));
    }
    for (QRadioButton* B : {RBLastLayout, RBOldLayout, RBNewLayout})
        Layout->addWidget(B);
    (StartChoice == 0 ? RBLastLayout : StartChoice == 1 ? RBOldLayout : RBNewLayout)->setChecked(true);

    BtnStart = new QPushButton(QStringLiteral("&Starten"), Border);
    BtnStart->setObjectName(QStringLiteral("BtnStart"));
    BtnStart->setDefault(true);
    BtnBeenden = new QPushButton(QStringLiteral("&Beenden"), Border);
    BtnBeenden->setObjectName(QStringLiteral("BtnBeenden"));
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    Buttons->addWidget(BtnStart);
    Buttons->addWidget(BtnBeenden);
    Layout->addSpacing(8);
    Layout->addLayout(Buttons);

    connect(BtnStart, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnBeenden, &QPushButton::clicked, this, &QDialog::reject);
    // A click on a choice starts at once.
    for (QRadioButton* B : {RBLastLayout, RBOldLayout, RBNewLayout})
        connect(B, &QRadioButton::clicked, this, &QDialog::accept);
}

void TFrmWillkommen::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    if (!Animated())
        return;
    // Fades in; the layout keeps the window from growing out of its centre.
    auto* Open = new QPropertyAnimation(this, "windowOpacity", this);
    Open->setDuration(AnimationMs);
    Open->setStartValue(0.0);
    Open->setEndValue(1.0);
    Open->start(QAbstractAnimation::DeleteWhenStopped);
}

void TFrmWillkommen::paintEvent(QPaintEvent* Event)
{
    QDialog::paintEvent(Event);
    QPainter Painter(this);
    DrawDropShadow(Painter, Border->geometry(), rect());
    Painter.end();
    if (FPainted)
        return;
    FPainted = true;
    QTimer::singleShot(0, this, [this] {
        KeepProgramPicture();
        if (AfterFirstPaint)
            AfterFirstPaint();
    });
}

void TFrmWillkommen::KeepProgramPicture()
{
    const QImage Shown = Picture->pixmap().toImage();
    if (!FPictureStored) {
        StoreProgramPicture(Shown);
        return;
    }
    const QImage Fresh = ProgramPicture().toImage();
    if (Fresh == Shown)
        return;
    Picture->setPixmap(QPixmap::fromImage(Fresh));
    StoreProgramPicture(Fresh);
}

void TFrmWillkommen::done(int Result)
{
    if (FClosing || !Animated()) {
        QDialog::done(Result);
        return;
    }
    // Fades out before it closes.
    FClosing = true;
    auto* Fade = new QPropertyAnimation(this, "windowOpacity", this);
    Fade->setDuration(AnimationMs);
    Fade->setStartValue(1.0);
    Fade->setEndValue(0.0);
    connect(Fade, &QPropertyAnimation::finished, this, [this, Result] { QDialog::done(Result); });
    Fade->start(QAbstractAnimation::DeleteWhenStopped);
}

int TFrmWillkommen::StartChoice() const
{
    if (RBLastLayout->isChecked())
        return 0;
    if (RBOldLayout->isChecked())
        return 1;
    return 2;
}

bool ShowStartWindow(const QString& Proposal, int& StartChoice, const std::function<void()>& WhileShown)
{
    TFrmWillkommen Window(Proposal, StartChoice);
    // The program's own fonts are first needed by the document that follows
    // the user's answer.
    Window.AfterFirstPaint = [&WhileShown] {
        RegisterProgramFonts();
        if (WhileShown)
            WhileShown();
    };
    Window.adjustSize();
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
        Window.move(Screen->availableGeometry().center() - Window.rect().center());
    if (Window.exec() != QDialog::Accepted)
        return false;
    StartChoice = Window.StartChoice();
    return true;
}

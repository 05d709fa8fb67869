#include "platform/gdiplus/TGPFontFamily.h"
#include <QFontDatabase>
#include <QHash>
#include <QtEndian>

namespace {

QString FindInstalled(const QString& name)
{
    if (name.isEmpty())
        return QString();
    const QStringList families = QFontDatabase::families();
    for (const QString& f : families)
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return QString();
}

QString MetricTwin(const QString& name)
{
    static const QHash<QString, QString> twins = {
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("microsoft sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
    };
    const QString twin = twins.value(name.toLower());
    return twin.isEmpty() ? QString() : FindInstalled(twin);
}

qint16 ReadI16(const QByteArray& t, int offset)
{
    if (offset + 2 > t.size())
        return 0;
    return qFromBigEndian<qint16>(t.constData() + offset);
}

quint16 ReadU16(const QByteArray& t, int offset)
{
    if (offset + 2 > t.size())
        return 0;
    return qFromBigEndian<quint16>(t.constData() + offset);
}

} // namespace

TGPFontFamily::TGPFontFamily(const QString& Name) : FName(Name)
{
    FFace = FindInstalled(Name);
    if (FFace.isEmpty())
        FFace = MetricTwin(Name);
    FStatus = FFace.isEmpty() ? TGPStatus::FontFamilyNotFound : TGPStatus::Ok;
}

TGPFontFamily TGPFontFamily::GenericSansSerif()
{
    TGPFontFamily f(QStringLiteral("Arial"));
    if (!f.IsAvailable())
        f = TGPFontFamily(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    f.FName = QStringLiteral("Microsoft Sans Serif");
    return f;
}

TGPFontFamily TGPFontFamily::GenericSerif()
{
    TGPFontFamily f(QStringLiteral("Times New Roman"));
    if (!f.IsAvailable())
        f = TGPFontFamily(QStringLiteral("DejaVu Serif"));
    f.FName = QStringLiteral("Times New Roman");
    return f;
}

TGPFontFamily TGPFontFamily::GenericMonospace()
{
    TGPFontFamily f(QStringLiteral("Courier New"));
    if (!f.IsAvailable())
        f = TGPFontFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    f.FName = QStringLiteral("Courier New");
    return f;
}

bool TGPFontFamily::IsStyleAvailable(int Style) const
{
    if (!IsAvailable())
        return false;
    const bool wantBold = (Style & FontStyleBold) != 0;
    const bool wantItalic = (Style & FontStyleItalic) != 0;
    const QStringList styles = QFontDatabase::styles(FFace);
    for (const QString& s : styles) {
        const bool bold = QFontDatabase::weight(FFace, s) >= QFont::DemiBold;
        const bool italic = QFontDatabase::italic(FFace, s);
        if (bold == wantBold && italic == wantItalic)
            return true;
    }
    return false;
}

QFont TGPFontFamily::MakeQFont(int Style, int PixelSize) const
{
    QFont f(FFace.isEmpty() ? FName : FFace);
    f.setPixelSize(std::max(1, PixelSize));
    f.setBold((Style & FontStyleBold) != 0);
    f.setItalic((Style & FontStyleItalic) != 0);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoSubpixelAntialias));
    // GDI+ text uses the plain advance widths: no kerning and no ligatures
    // (the program kerns its effect text itself). Qt's shaper leaves
    // ligatures out when the letter spacing is not zero, so a spacing of
    // one 64th of a pixel is set.
    f.setKerning(false);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64.0);
    return f;
}

QRawFont TGPFontFamily::MakeRawFont(int Style, double PixelSize) const
{
    QRawFont raw = QRawFont::fromFont(MakeQFont(Style, 100));
    if (raw.isValid())
        raw.setPixelSize(PixelSize);
    return raw;
}

TGPFontFamily::TMetrics TGPFontFamily::Metrics(int Style) const
{
    TMetrics m;
    if (!IsAvailable())
        return m;
    // Font files do not change while the program runs: one reading per face
    // and style (user-interface thread only).
    static QHash<QString, TMetrics> cache;
    const QString key = FFace + QLatin1Char('/') + QString::number(Style & FontStyleBoldItalic);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    m = ReadMetrics(Style);
    cache.insert(key, m);
    return m;
}

TGPFontFamily::TMetrics TGPFontFamily::ReadMetrics(int Style) const
{
    TMetrics m;
    const QRawFont raw = QRawFont::fromFont(MakeQFont(Style, 100));
    if (!raw.isValid())
        return m;
    const QByteArray head = raw.fontTable("head");
    const QByteArray hhea = raw.fontTable("hhea");
    const QByteArray os2 = raw.fontTable("OS/2");
    const int em = ReadU16(head, 18);
    if (em <= 0)
        return m;
    m.EmHeight = em;
    const int hAsc = ReadI16(hhea, 4), hDesc = ReadI16(hhea, 6), hGap = ReadI16(hhea, 8);
    int winAsc = ReadU16(os2, 74), winDesc = ReadU16(os2, 76);
    if (winAsc + winDesc <= 0) {
        winAsc = hAsc;
        winDesc = -hDesc;
    }
    m.Ascent = winAsc;
    m.Descent = winDesc;
    m.LineSpacing = std::max(winAsc + winDesc, hAsc - hDesc + hGap);
    return m;
}

int TGPFontFamily::GetEmHeight(int Style) const { return Metrics(Style).EmHeight; }
int TGPFontFamily::GetCellAscent(int Style) const { return Metrics(Style).Ascent; }
int TGPFontFamily::GetCellDescent(int Style) const { return Metrics(Style).Descent; }
int TGPFontFamily::GetLineSpacing(int Style) const { return Metrics(Style).LineSpacing; }

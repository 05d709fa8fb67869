#include "foundation/settings/TMyMemIniFile.h"

#include "foundation/runtime/Basics.h"
#include "platform/base/Cp1252.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QGuiApplication>
#include <QSaveFile>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

bool SameName(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

QStringList SplitLines(const QString& text)
{
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << current;
            current.clear();
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

bool IsControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || (u >= 0x7F && u <= 0x9F);
}

EIniFileError Damaged(const QString& What)
{
    return EIniFileError(Format("Datei %s ist beschädigt", What));
}

} // namespace

TMyMemIniFile::TMyMemIniFile(const QString& FileName) : FFileName(FileName)
{
    Load();
}

std::unique_ptr<TMyMemIniFile> TMyMemIniFile::CreateFromUnicodeFile(const QString& FileName)
{
    auto ini = std::make_unique<TMyMemIniFile>(QString());
    ini->FFileName = FileName;
    ini->SetText(ReadUnicodeTextFile(FileName, MaxFileBytes));
    return ini;
}

QString TMyMemIniFile::DecodeFile(const QByteArray& Bytes, const QString& What)
{
    if (Bytes.size() > MaxFileBytes)
        throw Damaged(What);
    QString text;
    if (Bytes.startsWith("\xef\xbb\xbf")) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        text = decoder(QByteArrayView(Bytes).sliced(3));
        if (decoder.hasError())
            throw Damaged(What);
    } else {
        text = DecodeCp1252(Bytes);
    }
    if (std::any_of(text.cbegin(), text.cend(), IsControl))
        throw Damaged(What);
    return text;
}

QList<TMyMemIniFile::TSection> TMyMemIniFile::Parse(const QStringList& Lines, const QString& What)
{
    QList<TSection> sections;
    QSet<QString> seen;
    TSection* current = nullptr;
    for (const QString& raw : Lines) {
        if (raw.size() > MaxLineLength)
            throw Damaged(What);
        const QString s = raw.trimmed();
        if (s.isEmpty() || s.startsWith(QLatin1Char(';')))
            continue;
        if (s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']'))) {
            const QString name = s.mid(1, s.size() - 2).trimmed();
            if (sections.size() >= MaxSections || seen.contains(name.toCaseFolded()))
                throw Damaged(What);
            seen.insert(name.toCaseFolded());
            sections.append(TSection{name, {}});
            current = &sections.last();
            continue;
        }
        if (!current)
            continue;
        if (current->Lines.size() >= MaxSectionLines)
            throw Damaged(What);
        const qsizetype eq = s.indexOf(QLatin1Char('='));
        if (eq > 0)
            current->Lines << s.left(eq).trimmed() + QLatin1Char('=') + s.mid(eq + 1).trimmed();
        else
            current->Lines << s;
    }
    return sections;
}

void TMyMemIniFile::TakeSections(QList<TSection> Sections)
{
    FSections = std::move(Sections);
    FIndex.clear();
    for (qsizetype i = 0; i < FSections.size(); ++i)
        FIndex.insert(FSections[i].Name.toCaseFolded(), i);
}

void TMyMemIniFile::Load()
{
    TakeSections({});
    if (FFileName.isEmpty())
        return;
    QFile f(FFileName);
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly))
        throw EIniFileError(Format("Datei %s kann nicht geöffnet werden", FFileName));
    if (f.size() > MaxFileBytes)
        throw Damaged(FFileName);
    TakeSections(Parse(SplitLines(DecodeFile(f.read(MaxFileBytes + 1), FFileName)), FFileName));
}

void TMyMemIniFile::Rename(const QString& FileName, bool Reload)
{
    FFileName = FileName;
    if (Reload)
        Load();
}

void TMyMemIniFile::SetText(const QString& Text)
{
    SetStrings(SplitLines(Text));
}

void TMyMemIniFile::SetStrings(const QStringList& Lines)
{
    TakeSections(Parse(Lines, FFileName));
}

QStringList TMyMemIniFile::GetStrings() const
{
    QStringList lines;
    for (const TSection& section : FSections) {
        lines << QLatin1Char('[') + section.Name + QLatin1Char(']');
        lines << section.Lines;
        lines << QString();
    }
    return lines;
}

QByteArray TMyMemIniFile::EncodedText() const
{
    // A value too long for one line is left out of the file (a section
    // whose name is too long with its lines), so that one such value does
    // not make the whole file unwritable.
    QString text;
    for (const TSection& section : FSections) {
        const QString head = QLatin1Char('[') + section.Name + QLatin1Char(']');
        if (head.size() > MaxLineLength)
            continue;
        text += head + QStringLiteral("\r\n");
        for (const QString& line : section.Lines)
            if (line.size() <= MaxLineLength)
                text += line + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    bool lossless = true;
    QByteArray bytes = EncodeCp1252(text, &lossless);
    if (!lossless)
        bytes = QByteArray("\xef\xbb\xbf") + text.toUtf8();
    return bytes;
}

void TMyMemIniFile::UpdateFile() const
{
    const QByteArray bytes = EncodedText();
    try {
        // What the next start could not read is not written.
        Parse(SplitLines(DecodeFile(bytes, FFileName)), FFileName);
    } catch (const EIniFileError&) {
        throw EFCreateError(Format("Datei %s kann nicht erstellt werden", FFileName));
    }
    // A file that holds this text already is left as it is: rewriting it
    // costs a flush to the disk at every start.
    {
        QFile held(FFileName);
        if (held.open(QIODevice::ReadOnly) && held.size() == bytes.size() && held.readAll() == bytes)
            return;
    }
    QSaveFile f(FFileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EFCreateError(Format("Datei %s kann nicht erstellt werden", FFileName));
}

const TMyMemIniFile::TSection* TMyMemIniFile::Find(const QString& Section) const
{
    const auto it = FIndex.constFind(Section.toCaseFolded());
    return it == FIndex.cend() ? nullptr : &FSections[*it];
}

TMyMemIniFile::TSection* TMyMemIniFile::Find(const QString& Section)
{
    const auto it = FIndex.constFind(Section.toCaseFolded());
    return it == FIndex.cend() ? nullptr : &FSections[*it];
}

qsizetype TMyMemIniFile::IndexOfName(const QStringList& Lines, const QString& Ident)
{
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        const qsizetype eq = Lines[i].indexOf(QLatin1Char('='));
        if (eq >= 0 && SameName(Lines[i].left(eq), Ident))
            return i;
    }
    return -1;
}

QString TMyMemIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const
{
    if (const TSection* s = Find(Section)) {
        const qsizetype i = IndexOfName(s->Lines, Ident);
        if (i >= 0)
            return s->Lines[i].mid(s->Lines[i].indexOf(QLatin1Char('=')) + 1);
    }
    return Default;
}

void TMyMemIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    TSection* s = Find(Section);
    if (!s) {
        FSections.append(TSection{Section, {}});
        FIndex.insert(Section.toCaseFolded(), FSections.size() - 1);
        s = &FSections.last();
    }
    const QString line = Ident + QLatin1Char('=') + Value;
    const qsizetype i = IndexOfName(s->Lines, Ident);
    if (i >= 0)
        s->Lines[i] = line;
    else
        s->Lines << line;
}

int TMyMemIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const
{
    return StrToIntDef(ReadString(Section, Ident, QString()).trimmed(), Default);
}

void TMyMemIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value)
{
    WriteString(Section, Ident, IntToStr(Value));
}

bool TMyMemIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const
{
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TMyMemIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TMyMemIniFile::ReadFloat(const QString& Section, const QString& Ident, double Default) const
{
    return StrToFloatDef(ReadString(Section, Ident, QString()), Default);
}

void TMyMemIniFile::WriteFloat(const QString& Section, const QString& Ident, double Value)
{
    WriteString(Section, Ident, FloatToStr(Value));
}

TDateTime TMyMemIniFile::ReadDate(const QString& Section, const QString& Ident, TDateTime Default) const
{
    TDateTime v = Default;
    const QString s = ReadString(Section, Ident, QString());
    return !s.isEmpty() && TryStoredStrToDate(s, v) ? v : Default;
}

TDateTime TMyMemIniFile::ReadDateTime(const QString& Section, const QString& Ident, TDateTime Default) const
{
    TDateTime v = Default;
    const QString s = ReadString(Section, Ident, QString());
    return !s.isEmpty() && TryStoredStrToDateTime(s, v) ? v : Default;
}

void TMyMemIniFile::WriteDate(const QString& Section, const QString& Ident, TDateTime Value)
{
    WriteString(Section, Ident, StoredDateToStr(Value));
}

void TMyMemIniFile::WriteDateTime(const QString& Section, const QString& Ident, TDateTime Value)
{
    WriteString(Section, Ident, StoredDateTimeToStr(Value));
}

bool TMyMemIniFile::SectionExists(const QString& Section) const
{
    return Find(Section) != nullptr;
}

bool TMyMemIniFile::ValueExists(const QString& Section, const QString& Ident) const
{
    const TSection* s = Find(Section);
    return s && IndexOfName(s->Lines, Ident) >= 0;
}

QStringList TMyMemIniFile::ReadSection(const QString& Section) const
{
    QStringList keys;
    if (const TSection* s = Find(Section))
        for (const QString& line : s->Lines) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            keys << (eq >= 0 ? line.left(eq) : line);
        }
    return keys;
}

QStringList TMyMemIniFile::ReadSections() const
{
    QStringList names;
    for (const TSection& s : FSections)
        names << s.Name;
    return names;
}

QStringList TMyMemIniFile::ReadSectionValues(const QString& Section) const
{
    const TSection* s = Find(Section);
    return s ? s->Lines : QStringList();
}

void TMyMemIniFile::EraseSection(const QString& Section)
{
    const auto it = FIndex.constFind(Section.toCaseFolded());
    if (it == FIndex.cend())
        return;
    QList<TSection> rest = std::move(FSections);
    rest.removeAt(*it);
    TakeSections(std::move(rest));
}

void TMyMemIniFile::DeleteKey(const QString& Section, const QString& Ident)
{
    if (TSection* s = Find(Section)) {
        const qsizetype i = IndexOfName(s->Lines, Ident);
        if (i >= 0)
            s->Lines.removeAt(i);
    }
}

void TMyMemIniFile::Clear()
{
    TakeSections({});
}

// ---------------------------------------------------------------------------
// Window placement

namespace {

// The normal place of a window placed by stored bounds: the frame's top-left
// corner and the inner size, as the window last showed them in the normal
// state, or as the stored bounds gave them until it does. A maximised window
// has another frame than a normal one (and one that opens maximised never
// shows its normal frame), so its normal place is never taken from it.
class TNormalPlace : public QObject
{
public:
    explicit TNormalPlace(QWidget* Form) : QObject(Form), FForm(Form)
    {
        setObjectName(QStringLiteral("MvNormalPlace"));
        // A window manager may move and size a window it maximises before it
        // says so: a place is taken once the window has rested in the normal
        // state for a moment.
        FSettle.setSingleShot(true);
        FSettle.setInterval(250);
        connect(&FSettle, &QTimer::timeout, this, &TNormalPlace::Take);
        Form->installEventFilter(this);
    }

    static TNormalPlace* Of(const QWidget* Form)
    {
        return Form ? dynamic_cast<TNormalPlace*>(
                          Form->findChild<QObject*>(QStringLiteral("MvNormalPlace"), Qt::FindDirectChildrenOnly))
                    : nullptr;
    }

    // Invalid while none is known.
    QRect Place;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched == FForm) {
            switch (Event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::WindowStateChange:
                if (ShowsNormal())
                    FSettle.start();
                else
                    FSettle.stop();
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    bool ShowsNormal() const
    {
        return FForm && FForm->isVisible() &&
               !(FForm->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    }

    // Only a framed window tells where its frame lies.
    void Take()
    {
        if (!ShowsNormal())
            return;
        const QWindow* Handle = FForm->windowHandle();
        const bool Framed = (FForm->windowFlags() & Qt::FramelessWindowHint) ||
                            (Handle && !Handle->frameMargins().isNull());
        if (Framed)
            Place = QRect(FForm->frameGeometry().topLeft(), FForm->size());
    }

    QPointer<QWidget> FForm;
    QTimer FSettle;
};

// The form's keeper of its normal place, made at its first placement.
TNormalPlace& NormalPlaceOf(QWidget* Form)
{
    TNormalPlace* Keeper = TNormalPlace::Of(Form);
    return Keeper ? *Keeper : *new TNormalPlace(Form);
}

} // namespace

bool ApplyFormPlacement(QWidget* Form, int State, int Left, int Top, int Height, int Width)
{
    if (!Form)
        return false;
    TNormalPlace& Normal = NormalPlaceOf(Form);
    Normal.Place = QRect();
    if (Left < 0 || Top < 0) {
        QScreen* screen = Form->screen() ? Form->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        Form->move(area.left() + (area.width() - Form->width()) / 2, area.top() + (area.height() - Form->height()) / 2);
        return false;
    }
    // Left and top are the frame's, as the window manager reports the
    // window's place; width and height are the inner size. Each is thus set
    // as it was stored, whatever frame this window manager draws, and the
    // fitting below moves the frame as well.
    Form->resize(qMax(1, Width), qMax(1, Height));
    Form->move(Left, Top);
    // Bounds stored on a larger screen come back inside this one.
    FitFormOnScreen(Form);
    // Until the window shows in the normal state, its normal place is the
    // one it was given here.
    Normal.Place = QRect(Form->pos(), Form->size());
    Qt::WindowStates states = Form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (State == 2)
        states |= Qt::WindowMaximized;
    Form->setWindowState(states);
    return true;
}

bool TMyMemIniFile::ReadFormPlacement(QWidget* Form) const
{
    if (!Form)
        return false;
    const QString section = Form->objectName();
    const int state = ReadInteger(section, QStringLiteral("WinState"), 0);
    const int left = ReadInteger(section, QStringLiteral("WinLeft"), -1);
    const int top = ReadInteger(section, QStringLiteral("WinTop"), -1);
    const int height = ReadInteger(section, QStringLiteral("WinHeight"), Form->height());
    const int width = ReadInteger(section, QStringLiteral("WinWidth"), Form->width());
    return ApplyFormPlacement(Form, state, left, top, height, width);
}

void TMyMemIniFile::WriteFormPlacement(QWidget* Form)
{
    if (!Form)
        return;
    const QString section = Form->objectName();
    const Qt::WindowStates s = Form->windowState();
    const int state = (s & Qt::WindowMinimized) ? 1 : ((s & (Qt::WindowMaximized | Qt::WindowFullScreen)) ? 2 : 0);
    // The restored bounds, so that a maximised window keeps its normal size:
    // the place of its frame and its inner size, as ApplyFormPlacement sets
    // them. A window that is not normal now gives the place it last had in
    // the normal state.
    const TNormalPlace* Keeper = TNormalPlace::Of(Form);
    QRect normal;
    if (state != 0 && Keeper && Keeper->Place.isValid()) {
        normal = Keeper->Place;
    } else {
        normal = Form->normalGeometry();
        if (!normal.isValid() || normal.isEmpty())
            normal = Form->geometry();
        // The frame's offset as the window last showed with it (kept when the
        // window is hidden before it is stored); none before it was framed.
        normal.translate(Form->frameGeometry().topLeft() - Form->geometry().topLeft());
    }
    WriteInteger(section, QStringLiteral("WinState"), state);
    WriteInteger(section, QStringLiteral("WinLeft"), normal.left());
    WriteInteger(section, QStringLiteral("WinTop"), normal.top());
    WriteInteger(section, QStringLiteral("WinHeight"), normal.height());
    WriteInteger(section, QStringLiteral("WinWidth"), normal.width());
}

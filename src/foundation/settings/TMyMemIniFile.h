// In-memory ini file: sections of "key=value" lines held in the order of the
// file, section and key names compared without regard to case, the whole text
// written back by UpdateFile. Sections and keys the program does not know
// stay where they are. Blank lines, comment lines (";") and lines before the
// first section are dropped on reading, keys and values are trimmed.
//
// Files are 8-bit Windows-1252 text. A text that Windows-1252 cannot hold is
// written as UTF-8 with a byte-order mark instead, so no character is lost;
// such files are read back by their mark.
//
// A file is damaged, and refused whole, when it is larger than MaxFileBytes,
// holds control characters other than tab and line ends (NUL bytes, random
// bytes), a line longer than MaxLineLength, more than MaxSections sections or
// MaxSectionLines lines in one section, the same section twice, or invalid
// UTF-8 after the mark. The writer leaves out a line longer than
// MaxLineLength (that one value is lost, the rest is written), checks its
// text with the same rules and never writes a file the reader would refuse.
#pragma once

#include "foundation/runtime/RtlFunctions.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

MV_DECLARE_EXCEPTION(EFCreateError, Exception)
MV_DECLARE_EXCEPTION(EIniFileError, Exception)

class TMyMemIniFile
{
public:
    // Reads FileName when it exists (throws EIniFileError when it cannot be
    // read or is damaged).
    explicit TMyMemIniFile(const QString& FileName);

    // An ini store over a UTF-16LE file (a registry export text); its file
    // name is set without reloading. Such a store is only read.
    static std::unique_ptr<TMyMemIniFile> CreateFromUnicodeFile(const QString& FileName);

    const QString& FileName() const { return FFileName; }
    // Takes another file name, reading it when Reload is set.
    void Rename(const QString& FileName, bool Reload);

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    // Decimal, "$" or "0x" hex; Default when the text is no number.
    int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
    void WriteInteger(const QString& Section, const QString& Ident, int Value);
    // Any non-zero integer is true; written as "1" or "0".
    bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
    void WriteBool(const QString& Section, const QString& Ident, bool Value);
    // Locale decimal separator; Default when the text is no number.
    double ReadFloat(const QString& Section, const QString& Ident, double Default) const;
    void WriteFloat(const QString& Section, const QString& Ident, double Value);
    // Dates in the stored form of the run-time functions ("yyyy-mm-dd" and
    // "yyyy-mm-dd hh:nn:ss" on every machine; the German form of older files
    // is read too); Default when the text is no date.
    TDateTime ReadDate(const QString& Section, const QString& Ident, TDateTime Default) const;
    TDateTime ReadDateTime(const QString& Section, const QString& Ident, TDateTime Default) const;
    void WriteDate(const QString& Section, const QString& Ident, TDateTime Value);
    void WriteDateTime(const QString& Section, const QString& Ident, TDateTime Value);

    bool SectionExists(const QString& Section) const;
    bool ValueExists(const QString& Section, const QString& Ident) const;
    // Key names of a section, in file order.
    QStringList ReadSection(const QString& Section) const;
    QStringList ReadSections() const;
    // The "key=value" lines of a section.
    QStringList ReadSectionValues(const QString& Section) const;
    void EraseSection(const QString& Section);
    void DeleteKey(const QString& Section, const QString& Ident);
    void Clear();

    // The whole text as lines ("[section]", its lines, a blank line).
    QStringList GetStrings() const;
    // Take a whole new text; EIniFileError for a text breaking the limits
    // above (the store is then left as it was).
    void SetStrings(const QStringList& Lines);
    void SetText(const QString& Text);

    // Writes the file at once and whole (a failed write leaves the old file);
    // a file that holds the text already is not written again. Throws
    // EFCreateError when it cannot be written or when the reader would refuse
    // the text.
    void UpdateFile() const;

    // Window placement in the section named after the form (its object
    // name): "WinState", "WinLeft", "WinTop" (the place of the window's
    // frame), "WinHeight", "WinWidth" (its inner size). Reading tells
    // whether stored bounds were applied.
    bool ReadFormPlacement(QWidget* Form) const;
    void WriteFormPlacement(QWidget* Form);

    // What a settings file may hold; the program's own settings stay far
    // below.
    static constexpr qint64 MaxFileBytes = 1024 * 1024;
    static constexpr int MaxSections = 1024;
    static constexpr int MaxSectionLines = 1024;
    static constexpr int MaxLineLength = 8192;

private:
    struct TSection
    {
        QString Name;
        QStringList Lines;
    };
    const TSection* Find(const QString& Section) const;
    TSection* Find(const QString& Section);
    static qsizetype IndexOfName(const QStringList& Lines, const QString& Ident);
    // The sections of a whole text, checked against the limits (throws
    // EIniFileError naming What).
    static QList<TSection> Parse(const QStringList& Lines, const QString& What);
    // The file's text from its bytes, checked for size, control characters
    // and encoding.
    static QString DecodeFile(const QByteArray& Bytes, const QString& What);
    QByteArray EncodedText() const;
    void TakeSections(QList<TSection> Sections);
    void Load();

    QString FFileName;
    QList<TSection> FSections;
    // Section positions by case-folded name.
    QHash<QString, qsizetype> FIndex;
};

// Applies a stored placement: a negative left or top centres the form on the
// screen and ignores the state; otherwise the bounds are set and the state
// applied, where 1 (minimised) opens the window normal and 2 maximised.
// True when the bounds were applied.
bool ApplyFormPlacement(QWidget* Form, int State, int Left, int Top, int Height, int Width);

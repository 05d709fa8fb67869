// The answers of the update server: any bytes as the version answer and as
// change notes (ISO-8859-1, as the server sends them). The version is read
// or refused; the notes go through the program's reader into the update
// dialog's notes view and are laid out there: what comes out holds no
// table, no picture and no link, and names nothing to load.
#include "FuzzGuiApp.h"

#include "shell/ProgUpdate.h"
#include "shell/ProgUpdateDlg.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

#include <cstddef>
#include <cstdint>

MV_FUZZ_DEFINE_LEAK_SUPPRESSIONS()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzGuiApp("fuzz_update", nullptr, true);
    const QByteArray Bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString Text = QString::fromLatin1(Bytes);

    int Major = -1, Minor = -1;
    if (ParseVersionText(Text, Major, Minor)
        && (Major < 0 || Major > 9 || Minor < 0 || Minor > 99 || MakeVersionText(Major, Minor) != Text.trimmed()))
        __builtin_trap();

    static TUpdateNotesView* View = [] {
        auto* V = new TUpdateNotesView;
        V->resize(540, 300);
        return V;
    }();
    View->SetNotes(Text);
    QTextDocument* Document = View->document();
    Document->setTextWidth(500);
    (void)Document->size();
    if (!Document->rootFrame()->childFrames().isEmpty())
        __builtin_trap();
    for (QTextBlock B = Document->begin(); B.isValid(); B = B.next())
        for (auto It = B.begin(); !It.atEnd(); ++It) {
            const QTextCharFormat F = It.fragment().charFormat();
            if (F.isImageFormat() || F.isAnchor() || F.hasProperty(QTextFormat::BackgroundImageUrl))
                __builtin_trap();
        }
    return 0;
}

// HTML pasted into the rich edit from another program: any bytes as the
// HTML of the clipboard, beside a plain text. The paste is bounded (size,
// nesting) and imports nothing that would load a file or an address: the
// edit holds no picture and no link afterwards, and lays its text out.
#include "FuzzGuiApp.h"

#include "controls/TMyRichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

MV_FUZZ_DEFINE_LEAK_SUPPRESSIONS()

namespace {

class TPasteEdit : public TMyRichEdit
{
public:
    using TMyRichEdit::insertFromMimeData;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzGuiApp("fuzz_richedit_paste", nullptr, true);
    const QByteArray Bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    static TPasteEdit* Edit = [] {
        auto* E = new TPasteEdit;
        E->resize(400, 300);
        return E;
    }();
    Edit->clear();
    QMimeData Data;
    Data.setHtml(QString::fromUtf8(Bytes));
    Data.setText(QStringLiteral("Ersatz"));
    Edit->insertFromMimeData(&Data);
    (void)Edit->document()->documentLayout()->documentSize();
    // Neither the pieces of text nor the paragraphs' own character format
    // (what text typed into an empty paragraph takes) keep a picture, a
    // link or a tip.
    const auto Outside = [](const QTextCharFormat& F) {
        return F.isImageFormat() || F.isAnchor() || F.hasProperty(QTextFormat::TextToolTip);
    };
    for (QTextBlock B = Edit->document()->begin(); B.isValid(); B = B.next()) {
        if (Outside(B.charFormat()))
            __builtin_trap();
        for (auto It = B.begin(); !It.atEnd(); ++It)
            if (Outside(It.fragment().charFormat()))
                __builtin_trap();
    }
    return 0;
}

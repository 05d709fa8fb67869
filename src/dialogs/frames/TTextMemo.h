// The memo in which a field's text is typed. It keeps every character of the
// text as it is, soft hyphens (U+00AD) and protected spaces (U+00A0)
// included, gives line breaks as carriage return + line feed as field texts
// hold them, and inserts a soft hyphen for Ctrl + minus. It lays out only the
// lines in view and, after a key, the lines the key moved, so that typing
// costs the same in a paragraph of a megabyte as in a word. While it is empty
// it shows a prompt.
#pragma once

#include "controls/TLongTextEdit.h"
#include "foundation/messages/TExtDialog.h"

class TTextMemo : public TLongTextEdit
{
    Q_OBJECT

public:
    explicit TTextMemo(QWidget* Parent = nullptr);

    // The text as the field stores it.
    QString FieldText() const;
    void SetFieldText(const QString& Text);
    // Replaces the selection with a soft hyphen.
    void InsertSoftHyphen();

    const QString& Prompt() const { return FPrompt; }
    void SetPrompt(const QString& Value);
    // The prompt shows also while the memo has the focus.
    void SetPromptFocused(bool Value);
    // The prompt's alignment.
    void SetAlignment(TAlignment Value);
    bool ShowPrompt() const;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    QString FPrompt;
    bool FPromptFocused = false;
    TAlignment FAlignment = taLeftJustify;
};

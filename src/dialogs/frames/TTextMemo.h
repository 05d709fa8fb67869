// The memo in which a field's text is typed. It keeps every character of the
// text as it is, soft hyphens (U+00AD) and protected spaces (U+00A0)
// included (a plain text edit would hand protected spaces back as blanks),
// gives line breaks as carriage return + line feed as field texts hold
// them, and inserts a soft hyphen for Ctrl + minus.
#pragma once

#include "controls/ButtonControls.h"

class TTextMemo : public TPromptMemo
{
    Q_OBJECT

public:
    explicit TTextMemo(QWidget* Parent = nullptr);

    // The text as the field stores it.
    QString FieldText() const;
    void SetFieldText(const QString& Text);
    // Replaces the selection with a soft hyphen.
    void InsertSoftHyphen();

protected:
    void keyPressEvent(QKeyEvent* Event) override;
};

// TFeldObjekt: the object field, an area field (fill, outline, shadow) that
// holds an object another program made (an embedded OLE object). Linux has
// no OLE servers: the object is never activated or edited and nothing is
// started for it. Its stored bytes are kept exactly and written back
// unchanged; the picture its server cached is drawn at its stored extent,
// "Kein Objekt verfügbar!" when there is none.
#pragma once
#include "document/PlayedPicture.h"
#include "document/TFeldFlaeche.h"
#include "document/TLayoutDocument.h"

#include <memory>

class TOleObject;

class TFeldObjekt : public TFeldFlaeche
{
public:
    TFeldObjekt(TFeldBereich* bereich, TPreview* view, float x, float y);
    ~TFeldObjekt() override;

    QString GetTypName() const override;
    void ReadFrom(TReader& reader) override;
    void WriteTo(TWriter& writer) override;
    void Draw(TMyGraphics& graphics) override;
    bool HasOleObject() const override { return true; }
    void Assign(const TFeldBasis& other) override;
    // The stored object in the document's appendix (or inline in a group):
    // written when the field holds one, read when its record says so.
    void WriteAppendix(QIODevice& stream) override;
    void ReadAppendix(QIODevice& stream) override;

    bool HasObject() const { return !Storage.Data.isEmpty(); }
    // The object read from the stored bytes (made on first use), or null.
    const TOleObject* Object() const;
    // Drops what was read of the object; it is read again when needed.
    void ClearPicture();

    bool Stretch = false;
    bool HasStorage = false;
    TOleStorage Storage;

    // Whether the last drawing showed the object's picture played before
    // instead of playing it again.
    bool DrewPlayedPicture() const { return FPlayed.Reused(); }

private:
    mutable std::unique_ptr<TOleObject> FObject;
    TPlayedPicture FPlayed;
};

// The note drawn for an object without a picture.
QString KeinObjektText();

// Makes the field kind known to the field factory.
void RegisterObjektFeld();

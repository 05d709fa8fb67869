#include "document/FeldFactory.h"
#include "document/TFeldBild.h"
#include "document/TFeldGrafik.h"
#include "document/TFeldGrafikText.h"
#include "document/TFeldObjekt.h"
#include "document/TFeldGruppe.h"
#include "document/TFeldMengenText.h"
#include "document/TFeldSammel.h"
#include "document/TMVL_FeldTabelle.h"
#include "document/TFeldFlaeche.h"
#include "document/TFeldForm.h"
#include "document/TFeldLinie.h"
#include "document/TFeldRahmen.h"
#include "document/TFeldShape.h"
#include "document/TFeldStrichcode.h"
#include "document/TFeldText.h"

#include "document/TFeldBasis.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/stream/TypedStream.h"

#include <array>

namespace {

std::array<TFeldCreator, 21> Creators{};
TOldTextConverter OldTextConverter = nullptr;

} // namespace

bool IsFeldKind(int kind)
{
    return (kind >= 1 && kind <= 10) || kind == 14 || kind == 15 || kind == 18 || kind == 19 || kind == 20;
}

TFeldCreator RegisterFeldKind(int kind, TFeldCreator creator)
{
    if (!IsFeldKind(kind))
        return nullptr;
    const TFeldCreator old = Creators[size_t(kind)];
    Creators[size_t(kind)] = creator;
    return old;
}

void RegisterStandardFeldKinds()
{
    RegisterFeldKind(ftGruppe, [](TFeldBereich* bereich, TPreview* view, float x, float y) -> std::unique_ptr<TFeldBasis> {
        return std::make_unique<TFeldGruppe>(bereich, view, x, y);
    });
    RegisterFeldKind(ftText, [](TFeldBereich* bereich, TPreview* view, float x, float y) -> std::unique_ptr<TFeldBasis> {
        return std::make_unique<TFeldText>(bereich, view, x, y);
    });
    RegisterFeldKind(ftBild, [](TFeldBereich* bereich, TPreview* view, float x, float y) -> std::unique_ptr<TFeldBasis> {
        return std::make_unique<TFeldBild>(bereich, view, x, y);
    });
    RegisterFeldKind(ftFlaeche, [](TFeldBereich* bereich, TPreview* view, float x, float y) -> std::unique_ptr<TFeldBasis> {
        return std::make_unique<TFeldFlaeche>(bereich, view, x, y);
    });
    RegisterFeldKind(ftShape, [](TFeldBereich* bereich, TPreview* view, float x, float y) -> std::unique_ptr<TFeldBasis> {
        return std::make_unique<TFeldShape>(bereich, view, x, y);
    });
    RegisterFeldKind(ftStrichcode, [](TFeldBereich* bereich, TPreview* view, float x, float y) -> std::unique_ptr<TFeldBasis> {
        return std::make_unique<TFeldStrichcode>(bereich, view, x, y);
    });
    RegisterMengenTextFeld();
    RegisterFeldKind(ftForm, [](TFeldBereich* bereich, TPreview* view, float x, float y) -> std::unique_ptr<TFeldBasis> {
        return std::make_unique<TFeldForm>(bereich, view, x, y);
    });
    RegisterFeldKind(ftLinie, [](TFeldBereich* bereich, TPreview* view, float x, float y) -> std::unique_ptr<TFeldBasis> {
        return std::make_unique<TFeldLinie>(bereich, view, x, y);
    });
    RegisterFeldKind(ftRahmen, [](TFeldBereich* bereich, TPreview* view, float x, float y) -> std::unique_ptr<TFeldBasis> {
        return std::make_unique<TFeldRahmen>(bereich, view, x, y);
    });
    RegisterSammelFeld();
    RegisterTabellenFeld();
    RegisterGrafikFeld();
    RegisterObjektFeld();
    RegisterGrafikTextFeld();
}

std::unique_ptr<TFeldBasis> CreateFeldByTag(int tag, TPreview* view)
{
    const qint64 k = qint64(tag) - FeldTagBase + 1;
    const int kind = (k >= 0 && k <= 20) ? int(k) : 0;
    if (!IsFeldKind(kind) || !Creators[size_t(kind)])
        throw EReadError(QStringLiteral("Unbekannter Feldtyp!"));
    return Creators[size_t(kind)](nullptr, view, 0, 0);
}

std::unique_ptr<TFeldBasis> ReadFeldRecord(TReader& reader, TPreview* view)
{
    std::unique_ptr<TFeldBasis> feld = CreateFeldByTag(reader.ReadInteger(), view);
    feld->ReadFrom(reader);
    if (feld->Typ == ftText && LoadedContentVersion < 20 && OldTextConverter)
        feld = OldTextConverter(std::move(feld));
    return feld;
}

void SetOldTextConverter(TOldTextConverter converter)
{
    OldTextConverter = converter;
}

std::unique_ptr<TFeldBasis> CloneFeld(const TFeldBasis& feld)
{
    if (!IsFeldKind(feld.Typ) || !Creators[size_t(feld.Typ)])
        return nullptr;
    std::unique_ptr<TFeldBasis> copy = Creators[size_t(feld.Typ)](feld.Bereich, feld.View, feld.PosX, feld.PosY);
    copy->Assign(feld);
    return copy;
}

std::unique_ptr<TFeldBasis> CloneFeldMoved(const TFeldBasis& feld, float dx, float dy)
{
    const float x = feld.PosX + (dx == -1.0f ? feld.Width / 2 : dx);
    const float y = feld.PosY + (dy == -1.0f ? feld.Height / 2 : dy);
    std::unique_ptr<TFeldBasis> copy = CloneFeld(feld);
    if (copy) {
        copy->SetX(x);
        copy->SetY(y);
    }
    return copy;
}

bool HasFeldCreator(int kind)
{
    return IsFeldKind(kind) && Creators[size_t(kind)] != nullptr;
}

std::unique_ptr<TFeldBasis> CreateNewFeld(int kind, TFeldBereich* bereich, TPreview* view, float x, float y)
{
    if (!HasFeldCreator(kind))
        return nullptr;
    return Creators[size_t(kind)](bereich, view, x, y);
}

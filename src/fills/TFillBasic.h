// Fill kinds: the ways of covering a rectangle. TFillBasic is kind 0 (no
// fill) and the base of the picture (1), gradient (2), texture (3) and hatch
// (4) fills; TFillLine is the fill of an outline with one sub-fill of each
// of the kinds 2 to 4.
//
// NoFill() is one shared kind-0 instance that lives to the end of the
// program. Owners hold fills in a TFillPtr, whose deleter never frees
// NoFill(), so the shared instance and owned fills can be held alike.
#pragma once
#include "fills/TBlendInfo.h"
#include "fills/TGPHatchInfo.h"
#include "fills/TMissingTextureRef.h"
#include "platform/gdiplus/GPTypes.h"

#include <QString>

#include <memory>

class TReader;
class TWriter;
class TGPGraphics;
class TGPGraphicsPath;
class TBildBasis;
struct TDecodedPicture;
class TGPTexture;

enum : quint8 {
    fkNone = 0,
    fkImage = 1,
    fkBlending = 2,
    fkTexture = 3,
    fkHatch = 4,
};

class TFillBasic;

// Frees a fill unless it is NoFill().
struct TFillDeleter
{
    void operator()(TFillBasic* Fill) const;
};
using TFillPtr = std::unique_ptr<TFillBasic, TFillDeleter>;

// The shared "no fill".
TFillBasic* NoFill();
inline TFillPtr NoFillPtr();

// Old fill kinds (low 7 bits): 1 gradient, 2 texture, 3 picture, 4 hatch,
// anything else none.
quint8 MapOldFillKind(qint32 Value);

class TFillBasic
{
public:
    TFillBasic() = default;
    virtual ~TFillBasic();
    TFillBasic(const TFillBasic&) = delete;
    TFillBasic& operator=(const TFillBasic&) = delete;

    quint8 Kind = fkNone;

    // Reads the kind code (an Integer whose low byte is the kind) and the
    // kind's data. Kind 0 is NoFill(). A code of an unknown kind raises
    // EReadError: the length of an unknown kind's data is not known, so the
    // values after it could only be misread.
    static TFillPtr ReadFill(TReader& Reader);

    // The kind's data after the kind code.
    virtual void ReadFrom(TReader& Reader);
    // A new, independent copy; NoFill() for kind 0.
    virtual TFillPtr Clone() const;
    // Takes over the data of a fill of the same kind; others change nothing.
    virtual void AssignFill(const TFillBasic& Source);
    // Fills the rectangle; Option is handed to picture drawing.
    virtual void Draw(TGPGraphics& Graphics, const TGPRectF& Rect, quint8 Option);
    virtual bool IsSingleColor() const;
    // A picture fill forgets the folder of its picture file.
    virtual void ClearImageFolder();
    // The kind code as an Integer, then the kind's data.
    virtual void WriteTo(TWriter& Writer) const;

    // Draw clipped to Path (graphics state saved and restored).
    void FillPath(TGPGraphics& Graphics, const TGPRectF& Rect, const TGPGraphicsPath& Path);
};

inline TFillPtr NoFillPtr()
{
    return TFillPtr(NoFill());
}

// Kind 1: a picture object of its own.
class TFillImage : public TFillBasic
{
public:
    TFillImage();
    ~TFillImage() override;
    static std::unique_ptr<TFillImage> CreateFromFill(const TFillBasic& Source);
    static std::unique_ptr<TFillImage> CreateFromBild(const TBildBasis& Picture);
    static std::unique_ptr<TFillImage> CreateFromFile(const QString& FileName, const TDecodedPicture* Decoded = nullptr);
    static std::unique_ptr<TFillImage> CreateFromReader(TReader& Reader);

    // The picture loads the file (TBildBasis::LoadBildFile); Decoded, when
    // given, is the file as its caller has decoded it.
    void SetImageFile(const QString& FileName, const TDecodedPicture* Decoded = nullptr);
    TBildBasis& Picture() const { return *FPicture; }

    // The picture record with the content version being read, without its
    // effect block.
    void ReadFrom(TReader& Reader) override;
    TFillPtr Clone() const override;
    void AssignFill(const TFillBasic& Source) override;
    void Draw(TGPGraphics& Graphics, const TGPRectF& Rect, quint8 Option) override;
    void ClearImageFolder() override;
    void WriteTo(TWriter& Writer) const override;

private:
    std::unique_ptr<TBildBasis> FPicture;
};

// Kind 2: a gradient (plain colours included).
class TFillBlending : public TFillBasic
{
public:
    TFillBlending();
    static std::unique_ptr<TFillBlending> CreateFromFill(const TFillBasic& Source);
    static std::unique_ptr<TFillBlending> CreateBlend(quint8 Mode, ARGB Color1, ARGB Color2);
    static std::unique_ptr<TFillBlending> CreateSolid(ARGB Color);
    static std::unique_ptr<TFillBlending> CreateFromRec(const TBlendRec& Rec);
    static std::unique_ptr<TFillBlending> CreateFromReader(TReader& Reader);

    void SetSolid(ARGB Color);
    // The oldest gradient record.
    void ReadFromOldRec(TReader& Reader);
    // The gradient record without alphas below content version 10, with
    // alphas from 10 on.
    void ReadFromRec(TReader& Reader);

    void ReadFrom(TReader& Reader) override;
    TFillPtr Clone() const override;
    void AssignFill(const TFillBasic& Source) override;
    void Draw(TGPGraphics& Graphics, const TGPRectF& Rect, quint8 Option) override;
    // True for modes 0 and 1.
    bool IsSingleColor() const override;
    void WriteTo(TWriter& Writer) const override;

    TBlendInfo Blend;
};

// Kind 3: a texture of the catalogue (not owned).
class TFillTexture : public TFillBasic
{
public:
    TFillTexture();
    static std::unique_ptr<TFillTexture> CreateFromFill(const TFillBasic& Source);
    // The texture of that name, NoTexture() when the catalogue has none.
    static std::unique_ptr<TFillTexture> CreateNamed(const QString& Name);
    static std::unique_ptr<TFillTexture> CreateFromReader(TReader& Reader);

    QString GetTextureName() const;
    // Looks the name up only when it differs from the current texture's.
    void SetTextureName(const QString& Name);

    // A texture reference, resolved in the catalogue.
    void ReadFrom(TReader& Reader) override;
    TFillPtr Clone() const override;
    void AssignFill(const TFillBasic& Source) override;
    void Draw(TGPGraphics& Graphics, const TGPRectF& Rect, quint8 Option) override;
    void WriteTo(TWriter& Writer) const override;

    TGPTexture* Texture;
    // The stored reference while the catalogue lacks the texture.
    TMissingTextureRef MissingTexture;
};

// Kind 4: a hatch.
class TFillHatch : public TFillBasic
{
public:
    TFillHatch();
    static std::unique_ptr<TFillHatch> CreateFromFill(const TFillBasic& Source);
    static std::unique_ptr<TFillHatch> CreateFromRec(const THatchRec& Rec);
    static std::unique_ptr<TFillHatch> CreateFromReader(TReader& Reader);

    void ReadFrom(TReader& Reader) override;
    TFillPtr Clone() const override;
    void AssignFill(const TFillBasic& Source) override;
    // A plain hatch brush pinned to device pixels.
    void Draw(TGPGraphics& Graphics, const TGPRectF& Rect, quint8 Option) override;
    void WriteTo(TWriter& Writer) const override;

    TGPHatchInfo Hatch;
};

// The fill of an outline: the active kind (2, 3 or 4) chooses which of the
// three sub-fills paints; switching keeps the settings of the others.
class TFillLine : public TFillBasic
{
public:
    TFillLine();
    static std::unique_ptr<TFillLine> CreateBlend(quint8 Mode, ARGB Color1, ARGB Color2, bool Filled);
    static std::unique_ptr<TFillLine> CreateFromReader(TReader& Reader);

    // Integer active kind, Boolean Filled, then the gradient, texture and
    // hatch sub-fills as fill records. A sub-fill record of another kind
    // leaves that sub-fill as it was.
    void ReadFrom(TReader& Reader) override;
    TFillPtr Clone() const override;
    // Only from another outline fill: active kind, Filled and the sub-fills.
    void AssignFill(const TFillBasic& Source) override;
    // When Filled, the active sub-fill draws with option 0.
    void Draw(TGPGraphics& Graphics, const TGPRectF& Rect, quint8 Option) override;
    bool IsSingleColor() const override;
    void WriteTo(TWriter& Writer) const override;

    bool Filled = false;
    std::unique_ptr<TFillBlending> GradientFill;
    std::unique_ptr<TFillTexture> TextureFill;
    std::unique_ptr<TFillHatch> HatchFill;
};

/*
 * Holds a picture with its settings and gets it laid out, drawn, stored and copied. An object has
 * a counted use of the stored source (MemBild), a counted use of the processed picture for its
 * settings (Image) and a vignette copy of its own. New content passes through TakePicture, which
 * swaps both uses, so settings that shape the processed picture must be in place before it.
 * UpdateDisplayBitmap then points Bitmap at the processed picture or the vignette copy; Bitmap is
 * borrowed and has to be cleared whenever its owner goes. A shared object list serves reloading
 * and the common limit on vignette memory.
 */
#include "pictures/TBildBasis.h"

#include "foundation/runtime/Basics.h"
#include "foundation/stream/TypedStream.h"
#include "foundation/drawing/PictureEffects.h"
#include "pictures/OffThread.h"
#include "pictures/PictureFormats.h"
#include "pictures/PictureSupport.h"
#include "foundation/runtime/TWaitCursor.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/drawing/TMyGraphics.h"
#include "platform/gdiplus/TGPImageDecoder.h"
#include "platform/gdiplus/TGPPathGradientBrush.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineF>

#include <algorithm>
#include <cmath>

// When set, WriteTo stores whole picture entries in the record; otherwise it stores references.
bool WriteFullPictures = false;
// Has to match the way the record was written: ReadFrom chooses between entry and reference by
// this flag alone, as the record itself does not tell them apart here.
bool ReadFullPictures = false;
// When set, sample pictures stand in for pictures that are missing, both in the layout and in
// DrawEx.
bool PreviewRendering = false;

namespace {

// Never freed: picture objects that outlive the program's end (static
// dialogs) still remove themselves.
std::vector<TBildBasis*>& ObjectList()
{
    static auto* list = new std::vector<TBildBasis*>;
    return *list;
}

// Empty until SetVignetteMaskPainter is called; ApplyVignette tests for that and paints an ellipse
// itself.
TVignetteMaskPainter& MaskPainter()
{
    static TVignetteMaskPainter painter;
    return painter;
}


// A counter, not a time: it goes up by one when a vignette copy is made or drawn again, so the
// smallest FVignetteUse belongs to the copy unused for longest.
quint64& VignetteClock()
{
    static quint64 clock = 0;
    return clock;
}

// The vignette copies of all picture objects together stay within half the
// processed-picture budget: the copies drawn longest ago are given up (made
// again when next drawn). The QImage objects stay, so that a shown Bitmap
// pointer never dangles.
void TrimVignettes(const TBildBasis* keep)
{
    const qint64 budget = MemImages().Budget() / 2;
    qint64 held = 0;
    // Emptied copies are still counted here, but a null QImage reports 0 bytes.
    for (const TBildBasis* b : ObjectList())
        if (b->VignetteBitmap)
            held += b->VignetteBitmap->sizeInBytes();
    // Each pass empties one copy. With a budget of 100 MB and copies of 40, 30 and 50 MB, oldest
    // first, 120 MB are held; the first goes and 80 MB remain. The null test keeps an emptied copy
    // from being picked again, which would make the loop endless.
    while (held > budget) {
        TBildBasis* oldest = nullptr;
        for (TBildBasis* b : ObjectList())
            if (b != keep && b->VignetteBitmap && !b->VignetteBitmap->isNull()
                && (!oldest || b->VignetteUse() < oldest->VignetteUse()))
                oldest = b;
        // Only the copy of keep is left. It may exceed the budget alone, since it is about to be
        // drawn.
        if (!oldest)
            return;
        // The size is taken off before the image is emptied; afterwards it would be 0.
        held -= oldest->VignetteBitmap->sizeInBytes();
        *oldest->VignetteBitmap = QImage();
    }
}

// Puts one level into red, green and blue, so 128 gives 0x808080. Levels outside 0 to 255 are
// clamped, which SetDeckung and SetTransparenz rely on for percentages above 100.
quint32 GreyMask(int level)
{
    const quint32 v = quint32(std::clamp(level, 0, 255));
    return (v << 16) | (v << 8) | v;
}

bool SameFolder(const QString& a, const QString& b)
{
    // The folders as the file system resolves them (links, "." and ".."),
    // compared with case: Linux folders that differ only by case are
    // different folders.
    const auto norm = [](const QString& s) {
        const QFileInfo info(s);
        // canonicalFilePath is empty for a folder that does not exist; such a path is only tidied
        // as text, without resolving links.
        QString path = info.canonicalFilePath();
        if (path.isEmpty())
            path = QDir::cleanPath(info.absoluteFilePath());
        return path;
    };
    // An empty folder equals nothing, not even another empty one.
    return !a.isEmpty() && !b.isEmpty() && norm(a) == norm(b);
}

// A linked picture's name from a document names a file in its folder and
// nothing else: no separators, no "." or "..".
bool IsPlainFileName(const QString& name)
{
    // The backslash is refused on Linux too, where it would be an ordinary character in a name.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// A folder of a linked picture may not climb out of itself.
bool IsPlainFolder(const QString& folder)
{
    // Both separators are treated alike and whole parts are compared: "a\..\b" is refused, "a..b"
    // is accepted. Absolute folders and the empty folder pass.
    const QStringList parts = QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return !parts.contains(QLatin1String("..")) && !folder.contains(QChar(0));
}

} // namespace

// ---------------------------------------------------------------- layout

TBildLayout LayoutBild(int format, float picW, float picH, const TGPRectF& target, int hAlign, int vAlign)
{
    // Works out which part of the picture (Quell) goes where (Ziel). It touches no object, so
    // CalcDrawRects and CalcBildRect can share it.
    TBildLayout r;
    r.Ziel = target;
    // Without a picture size there is no ratio to work with: Ziel stays the whole target and
    // HasQuell is not set, which CalcDrawRects tests before it takes Quell.
    if (picW <= 0 || picH <= 0)
        return r;
    r.HasQuell = true;
    // One picture pixel takes 5 target units, and what does not fit is cut off evenly on both
    // sides. A picture of 100 x 50 in a target of 300 x 400 gets a destination of 300 x 250 and
    // shows the part 60 x 50 starting at x = 20.
    if (format == bfOriginal) {
        const TGPSizeF dest(std::min(5 * picW, target.Width), std::min(5 * picH, target.Height));
        const float qw = dest.Width / 5;
        const float qh = dest.Height / 5;
        r.Quell = TGPRectF((picW - qw) / 2, (picH - qh) / 2, qw, qh);
        r.Ziel = AlignRectFIn(target, TGPRectF(TGPPointF(), dest), hAlign, vAlign);
        return r;
    }
    // a is the shape of the target, p that of the picture. If a is smaller, the picture is
    // relatively wider and the width limits it. The filling format then becomes the one that keeps
    // the other dimension and crops this one.
    const double a = double(target.Width) / double(target.Height);
    const double p = double(picW) / double(picH);
    TGPSizeF fitted;
    if (a < p) {
        fitted = TGPSizeF(target.Width, float(target.Width / p));
        r.BreitePasst = true;
        if (format == bfAusfuellend)
            format = bfHoehe;
    } else {
        fitted = TGPSizeF(float(target.Height * p), target.Height);
        r.BreitePasst = false;
        if (format == bfAusfuellend)
            format = bfBreite;
    }
    // A picture of 400 x 200 filling a target of 100 x 100 has a = 1 and p = 2. It would fit as
    // 100 x 50, so the format has become bfHoehe; w is 200 * 1 = 200, and the middle part from x =
    // 100 to 300 covers the whole target.
    if (format == bfHoehe && fitted.Height != target.Height) {
        const float w = float(picH * a);
        r.Quell = TGPRectF((picW - w) / 2, 0, w, picH);
        r.Ziel = AlignRectFIn(target, TGPRectF(TGPPointF(), target.GetSize()), hAlign, vAlign);
    } else if (format == bfBreite && fitted.Width != target.Width) {
        const float h = float(picW / a);
        r.Quell = TGPRectF(0, (picH - h) / 2, picW, h);
        r.Ziel = AlignRectFIn(target, TGPRectF(TGPPointF(), target.GetSize()), hAlign, vAlign);
    } else {
        // Also reached with bfHoehe or bfBreite when that dimension already fits: nothing is
        // cropped, and the fitted rectangle is aligned within the target.
        r.Quell = TGPRectF(0, 0, picW, picH);
        r.Ziel = AlignRectFIn(target, TGPRectF(TGPPointF(), fitted), hAlign, vAlign);
    }
    return r;
}

void SetVignetteMaskPainter(TVignetteMaskPainter painter)
{
    // Vignette copies already made keep their look until something makes them again.
    MaskPainter() = std::move(painter);
}

// ---------------------------------------------------------------- life

TBildBasis::TBildBasis()
{
    ObjectList().push_back(this);
}

TBildBasis::~TBildBasis()
{
    // Gives the counted uses back before the object leaves the list; the smart pointers alone
    // would not end them.
    ReleasePicture();
    auto& list = ObjectList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<TBildBasis*>& BildObjekte()
{
    return ObjectList();
}

void ReloadBilder(int quellArt)
{
    // A refresh may create or free picture objects; work on a snapshot and
    // skip objects that are gone.
    const std::vector<TBildBasis*> snapshot = ObjectList();
    for (TBildBasis* b : snapshot) {
        const auto& live = ObjectList();
        if (std::find(live.begin(), live.end(), b) == live.end())
            continue;
        // In data source mode file pictures return at once, so a reload for kind 0 reads no files.
        if (b->QuellArt == quellArt)
            b->RefreshBild(true);
    }
}

// Gives up everything shown and both counted uses. Bitmap may point into the vignette copy or into
// Image, so it is cleared with them. Release ends the use, reset merely forgets the pointer; both
// are needed.
void TBildBasis::ReleasePicture()
{
    VignetteBitmap.reset();
    Bitmap = nullptr;
    if (Image) {
        Image->Release();
        Image.reset();
    }
    if (MemBild) {
        MemBild->Release();
        MemBild.reset();
    }
}

// Expects bild to carry a use already counted for this object, which passes to MemBild; a caller
// sharing another object's picture must call AddRef first, as Assign does. Null leaves the object
// without a picture.
void TBildBasis::TakePicture(TMemBildPtr bild)
{
    // The new use is already counted; give up the old ones afterwards so that
    // taking the same picture again does not swap it out in between.
    TMemBildPtr old = MemBild;
    TMemImagePtr oldImage = Image;
    VignetteBitmap.reset();
    Bitmap = nullptr;
    Image.reset();
    MemBild = std::move(bild);
    if (oldImage)
        oldImage->Release();
    if (old)
        old->Release();
    // The cache picks the entry by the settings this object has now, so they must be set before
    // the picture is taken.
    if (MemBild)
        Image = MemImages().Acquire(*this);
}

// ---------------------------------------------------------------- taking a picture

bool TBildBasis::LoadStream(const QByteArray& data)
{
    TWaitCursor wait;
    TakePicture(MemBilder().AddStream(data));
    // Drops the processed bitmap of the entry, so that the next UpdateDisplayBitmap builds it from
    // the new source.
    ApplyEffects();
    return true;
}

int TBildBasis::LoadFile(const QString& path)
{
    // Cleared first, so that the text left afterwards belongs to this attempt and not to an
    // earlier one.
    FLoadError.clear();
    // A missing file is no reported error: the result is 0, FLoadError stays empty and the present
    // picture is kept.
    if (!QFileInfo(path).isFile())
        return 0;
    TWaitCursor wait;
    TMemBildPtr bild = MemBilder().AddFile(path, &FLoadError);
    // TakePicture has not run yet, so a file that cannot be read leaves the old picture in place.
    if (!bild) {
        ReportLoadError(path);
        return 0;
    }
    // The same bytes as another object's file share its processed picture.
    TakePicture(std::move(bild));
    // Not ApplyEffects, which would drop the bitmap other objects with the same file and settings
    // may be sharing.
    ShowEntryOfSettings();
    return 1;
}

void TBildBasis::ReportLoadError(const QString& path)
{
    WriteDebugProtocol(QStringLiteral("Bild \"%1\": %2").arg(path, FLoadError));
}

bool TBildBasis::LoadGPBitmap(const QImage& bitmap)
{
    TWaitCursor wait;
    TakePicture(MemBilder().AddBitmap(bitmap));
    ApplyEffects();
    return true;
}

// Does the costly PNG encoding ahead of TakeBitmap without touching a picture object. Only large
// pictures get bytes; for the others Png stays empty and TakeBitmap lets the store deal with the
// bitmap.
TDecodedPicture PrepareDecodedPicture(QImage picture)
{
    TDecodedPicture decoded;
    // Multiplied in 64 bits, as 50000 x 50000 pixels are 2,500,000,000 and would overflow an int.
    if (qint64(picture.width()) * picture.height() > LargePicturePixels)
        decoded.Png = EncodePicturePNG(picture);
    decoded.Picture = std::move(picture);
    return decoded;
}

void TBildBasis::TakeBitmap(const QImage& bitmap, const QByteArray& png)
{
    // Empty bytes mean that nothing was encoded in advance, not that the picture is missing.
    if (png.isEmpty()) {
        LoadGPBitmap(bitmap);
        return;
    }
    // Stored as a file read and decoded is (the same PNG bytes the store
    // would make of the bitmap), with the bitmap handed over.
    TPictureFile file;
    // Bytes and Picture must show the same picture, as they are stored together as one file.
    file.Bytes = png;
    file.Picture = bitmap;
    TakePicture(MemBilder().AddReadFile(file));
    ApplyEffects();
}

// Changes name, folder and crop only once a decoded picture is in hand, so a failure leaves the
// object as it was. The crop is set before TakeBitmap because the processed picture is looked up
// by the settings.
bool TBildBasis::LoadBildFile(const QString& path, const TDecodedPicture* given)
{
    FLoadError.clear();
    const QFileInfo info(path);
    // A file given decoded was read by the caller; anything else is read
    // here, which refuses what is no regular file with the reason why.
    const bool taken = given && !given->Picture.isNull();
    // The picture is there but its file is not: refused without an error text, as nothing was read
    // here.
    if (taken && !info.isFile())
        return false;
    const QImage decoded = taken ? given->Picture : LoadPictureFile(path, &FLoadError);
    if (decoded.isNull()) {
        ReportLoadError(path);
        return false;
    }
    DateiName = info.fileName();
    // absolutePath has no closing slash in general, and GetFullPath joins folder and name without
    // adding one.
    Verzeichnis = info.absolutePath() + QLatin1Char('/');
    // Stored as empty, so the document follows the standard folder wherever it lies on the machine
    // that opens it; GetFullPath puts it back in.
    if (IsStandardPictureFolder(Verzeichnis))
        Verzeichnis.clear();
    // Right and Bottom hold width and height, not the last pixel: 800 x 600 gives {0, 0, 800,
    // 600}.
    Ausschnitt = {0, 0, decoded.width(), decoded.height()};
    TakeBitmap(decoded, taken ? given->Png : QByteArray());
    return true;
}

void TBildBasis::AssignBitmap(const QImage& bitmap, const QByteArray& png)
{
    // The crop belongs to the settings the processed picture is made for.
    Verzeichnis.clear();
    // This text passes as a plain file name. If a refresh looks for it and no such file exists,
    // LoadFile returns 0 and the picture stays.
    DateiName = QStringLiteral("(über Zwischenablage)");
    Ausschnitt = {0, 0, bitmap.width(), bitmap.height()};
    TakeBitmap(bitmap, png);
}

bool TBildBasis::SetBitmap(const QImage* bitmap)
{
    if (bitmap)
        return LoadGPBitmap(*bitmap);
    VignetteBitmap.reset();
    Bitmap = nullptr;
    if (MemBild) {
        MemBild->Release();
        MemBild.reset();
    }
    return false;
}

bool TBildBasis::SetStream(const QByteArray* data)
{
    if (data)
        return LoadStream(*data);
    return SetBitmap(nullptr);
}

QImage TBildBasis::GetSourceBitmap() const
{
    // The stored source, not the processed picture that Bitmap shows; a null image when there is
    // none.
    return MemBild ? MemBild->GetBitmap() : QImage();
}

bool IsStandardPictureFolder(const QString& folder)
{
    return SameFolder(folder, PictureSupport::StandardPictureFolder());
}

QString TBildBasis::GetFullPath() const
{
    // Plain joining: both folders have to end with a separator.
    return (Verzeichnis.isEmpty() ? PictureSupport::StandardPictureFolder() : Verzeichnis) + DateiName;
}

// ---------------------------------------------------------------- refresh

int TBildBasis::RefreshBild(bool dataSourceMode)
{
    // Counts as done without touching the picture, since a base picture does not come from a data
    // source.
    if (dataSourceMode)
        return 1;
    return RefreshFromFile();
}

// Loads the linked file again and returns 1 on success. On every 0 the present picture stays. A
// file read beforehand may be passed in, which spares reading and decoding it here.
int TBildBasis::RefreshFromFile(const TPictureFile* read)
{
    if (DateiName.isEmpty() || QuellArt != 0)
        return 0;
    // Name and folder may come from a document, so both are checked before a path is built from
    // them.
    if (!IsPlainFileName(DateiName) || !IsPlainFolder(Verzeichnis)) {
        FLoadError = QStringLiteral("Der Bildname \"%1\" ist ungültig.").arg(DateiName);
        ReportLoadError(Verzeichnis + DateiName);
        return 0;
    }
    if (read && !read->Picture.isNull()) {
        const QString path = QFileInfo(GetFullPath()).canonicalFilePath();
        // The file passed in is used only if it is the very file this object names, links
        // resolved. A file that does not exist has an empty canonical path, and two empty paths
        // must not count as equal.
        if (!path.isEmpty() && path == QFileInfo(read->FileName).canonicalFilePath()) {
            FLoadError.clear();
            TakePicture(MemBilder().AddReadFile(*read));
            ApplyEffects();
            return 1;
        }
    }
    return LoadFile(GetFullPath());
}

// ---------------------------------------------------------------- settings

void TBildBasis::SetDeckung(int percent)
{
    // Limited to what a quint8 holds, not to 100.
    Deckung = quint8(std::clamp(percent, 0, 255));
    // The mask runs against the percentage: 100 gives 0, 60 gives 40 * 255 / 100 = 102, that is
    // 0x666666. Above 100 the level turns negative and GreyMask makes it 0.
    DeckungMaske = GreyMask((100 - Deckung) * 255 / 100);
}

void TBildBasis::SetTransparenz(int percent)
{
    Transparenz = quint8(std::clamp(percent, 0, 255));
    // Runs with the percentage: 50 gives 127, that is 0x7F7F7F; 120 would give 306 and is clamped
    // to 255.
    TransparenzMaske = GreyMask(Transparenz * 255 / 100);
}

// ---------------------------------------------------------------- shown picture

void TBildBasis::ShowEntryOfSettings()
{
    VignetteBitmap.reset();
    Bitmap = nullptr;
    if (!Image && MemBild)
        Image = MemImages().Acquire(*this);
}

// As ShowEntryOfSettings, but the entry's bitmap is dropped too and has to be built again.
void TBildBasis::ApplyEffects()
{
    VignetteBitmap.reset();
    Bitmap = nullptr;
    if (!Image && MemBild)
        Image = MemImages().Acquire(*this);
    if (Image)
        Image->DropBitmap();
}

// Looks up the entry for the present settings and swaps to it if it is another one. Returns true
// only then.
bool TBildBasis::ReacquireImage()
{
    if (!MemBild)
        return false;
    // Acquired before the old use is released: if it is the same entry, its count goes up and down
    // again and never reaches zero in between.
    TMemImagePtr fresh = MemImages().Acquire(*this);
    const bool changed = fresh != Image;
    if (Image)
        Image->Release();
    Image = std::move(fresh);
    // With the same entry the pixels are unchanged, so the vignette copy and Bitmap remain valid.
    if (changed) {
        VignetteBitmap.reset();
        Bitmap = nullptr;
    }
    return changed;
}

// Drops the bitmaps without acquiring an entry; with no Image it just clears what is shown.
void TBildBasis::InvalidateBitmap()
{
    VignetteBitmap.reset();
    Bitmap = nullptr;
    if (Image)
        Image->DropBitmap();
}

// Sets Bitmap for the drawing or layout that follows. Every early return leaves it null, so
// callers must test it. It holds until the vignette copy, the entry's bitmap or the entry itself
// is given up.
void TBildBasis::UpdateDisplayBitmap(bool withVignette, bool forLayout)
{
    Bitmap = nullptr;
    if (!MemBild)
        return;
    if (!Image)
        Image = MemImages().Acquire(*this);
    if (!Image->HasBitmap()) {
        // For the layout a known size is enough, so a large picture is not built just to be
        // measured; CalcBildRect then takes ProcessedSize.
        if (forLayout && Image->LayoutSizeKnown())
            return;
        // Held while a worker builds it and events are served.
        const TMemImagePtr held = Image;
        held->Build();
        // An event served meanwhile gave this object another picture or entry; the one just built
        // is no longer the one to show.
        if (Image != held)
            return;
    }
    // Build may return without a bitmap, for instance while the picture is still to come.
    if (!Image->HasBitmap())
        return;
    Image->Touch();
    if (withVignette && Vignette) {
        // A null image in VignetteBitmap is a copy emptied by TrimVignettes and is made again like
        // one never made.
        if (!VignetteBitmap || VignetteBitmap->isNull()) {
            MakeVignetteBitmap();
            // No copy yet, for example because a worker has only just been given the task. DrawEx
            // then sees a null Bitmap and checks whether the picture is coming.
            if (!VignetteBitmap)
                return;
        } else {
            // Marks the copy as just used, so that TrimVignettes gives up others before it.
            FVignetteUse = ++VignetteClock();
        }
        Bitmap = VignetteBitmap.get();
    } else {
        Bitmap = &Image->Processed();
    }
}

// Makes the copy in one of three ways: as a job that finishes later while a page view defers large
// pictures, on a worker whose result is waited for within an off-thread scope, or right here.
// Needs an Image with a built bitmap, which UpdateDisplayBitmap has made sure of.
void TBildBasis::MakeVignetteBitmap()
{
    const QImage& processed = Image->Processed();
    const TVignetteLook look = VignetteLook();
    const TDeferLargePictures* deferring = QCoreApplication::instance() ? TDeferLargePictures::Active() : nullptr;
    // A picture whose job came back empty is remembered by its key and goes the direct way below;
    // otherwise each drawing would start another failing job.
    if (deferring && qint64(processed.width()) * processed.height() > LargePicturePixels
        && processed.cacheKey() != FVignetteFailedKey) {
        VignetteBitmap.reset();
        // A job already running for the same pixels and the same look is kept, so repeated drawing
        // does not start it again.
        if (!FVignetteJob || FVignetteJobKey != processed.cacheKey() || !(FVignetteJobLook == look)) {
            FVignetteJob = std::make_shared<TPictureJob>();
            FVignetteJobKey = processed.cacheKey();
            FVignetteJobLook = look;
            StartPictureJob(
                FVignetteJob,
                [processed, look](const std::atomic<bool>&) {
                    QImage copy = processed.convertToFormat(QImage::Format_ARGB32);
                    ApplyVignette(copy, look);
                    return copy;
                },
                [this, key = FVignetteJobKey, look](QImage copy) {
                    // Forgotten before the checks, so that a later drawing can start a new job
                    // whatever becomes of this copy.
                    FVignetteJob.reset();
                    // Taken only while it is the copy of the picture shown.
                    if (!Image || !Image->HasBitmap() || Image->Processed().cacheKey() != key
                        || !(VignetteLook() == look) || (VignetteBitmap && !VignetteBitmap->isNull())) {
                        ReleaseOffInterfaceThread(std::move(copy));
                        return;
                    }
                    if (copy.isNull()) {
                        FVignetteFailedKey = key;
                        return;
                    }
                    VignetteBitmap = std::make_unique<QImage>(std::move(copy));
                    FVignetteUse = ++VignetteClock();
                    TrimVignettes(this);
                });
        }
        // Notes that the page view waits for this job; until it ends there is no copy to show.
        deferring->WaitFor(*FVignetteJob);
        return;
    }
    // A page view waiting for a worker's copy learns of this one instead.
    const TPictureJob::TWaiters waiting = FVignetteJob ? std::move(FVignetteJob->Waiters) : TPictureJob::TWaiters();
    FVignetteJob.reset();
    TPicturesOffInterfaceThread* offThread =
        !deferring && QCoreApplication::instance() ? TPicturesOffInterfaceThread::Active() : nullptr;
    if (offThread && qint64(processed.width()) * processed.height() > LargePicturePixels) {
        // A copy and not the reference, since Image may be replaced while the worker runs and
        // processed would then point nowhere. It also keeps the key to compare with afterwards.
        const QImage source = processed;
        QImage copy = offThread->Run<QImage>([source, look] {
            QImage made = source.convertToFormat(QImage::Format_ARGB32);
            ApplyVignette(made, look);
            return made;
        });
        // Taken only while it is still the copy of the picture shown.
        if (!Image || !Image->HasBitmap() || Image->Processed().cacheKey() != source.cacheKey()
            || !(VignetteLook() == look)) {
            ReleaseOffInterfaceThread(std::move(copy));
            // They are told here as well, or a page view would go on waiting for a job that no
            // longer exists.
            for (const auto& w : waiting)
                w.second();
            return;
        }
        VignetteBitmap = std::make_unique<QImage>(std::move(copy));
    } else {
        // The vignette is painted into a picture of this object's own; the processed one is shared
        // with other objects and must stay as it is.
        VignetteBitmap = std::make_unique<QImage>(processed.convertToFormat(QImage::Format_ARGB32));
        ApplyVignette(*VignetteBitmap, look);
    }
    FVignetteUse = ++VignetteClock();
    // Trimmed after the new copy is in place, so that its size counts, with this object exempt.
    TrimVignettes(this);
    for (const auto& w : waiting)
        w.second();
}

TBildBasis::TVignetteLook TBildBasis::VignetteLook() const
{
    // Exactly the settings ApplyVignette uses, in the order of the struct's fields. Comparing two
    // looks shows whether a finished copy still fits. AusblendenNach and AusblendFarbe are absent
    // because DrawEx paints them under the copy.
    return {VignettenForm, DeckungMaske, TransparenzMaske, VerlaufGleich, VerlaufHorz, VerlaufVert, VerlaufAnders};
}

void TBildBasis::ApplyVignette(QImage& bitmap) const
{
    ApplyVignette(bitmap, VignetteLook());
}

// Takes its settings from look alone and reads no member, so a worker can run it while the object
// changes.
void TBildBasis::ApplyVignette(QImage& bitmap, const TVignetteLook& look)
{
    if (bitmap.isNull())
        return;
    const int w = bitmap.width();
    const int h = bitmap.height();
    float fx;
    float fy;
    // fx and fy are the parts of width and height taken up by the fade, given separately in this
    // case.
    if (look.Anders) {
        fx = look.Horz;
        fy = look.Vert;
    } else {
        // One value for both directions, scaled to give a fade equally wide in pixels. At 800 x
        // 400 and 0.25, fy is 0.25 and fx 0.125, which makes 100 pixels each way; at 400 x 800 the
        // two are exchanged.
        const float aspect = float(w) / float(h);
        if (aspect >= 1) {
            fy = look.Gleich;
            fx = look.Gleich / aspect;
        } else {
            fx = look.Gleich;
            fy = aspect * look.Gleich;
        }
    }
    // Turns the stored masks round: Deckung 100 has mask 0 and gives a white centre, Transparenz
    // 100 has mask 0xFFFFFF and gives a black edge.
    const auto inverted = [](quint32 mask) {
        return MakeRGB(quint8(255 - ((mask >> 16) & 0xFF)), quint8(255 - ((mask >> 8) & 0xFF)),
                       quint8(255 - (mask & 0xFF)));
    };
    const ARGB surround = inverted(look.TransparenzMaske);
    const ARGB centre = inverted(look.DeckungMaske);
    QImage mask(w, h, QImage::Format_ARGB32);
    // Qt returns a null image when the memory cannot be had; the picture then stays without
    // vignette.
    if (mask.isNull())
        return;
    // The ellipse does not reach the corners, so they must have the edge colour beforehand.
    mask.fill(surround);
    if (MaskPainter()) {
        MaskPainter()(mask, look.Form, surround, centre, 1 - fx, 1 - fy);
    } else {
        // Until the fill model registers its gradients, every form is drawn
        // as the ellipse of the rectangle (form 17, the default).
        TGPBitmap target(mask);
        {
            // The block ends the drawing before the pixels are taken from target.
            TMyGraphics g(&target);
            TGPGraphicsPath path;
            path.AddEllipse(TGPRectF(0, 0, float(w), float(h)));
            TGPPathGradientBrush brush(path);
            brush.SetCenterColor(centre);
            brush.SetSurroundColors(&surround, 1);
            // The focus scale is the inner part that keeps the full centre colour: a fade of 0.25
            // leaves 0.75.
            brush.SetFocusScales(1 - fx, 1 - fy);
            g.FillPath(brush, path);
        }
        mask = target.GetQImage();
    }
    ApplyAlphaMask(mask, bitmap);
}

// ---------------------------------------------------------------- record

void TBildBasis::ReadFrom(TReader& reader, int v, bool withEffects)
{
    // Fields are read strictly in the order written, with v deciding which exist. Before version
    // 26 there is no QuellArt here, and the member keeps its value, which TBild has read already.
    // Several other fields missing from old records also keep what they had.
    if (v >= 26)
        QuellArt = quint8(reader.ReadInteger());

    // The picture.
    if (v < 8) {
        Eingebettet = false;
    } else if (v < 20) {
        // Versions 8 to 19 hold the raw bytes of the picture with their length in front.
        Eingebettet = reader.ReadBoolean();
        if (Eingebettet) {
            const qint32 n = reader.ReadInteger();
            // A damaged length is refused before any memory is requested for it.
            if (n < 0 || n > reader.Remaining())
                throw EReadError();
            if (n > 0) {
                const QByteArray bytes = reader.ReadBytes(n);
                TakePicture(MemBilder().AddStream(bytes));
                WriteDebugProtocol(QStringLiteral("ImageSize: %1 MemSize: %2 MB").arg(n).arg(GetAvailPhysMemMB()));
            } else {
                // Embedded but empty: a picture held from before is given up.
                TakePicture(nullptr);
            }
        }
    } else {
        // From version 20 the record holds an entry or a reference. If nothing is embedded, the
        // present picture stays until the linked file is loaded below.
        Eingebettet = reader.ReadBoolean();
        if (Eingebettet)
            TakePicture(ReadFullPictures ? MemBilder().ReadEntry(reader) : MemBilder().ReadRef(reader));
    }

    Verzeichnis = reader.ReadString();
    DateiName = reader.ReadString();
    BildFormat = quint8(reader.ReadInteger());
    Streifen = reader.ReadBoolean();
    StreifenNr = reader.ReadInteger();
    MitRahmen = reader.ReadBoolean();
    // Before version 13 the thickness was a whole number and the colours had 32 bits; reading the
    // wrong width would shift everything after it.
    if (v < 13) {
        RahmenDicke = float(reader.ReadInteger());
        RahmenFarbe = quint32(reader.ReadInteger());
        Fuellen = reader.ReadBoolean();
        FuellFarbe = quint32(reader.ReadInteger());
    } else {
        RahmenDicke = float(reader.ReadFloat());
        RahmenFarbe = quint32(reader.ReadInt64());
        Fuellen = reader.ReadBoolean();
        FuellFarbe = quint32(reader.ReadInt64());
    }

    // Records this old have none of these fields. Ausschnitt gets no value here; TBild::ReadFrom
    // sets it to the whole picture once that is loaded.
    if (v < 3) {
        Komplett = true;
        Transparent = false;
        TransAuto = true;
        TransFarbe = 0xFF000000;
        Schwelle = 4;
    } else {
        Komplett = reader.ReadBoolean();
        Ausschnitt.Left = reader.ReadInteger();
        Ausschnitt.Top = reader.ReadInteger();
        Ausschnitt.Right = reader.ReadInteger();
        Ausschnitt.Bottom = reader.ReadInteger();
        Transparent = reader.ReadBoolean();
        TransAuto = reader.ReadBoolean();
        // Up to version 16 the colour is stored in another form and converted, and the threshold
        // is not stored; it gets the 4 that Clear also uses.
        if (v <= 16) {
            TransFarbe = ColorToARGB(quint32(reader.ReadInteger()));
            Schwelle = 4;
        } else {
            TransFarbe = quint32(reader.ReadInt64());
            Schwelle = reader.ReadInteger();
        }
    }

    if (v >= 13) {
        Graustufen = reader.ReadBoolean();
        Rot = reader.ReadInteger();
        Gruen = reader.ReadInteger();
        Blau = reader.ReadInteger();
        Kontrast = reader.ReadInteger();
        Helligkeit = reader.ReadInteger();
        Saettigung = reader.ReadInteger();
    } else {
        // The same starting value as in Clear; the other corrections keep theirs.
        Saettigung = 256;
    }
    Deckungsgrad = v >= 17 ? reader.ReadInteger() : 255;
    if (v >= 8) {
        Effekt = reader.ReadInteger();
        EffektStaerke = reader.ReadInteger();
    } else {
        Effekt = 0;
        EffektStaerke = 50;
    }

    // The record does not say whether this block exists, so withEffects must be the same as when
    // it was written.
    if (withEffects && v >= 3) {
        Vignette = reader.ReadBoolean();
        AusblendenNach = quint8(reader.ReadInteger());
        AusblendFarbe = v < 13 ? ColorToARGB(quint32(reader.ReadInteger())) : quint32(reader.ReadInt64());
        VignetteParam = reader.ReadInteger();
        if (v >= 9)
            VignettenForm = quint8(reader.ReadInteger());
        // Version 9 stored the masks, so the percentages are worked back, with fractions cut off:
        // a Deckung mask of 0x666666 gives 100 - 102 * 100 / 255 = 60, a Transparenz mask of
        // 0x7F7F7F gives 49.
        if (v == 9) {
            DeckungMaske = quint32(reader.ReadInteger());
            TransparenzMaske = quint32(reader.ReadInteger());
            Transparenz = quint8((TransparenzMaske & 0xFF) * 100 / 255);
            Deckung = quint8(100 - (DeckungMaske & 0xFF) * 100 / 255);
        } else if (v >= 10) {
            // From version 10 only percentages are stored; the setters derive the masks from them.
            SetDeckung(reader.ReadInteger());
            SetTransparenz(reader.ReadInteger());
        }
    }
    if (withEffects && v >= 19) {
        VerlaufGleich = float(reader.ReadFloat());
        VerlaufHorz = float(reader.ReadFloat());
        VerlaufVert = float(reader.ReadFloat());
        VerlaufAnders = reader.ReadBoolean();
    } else {
        // Also used when the effects block is left out, with the values Clear sets.
        VerlaufGleich = VerlaufHorz = VerlaufVert = 0.25f;
        VerlaufAnders = true;
    }

    // The processed picture must fit the settings just read: it is the
    // cache's entry of the picture with these settings, whose bitmap every
    // object showing them shares, so that a document of many fields of one
    // photo decodes it once, not once for each field read.
    if (MemBild)
        ReacquireImage();
    // A linked picture is loaded only now, after all settings, because the processed picture is
    // chosen by them. If the file cannot be loaded, the object keeps what it had.
    if (!Eingebettet && !DateiName.isEmpty())
        Refresh(false);
    // Makes sure an entry is held and that no vignette made with the former settings is shown.
    ShowEntryOfSettings();
}

// Writes the newest layout only, the one ReadFrom expects from version 26 on. A new field needs a
// place here and a version test at the same place there.
void TBildBasis::WriteTo(TWriter& writer, bool withEffects) const
{
    writer.WriteInteger(QuellArt);
    writer.WriteBoolean(Eingebettet);
    if (Eingebettet) {
        if (WriteFullPictures) {
            // With no picture held, a single false stands where the entry would be, so the fields
            // after it keep their place.
            if (MemBild)
                MemBild->WriteEntry(writer);
            else
                writer.WriteBoolean(false);
        } else {
            // Static, so that it can also be given a null pointer when there is no picture.
            TMemBild::WriteRef(MemBild.get(), writer);
        }
    }
    writer.WriteString(Verzeichnis);
    writer.WriteString(DateiName);
    writer.WriteInteger(BildFormat);
    writer.WriteBoolean(Streifen);
    writer.WriteInteger(StreifenNr);
    writer.WriteBoolean(MitRahmen);
    writer.WriteFloat(RahmenDicke);
    // 64 bits, because ReadFrom takes the colours that way from version 13 on.
    writer.WriteInt64(qint64(RahmenFarbe));
    writer.WriteBoolean(Fuellen);
    writer.WriteInt64(qint64(FuellFarbe));
    writer.WriteBoolean(Komplett);
    writer.WriteInteger(Ausschnitt.Left);
    writer.WriteInteger(Ausschnitt.Top);
    writer.WriteInteger(Ausschnitt.Right);
    writer.WriteInteger(Ausschnitt.Bottom);
    writer.WriteBoolean(Transparent);
    writer.WriteBoolean(TransAuto);
    writer.WriteColor(TransFarbe);
    writer.WriteInteger(Schwelle);
    writer.WriteBoolean(Graustufen);
    writer.WriteInteger(Rot);
    writer.WriteInteger(Gruen);
    writer.WriteInteger(Blau);
    writer.WriteInteger(Kontrast);
    writer.WriteInteger(Helligkeit);
    writer.WriteInteger(Saettigung);
    writer.WriteInteger(Deckungsgrad);
    writer.WriteInteger(Effekt);
    writer.WriteInteger(EffektStaerke);
    if (withEffects) {
        writer.WriteBoolean(Vignette);
        writer.WriteInteger(AusblendenNach);
        writer.WriteColor(AusblendFarbe);
        writer.WriteInteger(VignetteParam);
        writer.WriteInteger(VignettenForm);
        // Percentages only; the two masks are not stored, as the setters make them again on
        // reading.
        writer.WriteInteger(Deckung);
        writer.WriteInteger(Transparenz);
        writer.WriteFloat(VerlaufGleich);
        writer.WriteFloat(VerlaufHorz);
        writer.WriteFloat(VerlaufVert);
        writer.WriteBoolean(VerlaufAnders);
    }
}

// ---------------------------------------------------------------- copy, clear, name

void TBildBasis::Assign(const TBildBasis& s)
{
    // Nothing to copy, and the vignette copy is not thrown away needlessly.
    if (&s == this)
        return;
    // The settings come first, since TakePicture and ReacquireImage below look up the processed
    // picture by them.
    AssignSettings(s);
    QuellArt = s.QuellArt;
    Verzeichnis = s.Verzeichnis;
    DateiName = s.DateiName;
    BildFormat = s.BildFormat;
    Streifen = s.Streifen;
    StreifenNr = s.StreifenNr;
    MitRahmen = s.MitRahmen;
    RahmenDicke = s.RahmenDicke;
    RahmenFarbe = s.RahmenFarbe;
    Fuellen = s.Fuellen;
    FuellFarbe = s.FuellFarbe;
    AusblendenNach = s.AusblendenNach;
    AusblendFarbe = s.AusblendFarbe;
    Vignette = s.Vignette;
    VignetteParam = s.VignetteParam;
    VignettenForm = s.VignettenForm;
    DeckungMaske = s.DeckungMaske;
    TransparenzMaske = s.TransparenzMaske;
    Deckung = s.Deckung;
    Transparenz = s.Transparenz;
    VerlaufGleich = s.VerlaufGleich;
    VerlaufHorz = s.VerlaufHorz;
    VerlaufVert = s.VerlaufVert;
    VerlaufAnders = s.VerlaufAnders;

    // Both already share the source, so no new use is counted; only the processed entry may differ
    // and is looked up for the settings just copied.
    if (MemBild == s.MemBild) {
        if (MemBild && Image != s.Image)
            ReacquireImage();
    } else {
        // TakePicture takes over a counted use, so one is added for this object; the source object
        // keeps its own.
        if (s.MemBild)
            s.MemBild->AddRef();
        TakePicture(s.MemBild);
    }
    VignetteBitmap.reset();
    Bitmap = nullptr;
    // Saves making the vignette again. The QImage shares its pixels with the source until one of
    // them is written to. Bitmap stays null until the next UpdateDisplayBitmap.
    if (s.VignetteBitmap)
        VignetteBitmap = std::make_unique<QImage>(*s.VignetteBitmap);
}

// Sets the values of an empty picture and gives up the one held. QuellArt is not touched here;
// TBild::Clear resets it.
void TBildBasis::Clear()
{
    Verzeichnis.clear();
    DateiName.clear();
    BildFormat = bfOptimal;
    ReleasePicture();
    Streifen = false;
    StreifenNr = 0;
    MitRahmen = false;
    RahmenDicke = 10;
    RahmenFarbe = 0;
    Fuellen = false;
    FuellFarbe = 0xFFFFFF;
    Komplett = true;
    Transparent = false;
    TransAuto = true;
    TransFarbe = 0xFFFFFFFF;
    Schwelle = 4;
    ZielRect = TGPRectF();
    Graustufen = false;
    Rot = Gruen = Blau = Kontrast = Helligkeit = 0;
    Saettigung = 256;
    Deckungsgrad = 255;
    Vignette = false;
    AusblendenNach = 0;
    AusblendFarbe = 0xFFFF0000;
    VignetteParam = 5;
    VignettenForm = 17;
    VerlaufGleich = VerlaufHorz = VerlaufVert = 0.25f;
    VerlaufAnders = true;
    // Through the setters, so that the masks follow: DeckungMaske becomes 0 and TransparenzMaske
    // 0xFFFFFF.
    SetDeckung(100);
    SetTransparenz(100);
}

QString TBildBasis::GetBildName() const
{
    return DateiName;
}

// ---------------------------------------------------------------- layout

void TBildBasis::CalcDrawRects(const TGPRectF& target, int hAlign, int vAlign, bool pixelUnit)
{
    Q_UNUSED(pixelUnit);
    // Strips are laid out by height, whatever BildFormat says.
    const int format = Streifen ? int(bfHoehe) : int(BildFormat);
    // Also points Bitmap away from a vignette copy to the processed picture, so a caller that
    // wants to draw the copy must have kept its own pointer.
    UpdateDisplayBitmap(false);
    const QSize size = Bitmap ? Bitmap->size() : StandInSize(target);
    ZielRect = Bitmap ? TGPRectF() : target;
    const TBildLayout layout = LayoutBild(format, float(size.width()), float(size.height()), target, hAlign, vAlign);
    ZielRect = layout.Ziel;
    // ZielRect is set in either case, while QuellRect keeps its former value when there was no
    // usable size.
    if (!layout.HasQuell)
        return;
    QuellRect = layout.Quell;
    // The original size is not fitted to either side, so LayoutBild decides nothing about
    // BreitePasst there.
    if (format != bfOriginal)
        BreitePasst = layout.BreitePasst;
}

void TBildBasis::CalcDrawRects(TGPGraphics& graphics, const TGPRectF& target, int hAlign, int vAlign)
{
    CalcDrawRects(target, hAlign, vAlign, graphics.GetPageUnit() == TGPUnit::Pixel);
}

// Tells where the picture would lie, without building it and without changing ZielRect or
// QuellRect; only BreitePasst is updated. It relies on an earlier UpdateDisplayBitmap.
TGPRectF TBildBasis::CalcBildRect(const TGPRectF& target)
{
    // A processed bitmap the cache has given up keeps its size.
    // So does a large picture not built yet (UpdateDisplayBitmap for the
    // layout).
    QSize size;
    if (Bitmap && !Bitmap->isNull())
        size = Bitmap->size();
    else if (Image && (Bitmap || !Image->HasBitmap()))
        size = Image->ProcessedSize();
    // Neither a picture nor a known size: the empty rectangle says that there is nothing to place.
    if (size.width() <= 0 || size.height() <= 0)
        return TGPRectF();
    const TBildLayout layout = LayoutBild(BildFormat, float(size.width()), float(size.height()), target, 1, 1);
    if (BildFormat != bfOriginal)
        BreitePasst = layout.BreitePasst;
    return layout.Ziel;
}

QSize TBildBasis::StandInSize(const TGPRectF& target) const
{
    // The known size of a picture still being made goes first, so that its place does not move
    // once it appears; then come the preview sample and the placeholder.
    if (PictureComing() && Image->ProcessedSize().width() > 0 && Image->ProcessedSize().height() > 0)
        return Image->ProcessedSize();
    if (PreviewRendering)
        return (target.Width > target.Height ? PreviewSampleLandscape() : PreviewSamplePortrait()).size();
    const TGPRect r = PlaceholderRect(target);
    // At least 1 x 1, as LayoutBild gives no source part for a size of 0.
    return QSize(std::max(r.Width, 1), std::max(r.Height, 1));
}

// ---------------------------------------------------------------- drawing

namespace {

// Draws part Source of Picture into Dest. Within a scope of
// TPicturesOffInterfaceThread (a printer's page) a large picture that gets
// far fewer device pixels than the part has is drawn from a copy a worker
// has scaled to those pixels: the printer then takes and packs that many
// pixels on the interface thread, not all of the picture's.
void DrawPicturePart(TGPGraphics& graphics, const QImage& picture, const TGPRectF& dest, const TGPRectF& source)
{
    // While a page view defers large pictures neither short cut applies, and the picture is drawn
    // directly.
    TPicturesOffInterfaceThread* scope = QCoreApplication::instance() && !TDeferLargePictures::Active()
        ? TPicturesOffInterfaceThread::Active()
        : nullptr;
    // Widened to whole pixels so that no edge is lost, then limited to what the picture has.
    const QRect part = source.ToQRectF().toAlignedRect().intersected(picture.rect());
    if (scope && !part.isEmpty() && source.Width > 0 && source.Height > 0
        && qint64(part.width()) * part.height() > LargePicturePixels) {
        const QTransform device = graphics.WorldToDevice();
        const QPointF origin = device.map(QPointF(dest.X, dest.Y));
        // Lengths between mapped corners instead of a mapped rectangle, so the result is also
        // right when the page is rotated.
        const double across = QLineF(origin, device.map(QPointF(dest.X + dest.Width, dest.Y))).length();
        const double down = QLineF(origin, device.map(QPointF(dest.X, dest.Y + dest.Height))).length();
        const double fx = across / source.Width;
        const double fy = down / source.Height;
        const QSize pixels(std::max(1, int(std::ceil(part.width() * fx))), std::max(1, int(std::ceil(part.height() * fy))));
        // Scaling pays only if the part has more than twice the pixels needed. A part of 6000 x
        // 4000 drawn on 1200 x 800 device pixels has 24,000,000 against 2 * 960,000 and is scaled.
        if (std::isfinite(fx) && std::isfinite(fy)
            && qint64(part.width()) * part.height() > 2 * qint64(pixels.width()) * pixels.height()) {
            const QImage fitted = scope->Fitted(picture, part, pixels);
            if (!fitted.isNull()) {
                // Source is moved to the origin of the part and scaled like the copy. With the
                // part at x = 100, Source at 100.5 and a scale of 0.2, it starts at 0.1, so the
                // fraction of a pixel is kept.
                const double sx = double(fitted.width()) / part.width();
                const double sy = double(fitted.height()) / part.height();
                const TGPRectF within(float((source.X - part.x()) * sx), float((source.Y - part.y()) * sy),
                                      float(source.Width * sx), float(source.Height * sy));
                graphics.DrawImage(TGPImage(fitted), dest, within);
                return;
            }
        }
    }
    // On a printer's or PDF page a part of a picture is drawn there from a
    // kept copy of the part such a page cuts out (its own rounding of
    // Source): the page would cut it out and pack it again at every
    // drawing, but packs a picture it was given before only once.
    if (scope && graphics.KeepsVectors() && source.Width > 0 && source.Height > 0) {
        const QRect cut = source.ToQRectF().toRect();
        if (cut != picture.rect() && !cut.isEmpty()) {
            const TGPRectF within(source.X - float(cut.x()), source.Y - float(cut.y()), source.Width, source.Height);
            // The moved part must round to the whole kept copy; otherwise the page would cut that
            // copy again and nothing would be saved.
            if (within.ToQRectF().toRect() == QRect(QPoint(), cut.size())) {
                const QImage kept = scope->Part(picture, cut);
                if (!kept.isNull()) {
                    graphics.DrawImage(TGPImage(kept), dest, within);
                    return;
                }
            }
        }
    }
    // The general way, also taken when a worker supplied no copy.
    graphics.DrawImage(TGPImage(picture), dest, source);
}

} // namespace

// Draws the picture, or what stands in for it, in a fixed order: background, picture, frame. The
// rotation applied for angle is not undone here, so it is still in effect on graphics afterwards.
void TBildBasis::DrawEx(TGPGraphics& graphics, const TGPRectF& target, int hAlign, int vAlign, float angle)
{
    UpdateDisplayBitmap(true);
    const bool pixelUnit = graphics.GetPageUnit() == TGPUnit::Pixel;
    // Kept apart from Bitmap, because CalcDrawRects points Bitmap at the picture without vignette
    // while this one is to be drawn.
    const QImage* picture = nullptr;
    if (Bitmap && Bitmap->width() > 0 && Bitmap->height() > 0)
        picture = Bitmap;
    else if (PictureComing()) {
        // The page view shows the picture's place lightly filled until the
        // worker has made it.
        CalcDrawRects(target, hAlign, vAlign, pixelUnit);
        if (angle != 0)
            graphics.RotateTransform(-angle, TGPMatrixOrder::Prepend);
        graphics.FillRectangle(TGPSolidBrush(0xFFE8E8E8), ZielRect);
        if (MitRahmen) {
            TGPRectF frame = ZielRect;
            // A pen draws half its width to each side of the line. Moving in by half, 5 for a
            // thickness of 10, puts the outer edge of the frame exactly on ZielRect.
            frame.Inflate(-RahmenDicke / 2, -RahmenDicke / 2);
            graphics.DrawRectangle(TGPPen(ColorToARGB(RahmenFarbe), RahmenDicke), frame);
        }
        return;
    }
    else if (PreviewRendering)
        picture = target.Width > target.Height ? &PreviewSampleLandscape() : &PreviewSamplePortrait();
    // A missing embedded picture shows the placeholder, drawn as lines and
    // text straight into the target.
    const bool placeholder = !picture && Eingebettet;

    // A linked picture that is missing leaves its place blank, or filled if Fuellen is set; the
    // frame is drawn only along with the filling.
    if (!picture && !placeholder) {
        if (Fuellen) {
            graphics.FillRectangle(TGPSolidBrush(ColorToARGB(FuellFarbe)), target);
            if (MitRahmen) {
                TGPRectF frame = target;
                frame.Inflate(-RahmenDicke / 2, -RahmenDicke / 2);
                graphics.DrawRectangle(TGPPen(ColorToARGB(RahmenFarbe), RahmenDicke), frame);
            }
        }
        return;
    }

    // The layout works on the picture without vignette; both have one size.
    CalcDrawRects(target, hAlign, vAlign, pixelUnit);
    if (angle != 0)
        graphics.RotateTransform(-angle, TGPMatrixOrder::Prepend);
    TGPRectF d = ZielRect;
    // Slightly less than the frame's thickness: at 10 the picture starts 9 units inside, so the
    // frame covers its edge by 1 and no gap shows between them.
    if (MitRahmen)
        d.Inflate(-0.9f * RahmenDicke, -0.9f * RahmenDicke);
    // Painted before the picture, as it shows through where the vignette fades: white for 0, black
    // for 1, AusblendFarbe for the others; with 3 the page itself shows through.
    if (Vignette && AusblendenNach != 3 && (Bitmap || PreviewRendering)) {
        const ARGB back = AusblendenNach == 0 ? 0xFFFFFFFF : AusblendenNach == 1 ? 0xFF000000 : AusblendFarbe;
        graphics.FillRectangle(TGPSolidBrush(back), d);
    }
    if (picture)
        DrawPicturePart(graphics, *picture, d, QuellRect);
    else
        DrawPlaceholder(graphics, d, QuellRect, PlaceholderRect(target), pixelUnit);
    // Drawn last, so that it lies over the edge of the picture.
    if (MitRahmen) {
        TGPRectF frame = ZielRect;
        frame.Inflate(-RahmenDicke / 2, -RahmenDicke / 2);
        graphics.DrawRectangle(TGPPen(ColorToARGB(RahmenFarbe), RahmenDicke), frame);
    }
    // When memory is short the copy is given up at once and made again at the next drawing.
    // CalcDrawRects has already pointed Bitmap away from it, so Bitmap does not dangle.
    if (Vignette && (PictureSupport::IsLowMemoryMachine() || GetAvailPhysMemMB() <= 128))
        VignetteBitmap.reset();
}

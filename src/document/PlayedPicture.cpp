#include "document/PlayedPicture.h"

#include "pictures/OffThread.h"
#include "platform/gdiplus/TGPGraphics.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// What a picture is played from: bytes or a text, and the way.
struct TPlayedPicture::TContent
{
    QByteArray Bytes;
    QString Text;
    QByteArray Way;

    bool operator==(const TContent& Other) const
    {
        auto same = [](const auto& A, const auto& B) {
            return (A.constData() == B.constData() && A.size() == B.size()) || A == B;
        };
        return same(Bytes, Other.Bytes) && same(Text, Other.Text) && Way == Other.Way;
    }
};

struct TPlayedPicture::TState
{
    TContent Content;
    TGPRectF Rect;
    QTransform ToDevice;
    QRect Device;     // the picture's place on the device
    bool Cut = false; // only the part on the device was played
    bool OnBackground = false; // Content draws on the pixels under it
    QImage Picture;
    quint64 Used = 0;
    // The picture a worker plays for the page view, and what for.
    std::shared_ptr<TPictureJob> Job;
    TContent JobContent;
    TGPRectF JobRect;
    QTransform JobToDevice;
    QRect JobDevice;
};

namespace {

// The pictures of all fields together stay within a budget; a picture of a
// field larger than a share of it is played for the part on the device
// only, and not kept when even that is larger.
constexpr qint64 BudgetBytes = qint64(96) << 20;
constexpr qint64 MostBytes = qint64(32) << 20;
// The sizes of one drawing a frame keeps at the most (a frame's symbols
// shrink along its edges in up to 75 steps, on rows and columns).
constexpr size_t MostSizes = 160;
// Content of at least this many bytes (a metafile of some ten thousand
// records, a tenth of a second to play) is played on a worker for the page
// view.
constexpr qsizetype PlayedOnWorkerBytes = 256 * 1024;

struct TPlayedList
{
    std::vector<TPlayedPicture::TState*> States;
    quint64 Clock = 0;
};

// The list is never destroyed: a field destroyed while the program ends
// (one of a document that a static object holds) still takes itself off it.
TPlayedList& PlayedList()
{
    static TPlayedList* const List = new TPlayedList;
    return *List;
}

qint64 BytesOf(const QRect& device)
{
    return qint64(device.width()) * device.height() * 4;
}

// Whether Now differs from Then by a move of whole device pixels only;
// Shift receives the move.
bool MovedByWholePixels(const QTransform& then, const QTransform& now, QPoint& shift)
{
    if (then.type() > QTransform::TxRotate || now.type() > QTransform::TxRotate || then.m11() != now.m11() ||
        then.m12() != now.m12() || then.m21() != now.m21() || then.m22() != now.m22())
        return false;
    const double dx = now.dx() - then.dx(), dy = now.dy() - then.dy();
    if (std::abs(dx) > 1e9 || std::abs(dy) > 1e9)
        return false;
    shift = QPoint(int(std::lround(dx)), int(std::lround(dy)));
    return std::abs(dx - shift.x()) < 1e-6 && std::abs(dy - shift.y()) < 1e-6;
}

// The memory of the last picture given up, kept for the next picture of a
// like size: a picture of a field at a high zoom takes tens of megabytes,
// and fresh memory for each one played costs more in page faults than
// playing into it (every change of the field, of the zoom, every new
// field). One block, at most MostBytes; taken only by a picture of at least
// half its size, so that a small picture holds no large block. Never
// destroyed: pictures that static objects hold give their memory back
// while the program ends.
struct TSpareBlock
{
    std::mutex Lock;
    void* Data = nullptr;
    qsizetype Bytes = 0;
};

TSpareBlock& Spare()
{
    static TSpareBlock* const Block = new TSpareBlock;
    return *Block;
}

struct TPictureBlock
{
    void* Data;
    qsizetype Bytes;
};

// Called when the last copy of a picture made by NewPicture goes: its
// block becomes the spare one when it is larger.
void GiveBackBlock(void* Info)
{
    const std::unique_ptr<TPictureBlock> block(static_cast<TPictureBlock*>(Info));
    TSpareBlock& spare = Spare();
    void* unused = block->Data;
    {
        const std::lock_guard<std::mutex> hold(spare.Lock);
        if (block->Bytes > spare.Bytes) {
            std::swap(unused, spare.Data);
            spare.Bytes = block->Bytes;
        }
    }
    std::free(unused);
}

// A premultiplied picture of Size, its pixels undefined (the caller clears
// it); null when there is no memory for it.
QImage NewPicture(QSize size)
{
    const qsizetype bytes = qsizetype(size.width()) * size.height() * 4;
    if (size.isEmpty() || bytes > MostBytes)
        return QImage();
    void* data = nullptr;
    qsizetype held = bytes;
    {
        TSpareBlock& spare = Spare();
        const std::lock_guard<std::mutex> hold(spare.Lock);
        if (spare.Data && spare.Bytes >= bytes && bytes >= spare.Bytes / 2) {
            data = std::exchange(spare.Data, nullptr);
            held = std::exchange(spare.Bytes, 0);
        }
    }
    if (!data)
        data = std::malloc(size_t(bytes));
    if (!data)
        return QImage();
    return QImage(static_cast<uchar*>(data), size.width(), size.height(), size.width() * 4,
                  QImage::Format_ARGB32_Premultiplied, GiveBackBlock, new TPictureBlock{data, held});
}

// Gives up the pictures shown longest ago (never Keep) until all fit the
// budget.
void KeepWithinBudget(const TPlayedPicture::TState* keep)
{
    TPlayedList& list = PlayedList();
    qint64 held = 0;
    for (const TPlayedPicture::TState* s : list.States)
        held += s->Picture.sizeInBytes();
    while (held > BudgetBytes) {
        TPlayedPicture::TState* oldest = nullptr;
        for (TPlayedPicture::TState* s : list.States)
            if (s != keep && !s->Picture.isNull() && (!oldest || s->Used < oldest->Used))
                oldest = s;
        if (!oldest)
            break;
        held -= oldest->Picture.sizeInBytes();
        oldest->Picture = QImage();
    }
}

} // namespace

TPlayedPicture::TPlayedPicture() : FState(std::make_unique<TState>())
{
    PlayedList().States.push_back(FState.get());
}

TPlayedPicture::~TPlayedPicture()
{
    std::vector<TState*>& states = PlayedList().States;
    states.erase(std::remove(states.begin(), states.end(), FState.get()), states.end());
}

bool TPlayedPicture::Draw(TGPGraphics& graphics, const TGPRectF& rect, const QByteArray& content, int way,
                          const std::function<bool(TGPGraphics&)>& play, bool onWorker)
{
    return DrawKeyed(graphics, rect, TContent{content, QString(), QByteArray::number(way)}, false, play, onWorker);
}

bool TPlayedPicture::DrawText(TGPGraphics& graphics, const TGPRectF& rect, const QString& content,
                              const QByteArray& way, const std::function<bool(TGPGraphics&)>& play)
{
    return DrawKeyed(graphics, rect, TContent{QByteArray(), content, way}, true, play);
}

bool TPlayedPicture::DrawKeyed(TGPGraphics& graphics, const TGPRectF& rect, const TContent& content,
                               bool inSurfaceState, const std::function<bool(TGPGraphics&)>& play, bool onWorker)
{
    FReused = false;
    FWaiting = false;
    QPainter* painter = graphics.GetPainter();
    if (!painter || !painter->device() || painter->device()->devType() != QInternal::Image || graphics.IsPrinter())
        return false;
    const QTransform toDevice = graphics.WorldToDevice();
    const QRect canvas(0, 0, painter->device()->width(), painter->device()->height());
    const QRectF reach = toDevice.mapRect(rect.ToQRectF());
    if (!std::isfinite(reach.width()) || !std::isfinite(reach.height()) || reach.width() > 1e7 ||
        reach.height() > 1e7 || std::abs(reach.x()) > 1e7 || std::abs(reach.y()) > 1e7)
        return false;
    QRect device = reach.toAlignedRect().adjusted(-1, -1, 1, 1);
    const bool cut = BytesOf(device) > MostBytes;
    if (cut)
        device &= canvas;
    if (device.isEmpty() || !device.intersects(canvas) || BytesOf(device) > MostBytes)
        return false;

    TState& s = *FState;
    if (s.OnBackground && s.Content == content)
        return false;
    s.OnBackground = false;
    QPoint shift;
    const bool same = !s.Picture.isNull() && s.Rect.X == rect.X && s.Rect.Y == rect.Y &&
                      s.Rect.Width == rect.Width && s.Rect.Height == rect.Height &&
                      MovedByWholePixels(s.ToDevice, toDevice, shift) &&
                      (!s.Cut || (shift.isNull() && s.Device == device)) && s.Content == content;
    const TDeferLargePictures* deferring =
        onWorker && !inSurfaceState && content.Bytes.size() >= PlayedOnWorkerBytes && QCoreApplication::instance()
            ? TDeferLargePictures::Active()
            : nullptr;
    if (!same && deferring) {
        PlayOnWorker(graphics, rect, content, toDevice, device, cut, play);
        deferring->WaitFor(*s.Job);
        // Its place lightly filled until the picture is ready.
        painter->save();
        painter->resetTransform();
        painter->fillRect(QRectF(device) & QRectF(canvas), QColor(128, 128, 128, 24));
        painter->restore();
        FWaiting = true;
        return true;
    }
    if (!same) {
        s.Job.reset();
        // The old picture goes first: its memory may serve the new one.
        s.Picture = QImage();
        s.Picture = NewPicture(device.size());
        if (s.Picture.isNull())
            return false;
        s.Picture.fill(Qt::transparent);
        bool alone = true;
        if (inSurfaceState) {
            // The surface's own page, world and resolution over a device
            // mapping moved onto the picture.
            const QTransform toPixels = graphics.WorldToPixels();
            if (!toPixels.isInvertible())
                return false;
            QPainter painter(&s.Picture);
            painter.setTransform(toPixels.inverted() * toDevice * QTransform::fromTranslate(-device.x(), -device.y()));
            TGPGraphics on(&painter);
            on.SetDeviceResolution(graphics.GetDpiX(), graphics.GetDpiY());
            on.SetPageUnit(graphics.GetPageUnit());
            on.SetPageScale(graphics.GetPageScale());
            on.SetTransform(graphics.GetTransform());
            on.SetSmoothingMode(graphics.GetSmoothingMode());
            on.SetTextRenderingHint(graphics.GetTextRenderingHint());
            on.SetInterpolationMode(graphics.GetInterpolationMode());
            on.SetPixelOffsetMode(graphics.GetPixelOffsetMode());
            alone = play(on);
        } else {
            // The same world on a picture whose pixel (0, 0) is the
            // device's pixel at the picture's place.
            TGPGraphics on(&s.Picture);
            on.SetPageUnit(TGPUnit::Pixel);
            on.SetPageScale(1);
            on.SetTransform(TGPMatrix::FromQTransform(toDevice * QTransform::fromTranslate(-device.x(), -device.y())));
            on.SetSmoothingMode(graphics.GetSmoothingMode());
            on.SetTextRenderingHint(graphics.GetTextRenderingHint());
            on.SetInterpolationMode(graphics.GetInterpolationMode());
            alone = play(on);
        }
        if (!alone) {
            s.Picture = QImage();
            s.Content = content;
            s.OnBackground = true;
            return false;
        }
        s.Content = content;
        s.Rect = rect;
        s.ToDevice = toDevice;
        s.Device = device;
        s.Cut = cut;
        shift = QPoint();
        KeepWithinBudget(&s);
    }
    s.Used = ++PlayedList().Clock;
    graphics.DrawDeviceImage(s.Picture, QRectF(s.Device.translated(shift)));
    FReused = same;
    return true;
}

TPlayedSizes::TPlayedSizes() = default;

TPlayedSizes::~TPlayedSizes()
{
    std::vector<TPlayedPicture::TState*>& states = PlayedList().States;
    for (const auto& s : FStates)
        states.erase(std::remove(states.begin(), states.end(), s.get()), states.end());
}

QImage TPlayedSizes::Picture(const QByteArray& content, QSize size, const TGPGraphics& like,
                             const std::function<bool(TGPGraphics&, const TGPRectF&)>& play)
{
    if (size.isEmpty() || BytesOf(QRect(QPoint(), size)) > MostBytes)
        return {};
    const TPlayedPicture::TContent key{content, QString(), QByteArray()};
    TPlayedPicture::TState* found = nullptr;
    for (const auto& s : FStates)
        if (s->Rect.Width == float(size.width()) && s->Rect.Height == float(size.height()) && s->Content == key) {
            found = s.get();
            break;
        }
    if (found && found->OnBackground)
        return {};
    if (!found) {
        if (FStates.size() >= MostSizes) {
            // The size shown longest ago makes room.
            auto oldest = std::min_element(FStates.begin(), FStates.end(),
                                           [](const auto& a, const auto& b) { return a->Used < b->Used; });
            std::vector<TPlayedPicture::TState*>& states = PlayedList().States;
            states.erase(std::remove(states.begin(), states.end(), oldest->get()), states.end());
            FStates.erase(oldest);
        }
        FStates.push_back(std::make_unique<TPlayedPicture::TState>());
        found = FStates.back().get();
        found->Content = key;
        found->Rect = TGPRectF(0, 0, float(size.width()), float(size.height()));
        PlayedList().States.push_back(found);
    }
    TPlayedPicture::TState& s = *found;
    if (s.Picture.isNull()) {
        s.Picture = NewPicture(size);
        if (s.Picture.isNull())
            return {};
        s.Picture.fill(Qt::transparent);
        bool alone = true;
        {
            TGPGraphics on(&s.Picture);
            on.SetPageUnit(TGPUnit::Pixel);
            on.SetPageScale(1);
            on.SetSmoothingMode(like.GetSmoothingMode());
            on.SetTextRenderingHint(like.GetTextRenderingHint());
            on.SetInterpolationMode(like.GetInterpolationMode());
            alone = play(on, s.Rect);
        }
        ++FPlays;
        if (!alone) {
            s.Picture = QImage();
            s.OnBackground = true;
            return {};
        }
        s.Used = ++PlayedList().Clock;
        KeepWithinBudget(&s);
    }
    s.Used = ++PlayedList().Clock;
    return s.Picture;
}

void TPlayedPicture::PlayOnWorker(TGPGraphics& graphics, const TGPRectF& rect, const TContent& content,
                                  const QTransform& toDevice, const QRect& device, bool cut,
                                  const std::function<bool(TGPGraphics&)>& play)
{
    TState& s = *FState;
    const bool running = s.Job && s.JobContent == content && s.JobRect.X == rect.X && s.JobRect.Y == rect.Y &&
                         s.JobRect.Width == rect.Width && s.JobRect.Height == rect.Height &&
                         s.JobToDevice == toDevice && s.JobDevice == device;
    if (running)
        return;
    // A job for another place or content is let go: its player stops.
    s.Job = std::make_shared<TPictureJob>();
    s.JobContent = content;
    s.JobRect = rect;
    s.JobToDevice = toDevice;
    s.JobDevice = device;
    const QTransform onPicture = toDevice * QTransform::fromTranslate(-device.x(), -device.y());
    const TGPSmoothingMode smoothing = graphics.GetSmoothingMode();
    const TGPTextRenderingHint hint = graphics.GetTextRenderingHint();
    const TGPInterpolationMode interpolation = graphics.GetInterpolationMode();
    const auto alone = std::make_shared<bool>(true);
    StartPictureJob(
        s.Job,
        [size = device.size(), onPicture, smoothing, hint, interpolation, play, alone](const std::atomic<bool>& dropped) {
            QImage picture = NewPicture(size);
            if (picture.isNull())
                return picture;
            picture.fill(Qt::transparent);
            const TWorkScope scope(dropped);
            {
                TGPGraphics on(&picture);
                on.SetPageUnit(TGPUnit::Pixel);
                on.SetPageScale(1);
                on.SetTransform(TGPMatrix::FromQTransform(onPicture));
                on.SetSmoothingMode(smoothing);
                on.SetTextRenderingHint(hint);
                on.SetInterpolationMode(interpolation);
                *alone = play(on);
            }
            return dropped ? QImage() : picture;
        },
        [state = &s, content, rect, toDevice, device, cut, alone](QImage picture) {
            state->Job.reset();
            if (!*alone) {
                state->Picture = QImage();
                state->Content = content;
                state->OnBackground = true;
                return;
            }
            if (picture.isNull())
                return;
            state->Picture = std::move(picture);
            state->Content = content;
            state->Rect = rect;
            state->ToDevice = toDevice;
            state->Device = device;
            state->Cut = cut;
            state->OnBackground = false;
            state->Used = ++PlayedList().Clock;
            KeepWithinBudget(state);
        });
}

// The store of encoded pictures. Every picture a layout document uses is kept
// once, however many picture objects show it: one TMemBild per distinct
// picture, holding the picture file's bytes in memory or, when large or not in
// use, in a temporary file. The store is also the document's picture pool:
// it is written into the layout document as one section, and picture objects
// refer to its entries by their (Size, Key) fingerprint.
//
// Entries are shared: the pool and every picture object that uses an entry
// hold a std::shared_ptr to it, and a picture object also holds one counted
// use (RefCount), which decides what is saved and what is swapped out. An
// entry therefore lives as long as anything refers to it, also when a new
// document is read while copies of fields (internal clipboard, dialog copies)
// still show the old pictures.
//
// A picture taken as a bitmap (a decoded file, a scan, a pasted bitmap) is
// encoded as PNG only when its bytes are first needed: for saving, for a
// reference record (undo, clipboard), or to compare it with other bytes.
// Until then the entry is pending: it keeps the bitmap, which is also what
// it shows, and it has no fingerprint yet. Choosing a large photo therefore
// costs its decoding, not an encoding and a second decoding; a pending
// picture given up before anything needed its bytes is never encoded.
//
// A picture whose bytes are stored may be handed over with the picture its
// reader decoded (AddReadFile, HandOver): the entry keeps that picture for
// its next display, so a photo chosen in a dialog is decoded once between
// choosing and showing. The store keeps one such picture at a time.
#pragma once
#include "platform/base/Exception.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class QTemporaryFile;
struct TPictureFile;
class TReader;
class TWriter;

class TMemBild;
using TMemBildPtr = std::shared_ptr<TMemBild>;

// Byte count above which an encoded picture is kept in its temporary file as
// long as nobody needs its bytes in memory: max(available MB x 1024 / 250,
// 1024) x 1014 bytes, fixed when the store is created.
qint64 MemBildThreshold();

// Largest encoded picture the store takes from a file or a document.
inline constexpr qint64 MaxPictureFileBytes = qint64(1) << 31;

// The fingerprint key of encoded bytes: the eight bytes at offset 128, read
// little-endian. Bytes beyond the end of shorter data count as 0.
qint64 PictureKeyOf(const QByteArray& data);

class TMemBild : public std::enable_shared_from_this<TMemBild>
{
public:
    // A new entry from encoded bytes, RefCount 1. Above the threshold the
    // bytes go straight to the temporary file.
    static TMemBildPtr CreateFromStream(const QByteArray& data);
    // A new pending entry holding the picture, to be encoded as PNG when its
    // bytes are first needed; RefCount 1. Null for a null bitmap.
    static TMemBildPtr CreateFromBitmap(const QImage& bitmap);
    // A new entry from an entry record whose leading Boolean has been read:
    // Size, Key, byte count N and N raw bytes. RefCount 0. N is checked
    // against the data left before anything is allocated.
    static TMemBildPtr CreateFromReader(TReader& reader);

    ~TMemBild();
    TMemBild(const TMemBild&) = delete;
    TMemBild& operator=(const TMemBild&) = delete;

    // Size and Key encode a pending entry first.
    qint64 Size() const;
    // The key under which documents refer to this entry. Equal to the key of
    // the bytes unless another picture with the same fingerprint was in the
    // store first (see TMemBilder).
    qint64 Key() const;
    int RefCount() const { return FRefCount; }
    // True while the picture waits to be encoded (see above).
    bool IsPending() const { return FPending; }
    // True while the bytes are held in the temporary file only.
    bool IsSwappedOut() const { return !FPending && FData.isEmpty() && FSize > 0; }
    // Path of the temporary file while it exists, else empty.
    QString TempName() const;

    // Adds a use; the bytes of an unused swapped-out entry come back into
    // memory first. Returns the new count.
    int AddRef();
    // Gives up a use. The last use writes the bytes to the temporary file and
    // empties the memory copy; when that file cannot be written the bytes
    // stay in memory, the count still goes down and -1 is returned.
    // Otherwise the new count (-1 when there was no use).
    int Release();

    // The encoded bytes, from memory or read from the temporary file (the
    // entry's state does not change, but a pending entry is encoded first).
    // Empty when the file is gone.
    QByteArray GetData() const;
    // A decoded copy of the picture (32-bit ARGB, as decoding its bytes
    // gives it); a null image when it cannot be decoded (Error then gets the
    // German text why). A pending entry gives the bitmap it keeps, and the
    // first call after a hand-over (TMemBilder::HandOver) the picture handed
    // over, without decoding anything.
    QImage GetBitmap(QString* error = nullptr) const;
    // What GetBitmap does, split so that the decoding can run on a worker:
    // the size the picture will have (what its head declares for stored
    // bytes; empty when the head does not say) and the decoding, which owns
    // what it needs by value (the bytes, the pending bitmap or the picture
    // handed over, which this call takes as GetBitmap would) and touches
    // neither the entry nor the store.
    struct TDecodeWork
    {
        QSize Size;
        std::function<QImage(QString*)> Decode;
    };
    TDecodeWork DecodeWork() const;
    // The size of DecodeWork, nothing taken or decoded.
    QSize DeclaredSize() const;
    // True when both hold the same bytes.
    bool SameContent(const TMemBild& other) const;
    bool SameContent(const QByteArray& data) const;

    // Picture reference record: Boolean false for no picture, else Boolean
    // true, Size and Key as 64-bit integers.
    static void WriteRef(const TMemBild* bild, TWriter& writer);
    // The entry record (Boolean true, Size, Key, N, N raw bytes) when the
    // entry is used; nothing when it is not. Advances the pool's progress.
    void WriteData(TWriter& writer) const;
    // The entry record whatever the count (full pictures of the field
    // clipboard).
    void WriteEntry(TWriter& writer) const;

private:
    friend class TMemBilder;
    TMemBild() = default;
    bool SwapOut();
    void SwapIn();
    // Encodes a pending entry and lets it join the store's pool.
    void Settle() const;
    // True when the bitmap would be encoded to the same bytes as this
    // pending entry's.
    bool SamePending(const QImage& bitmap) const;
    qint32 IdSize() const { return qint32(quint32(quint64(FSize))); }
    qint32 IdKey() const { return qint32(quint32(quint64(FKey))); }

    qint64 FSize = 0;
    qint64 FKey = 0;
    qint64 FDataKey = 0; // key of the bytes themselves
    int FRefCount = 0;
    QByteArray FData;
    std::unique_ptr<QTemporaryFile> FTemp;
    bool FPending = false;
    bool FEncodeFailed = false; // the bitmap could not be encoded
    QSize FPixelSize;           // the size a stored PNG names, else invalid
    QImage FBitmap;             // the picture of a pending entry
    mutable QImage FHandedOver; // the decoded bytes, for the first display
};

class TMemBilder
{
public:
    TMemBilder();
    ~TMemBilder();
    TMemBilder(const TMemBilder&) = delete;
    TMemBilder& operator=(const TMemBilder&) = delete;

    // The entry holding exactly these bytes, or null. The fingerprint finds
    // the candidates; the bytes decide.
    TMemBildPtr FindStream(const QByteArray& data) const;
    // The entry whose fingerprint (low 32 bits of Size and Key) matches, or
    // null.
    TMemBildPtr FindRef(qint64 size, qint64 key) const;
    // The existing entry with these bytes with one more use, or a new entry
    // (RefCount 1).
    TMemBildPtr AddStream(const QByteArray& data);
    // A ".bmp" file (any case) is decoded and stored as PNG; every other file
    // byte for byte. Only regular files are opened, and only bytes that
    // decode as a picture are stored; null when the file cannot be read or
    // is no picture, with the German reason in Error.
    TMemBildPtr AddFile(const QString& fileName, QString* error = nullptr);
    // A picture file its caller has read and decoded (ReadPictureFile),
    // stored as AddFile stores it, without reading or decoding it again.
    // When the entry is new or unused, the decoded picture is handed over
    // to it (see HandOver). Null for a file that was not decoded.
    TMemBildPtr AddReadFile(const TPictureFile& file);
    // Hands a decoded copy of an entry's picture, exactly what its GetBitmap
    // gives, to its next GetBitmap, which then decodes nothing: for the one
    // who has decoded the bytes already and is about to show the picture.
    // The store keeps one such picture; the one handed over before is let
    // go. Pending entries hold their picture anyway and take none.
    void HandOver(TMemBild& bild, const QImage& decoded);
    // Lets the picture handed over to the entry go, when its display was
    // made otherwise.
    void ForgetHandOver(TMemBild& bild);
    // Stores the picture, to be encoded as PNG when its bytes are first
    // needed: a pending entry holding the same picture, or a stored PNG
    // with the same bytes, is used instead.
    TMemBildPtr AddBitmap(const QImage& bitmap);
    // Encodes every pending entry; they join the pool.
    void SettleAll();
    // Reads a picture reference and adds a use of the entry it names; null
    // for "no picture" and for a fingerprint the store does not hold.
    TMemBildPtr ReadRef(TReader& reader);
    // Reads a full picture (Boolean, then the entry record); an equal entry
    // already stored is used instead of the new one. Adds a use.
    TMemBildPtr ReadEntry(TReader& reader);
    // Number of entries, pending ones included.
    int GetCount() const { return int(FPool.size() + FPending.size()); }
    // An entry of the pool; pending entries are encoded first.
    TMemBildPtr Item(int index);

    // The picture pool section of a document, read in two steps so that a
    // document that fails to load changes nothing. ReadFrom reads the
    // entries (Boolean true before each, false after the last); until Commit
    // or Discard, references read (ReadRef) resolve against these entries
    // only, by the keys the document stored. An entry with the same bytes as
    // one the store holds is that entry. Read entries start with RefCount 0.
    void ReadFrom(TReader& reader);
    // The document was read: entries nobody uses leave the store (entries
    // still in use stay alive and keep their keys), the document's new
    // entries join it (with a key of their own when another picture has
    // their fingerprint). Saving and the next read commit a pending read
    // first. Pictures added while a document is read (linked pictures loaded
    // from their files) join the store at once.
    void Commit();
    // The document could not be read: its entries do not join the store.
    void Discard();
    // The entry record of every used entry in pool order, then Boolean false.
    // With Referenced, only the used entries it accepts (those that embedded
    // picture records refer to) are written.
    void WriteTo(TWriter& writer, const std::function<bool(const TMemBild&)>& referenced = {});

    // Progress of the pool section, set by the shell: one step per entry
    // written, and the reader's position after each entry read.
    std::function<void()> OnWriteStep;
    std::function<void(qint64)> OnReadPosition;

private:
    friend class TMemBild;
    // A pending entry is encoded and joins the pool (see TMemBild::Settle).
    void Settle(TMemBild& bild);
    // Pending entries with uses; one that loses its last use leaves the
    // list (nothing can refer to it by key) and comes back with a new use.
    void Adopt(const TMemBildPtr& bild);
    void Abandon(const TMemBild& bild);
    // Stores a read picture file (see AddFile), handing the decoded picture
    // over when HandOver says so.
    TMemBildPtr StoreReadFile(const TPictureFile& file, bool handOver);
    // Settles the pending entries whose PNG could equal the data.
    void SettleMatching(const QByteArray& data);
    std::vector<TMemBildPtr>::const_iterator LowerBound(qint32 idSize, qint32 idKey) const;
    void Insert(const TMemBildPtr& bild);
    // Gives Bild a key whose fingerprint no other entry has.
    void MakeKeyUnique(TMemBild& bild);
    bool KeyTaken(qint64 size, qint64 key, const TMemBild* except) const;

    std::vector<TMemBildPtr> FPool; // sorted by (int32 Size, int32 Key)
    std::vector<TMemBildPtr> FPending; // not yet encoded, not in FPool
    std::weak_ptr<TMemBild> FHandedOverTo; // the entry given a picture last

    struct TStaged
    {
        qint32 IdSize;
        qint32 IdKey;
        TMemBildPtr Entry;
        bool IsNew;
    };
    bool FStaging = false;
    std::vector<TStaged> FStaged; // entries of the document being read
};

// The program-wide store, created on first use and freed at exit.
TMemBilder& MemBilder();

// The picture pool section of a layout document, for the document reader and
// writer (see TMemBilder::ReadFrom, Commit and Discard): read the section,
// read the field lists, then commit, or discard when the document failed.
void WriteBilderPool(TWriter& writer);
void ReadBilderPool(TReader& reader);
void CommitBilderPool();
void DiscardBilderPool();
// Number of entries the pool section will hold at most (for the status
// window's step total).
int BilderPoolCount();

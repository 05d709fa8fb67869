// A gallery server of the tests' own on 127.0.0.1: it answers the
// connection test, serves a catalogue, thumbnails and enciphered pictures
// made from the themes it is given, and lets a test replace any answer with
// a damaged, oversize or otherwise wrong one. The client is pointed at it
// and trusts its certificate while the server lives.
#pragma once

#include "common/LocalHttpsServer.h"
#include "common/PngBytes.h"
#include "common/StreamTestSupport.h"
#include "foundation/runtime/Compression.h"
#include "foundation/stream/TypedStream.h"
#include "pictures/gallery/GalleryClient.h"
#include "pictures/gallery/GalleryProtocol.h"
#include "pictures/gallery/GallerySettings.h"
#include "platform/crypto/TCryptClass.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QUrl>

#include <vector>

class TGalleryServer : public TLocalHttpsServer
{
public:
    struct TPicture
    {
        int Number = 0;
        QString Title;
        int SizeKB = 0;
        QColor Colour;
        QSize Size{40, 30};
    };
    struct TTheme
    {
        QString Name;
        QString Path;
        std::vector<TPicture> Pictures;
    };

    explicit TGalleryServer(const QTemporaryDir& Dir) : TLocalHttpsServer(Dir)
    {
        Handler = [this](const QString& Target) { return Command(Target); };
        Saved = GallerySettings();
        GallerySettings().Server = Base();
        GalleryClient().Http.ExtraCaCertificates = {Certificate};
        GalleryClient().Http.TimeoutMs = 10000;
    }
    ~TGalleryServer()
    {
        GallerySettings() = Saved;
        GalleryClient().Http.ExtraCaCertificates.clear();
        GalleryClient().Deadlines = TGalleryDeadlines();
    }

    // The reply key's value that the server sends back; empty: the command.
    QString Echo;
    int CommandsAsked = 0;

    // Serves the catalogue of Themes, a thumbnail and a picture for each
    // picture.
    void Publish(const std::vector<TTheme>& Themes)
    {
        Serve(GalleryProtocol::CatalogueFileName, Catalogue(Themes));
        for (const TTheme& T : Themes)
            for (const TPicture& P : T.Pictures) {
                const QString Name = GalleryProtocol::PictureName(P.Number);
                Serve(QString::fromLatin1(QUrl::toPercentEncoding(T.Path)) + QLatin1Char('/') + Name + GalleryProtocol::ThumbnailSuffix,
                      Png(P.Colour, P.Size / 2));
                Serve(Name + GalleryProtocol::PictureSuffix, PictureFile(Png(P.Colour, P.Size)));
            }
    }
    // The answer to a path below the download folder.
    void Serve(const QString& Path, const QByteArray& Body, int Status = 200)
    {
        Answers.insert(QLatin1Char('/') + GalleryProtocol::DownloadFolder + Path, {Status, {}, Body, true});
    }

    // The catalogue file: magic, version, themes, zlib-compressed.
    static QByteArray Catalogue(const std::vector<TTheme>& Themes, int Version = GalleryProtocol::CatalogueVersion,
                                const QString& Magic = GalleryProtocol::CatalogueMagic)
    {
        return CompressBuf(WriteTyped([&](TWriter& W) {
            W.WriteString(Magic);
            W.WriteInteger(Version);
            for (const TTheme& T : Themes) {
                W.WriteBoolean(true);
                W.WriteString(T.Name);
                W.WriteString(T.Path);
                for (const TPicture& P : T.Pictures) {
                    W.WriteBoolean(true);
                    W.WriteInteger(P.Number);
                    W.WriteString(QStringLiteral("unbenutzt"));
                    W.WriteInteger(P.SizeKB);
                    W.WriteString(P.Title);
                }
                W.WriteBoolean(false);
            }
            W.WriteBoolean(false);
        }));
    }
    // A picture file: magic, version, size and bytes, compressed and
    // enciphered with PassPhrase.
    static QByteArray PictureFile(const QByteArray& Picture, const QString& PassPhrase = GallerySettings().PassPhrase,
                                  int Version = GalleryProtocol::PictureVersion, std::optional<qint64> Size = std::nullopt,
                                  const QString& Magic = GalleryProtocol::PictureMagic)
    {
        QByteArray Data = CompressBuf(WriteTyped([&](TWriter& W) {
            W.WriteString(Magic);
            W.WriteInteger(Version);
            W.WriteInt64(Size.value_or(Picture.size()));
            W.Write(Picture);
        }));
        TCryptClass(PassPhrase).EncryptStream(Data);
        return Data;
    }
    static QByteArray Png(const QColor& Colour, const QSize& Size)
    {
        QImage Image(Size, QImage::Format_ARGB32);
        Image.fill(Colour);
        QPainter(&Image).fillRect(0, 0, Size.width() / 2, Size.height() / 2, Qt::white);
        return PngBytes(Image);
    }

private:
    // The gallery script: the query arrives percent-decoded or not (the
    // client's URL handling decodes unreserved characters), so its bytes are
    // taken from the percent-decoding and put back into the scrambled form.
    std::optional<TAnswer> Command(const QString& Target)
    {
        const QString Script = QLatin1Char('/') + GalleryProtocol::ScriptName + QLatin1Char('?');
        if (!Target.startsWith(Script))
            return std::nullopt;
        ++CommandsAsked;
        const QByteArray Bytes = QByteArray::fromPercentEncoding(Target.mid(Script.size()).toLatin1());
        QString Scrambled;
        for (const char B : Bytes)
            Scrambled += QStringLiteral("%%1").arg(quint8(B), 2, 16, QLatin1Char('0')).toUpper();
        const QString Query = GalleryProtocol::UnscrambleReply(Scrambled);
        const QString Cmd = Query.section(QLatin1Char('&'), 0, 0).mid(4);
        const QString Reply = QStringLiteral("STATUS=1\r\n") + GallerySettings().ReplyKey + QLatin1Char('=') +
                              (Echo.isEmpty() ? Cmd : Echo) + QStringLiteral("\r\n");
        return TAnswer{200, {}, GalleryProtocol::ScrambleQuery(Reply).toLatin1(), true};
    }

    TGallerySettings Saved;
};

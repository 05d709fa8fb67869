// Stored OLE objects for tests, made with libgsf's compound-file writer as
// an OLE container stores an object: "\1CompObj" with the user type, a
// clipboard format and the program identifier, the root's class
// identifier, and optionally "\2OlePres000" with a metafile picture
// (CF_METAFILEPICT: a WMF without placeable header) or the packed bitmap
// Dib (CF_DIB) of 80 x 60 mm. Test binaries that use it link
// PkgConfig::GSF.
#pragma once

#include "common/TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

namespace OleTest {

inline void PutU32(QByteArray& B, quint32 V)
{
    for (int I = 0; I < 4; ++I)
        B.append(char((V >> (8 * I)) & 0xFF));
}

// The class identifier {00020906-0000-0000-C000-000000000046} as stored.
inline const guint8 WordClassId[16] = {0x06, 0x09, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                       0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

inline QByteArray CompoundFile(bool WithPresentation, const QByteArray& ProgId = QByteArray(),
                               const QByteArray& Type = QByteArray("Testobjekt (startet /bin/sh)"),
                               const QByteArray& Dib = QByteArray())
{
    gsf_init();
    GsfOutput* Memory = gsf_output_memory_new();
    GsfOutfile* Ole = gsf_outfile_msole_new(Memory);
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(Ole), WordClassId);
    auto Put = [&](const char* Name, const QByteArray& Bytes) {
        GsfOutput* Child = gsf_outfile_new_child(Ole, Name, FALSE);
        gsf_output_write(Child, size_t(Bytes.size()), reinterpret_cast<const guint8*>(Bytes.constData()));
        gsf_output_close(Child);
        g_object_unref(Child);
    };
    QByteArray CompObj(28, '\0');
    PutU32(CompObj, quint32(Type.size() + 1));
    CompObj += Type + '\0';
    if (!ProgId.isEmpty()) {
        const QByteArray Format("Biff8");
        PutU32(CompObj, quint32(Format.size() + 1));
        CompObj += Format + '\0';
        PutU32(CompObj, quint32(ProgId.size() + 1));
        CompObj += ProgId + '\0';
    }
    Put("\x01" "CompObj", CompObj);
    if (WithPresentation) {
        QFile F(testDataPath(QStringLiteral("metafiles/inkscape-shapes.wmf")));
        const QByteArray Wmf =
            !Dib.isEmpty() ? Dib : F.open(QIODevice::ReadOnly) ? F.readAll().mid(22) : QByteArray();
        QByteArray Pres;
        PutU32(Pres, 0xFFFFFFFFu);
        PutU32(Pres, Dib.isEmpty() ? 3 : 8); // CF_METAFILEPICT, CF_DIB
        PutU32(Pres, 4); // no target device
        PutU32(Pres, 1); // content aspect
        PutU32(Pres, 0xFFFFFFFFu);
        PutU32(Pres, 0);
        PutU32(Pres, 0);
        PutU32(Pres, 8000); // 80 mm
        PutU32(Pres, 6000); // 60 mm
        PutU32(Pres, quint32(Wmf.size()));
        Pres += Wmf;
        Put("\x02" "OlePres000", Pres);
    }
    Put("Contents", QByteArray("the server's own data"));
    gsf_output_close(GSF_OUTPUT(Ole));
    g_object_unref(Ole);
    const QByteArray Bytes(reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(Memory))),
                           qsizetype(gsf_output_size(Memory)));
    // closing the compound file closed the memory it wrote to
    g_object_unref(Memory);
    return Bytes;
}

} // namespace OleTest

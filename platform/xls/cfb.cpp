/*
 * Lays out one stream as a complete compound file in a single memory buffer. The sector counts are
 * settled first, because the allocation table has to describe its own sectors as well as the data.
 * From those counts follow the start positions, the chains in the table and the header fields that
 * point to them. The buffer is then filled by absolute position, so whatever isn't written stays
 * zero.
 */
#include "platform/xls/cfb.h"

#include <QtEndian>
#include <cstring>
#include <vector>

namespace tarvex::xls {

namespace {

// These reserved values sit at the top of the 32-bit range, where they can't be mistaken for real
// sector numbers.
constexpr quint32 kFreeSect = 0xFFFFFFFFu;
constexpr quint32 kEndOfChain = 0xFFFFFFFEu;
constexpr quint32 kFatSect = 0xFFFFFFFDu;
constexpr quint32 kDifSect = 0xFFFFFFFCu;
constexpr quint32 kNoStream = 0xFFFFFFFFu;
constexpr int kSector = 512;
constexpr int kIdsPerSector = kSector / 4;
constexpr int kHeaderDifat = 109;
constexpr int kMiniCutoff = 4096;

void put16(QByteArray& b, int pos, quint16 v) { qToLittleEndian(v, b.data() + pos); }
void put32(QByteArray& b, int pos, quint32 v) { qToLittleEndian(v, b.data() + pos); }

QByteArray dirEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e(128, '\0');
    if (type != 0) {
        // The name field holds 64 bytes, so at most 31 UTF-16 units fit before the terminator. The
        // length is stored in bytes with the terminator counted: "Workbook" gives (8 + 1) * 2 =
        // 18.
        const int n = std::min<int>(name.size(), 31);
        for (int i = 0; i < n; ++i)
            put16(e, i * 2, name.at(i).unicode());
        put16(e, 64, quint16((n + 1) * 2));
    }
    e[66] = char(type);
    e[67] = char(1);   // black
    put32(e, 68, kNoStream);
    put32(e, 72, kNoStream);
    put32(e, 76, child);
    put32(e, 116, start);
    put32(e, 120, size);
    return e;
}

} // namespace

QByteArray buildCompoundFile(const QString& streamName, const QByteArray& streamIn)
{
    QByteArray stream = streamIn;
    if (stream.size() < kMiniCutoff)
        stream.append(QByteArray(kMiniCutoff - stream.size(), '\0'));
    const quint32 streamSize = quint32(stream.size());
    const int streamSectors = (stream.size() + kSector - 1) / kSector;
    const int dirSectors = 1;   // four entries: root, the stream, two empty

    // FAT and DIFAT sizes depend on each other: grow until everything fits.
    int fatSectors = 1, difatSectors = 0;
    // One FAT sector describes 128 sectors, itself included. With 126 stream sectors the total is
    // 126 + 1 + 1 = 128 and one is enough; with 127 it is 129, so a second is added and 130 fits
    // in 256.
    for (;;) {
        // A DIFAT sector gives up one of its 128 slots to the chain, hence the division by 127,
        // rounded up. 110 FAT sectors need one DIFAT sector, while 109 fit in the header.
        difatSectors = fatSectors > kHeaderDifat ? (fatSectors - kHeaderDifat + kIdsPerSector - 2) / (kIdsPerSector - 1) : 0;
        const int total = streamSectors + dirSectors + fatSectors + difatSectors;
        if (fatSectors * kIdsPerSector >= total)
            break;
        ++fatSectors;
    }

    // Sector layout: stream, directory, FAT, DIFAT.
    const int dirStart = streamSectors;
    const int fatStart = dirStart + dirSectors;
    const int difatStart = fatStart + fatSectors;
    const int totalSectors = difatStart + difatSectors;

    // Slots past the last sector keep the free mark, which tells readers that the file has no such
    // sectors.
    std::vector<quint32> fat(size_t(fatSectors) * kIdsPerSector, kFreeSect);
    for (int i = 0; i < streamSectors; ++i)
        fat[i] = (i + 1 < streamSectors) ? quint32(i + 1) : kEndOfChain;
    fat[dirStart] = kEndOfChain;
    for (int i = 0; i < fatSectors; ++i)
        fat[fatStart + i] = kFatSect;
    for (int i = 0; i < difatSectors; ++i)
        fat[difatStart + i] = kDifSect;

    QByteArray out(kSector * (1 + totalSectors), '\0');

    // Header.
    static const unsigned char sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(out.data(), sig, 8);
    put16(out, 24, 0x003E);
    put16(out, 26, 0x0003);
    put16(out, 28, 0xFFFE);
    // Sector sizes are stored as powers of two: 9 stands for the 512 bytes of kSector and must
    // change with it.
    put16(out, 30, 9);
    put16(out, 32, 6);
    put32(out, 44, quint32(fatSectors));
    put32(out, 48, quint32(dirStart));
    put32(out, 56, kMiniCutoff);
    put32(out, 60, kEndOfChain);
    put32(out, 64, 0);
    put32(out, 68, difatSectors ? quint32(difatStart) : kEndOfChain);
    put32(out, 72, quint32(difatSectors));
    for (int i = 0; i < kHeaderDifat; ++i)
        put32(out, 76 + i * 4, i < fatSectors ? quint32(fatStart + i) : kFreeSect);

    // The header fills the first 512 bytes, so sector 0 starts at offset 512.
    auto sectorPos = [](int s) { return kSector * (1 + s); };

    std::memcpy(out.data() + sectorPos(0), stream.constData(), size_t(stream.size()));

    QByteArray dir;
    // The root's child is the entry index 1, so the stream must be the second entry. Four entries
    // of 128 bytes fill the directory sector exactly.
    dir += dirEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    dir += dirEntry(streamName, 2, kNoStream, 0, streamSize);
    dir += dirEntry(QString(), 0, kNoStream, 0, 0);
    dir += dirEntry(QString(), 0, kNoStream, 0, 0);
    std::memcpy(out.data() + sectorPos(dirStart), dir.constData(), size_t(dir.size()));

    for (size_t i = 0; i < fat.size(); ++i)
        put32(out, sectorPos(fatStart) + int(i) * 4, fat[i]);

    // DIFAT sectors: 127 FAT locations each, the last slot chains to the next.
    int fatIndex = kHeaderDifat;
    for (int d = 0; d < difatSectors; ++d) {
        const int base = sectorPos(difatStart + d);
        for (int k = 0; k < kIdsPerSector - 1; ++k) {
            const quint32 v = fatIndex < fatSectors ? quint32(fatStart + fatIndex) : kFreeSect;
            put32(out, base + k * 4, v);
            ++fatIndex;
        }
        put32(out, base + (kIdsPerSector - 1) * 4, d + 1 < difatSectors ? quint32(difatStart + d + 1) : kEndOfChain);
    }
    return out;
}

} // namespace tarvex::xls

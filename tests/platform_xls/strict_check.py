#!/usr/bin/python3
"""Structural checks of an .xls file that lenient readers let pass but
strict ones (the spreadsheet programs) rely on. Prints "ok" or the list of
problems found, one per line, and exits 1 on problems."""
import struct
import sys

FREE, END, FATSECT, DIFSECT = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFC
BUILTIN_FORMATS = set(range(0, 50))


def check(path):
    problems = []
    data = open(path, "rb").read()
    if data[:8] != bytes.fromhex("D0CF11E0A1B11AE1"):
        return ["no compound file signature"]
    minor, major, order, sshift, mshift = struct.unpack_from("<HHHHH", data, 24)
    ndir, nfat, dirstart, _sig, cutoff, minifat, nminifat, difat, ndifat = struct.unpack_from("<IIIIIIIII", data, 40)
    if (major, order, sshift, mshift, ndir, cutoff) != (3, 0xFFFE, 9, 6, 0, 4096):
        problems.append("header fields %r" % ((major, order, sshift, mshift, ndir, cutoff),))
    if (len(data) - 512) % 512:
        problems.append("file size %d is not whole sectors" % len(data))
    nsect = (len(data) - 512) // 512
    sector = lambda s: data[512 + s * 512:512 + (s + 1) * 512]
    fat_locs = list(struct.unpack_from("<109I", data, 76))
    d = difat
    for _ in range(ndifat):
        vals = struct.unpack("<128I", sector(d))
        fat_locs += vals[:127]
        d = vals[127]
    fat_locs = [f for f in fat_locs if f != FREE]
    if len(fat_locs) != nfat:
        problems.append("%d FAT sectors listed, header says %d" % (len(fat_locs), nfat))
    fat = []
    for f in fat_locs:
        fat += struct.unpack("<128I", sector(f))
        if f >= nsect:
            problems.append("FAT sector %d beyond the file" % f)
    for f in fat_locs:
        if fat[f] != FATSECT:
            problems.append("FAT sector %d not marked as such" % f)

    def chain(start):
        seen, s = [], start
        while s != END:
            if s >= nsect or s in seen:
                problems.append("broken chain from %d" % start)
                return seen
            seen.append(s)
            s = fat[s]
        return seen

    dirs = b"".join(sector(s) for s in chain(dirstart))
    entries = [dirs[i:i + 128] for i in range(0, len(dirs), 128)]
    root = entries[0]
    if root[66] != 5:
        problems.append("first directory entry is not the root")
    stream = None
    for e in entries:
        namelen = struct.unpack_from("<H", e, 64)[0]
        name = e[:max(0, namelen - 2)].decode("utf-16-le")
        if e[66] == 2 and name == "Workbook":
            start, size = struct.unpack_from("<II", e, 116)
            if size < cutoff:
                problems.append("Workbook stream below the mini-stream cutoff")
            sectors = chain(start)
            if len(sectors) * 512 < size or (len(sectors) - 1) * 512 >= size:
                problems.append("Workbook chain of %d sectors for %d bytes" % (len(sectors), size))
            stream = b"".join(sector(s) for s in sectors)[:size]
    if stream is None:
        return problems + ["no Workbook stream"]

    # Records.
    pos, recs = 0, []
    while pos + 4 <= len(stream):
        rtype, size = struct.unpack_from("<HH", stream, pos)
        if size > 8224:
            problems.append("record 0x%04X of %d bytes at %d" % (rtype, size, pos))
        recs.append((pos, rtype, stream[pos + 4:pos + 4 + size]))
        pos += 4 + size
        if rtype == 0 and size == 0:
            break   # padding after the last sheet
    if recs[0][1] != 0x0809 or struct.unpack_from("<H", recs[0][2], 2)[0] != 0x0005:
        problems.append("stream does not start with the workbook BOF")
    fonts = formats = xfs = 0
    sst_unique = None
    sheet_offsets = []
    i = 0
    while recs[i][1] != 0x000A:
        _, rtype, body = recs[i]
        if rtype == 0x0031:
            fonts += 1
        elif rtype == 0x041E:
            formats += 1
            BUILTIN_FORMATS.add(struct.unpack_from("<H", body)[0])
        elif rtype == 0x00E0:
            xfs += 1
            font, fmt = struct.unpack_from("<HH", body)
            if font == 4 or font > fonts or (font >= 4 and font - 1 >= fonts):
                problems.append("cell format %d uses missing font %d" % (xfs - 1, font))
            if fmt not in BUILTIN_FORMATS:
                problems.append("cell format %d uses undefined number format %d" % (xfs - 1, fmt))
        elif rtype == 0x0085:
            sheet_offsets.append(struct.unpack_from("<I", body)[0])
        elif rtype == 0x00FC:
            sst_unique = struct.unpack_from("<I", body, 4)[0]
        i += 1
    if xfs < 16:
        problems.append("only %d cell formats" % xfs)
    by_pos = {p: (t, b) for p, t, b in recs}
    for n, off in enumerate(sheet_offsets):
        if off not in by_pos or by_pos[off][0] != 0x0809:
            problems.append("sheet %d offset %d is not a BOF" % (n, off))
            continue
        k = [p for p, _, _ in recs].index(off)
        rows_seen, dims, merges = set(), None, []
        while recs[k][1] != 0x000A:
            _, rtype, body = recs[k]
            if rtype == 0x0200:
                dims = struct.unpack_from("<IIHH", body)
            elif rtype == 0x0208:
                rows_seen.add(struct.unpack_from("<H", body)[0])
            elif rtype in (0x0201, 0x0203, 0x00FD, 0x0006):
                r, c, xf = struct.unpack_from("<HHH", body)
                if r not in rows_seen:
                    problems.append("sheet %d: cell %d,%d before its ROW record" % (n, r, c))
                if xf >= xfs:
                    problems.append("sheet %d: cell %d,%d uses format %d of %d" % (n, r, c, xf, xfs))
                if dims and not (dims[0] <= r < dims[1] and dims[2] <= c < dims[3]):
                    problems.append("sheet %d: cell %d,%d outside DIMENSIONS %r" % (n, r, c, dims))
                if rtype == 0x00FD and (sst_unique is None or struct.unpack_from("<I", body, 6)[0] >= sst_unique):
                    problems.append("sheet %d: cell %d,%d points past the string table" % (n, r, c))
            elif rtype == 0x00E5:
                count = struct.unpack_from("<H", body)[0]
                for m in range(count):
                    merges.append(struct.unpack_from("<HHHH", body, 2 + 8 * m))
            k += 1
        for a in range(len(merges)):
            r1, r2, c1, c2 = merges[a]
            if r1 > r2 or c1 > c2:
                problems.append("sheet %d: merge %r upside down" % (n, merges[a]))
            for b in range(a + 1, len(merges)):
                s1, s2, d1, d2 = merges[b]
                if not (r2 < s1 or s2 < r1 or c2 < d1 or d2 < c1):
                    problems.append("sheet %d: merges %r and %r overlap" % (n, merges[a], merges[b]))
    return problems


if __name__ == "__main__":
    try:
        found = check(sys.argv[1])
    except (IndexError, struct.error, UnicodeDecodeError, ValueError) as e:
        found = ["unreadable structure: %r" % (e,)]
    print("\n".join(found) if found else "ok")
    sys.exit(1 if found else 0)

#!/usr/bin/python3
"""Reads an .xls file with xlrd and prints what it holds as JSON.

Cells carry their value and the format xlrd sees (font, number format,
alignment, fill, borders); page settings that xlrd does not decode are read
from the records of the Workbook stream, found through xlrd's own
compound-file reader.
"""
import json
import struct
import sys

import xlrd
from xlrd import compdoc


def sheet_records(stream):
    """Yields (sheet index, record type, body) for every sheet record."""
    pos, sheet, depth = 0, -1, 0
    while pos + 4 <= len(stream):
        rtype, size = struct.unpack_from("<HH", stream, pos)
        body = stream[pos + 4:pos + 4 + size]
        pos += 4 + size
        if rtype == 0x0809:
            dt = struct.unpack_from("<H", body, 2)[0]
            if dt == 0x0010:
                sheet += 1
                depth = 1
            continue
        if rtype == 0x000A:
            depth = 0
            continue
        if depth:
            yield sheet, rtype, body


def page_setups(path):
    with open(path, "rb") as f:
        data = f.read()
    doc = compdoc.CompDoc(data, logfile=sys.stderr)
    stream = doc.get_named_stream("Workbook")
    pages = {}
    for sheet, rtype, body in sheet_records(stream):
        p = pages.setdefault(sheet, {})
        if rtype == 0x00A1:
            (paper, scale, _start, fitw, fith, grbit, _r, _v, hdr, ftr, _c) = struct.unpack("<HHHHHHHHddH", body)
            p.update(paper=paper, scale=scale, fit_width=fitw, fit_height=fith,
                     landscape=not (grbit & 2), header=hdr, footer=ftr)
        elif rtype in (0x0026, 0x0027, 0x0028, 0x0029):
            name = {0x26: "left", 0x27: "right", 0x28: "top", 0x29: "bottom"}[rtype]
            p[name] = struct.unpack("<d", body)[0]
        elif rtype == 0x0083:
            p["hcenter"] = bool(struct.unpack("<H", body)[0])
        elif rtype == 0x0084:
            p["vcenter"] = bool(struct.unpack("<H", body)[0])
        elif rtype == 0x002B:
            p["print_gridlines"] = bool(struct.unpack("<H", body)[0])
        elif rtype == 0x0081:
            p["fit_to_page"] = bool(struct.unpack("<H", body)[0] & 0x0100)
    return pages


def describe(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    pages = page_setups(path)
    out = {"sheets": []}
    for index, sh in enumerate(book.sheets()):
        cells = []
        for r in range(sh.nrows):
            for c in range(sh.ncols):
                cell = sh.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                xf = book.xf_list[cell.xf_index]
                font = book.font_list[xf.font_index]
                fmt = book.format_map[xf.format_key]
                value = cell.value
                if cell.ctype == xlrd.XL_CELL_ERROR:
                    value = xlrd.error_text_from_code.get(cell.value, "?")
                cells.append({
                    "ref": xlrd.cellname(r, c), "type": xlrd.sheet.ctype_text.get(cell.ctype, "?"),
                    "value": value,
                    "font": {"name": font.name, "size": font.height / 20.0, "bold": font.weight >= 700,
                             "italic": bool(font.italic), "colour": font.colour_index},
                    "format": fmt.format_str, "is_date": fmt.type == xlrd.formatting.FDT,
                    "halign": xf.alignment.hor_align, "valign": xf.alignment.vert_align,
                    "wrap": bool(xf.alignment.text_wrapped),
                    "fill": xf.background.pattern_colour_index if xf.background.fill_pattern == 1 else None,
                    "borders": [xf.border.left_line_style, xf.border.right_line_style,
                                xf.border.top_line_style, xf.border.bottom_line_style],
                    "border_colours": [xf.border.left_colour_index, xf.border.right_colour_index,
                                       xf.border.top_colour_index, xf.border.bottom_colour_index],
                })
        out["sheets"].append({
            "name": sh.name,
            "cells": cells,
            "widths": {str(k): v.width for k, v in sh.colinfo_map.items()},
            "column_halign": {str(k): book.xf_list[v.xf_index].alignment.hor_align
                              for k, v in sh.colinfo_map.items()},
            "heights": {str(k): v.height for k, v in sh.rowinfo_map.items() if v.has_default_height == 0},
            "merged": [list(m) for m in sh.merged_cells],
            "gridlines": bool(sh.show_grid_lines),
            "page": pages.get(index, {}),
        })
    return out


def brief(path):
    """Sheet names, sizes and the last cell of each sheet (for big files)."""
    book = xlrd.open_workbook(path, on_demand=True)
    out = {"sheets": []}
    for sh in book.sheets():
        last = sh.cell_value(sh.nrows - 1, sh.ncols - 1) if sh.nrows and sh.ncols else None
        out["sheets"].append({"name": sh.name, "nrows": sh.nrows, "ncols": sh.ncols, "last": last})
    return out


if __name__ == "__main__":
    if sys.argv[1] == "--brief":
        json.dump(brief(sys.argv[2]), sys.stdout, ensure_ascii=False)
    else:
        json.dump(describe(sys.argv[1]), sys.stdout, ensure_ascii=False)

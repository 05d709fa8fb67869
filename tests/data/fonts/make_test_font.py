#!/usr/bin/env python3
"""Builds the small fonts the font tests read, with known contours, advances
and kerning pairs. Run it from this folder: python3 make_test_font.py

  MervaloTestKern.ttf    pair kerning in a 'kern' table, sans-serif kind
  MervaloTestGpos.ttf    the same pairs only as GPOS pair positioning, serif kind
  MervaloTestSymbol.ttf  a symbol font whose cmap uses U+F020..U+F0FF
  MervaloTestBoldOnly.ttf a family that has only a bold face

All fonts have 1000 units per em, so at an em height of 1000 logical units the
outlines and advances come out as the numbers written here.
"""
from fontTools.fontBuilder import FontBuilder
from fontTools.ttLib.tables import _k_e_r_n, _c_m_a_p
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent, GlyphCoordinates
from fontTools.ttLib.tables import ttProgram
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString

# name -> (advance, contours); a contour is a list of (x, y, on_curve)
GLYPHS = {
    ".notdef": (500, [[(50, 0, 1), (50, 700, 1), (450, 700, 1), (450, 0, 1)]]),
    "space": (250, []),
    # straight lines only
    "A": (600, [[(100, 0, 1), (300, 700, 1), (500, 0, 1)]]),
    "V": (600, [[(0, 700, 1), (300, 0, 1), (600, 700, 1)]]),
    # two contours
    "T": (600, [[(0, 700, 1), (600, 700, 1), (600, 600, 1), (0, 600, 1)],
                [(250, 600, 1), (350, 600, 1), (350, 0, 1), (250, 0, 1)]]),
    # one off-curve point between on-curve points (single quadratic pieces)
    "O": (700, [[(0, 350, 1), (0, 700, 0), (350, 700, 1), (700, 700, 0),
                 (700, 350, 1), (700, 0, 0), (350, 0, 1), (0, 0, 0)]]),
    # two off-curve points in a row: an implied on-curve midpoint between them
    "S": (600, [[(100, 0, 1), (100, 400, 0), (500, 400, 0), (500, 0, 1)]]),
    # a contour whose first point is off the curve
    "o": (500, [[(250, 500, 0), (450, 500, 1), (450, 0, 1), (50, 0, 1), (50, 500, 1)]]),
    "period": (250, [[(50, 0, 1), (50, 100, 1), (150, 100, 1), (150, 0, 1)]]),
    # a wide bar: text on a path takes its width as the distance to keep
    "bar": (550, [[(50, -200, 1), (50, 800, 1), (500, 800, 1), (500, -200, 1)]]),
}
CMAP = {0x20: "space", 0x41: "A", 0x56: "V", 0x54: "T", 0x4F: "O", 0x53: "S",
        0x6F: "o", 0x2E: "period", 0x7C: "bar", 0xC4: "Adieresis"}
ORDER = [".notdef", "space", "A", "V", "T", "O", "S", "o", "period", "bar", "Adieresis"]
PAIRS = [("A", "V", -80), ("V", "A", -60), ("T", "o", -120), ("T", "A", -40)]


def draw(contours):
    """A simple glyph with exactly these points and on-curve flags."""
    glyph = Glyph()
    coords, flags, ends = [], [], []
    for contour in contours:
        for x, y, on in contour:
            coords.append((x, y))
            flags.append(1 if on else 0)
        ends.append(len(coords) - 1)
    glyph.coordinates = GlyphCoordinates(coords)
    glyph.flags = bytearray(flags)
    glyph.endPtsOfContours = ends
    glyph.numberOfContours = len(contours)
    glyph.program = ttProgram.Program()
    glyph.program.fromBytecode(b"")
    return glyph


def composite():
    glyph = Glyph()
    glyph.numberOfContours = -1
    a = GlyphComponent()
    a.glyphName, a.x, a.y, a.flags = "A", 0, 0, 0x204  # USE_MY_METRICS | ROUND_XY_TO_GRID
    dot = GlyphComponent()
    dot.glyphName, dot.x, dot.y, dot.flags = "period", 250, 800, 0x4
    glyph.components = [a, dot]
    return glyph


def build(path, family, kind, symbol=False, bold=False):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(ORDER)
    if symbol:
        fb.setupCharacterMap({})
    else:
        fb.setupCharacterMap(CMAP)
    glyf = {name: draw(GLYPHS[name][1]) for name in GLYPHS}
    glyf["Adieresis"] = composite()
    fb.setupGlyf(glyf)
    # left side bearings as the outlines have them
    metrics = {name: (GLYPHS[name][0], min((x for c in GLYPHS[name][1] for x, _, _ in c), default=0))
               for name in GLYPHS}
    metrics["Adieresis"] = (600, metrics["A"][1])
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=900, descent=-250)
    fb.setupNameTable({"familyName": family, "styleName": "Bold" if bold else "Regular"})
    serif = 2 if kind == "serif" else 11
    panose_family = 5 if symbol else 2
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, sTypoLineGap=100,
                usWinAscent=900, usWinDescent=250, sxHeight=500, sCapHeight=700,
                achVendID="MRVL", usWeightClass=700 if bold else 400,
                fsSelection=0x20 if bold else 0x40, xAvgCharWidth=500,
                sFamilyClass=(8 << 8) if kind == "sans" else (1 << 8),
                panose=dict(bFamilyType=panose_family, bSerifStyle=serif,
                            bWeight=5, bProportion=3, bContrast=0, bStrokeVariation=0,
                            bArmStyle=0, bLetterForm=0, bMidline=0, bXHeight=0),
                ulCodePageRange1=(1 << 31) if symbol else 1)
    fb.setupPost()
    font = fb.font
    if bold:
        font["head"].macStyle = 1
    if symbol:
        sub = _c_m_a_p.cmap_format_4(4)
        sub.platformID, sub.platEncID, sub.language = 3, 0, 0
        sub.cmap = {0xF000 + code: name for code, name in CMAP.items()}
        font["cmap"].tables = [sub]
    if kind == "sans" and not symbol:
        kern = _k_e_r_n.table__k_e_r_n()
        kern.version = 0
        sub = _k_e_r_n.KernTable_format_0()
        sub.version, sub.coverage, sub.format = 0, 1, 0
        sub.kernTable = {(a, b): v for a, b, v in PAIRS}
        kern.kernTables = [sub]
        font["kern"] = kern
    elif not symbol:
        fea = "feature kern {\n" + "".join(
            f"  pos {a} {b} {v};\n" for a, b, v in PAIRS) + "} kern;\n"
        addOpenTypeFeaturesFromString(font, fea)
    font.save(path)


if __name__ == "__main__":
    build("MervaloTestKern.ttf", "Mervalo Test Kern", "sans")
    build("MervaloTestGpos.ttf", "Mervalo Test Gpos", "serif")
    build("MervaloTestSymbol.ttf", "Mervalo Test Symbol", "sans", symbol=True)
    build("MervaloTestBoldOnly.ttf", "Mervalo Test Boldonly", "sans", bold=True)

#!/usr/bin/env python3
"""Makes the four TrueType font files the plug-in embeds.

The UI faces are subsets of Debian's Noto Sans CJK JP (CFF outlines in a
collection), converted to quadratic TrueType outlines and renamed; the
monospaced regular face is JetBrains Mono as Debian ships it, and the
monospaced bold face a Latin subset of it. The output is the same for the
same inputs (fixed timestamps, sorted glyph sets).

usage: make_fonts.py OUTPUT_DIR
"""

import shutil
import sys
from pathlib import Path

from fontTools import subset
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, TTFont, newTable

NOTO_DIR = Path("/usr/share/fonts/opentype/noto")
MONO_DIR = Path("/usr/share/fonts/truetype/jetbrains-mono")

# Every Japanese text the editor draws; their characters are kept in the UI faces.
EDITOR_TEXTS = [
    "声が細い・軽いと感じたら上げます。上げすぎてもこもらないよう、自動で抑えます",
    "ゲーム音や BGM に声が埋もれるなら上げます。点が光っている間は、サ行が痛くならないよう抑えています",
    "叫んだときに割れる、声の大きさがばらつくなら上げます。外側が光っている間、大きすぎる声を抑えています",
    "キーボードやエアコンの音が気になるなら上げます。点が光っている間、雑音を消しています。声の頭が切れたら下げてください",
    "話しているときにバーが帯の中に入っていれば、配信で聞きやすい大きさです",
    "押してから普段どおり 10 秒話すと、声とマイクに合わせて 4 つのノブを合わせます。もう一度押すと中止します",
    "Pro 版の機能です。叫び声や声の大きさのばらつきを抑え、話していない間の雑音を消します",
    "Pro 版の機能です。10 秒話すだけで、声とマイクに合わせて 4 つのノブを合わせます",
    "ノブにマウスを乗せると、何が良くなるかをここに出します",
    "声を作る", "整える", "声の太さ", "抜けの良さ", "音量を揃える", "雑音を消す",
    "声の大きさ", "サ行を抑え中", "雑音を消し中", "おまかせ",
    "VOICE · CHANNEL · TW-1",
]


def code_range(first, last):
    return set(range(first, last + 1))


# Latin text, punctuation and symbols any of the faces may meet.
LATIN = (code_range(0x20, 0x7E) | code_range(0xA0, 0xFF)
         | code_range(0x2010, 0x2027) | code_range(0x2030, 0x203A)
         | {0x20AC, 0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x2212, 0x2215, 0x2248, 0x2260, 0x2264, 0x2265})

# Kana, CJK punctuation and full-width forms, generously; kanji only as the texts need.
JAPANESE = (code_range(0x3000, 0x303F) | code_range(0x3041, 0x309F) | code_range(0x30A0, 0x30FF)
            | code_range(0xFF01, 0xFF5E)
            | {ord(c) for text in EDITOR_TEXTS for c in text})

UI_CODEPOINTS = sorted(LATIN | JAPANESE)
MONO_BOLD_CODEPOINTS = sorted(LATIN)

# 2024-01-01 in the font epoch (seconds since 1904-01-01): fixed so builds are repeatable.
FIXED_TIMESTAMP = 3786825600

# Largest distance, in font units, of a quadratic outline from the cubic one.
MAX_CURVE_ERROR = 1.0


def open_collection_member(path, family):
    collection = TTCollection(str(path))
    for font in collection.fonts:
        if font["name"].getDebugName(1) == family:
            return font
    raise SystemExit(f"{path}: no face of the family {family!r}")


def subset_font(font, codepoints, keep_hinting):
    options = subset.Options()
    options.layout_features = []
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "BASE", "DSIG"]
    options.hinting = keep_hinting
    options.notdef_outline = True
    options.glyph_names = False
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6]
    options.name_languages = [0x409]
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=codepoints)
    subsetter.subset(font)


def cff_to_truetype(font):
    """Replaces the CFF outlines by quadratic glyf outlines (sfnt version 1.0)."""
    glyph_order = font.getGlyphOrder()
    glyph_set = font.getGlyphSet()

    glyf = newTable("glyf")
    glyf.glyphOrder = glyph_order
    glyf.glyphs = {}
    for name in glyph_order:
        pen = TTGlyphPen(glyph_set)
        glyph_set[name].draw(Cu2QuPen(pen, MAX_CURVE_ERROR, reverse_direction=True))
        glyf.glyphs[name] = pen.glyph()

    font["loca"] = newTable("loca")
    font["glyf"] = glyf
    del font["CFF "]
    if "VORG" in font:
        del font["VORG"]
    glyf.compile(font)

    hmtx = font["hmtx"]
    for name, glyph in glyf.glyphs.items():
        hmtx[name] = (hmtx[name][0], getattr(glyph, "xMin", 0))

    maxp = newTable("maxp")
    maxp.tableVersion = 0x00010000
    maxp.maxZones = 1
    for field in ("maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs",
                  "maxStackElements", "maxSizeOfInstructions", "maxComponentElements"):
        setattr(maxp, field, 0)
    font["maxp"] = maxp

    post = font["post"]
    post.formatType = 3.0
    post.extraNames = []
    post.mapping = {}

    font["head"].glyphDataFormat = 0
    font.sfntVersion = "\x00\x01\x00\x00"


def set_names(font, family, style, postscript_name):
    name = font["name"]
    for name_id in (16, 17, 21, 22):
        name.removeNames(nameID=name_id)
    for name_id, text in ((1, family), (2, style), (3, f"{postscript_name};subset"),
                          (4, family if style == "Regular" else f"{family} {style}"),
                          (6, postscript_name)):
        name.removeNames(nameID=name_id)
        name.setName(text, name_id, 3, 1, 0x409)


def mark_regular_style(font):
    """Makes the style bits agree with the style name "Regular"."""
    os2 = font["OS/2"]
    os2.fsSelection = (os2.fsSelection & ~0b100001) | 0b1000000
    font["head"].macStyle &= ~0b11


def save(font, path):
    head = font["head"]
    head.created = FIXED_TIMESTAMP
    head.modified = FIXED_TIMESTAMP
    font.recalcTimestamp = False
    font.save(str(path), reorderTables=True)


def make_ui_face(collection_file, source_family, family, postscript_name, out_path):
    font = open_collection_member(NOTO_DIR / collection_file, source_family)
    subset_font(font, UI_CODEPOINTS, keep_hinting=False)
    cff_to_truetype(font)
    set_names(font, family, "Regular", postscript_name)
    mark_regular_style(font)
    save(font, out_path)


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    out_dir = Path(sys.argv[1])
    out_dir.mkdir(parents=True, exist_ok=True)

    make_ui_face("NotoSansCJK-Regular.ttc", "Noto Sans CJK JP", "Noto Sans JP", "NotoSansJP-Regular",
                 out_dir / "NotoSansJP-Subset.ttf")
    make_ui_face("NotoSansCJK-Bold.ttc", "Noto Sans CJK JP", "Noto Sans JP Bold", "NotoSansJP-Bold",
                 out_dir / "NotoSansJP-Bold-Subset.ttf")

    shutil.copyfile(MONO_DIR / "JetBrainsMono-Regular.ttf", out_dir / "JetBrainsMono-Regular.ttf")

    mono_bold = TTFont(str(MONO_DIR / "JetBrainsMono-Bold.ttf"))
    subset_font(mono_bold, MONO_BOLD_CODEPOINTS, keep_hinting=True)
    save(mono_bold, out_dir / "JetBrainsMono-Bold-Subset.ttf")


if __name__ == "__main__":
    main()

"""Reader for the glyph drawings in glyphs.txt.

A drawing is a header line followed by eight rows of eight pixels ('#' lit,
'.' dark), top row first.  The header is "<code points> <name> [description]":
code points are U+XXXX or U+XXXX..U+YYYY, several separated by commas, or
'-' for a glyph reached by no code point (.notdef).  Blank lines and lines
starting with '#' between drawings are comments.
"""

import re
from dataclasses import dataclass

CELL = 8  # pixels per row and rows per glyph

_NAME = re.compile(r"^(\.notdef|[A-Za-z_][A-Za-z0-9._]{0,30})$")
_CODE = re.compile(r"^U\+([0-9A-Fa-f]{4,6})$")
_ROW = re.compile(r"^[#.]{%d}$" % CELL)


class SourceError(Exception):
    """A fault in the drawings, with the file and line it was found on."""


@dataclass(frozen=True)
class Glyph:
    name: str
    codepoints: tuple  # ints, in the order written
    rows: tuple        # CELL strings of '#' and '.', top row first
    line: int          # line number of the header, for messages

    def lit(self, row, col):
        return self.rows[row][col] == "#"


def _parse_codepoints(text, where):
    if text == "-":
        return ()
    points = []
    for part in text.split(","):
        ends = part.split("..")
        if len(ends) > 2:
            raise SourceError(f"{where}: bad code point range '{part}'")
        values = []
        for end in ends:
            m = _CODE.match(end)
            if not m:
                raise SourceError(f"{where}: '{end}' is not a code point (write U+XXXX)")
            values.append(int(m.group(1), 16))
        first, last = values[0], values[-1]
        if last < first:
            raise SourceError(f"{where}: range '{part}' runs backwards")
        points.extend(range(first, last + 1))
    return tuple(points)


def parse(text, filename="glyphs.txt"):
    """Returns the glyphs in file order; raises SourceError on any fault."""
    lines = text.splitlines()
    glyphs = []
    names = {}
    owners = {}
    i = 0
    while i < len(lines):
        line = lines[i].rstrip()
        i += 1
        if not line or line.startswith("#"):
            continue
        header = i
        where = f"{filename}:{header}"
        fields = line.split(None, 2)
        if len(fields) < 2:
            raise SourceError(f"{where}: expected '<code points> <name>', found '{line}'")
        points = _parse_codepoints(fields[0], where)
        name = fields[1]
        if not _NAME.match(name):
            raise SourceError(f"{where}: '{name}' is not a usable glyph name")
        if name in names:
            raise SourceError(f"{where}: glyph '{name}' is already drawn on line {names[name]}")
        for cp in points:
            if cp in owners:
                raise SourceError(f"{where}: U+{cp:04X} already belongs to '{owners[cp]}'")
            owners[cp] = name
        rows = []
        for _ in range(CELL):
            row = lines[i].rstrip() if i < len(lines) else ""
            i += 1
            if not _ROW.match(row):
                raise SourceError(f"{filename}:{i}: glyph '{name}' needs {CELL} rows of "
                                  f"{CELL} '#' or '.', found '{row}'")
            rows.append(row)
        names[name] = header
        glyphs.append(Glyph(name, points, tuple(rows), header))
    if ".notdef" not in names:
        raise SourceError(f"{filename}: no '.notdef' glyph drawn")
    return glyphs


def load(path):
    with open(path, encoding="utf-8") as f:
        return parse(f.read(), path)

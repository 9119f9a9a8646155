#!/usr/bin/env python3
"""Builds the kernel's font tables from the glyph sources.

Reads graphics/kernel/fonts/stroke.txt (the stroke font, soft font 0) and
graphics/kernel/fonts/proportional.txt (the proportional outline of soft fonts
1-7) and writes the C++ tables to standard output.

Usage: gen_fonts.py > graphics/kernel/font_tables.cpp
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FONTS = os.path.join(HERE, '..', 'fonts')

NATIONAL_CODES = [35, 36, 64, 91, 92, 93, 94, 96, 123, 124, 125, 126]
TABLE_WORDS = 1298
FIRST_BYTE_WORD = 339
MAX_BYTES = 2 * (TABLE_WORDS - FIRST_BYTE_WORD)
GRID_X = (-1, 5)
GRID_Y = (-2, 8)
MAX_DEPTH = 3


def fail(message):
    sys.stderr.write('gen_fonts: %s\n' % message)
    sys.exit(1)


def parse_strokes(text, where):
    """A list of items: ('up',), ('pt', x, y), ('call', label)."""
    items = []
    for token in text.split():
        if token == '/':
            items.append(('up',))
        elif token.startswith('@'):
            items.append(('call', token[1:]))
        else:
            m = re.fullmatch(r'(-?\d+),(-?\d+)', token)
            if not m:
                fail('%s: bad token %r' % (where, token))
            items.append(('pt', int(m.group(1)), int(m.group(2))))
    return items


def read_stroke_font():
    glyphs = {}      # label -> items
    codes = {}       # code -> label
    aliases = {}     # code -> label or code
    national = {}    # set -> 12 tokens
    order = []
    with open(os.path.join(FONTS, 'stroke.txt')) as f:
        for n, line in enumerate(f, 1):
            line = line.split('#', 1)[0].rstrip() if not line.lstrip().startswith('#') else ''
            if not line.strip():
                continue
            where = 'stroke.txt:%d' % n
            m = re.fullmatch(r'national (\d+):((?: \S+){12})', line)
            if m:
                national[int(m.group(1))] = m.group(2).split()
                continue
            m = re.fullmatch(r'(\d+) = (\S+)', line)
            if m:
                aliases[int(m.group(1))] = m.group(2)
                continue
            m = re.fullmatch(r'(?:part (\w+)|(\d+) (\w+)):(.*)', line)
            if not m:
                fail('%s: cannot read %r' % (where, line))
            label = m.group(1) or m.group(3)
            if label in glyphs:
                fail('%s: %s drawn twice' % (where, label))
            glyphs[label] = parse_strokes(m.group(4), where)
            order.append(label)
            if m.group(2):
                codes[int(m.group(2))] = label
    return glyphs, codes, aliases, national, order


def label_of(token, codes, aliases, glyphs):
    """The glyph label that code or label TOKEN draws."""
    seen = 0
    while True:
        seen += 1
        if seen > 10:
            fail('alias loop at %s' % token)
        if isinstance(token, str) and not token.isdigit():
            if token not in glyphs:
                fail('unknown glyph %s' % token)
            return token
        code = int(token)
        if code in codes:
            return codes[code]
        if code in aliases:
            token = aliases[code]
            continue
        fail('no glyph for code %d' % code)


# ---- Stroke font ----

def nib(v):
    if not -5 <= v <= 10:
        fail('coordinate %d outside the nibble range' % v)
    return v if v >= 0 else 10 - v


def walk(label, glyphs, depth=0):
    """The points of a glyph with calls expanded: (x, y, pen) from 0,0."""
    if depth > MAX_DEPTH:
        fail('%s: calls nested deeper than %d' % (label, MAX_DEPTH))
    out = []
    for item in glyphs[label]:
        if item[0] == 'call':
            out.append(('call', item[1], walk(item[1], glyphs, depth + 1)))
        else:
            out.append(item)
    return out


def encode_stroke_font(glyphs, codes, aliases, national, order):
    # Space first: the blank glyph is byte 0.
    labels = ['space'] + [l for l in order if l != 'space']
    starts = {}
    ends = {}       # end position of each glyph drawn from 0,0
    omitted = {}    # glyphs whose first point is their start 0,0 (no move)

    def encode(label, start_pos, emit):
        """Bytes of LABEL (without the end byte); returns the end position."""
        x, y = start_pos
        pen_up = True
        first = True
        for item in glyphs[label]:
            if item[0] == 'up':
                pen_up = True
                continue
            if item[0] == 'call':
                target = item[1]
                if target not in glyphs:
                    fail('%s calls unknown %s' % (label, target))
                if omitted.get(target) and (x, y) != (0, 0):
                    fail('%s calls %s away from 0,0' % (label, target))
                emit(('call', target))
                x, y = run_end(target, (x, y))
                pen_up = True
                first = False
                continue
            _, nx, ny = item
            if not (GRID_X[0] <= nx <= GRID_X[1] and GRID_Y[0] <= ny <= GRID_Y[1]):
                fail('%s: point %d,%d outside the grid' % (label, nx, ny))
            if pen_up:
                if (nx, ny) == (x, y) and first:
                    omitted[label] = True
                elif (nx, ny) != (x, y):
                    emit(step(x, y, nx, ny, 0))
                x, y = nx, ny
                pen_up = False
                first = False
                continue
            emit(step(x, y, nx, ny, 1))
            x, y = nx, ny
            first = False
        return x, y

    def run_end(label, pos):
        out = []
        return encode(label, pos, out.append)

    def step(x, y, nx, ny, pen):
        if ny == y and nx != x:
            return [32 + 16 * pen + nib(nx)]
        if nx == x:
            return [64 + 16 * pen + nib(ny)]
        return [96 + 16 * pen + nib(ny), nib(nx)]

    # Sizes first (a call is two bytes), then the bytes.
    pieces = {}
    for label in labels:
        out = []
        encode(label, (0, 0), out.append)
        pieces[label] = out
    pos = 0
    for label in labels:
        starts[label] = pos
        pos += sum(2 if p[0] == 'call' else len(p) for p in pieces[label]) + 1
    if pos > MAX_BYTES:
        fail('stroke font needs %d bytes, %d fit' % (pos, MAX_BYTES))
    stream = []
    for label in labels:
        assert len(stream) == starts[label]
        for p in pieces[label]:
            if p[0] == 'call':
                t = starts[p[1]]
                stream += [128 + (t >> 8), t & 255]
            else:
                stream += p
        stream.append(0)

    words = [0] * TABLE_WORDS
    for a in range(1, 12):
        if a not in national:
            fail('national set %d missing' % a)
        for k, token in enumerate(national[a], 1):
            words[12 * a + k] = starts[label_of(token, codes, aliases, glyphs)]
    for code in list(range(32, 128)) + list(range(160, 256)):
        w = code + 113 if code < 128 else code + 81
        if code in NATIONAL_CODES:
            words[w] = -(NATIONAL_CODES.index(code) + 1)
        else:
            words[w] = starts[label_of(code, codes, aliases, glyphs)]
    for n, b in enumerate(stream):
        w = FIRST_BYTE_WORD + n // 2
        words[w] |= b << 8 if n % 2 == 0 else b
    return words, len(stream), starts


# ---- Proportional outline ----

def read_proportional():
    drawn = {}
    with open(os.path.join(FONTS, 'proportional.txt')) as f:
        for n, line in enumerate(f, 1):
            if line.lstrip().startswith('#') or not line.strip():
                continue
            m = re.fullmatch(r'(\d+) (\w+) (\d+):(.*)', line.rstrip())
            if not m:
                fail('proportional.txt:%d: cannot read %r' % (n, line))
            items = parse_strokes(m.group(4), 'proportional.txt:%d' % n)
            drawn[int(m.group(1))] = (int(m.group(3)), items)
    return drawn


def points(label, glyphs):
    out = []
    for item in glyphs[label]:
        if item[0] == 'call':
            out += points(item[1], glyphs)
        elif item[0] == 'pt':
            out.append((item[1], item[2]))
    return out


def build_proportional(glyphs, codes, aliases, drawn):
    # Slots of the common layout: codes 32-127 (slots 1-96), 160-255 (slots
    # 97-192), then the twelve ASCII national glyphs (193-204).
    layout = [c for c in range(32, 128)] + [c for c in range(160, 256)]
    nat_labels = ['hash', 'dollar', 'at', 'lbracket', 'backslash', 'rbracket', 'caret', 'grave', 'lbrace',
                  'bar', 'rbrace', 'tilde']
    words = [0]            # stroke words; word numbers count from 1
    placed = {}            # label -> (start, advance, offset, xmin)

    def placement(label):
        pts = points(label, glyphs)
        if not pts:
            return 0, 10, 0
        xmin = min(p[0] for p in pts)
        xmax = max(p[0] for p in pts)
        width = 4 * (xmax - xmin)
        advance = max(width + 2, 8)
        return xmin, advance, (advance - width) // 2

    def tx(x, y, xmin, o):
        return 10 + o + 4 * (x - xmin), int(11 + 3.5 * y + 0.5)

    def emit_items(label, xmin, o, inline_calls):
        up = True
        for item in glyphs[label]:
            if item[0] == 'up':
                up = True
            elif item[0] == 'call':
                emit_items(item[1], xmin, o, True)
                up = True
            else:
                x, y = tx(item[1], item[2], xmin, o)
                if not (0 <= x <= 63 and 0 <= y <= 63):
                    fail('%s: proportional point %d,%d outside the grid' % (label, x, y))
                words.append((0x3000 if up else 0x2000) | (x << 6) | y)
                up = False

    def place(label, code):
        if label in placed:
            return placed[label]
        if code in drawn:
            advance, items = drawn[code]
            start = len(words)
            up = True
            for item in items:
                if item[0] == 'up':
                    up = True
                elif item[0] == 'pt':
                    x, y = item[1], item[2]
                    if not (0 <= x <= 63 and 0 <= y <= 63):
                        fail('%d: point outside the grid' % code)
                    words.append((0x3000 if up else 0x2000) | (x << 6) | y)
                    up = False
                else:
                    fail('%d: calls are not drawn anew' % code)
            words.append(0)
            placed[label] = (start, advance, None, None)
            return placed[label]
        items = glyphs[label]
        base = None
        if items and items[0][0] == 'call' and items[0][1] in codes.values():
            base = items[0][1]
            base_code = [c for c, l in codes.items() if l == base][0]
            bstart, badvance, bxmin, bo = place(base, base_code)
            if bxmin is None:  # drawn anew: its pieces take the stroke glyph's placement
                bxmin, _, bo = placement(base)
            start = len(words)
            if bstart > 4095:
                fail('%s: call target beyond word 4095' % label)
            words.append(0x1000 | bstart)
            up = True
            for item in items[1:]:
                if item[0] == 'up':
                    up = True
                elif item[0] == 'call':
                    emit_items(item[1], bxmin, bo, True)
                    up = True
                else:
                    x, y = tx(item[1], item[2], bxmin, bo)
                    words.append((0x3000 if up else 0x2000) | (x << 6) | y)
                    up = False
            words.append(0)
            placed[label] = (start, badvance, bxmin, bo)
            return placed[label]
        xmin, advance, o = placement(label)
        start = len(words)
        emit_items(label, xmin, o, True)
        words.append(0)
        placed[label] = (start, advance, xmin, o)
        return placed[label]

    advance_a, start_a = [], []
    # Characters first, in code order, so that call targets come early.
    for code in layout:
        if code in NATIONAL_CODES:
            k = NATIONAL_CODES.index(code) + 1
            advance_a.append(-k)
            start_a.append(-k)
            continue
        label = label_of(code, codes, aliases, glyphs)
        start, advance, _, _ = place(label, code if label == codes.get(code) else None)
        advance_a.append(advance)
        start_a.append(start)
    for label in nat_labels:
        start, advance, _, _ = place(label, None)
        advance_a.append(advance)
        start_a.append(start)
    # The layout of font 6: codes 32-127, 128-175 (the glyphs of 160-207),
    # 224-241.
    slot_a = lambda code: code - 31 if code < 128 else code - 63
    layout_b = [slot_a(c) for c in range(32, 128)] + [slot_a(c + 32) for c in range(128, 176)] + \
               [slot_a(c) for c in range(224, 242)]
    base_b = len(advance_a)
    advance = advance_a + [advance_a[s - 1] for s in layout_b]
    start = start_a + [start_a[s - 1] for s in layout_b]
    header = []
    for f, (group, highest) in enumerate([(1, 255), (2, 255), (3, 255), (4, 255), (0, 127), (0, 241), (0, 127)], 1):
        header += [base_b if f == 6 else 0, group, highest, 1]
    # Substitution blocks: group 0 keeps the ASCII glyphs, groups 1-4 take the
    # national sets of the stroke font.
    return header, advance, start, words, nat_labels


def main():
    glyphs, codes, aliases, national, order = read_stroke_font()
    words, nbytes, starts = encode_stroke_font(glyphs, codes, aliases, national, order)
    drawn = read_proportional()
    header, advance, start, pwords, nat_labels = build_proportional(glyphs, codes, aliases, drawn)
    nat_index = {label: 192 + i for i, label in enumerate(nat_labels)}
    blocks = []
    for group in range(5):
        for a in range(1, 12):
            row = []
            for k, token in enumerate(national[a] if group > 0 else [None] * 12):
                if token is None:
                    row.append(192 + k)
                elif token.isdigit():
                    row.append(int(token) - 64)
                else:
                    row.append(nat_index[token])
            blocks.append(row)

    out = sys.stdout
    out.write('// Generated by graphics/kernel/tools/gen_fonts.py from graphics/kernel/fonts/; do not edit.\n')
    out.write('// Stroke font: %d stroke bytes; proportional outline: %d stroke words.\n' % (nbytes, len(pwords) - 1))
    out.write('#include "graphics/kernel/font_tables.h"\n\n// clang-format off\nnamespace gk {\n\n')

    def array(decl, values, per=12):
        out.write('%s = {\n' % decl)
        for i in range(0, len(values), per):
            out.write('    ' + ', '.join(str(v) for v in values[i:i + per]) + ',\n')
        out.write('};\n\n')

    array('extern const std::int32_t kStrokeFont[%d]' % TABLE_WORDS, words)
    array('extern const std::int16_t kPropHeader[%d]' % len(header), header)
    array('extern const std::int16_t kPropAdvance[%d]' % len(advance), advance)
    array('extern const std::int16_t kPropStart[%d]' % len(start), start)
    array('extern const std::int16_t kPropNational[%d]' % (len(blocks) * 12), [v for row in blocks for v in row])
    array('extern const std::uint16_t kPropStrokes[%d]' % len(pwords), pwords)
    out.write('extern const int kPropStrokeWords = %d;\n\n' % len(pwords))
    out.write('}  // namespace gk\n// clang-format on\n')


if __name__ == '__main__':
    main()

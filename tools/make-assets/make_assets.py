#!/usr/bin/env python3
"""Draws the toolkit's embedded pictures and writes them into assets/.

The build embeds the committed files as they are and never runs this script.
Regenerate on demand, from the repository root:

    python3 tools/make-assets/make_assets.py

It needs only Python 3's standard library, plus ImageMagick's `convert` for
the JPEG background and the animated GIF of the image tests
(tests/ui/fixtures/two-frames.gif). Every picture is drawn here: PNG files are
written by hand with zlib, shapes are signed-distance functions whose
distance gives each pixel's coverage, so edges come out anti-aliased.

Sections: PNG writing - drawing (shapes, canvas, blur) - one function per
picture - the program icon - the GIF fixture - main.
"""

import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
FIXTURES = os.path.join(ROOT, "tests", "ui", "fixtures")

# ---------------------------------------------------------------------------
# PNG writing
# ---------------------------------------------------------------------------

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _filter_row(kind, row, prior, bpp):
    out = bytearray(len(row))
    for i, x in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = prior[i]
        c = prior[i - bpp] if i >= bpp else 0
        if kind == 0:
            p = 0
        elif kind == 1:
            p = a
        elif kind == 2:
            p = b
        elif kind == 3:
            p = (a + b) // 2
        else:
            p = _paeth(a, b, c)
        out[i] = (x - p) & 0xFF
    return out


def png_bytes(width, height, rgba):
    """An 8-bit RGBA PNG file of `rgba` (rows top to bottom, 4 bytes a pixel).

    Each row takes the filter whose output has the smallest sum of absolute
    values, the usual heuristic that keeps the deflated data small."""
    stride = width * 4
    prior = bytearray(stride)
    raw = bytearray()
    for y in range(height):
        row = rgba[y * stride:(y + 1) * stride]
        best = None
        for kind in range(5):
            filtered = _filter_row(kind, row, prior, 4)
            score = sum(v if v < 128 else 256 - v for v in filtered)
            if best is None or score < best[0]:
                best = (score, kind, filtered)
        raw.append(best[1])
        raw += best[2]
        prior = row
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # RGBA, deflate, no interlace
    return (PNG_SIGNATURE + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            _chunk(b"IEND", b""))


# ---------------------------------------------------------------------------
# Drawing: shapes as signed distances (negative inside, in pixels)
# ---------------------------------------------------------------------------


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def smoothstep(e0, e1, x):
    t = clamp((x - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


def mix(a, b, t):
    return tuple(p + (q - p) * t for p, q in zip(a, b))


def rgb(hex_text, alpha=1.0):
    """'#rrggbb' as straight (r, g, b, a) floats in 0..1."""
    h = hex_text.lstrip("#")
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, alpha)


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def rrect(x0, y0, x1, y1, r):
    """Rectangle from (x0, y0) to (x1, y1) with corners of radius r."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return d


def _segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else clamp(((x - ax) * dx + (y - ay) * dy) / length2)
    return math.hypot(x - ax - dx * t, y - ay - dy * t)


def polyline(points, width):
    """A stroke of the given width along the points, with round joins and caps."""
    half = width / 2
    pairs = list(zip(points, points[1:]))
    return lambda x, y: min(_segment_distance(x, y, a[0], a[1], b[0], b[1]) for a, b in pairs) - half


def polygon(points):
    """A filled polygon (any winding), exact distance to its edges."""
    n = len(points)

    def d(x, y):
        best = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[i - 1]
            best = min(best, _segment_distance(x, y, ax, ay, bx, by))
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
        return -best if inside else best
    return d


def arc(cx, cy, r, start, sweep, width):
    """A stroke along a circular arc from angle `start` over `sweep` degrees
    (y grows downwards, so positive angles turn clockwise), round caps."""
    a0 = math.radians(start)
    a1 = math.radians(start + sweep)
    lo, hi = min(a0, a1), max(a0, a1)
    ends = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (a0, a1)]
    half = width / 2

    def d(x, y):
        angle = math.atan2(y - cy, x - cx)
        while angle < lo:
            angle += 2 * math.pi
        if angle <= hi:
            return abs(math.hypot(x - cx, y - cy) - r) - half
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - half
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(shape, cut):
    return lambda x, y: max(shape(x, y), -cut(x, y))


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def outline(shape, width):
    """The band of the given width just inside the shape's edge."""
    return lambda x, y: max(shape(x, y), -shape(x, y) - width)


def translate(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)


def vertical(y0, top, y1, bottom):
    """Paint that runs from colour `top` at y0 to `bottom` at y1."""
    return lambda x, y: mix(top, bottom, clamp((y - y0) / (y1 - y0)))


class Canvas:
    """RGBA pixels, premultiplied floats, painted with the 'over' operator."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.px = [0.0] * (width * height * 4)

    def fill(self, shape, paint, box=None, opacity=1.0):
        """Covers each pixel by how far its centre lies inside `shape`
        (half a pixel inside is full coverage) and paints it with `paint`, a
        colour or a function (x, y) -> colour."""
        x0, y0, x1, y1 = box if box else (0, 0, self.width, self.height)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.width, int(math.ceil(x1))), min(self.height, int(math.ceil(y1)))
        px = self.px
        for y in range(y0, y1):
            fy = y + 0.5
            for x in range(x0, x1):
                fx = x + 0.5
                coverage = 0.5 - shape(fx, fy)
                if coverage <= 0:
                    continue
                r, g, b, a = paint(fx, fy) if callable(paint) else paint
                a *= min(coverage, 1.0) * opacity
                if a <= 0:
                    continue
                i = (y * self.width + x) * 4
                keep = 1 - a
                px[i] = r * a + px[i] * keep
                px[i + 1] = g * a + px[i + 1] * keep
                px[i + 2] = b * a + px[i + 2] * keep
                px[i + 3] = a + px[i + 3] * keep

    def draw(self, other, dx=0, dy=0, opacity=1.0):
        """Puts another canvas over this one, shifted by whole pixels."""
        for y in range(other.height):
            ty = y + dy
            if not 0 <= ty < self.height:
                continue
            for x in range(other.width):
                tx = x + dx
                if not 0 <= tx < self.width:
                    continue
                j = (y * other.width + x) * 4
                a = other.px[j + 3] * opacity
                if a <= 0:
                    continue
                i = (ty * self.width + tx) * 4
                keep = 1 - a
                for k in range(3):
                    self.px[i + k] = other.px[j + k] * opacity + self.px[i + k] * keep
                self.px[i + 3] = a + self.px[i + 3] * keep

    def blurred(self, sigma):
        """A Gaussian-blurred copy (premultiplied, so colours do not bleed in
        from transparent pixels); outside the canvas counts as transparent."""
        radius = max(1, int(math.ceil(sigma * 3)))
        kernel = [math.exp(-(i * i) / (2 * sigma * sigma)) for i in range(-radius, radius + 1)]
        total = sum(kernel)
        kernel = [k / total for k in kernel]
        w, h = self.width, self.height

        def one_pass(src, horizontal):
            out = [0.0] * len(src)
            for y in range(h):
                for x in range(w):
                    acc = [0.0, 0.0, 0.0, 0.0]
                    for k, weight in enumerate(kernel):
                        sx, sy = (x + k - radius, y) if horizontal else (x, y + k - radius)
                        if 0 <= sx < w and 0 <= sy < h:
                            j = (sy * w + sx) * 4
                            for c in range(4):
                                acc[c] += src[j + c] * weight
                    i = (y * w + x) * 4
                    out[i:i + 4] = acc
            return out

        result = Canvas(w, h)
        result.px = one_pass(one_pass(self.px, True), False)
        return result

    def shadow(self, shape, sigma, dy, alpha, box=None):
        """A soft dark shadow of `shape`, dropped by dy pixels."""
        layer = Canvas(self.width, self.height)
        layer.fill(translate(shape, 0, dy), (0.0, 0.05, 0.15, alpha), box)
        self.draw(layer.blurred(sigma))

    def rgba_bytes(self):
        out = bytearray(self.width * self.height * 4)
        for i in range(0, len(self.px), 4):
            a = self.px[i + 3]
            if a <= 1 / 510:
                continue  # fully transparent: stored as 0, 0, 0, 0
            for k in range(3):
                out[i + k] = int(round(clamp(self.px[i + k] / a) * 255))
            out[i + 3] = int(round(clamp(a) * 255))
        return bytes(out)

    def png(self):
        return png_bytes(self.width, self.height, self.rgba_bytes())


# ---------------------------------------------------------------------------
# Title-bar system buttons: 729 x 20, one cell per type and state
# ---------------------------------------------------------------------------

# (type name, x of the normal, hover and pressed cells); the close cells are
# 39 pixels wide, the others 28, each followed by a one-pixel gap. A button
# shows the 19 rows from y = 2, of which the picture holds 18 (rows 2 to 19).
SYS_BUTTON_ROWS = [
    ("close", (0, 40, 80)),
    ("maximize", (120, 149, 178)),
    ("restore", (207, 236, 265)),
    ("minimize", (294, 323, 352)),
    ("menu", (381, 410, 439)),
    ("shirt", (468, 497, 526)),
    ("bubble", (555, 584, 613)),
    ("settings", (642, 671, 700)),
]
SYS_CELL_TOP, SYS_CELL_BOTTOM = 2, 20

WHITE = (1.0, 1.0, 1.0, 1.0)


def _sys_glyph(name, cx, cy):
    """The glyph of one system button around (cx, cy)."""
    if name == "close":
        return union(polyline([(cx - 4.2, cy - 4.2), (cx + 4.2, cy + 4.2)], 1.7),
                     polyline([(cx - 4.2, cy + 4.2), (cx + 4.2, cy - 4.2)], 1.7))
    if name == "maximize":
        frame = rrect(cx - 5, cy - 4, cx + 5, cy + 4, 0.6)
        return union(outline(frame, 1.0), rrect(cx - 5, cy - 4, cx + 5, cy - 2, 0.6))
    if name == "restore":
        back = rrect(cx - 3, cy - 5, cx + 5, cy + 1, 0.6)
        front = rrect(cx - 5, cy - 2, cx + 3, cy + 4, 0.6)
        back_frame = union(outline(back, 1.0), rrect(cx - 3, cy - 5, cx + 5, cy - 3.5, 0.6))
        front_frame = union(outline(front, 1.0), rrect(cx - 5, cy - 2, cx + 3, cy - 0.5, 0.6))
        return union(subtract(back_frame, rrect(cx - 6, cy - 3, cx + 4, cy + 5, 0)), front_frame)
    if name == "minimize":
        return rrect(cx - 5, cy + 1, cx + 5, cy + 3, 0.5)
    if name == "menu":
        frame = outline(rrect(cx - 6, cy - 5, cx + 6, cy + 5, 1.5), 1.1)
        arrow = polygon([(cx - 3.2, cy - 1.5), (cx + 3.2, cy - 1.5), (cx, cy + 2)])
        return union(frame, arrow)
    if name == "shirt":
        right = [(1.9, -4.8), (5.6, -3.6), (7.6, -0.6), (5.6, 0.9), (4.4, -0.3), (4.4, 5.2)]
        left = [(-x, y) for x, y in reversed(right)]
        neck = [(-1.9, -4.8), (-1.0, -3.5), (0.0, -3.1), (1.0, -3.5)]
        body = right + left + neck
        return polygon([(cx + x, cy + y) for x, y in body])
    if name == "bubble":
        body = union(rrect(cx - 6.5, cy - 5, cx + 6.5, cy + 3, 3),
                     polygon([(cx - 3.5, cy + 1.5), (cx + 0.5, cy + 1.5), (cx - 4.5, cy + 5.5)]))
        dots = union(circle(cx - 3, cy - 1, 0.95), circle(cx, cy - 1, 0.95), circle(cx + 3, cy - 1, 0.95))
        return union(outline(body, 1.1), dots)
    if name == "settings":
        teeth = [polyline([(cx, cy), (cx + 5.4 * math.cos(a), cy + 5.4 * math.sin(a))], 2.4)
                 for a in (math.radians(22.5 + 45 * k) for k in range(8))]
        gear = union(circle(cx, cy, 3.9), *teeth)
        return subtract(gear, circle(cx, cy, 1.7))
    raise ValueError(name)


def _sys_face(state, close):
    """Background paint of a cell: mid-grey normal, blue (red for close)
    under the pointer, darker while pressed."""
    top, bottom = SYS_CELL_TOP, SYS_CELL_BOTTOM
    if state == 0:
        return vertical(top, rgb("#9aa1a8", 0.78), bottom, rgb("#7b8289", 0.82))
    if close:
        return (vertical(top, rgb("#f0645c"), bottom, rgb("#d93a34")) if state == 1 else
                vertical(top, rgb("#b02a24"), bottom, rgb("#8e1a16")))
    return (vertical(top, rgb("#7fc3f5"), bottom, rgb("#4ea6ea")) if state == 1 else
            vertical(top, rgb("#2f7fcc"), bottom, rgb("#2065ad")))


def sys_button_sprite():
    canvas = Canvas(729, 20)
    for name, xs in SYS_BUTTON_ROWS:
        width = 39 if name == "close" else 28
        for state, x in enumerate(xs):
            box = (x, SYS_CELL_TOP, x + width, SYS_CELL_BOTTOM)
            face = rrect(x, SYS_CELL_TOP, x + width, SYS_CELL_BOTTOM, 2.0)
            canvas.fill(face, _sys_face(state, name == "close"), box)
            # A lighter first row gives the face a little relief.
            highlight = intersect(face, rrect(x, SYS_CELL_TOP, x + width, SYS_CELL_TOP + 1, 0))
            canvas.fill(highlight, (1.0, 1.0, 1.0, 0.28), box)
            cx = x + width / 2
            cy = (SYS_CELL_TOP + SYS_CELL_BOTTOM) / 2
            glyph = _sys_glyph(name, cx, cy)
            # A faint dark copy one pixel lower keeps the white glyph legible
            # on light skies and on the light-blue hover face.
            canvas.fill(translate(glyph, 0, 0.8), (0.0, 0.1, 0.2, 0.22), box)
            canvas.fill(glyph, WHITE, box)
    return canvas


# ---------------------------------------------------------------------------
# Radio-button glyphs: 68 x 17, unchecked, unchecked hover, checked, checked hover
# ---------------------------------------------------------------------------


def _disc_glyph(canvas, x, checked, hover):
    cx, cy = x + 8.5, 8.5
    box = (x, 0, x + 17, 17)
    if hover:
        canvas.fill(subtract(circle(cx, cy, 8.4), circle(cx, cy, 6.6)), rgb("#8fcbfa", 0.75), box)
    canvas.fill(circle(cx, cy, 7.0), rgb("#3f7fc4"), box)                     # thin blue ring
    canvas.fill(circle(cx, cy, 6.0), rgb("#ffffff"), box)                     # thin white ring
    canvas.fill(circle(cx, cy, 5.0), vertical(cy - 5, rgb("#e9ecef"), cy + 5, rgb("#c9cfd5")), box)
    if checked:
        canvas.fill(circle(cx, cy, 3.0), vertical(cy - 3, rgb("#2d72c4"), cy + 3, rgb("#123f80")), box)
        canvas.fill(circle(cx - 0.9, cy - 1.0, 1.0), (1.0, 1.0, 1.0, 0.35), box)


def radio_glyphs():
    canvas = Canvas(68, 17)
    for cell, (checked, hover) in enumerate([(False, False), (False, True), (True, False), (True, True)]):
        _disc_glyph(canvas, cell * 17, checked, hover)
    return canvas


# ---------------------------------------------------------------------------
# List-view check boxes: 68 x 17, unmarked (x = 0) and marked (x = 34), each
# followed by its hover look
# ---------------------------------------------------------------------------


def check_box_glyphs():
    canvas = Canvas(68, 17)
    for cell, (marked, hover) in enumerate([(False, False), (False, True), (True, False), (True, True)]):
        x = cell * 17
        box = (x, 0, x + 17, 17)
        frame = rrect(x + 2, 2, x + 15, 15, 2.2)
        if hover:
            canvas.fill(subtract(rrect(x + 0.8, 0.8, x + 16.2, 16.2, 3.2), frame), rgb("#8fcbfa", 0.7), box)
        canvas.fill(frame, rgb("#5d82ab" if not hover else "#2f86d8"), box)
        inner = rrect(x + 3, 3, x + 14, 14, 1.4)
        canvas.fill(inner, vertical(3, rgb("#ffffff"), 14, rgb("#dfe5eb") if not hover else rgb("#d6ebfc")), box)
        if marked:
            tick = polyline([(x + 5.0, 8.6), (x + 7.6, 11.2), (x + 12.2, 5.4)], 2.0)
            canvas.fill(tick, rgb("#1d5aa6"), box)
    return canvas


# ---------------------------------------------------------------------------
# Message-box button skin: 55 x 28, four 13 x 28 cells at x = 0, 14, 28, 42:
# normal, hover and focus, pressed, and an unused disabled look. The face is
# stretched as a nine-grid with the centre (5, 5, 3, 15), so it changes only
# vertically between columns 5 and 7 and rows 5 to 19 are plain.
# ---------------------------------------------------------------------------


def skinned_button_skin():
    canvas = Canvas(55, 28)
    bottom = 25  # the face; the three rows under it hold its shadow
    for cell in range(4):
        x = cell * 14
        box = (x, 0, x + 13, 28)
        face = rrect(x, 0, x + 13, bottom, 4.0)
        canvas.shadow(face, 1.0, 1.2, 0.28, box)
        if cell == 0:
            border, paint = rgb("#93a6ba"), vertical(1, rgb("#ffffff"), bottom - 1, rgb("#edf1f5"))
        elif cell == 1:
            def glossy(px, py):
                # Two tones: a pale upper half over a saturated lower half.
                if py < 12.5:
                    return mix(rgb("#f4faff"), rgb("#dcefff"), clamp(py / 12.5))
                return mix(rgb("#bfe1ff"), rgb("#d9eeff"), clamp((py - 12.5) / 11.5))
            border, paint = rgb("#2f86d8"), glossy
        elif cell == 2:
            border, paint = rgb("#64809e"), vertical(1, rgb("#9fb3c8"), bottom - 1, rgb("#b6c6d6"))
        else:
            border, paint = rgb("#c3c7cc"), vertical(1, rgb("#f3f3f3"), bottom - 1, rgb("#e6e6e6"))
        canvas.fill(face, border, box)
        canvas.fill(rrect(x + 1, 1, x + 12, bottom - 1, 3.0), paint, box)
        if cell != 2:
            # A white line under the top edge; a pressed face stays flat.
            canvas.fill(intersect(rrect(x + 1, 1, x + 12, bottom - 1, 3.0), rrect(x, 1, x + 13, 2, 0)),
                        (1.0, 1.0, 1.0, 0.8), box)
    return canvas


# ---------------------------------------------------------------------------
# Menu check mark: 20 x 20
# ---------------------------------------------------------------------------


def menu_check_mark():
    canvas = Canvas(20, 20)
    points = [(5.0, 10.4), (8.4, 13.8), (15.2, 6.0)]
    # A pale halo keeps the dark tick visible on a dark highlight colour.
    canvas.fill(polyline(points, 4.4), (1.0, 1.0, 1.0, 0.55))
    canvas.fill(polyline(points, 2.3), rgb("#24466e"))
    return canvas


# ---------------------------------------------------------------------------
# Message-box icons: 200 x 40, five 40 x 40 cells: error, exclamation,
# question, information, success
# ---------------------------------------------------------------------------


def _icon_glyph(kind, cx, cy):
    if kind == "error":
        return union(polyline([(cx - 6.5, cy - 6.5), (cx + 6.5, cy + 6.5)], 4.2),
                     polyline([(cx - 6.5, cy + 6.5), (cx + 6.5, cy - 6.5)], 4.2))
    if kind == "exclamation":
        stem = polygon([(cx - 2.6, cy - 10.5), (cx + 2.6, cy - 10.5), (cx + 1.5, cy + 3.5), (cx - 1.5, cy + 3.5)])
        return union(stem, circle(cx, cy - 10.5, 2.6), circle(cx, cy + 3.5, 1.5), circle(cx, cy + 8.6, 2.5))
    if kind == "question":
        hook = arc(cx, cy - 4.6, 5.4, 180, 225, 4.0)
        end = (cx + 5.4 * math.cos(math.radians(45)), cy - 4.6 + 5.4 * math.sin(math.radians(45)))
        stem = polyline([end, (cx, cy + 2.2), (cx, cy + 3.2)], 4.0)
        return union(hook, stem, circle(cx, cy + 8.8, 2.5))
    if kind == "information":
        return union(circle(cx, cy - 8.4, 2.7), rrect(cx - 2.2, cy - 3.6, cx + 2.2, cy + 10.2, 1.4))
    if kind == "success":
        return polyline([(cx - 7.8, cy + 0.4), (cx - 2.4, cy + 5.8), (cx + 8.0, cy - 5.6)], 4.4)
    raise ValueError(kind)


MESSAGE_ICONS = [
    ("error", "#ef5a52", "#c5221f"),
    ("exclamation", "#f5794a", "#d8461a"),
    ("question", "#5aaef5", "#2468c2"),
    ("information", "#4cb3ee", "#1f74c4"),
    ("success", "#5ccc69", "#2b9539"),
]


def message_box_icons():
    canvas = Canvas(200, 40)
    for cell, (kind, light, dark) in enumerate(MESSAGE_ICONS):
        x = cell * 40
        box = (x, 0, x + 40, 40)
        cx, cy = x + 20, 19.5
        disc = circle(cx, cy, 16.5)
        canvas.shadow(disc, 1.4, 1.3, 0.35, box)
        canvas.fill(disc, vertical(cy - 16.5, rgb(light), cy + 16.5, rgb(dark)), box)
        # A thin darker rim and a soft gloss over the upper half.
        canvas.fill(outline(disc, 1.0), (0.0, 0.0, 0.0, 0.12), box)
        gloss = intersect(circle(cx, cy - 7.5, 13.0), circle(cx, cy, 15.0))
        canvas.fill(gloss, vertical(cy - 15, (1, 1, 1, 0.38), cy + 3, (1, 1, 1, 0.04)), box)
        glyph = _icon_glyph(kind, cx, cy + 0.5)
        canvas.fill(translate(glyph, 0, 0.9), (0.0, 0.0, 0.0, 0.18), box)
        canvas.fill(glyph, WHITE, box)
    return canvas


# ---------------------------------------------------------------------------
# Message-box panel strip: 2 x 160, white with a fixed alpha profile
# ---------------------------------------------------------------------------


def backdrop_alpha(row):
    """Alpha of one strip row: an eased rise from 58 to 234 over rows 0-96,
    a slow climb from 235 to 240 over rows 97-128, then 204 to the bottom."""
    if row <= 96:
        t = row / 96
        return int(round(58 + (234 - 58) * (1 - (1 - t) ** 2)))
    if row <= 128:
        return int(round(235 + 5 * (row - 97) / 31))
    return 204


def message_box_backdrop():
    rows = bytearray()
    for row in range(160):
        rows += bytes((255, 255, 255, backdrop_alpha(row))) * 2
    return png_bytes(2, 160, bytes(rows))


# ---------------------------------------------------------------------------
# Main-window background: 438 x 328 JPEG, a light sky with soft clouds
# ---------------------------------------------------------------------------


def _lattice(seed, size):
    state = seed
    values = []
    for _ in range(size * size):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF  # a fixed LCG: the same clouds every run
        values.append(state / 0x7FFFFFFF)
    return values


class ValueNoise:
    """Smooth value noise over a wrapping lattice, summed over octaves."""

    SIZE = 64

    def __init__(self, seed):
        self.values = _lattice(seed, self.SIZE)

    def noise(self, x, y):
        n = self.SIZE
        ix, iy = math.floor(x), math.floor(y)
        fx, fy = x - ix, y - iy
        sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        x0, y0 = ix % n, iy % n
        x1, y1 = (x0 + 1) % n, (y0 + 1) % n
        v = self.values
        top = v[y0 * n + x0] + (v[y0 * n + x1] - v[y0 * n + x0]) * sx
        bottom = v[y1 * n + x0] + (v[y1 * n + x1] - v[y1 * n + x0]) * sx
        return top + (bottom - top) * sy

    def fbm(self, x, y, octaves=5):
        total, amplitude, norm = 0.0, 0.5, 0.0
        for _ in range(octaves):
            total += self.noise(x, y) * amplitude
            norm += amplitude
            x, y, amplitude = x * 2.03 + 17.1, y * 2.03 + 9.7, amplitude * 0.5
        return total / norm


class Cloud:
    """A cumulus: a cluster of soft round puffs (centre x, centre y, radius)
    with a flat underside that fades out at `base`."""

    def __init__(self, puffs, base, grain_scale):
        self.puffs = puffs
        self.base = base
        self.top = min(cy - r for _, cy, r in puffs)
        self.grain_scale = grain_scale
        self.box = (min(cx - 2 * r for cx, _, r in puffs), self.top - 10,
                    max(cx + 2 * r for cx, _, r in puffs), base + 10)

    def density(self, x, y):
        total = 0.0
        for cx, cy, r in self.puffs:
            d2 = ((x - cx) ** 2 + (y - cy) ** 2) / (r * r)
            if d2 < 4.0:
                total += math.exp(-1.5 * d2)
        return total * (1.0 - smoothstep(self.base - 8, self.base + 3, y))


# Back to front: a small cloud high on the right, one on the right half way
# down, one in the upper left, and a low bank along the bottom edge.
CLOUDS = [
    Cloud([(250, 44, 8), (262, 38, 11), (276, 41, 10), (289, 46, 7), (240, 48, 5)], 52, 14.0),
    Cloud([(300, 160, 9), (316, 152, 14), (336, 144, 18), (358, 148, 15), (376, 156, 11), (390, 162, 7)],
          168, 18.0),
    Cloud([(30, 98, 12), (50, 88, 19), (76, 74, 25), (104, 80, 21), (126, 90, 15), (142, 98, 9),
           (92, 96, 16), (60, 100, 14)], 106, 22.0),
    Cloud([(-12, 292, 34), (28, 278, 28), (66, 284, 30), (106, 262, 38), (140, 282, 24), (180, 278, 28),
           (214, 290, 22), (252, 270, 32), (286, 258, 30), (318, 280, 24), (352, 272, 28), (392, 262, 36),
           (432, 280, 30), (462, 292, 30)] + [(x, 320, 40) for x in range(-20, 480, 40)], 400, 30.0),
]


def main_background_ppm():
    width, height = 438, 328
    noise = ValueNoise(20240611)
    sky_top, sky_bottom = rgb("#72b3e8"), rgb("#d8edff")
    cloud_light, cloud_shade = rgb("#ffffff"), rgb("#bccfe4")
    sun_x, sun_y = 380.0, -30.0
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            t = y / (height - 1)
            sky = mix(sky_top, sky_bottom, t ** 0.85)
            # A warm glow from a sun above the top right corner.
            glow = math.exp(-(((x - sun_x) ** 2 + (y - sun_y) ** 2) / (2 * 150.0 ** 2)))
            sky = mix(sky, rgb("#fffbef"), 0.45 * glow)
            # High, faint streaks of cirrus drawn with stretched noise.
            streak = noise.fbm(x / 140.0 + 3.0, y / 22.0 + 7.0, 4)
            cirrus = smoothstep(0.55, 0.8, streak) * 0.30 * (1 - smoothstep(0.25, 0.6, t))
            sky = mix(sky, (1, 1, 1, 1), cirrus)
            for cloud in CLOUDS:
                x0, y0, x1, y1 = cloud.box
                if not (x0 <= x <= x1 and y0 <= y <= y1):
                    continue
                d = cloud.density(x, y)
                if d < 0.03:
                    continue
                # Noise frays the edges and gives the body some texture.
                grain = noise.fbm(x / cloud.grain_scale + 5.3, y / cloud.grain_scale + 1.1) - 0.5
                edge = d + grain * 0.55
                cover = smoothstep(0.3, 0.6, edge)
                if cover <= 0:
                    continue
                # Lit from above: where the density grows upwards we are on an
                # underside, which is shaded, as is the lower body as a whole.
                above = cloud.density(x, y - 5)
                underside = clamp((above - d) * 1.6)
                depth = clamp((y - cloud.top) / max(1.0, min(cloud.base, height) - cloud.top))
                shade = clamp(0.05 + 0.45 * depth + 0.55 * underside + grain * 0.35)
                colour = mix(cloud_light, cloud_shade, shade)
                sky = mix(sky, colour, cover * 0.97)
            for c in sky[:3]:
                pixels.append(int(round(clamp(c) * 255)))
    return b"P6\n%d %d\n255\n" % (width, height) + bytes(pixels)


def jpeg_is_baseline(data):
    """True when the JPEG's frame header is SOF0 (baseline sequential)."""
    i = 2
    while i + 4 <= len(data):
        if data[i] != 0xFF:
            return False
        marker = data[i + 1]
        if marker in (0xC0, 0xC1, 0xC2):
            return marker == 0xC0
        i += 2 + struct.unpack(">H", data[i + 2:i + 4])[0]
    return False


def write_main_background(path):
    with tempfile.TemporaryDirectory() as work:
        ppm = os.path.join(work, "sky.ppm")
        with open(ppm, "wb") as f:
            f.write(main_background_ppm())
        # Baseline (not progressive), 4:2:0, no metadata.
        subprocess.run(["convert", ppm, "-strip", "-interlace", "none", "-sampling-factor", "2x2,1x1,1x1",
                        "-quality", "90", "jpeg:" + path], check=True)
    with open(path, "rb") as f:
        if not jpeg_is_baseline(f.read()):
            sys.exit("convert did not write a baseline JPEG: " + path)


# ---------------------------------------------------------------------------
# Program icon: qavlux.ico, one picture for each size Windows asks for
# ---------------------------------------------------------------------------

# 16 to 64 pixels are stored as 32-bit bitmaps, which every Windows version
# reads; the larger ones as PNG, which Windows Vista and later read, and which
# keeps the 256-pixel picture small.
ICON_SIZES = (16, 20, 24, 32, 40, 48, 64, 128, 256)
ICON_PNG_FROM = 128


def _icon_stroke(size, width, least):
    """A stroke of `width` (a fraction of the icon's side), never thinner
    than `least` pixels, so small sizes keep their lines."""
    return max(width * size, least)


def app_icon(size):
    """The program's icon at `size` x `size` pixels: a white cloud (the
    cloud drives) on a blue tile, with a magnifying glass over its right
    half (the search). Every size is drawn afresh from the same shapes, with
    strokes held at a legible width where the pixels are few."""
    s = size
    small = s <= 24
    canvas = Canvas(s, s)
    inset = 0.5 if small else s * 0.055
    tile = rrect(inset, inset, s - inset, s - inset, s * (0.16 if small else 0.2))
    if s >= 32:
        canvas.shadow(tile, s * 0.025, s * 0.02, 0.45)
        tile = rrect(inset, inset, s - inset, s - inset - s * 0.02, s * 0.2)
    canvas.fill(tile, vertical(0, rgb("#5cb6f2"), s, rgb("#1c64b4")))
    canvas.fill(outline(tile, max(1.0, s / 64)), (0.0, 0.12, 0.3, 0.35))
    if s >= 24:
        gloss = intersect(tile, circle(s * 0.5, -s * 0.55, s * 1.0))
        canvas.fill(gloss, vertical(0, (1, 1, 1, 0.30), s * 0.45, (1, 1, 1, 0.06)))

    # The cloud: three puffs over a flat, rounded base.
    cloud = union(circle(s * 0.33, s * 0.50, s * 0.150),
                  circle(s * 0.50, s * 0.40, s * 0.195),
                  circle(s * 0.67, s * 0.52, s * 0.135),
                  rrect(s * 0.16, s * 0.48, s * 0.82, s * 0.66, s * 0.09))
    if small:
        cloud = translate(cloud, -s * 0.04, -s * 0.04)
    # The glass: a ring with a pale lens and a handle towards the lower right.
    # Few pixels: a smaller glass further out leaves more of the cloud seen.
    lens_x, lens_y, lens_r = (s * 0.64, s * 0.64, s * 0.15) if small else (s * 0.615, s * 0.605, s * 0.165)
    ring_width = _icon_stroke(s, 0.06, 1.3)
    ring = subtract(circle(lens_x, lens_y, lens_r + ring_width / 2), circle(lens_x, lens_y, lens_r - ring_width / 2))
    handle_from = lens_x + lens_r * 0.72, lens_y + lens_r * 0.72
    handle_to = s * 0.86, s * 0.85
    handle = polyline([handle_from, handle_to], _icon_stroke(s, 0.095, 2.0))
    glass = union(ring, handle)
    # A gap of the tile's blue around the glass keeps it apart from the cloud.
    gap = _icon_stroke(s, 0.03, 0.6)
    keep_clear = union(circle(lens_x, lens_y, lens_r + ring_width / 2 + gap),
                       polyline([handle_from, handle_to], _icon_stroke(s, 0.095, 2.0) + 2 * gap))
    if s >= 32:
        canvas.fill(translate(subtract(cloud, keep_clear), 0, s * 0.015), (0.0, 0.1, 0.3, 0.25))
    canvas.fill(subtract(cloud, keep_clear), vertical(s * 0.2, rgb("#ffffff"), s * 0.66, rgb("#dbeafa")))
    canvas.fill(circle(lens_x, lens_y, lens_r), (0.85, 0.95, 1.0, 0.45))
    if s >= 32:
        canvas.fill(translate(glass, 0, s * 0.012), (0.0, 0.05, 0.15, 0.35))
    canvas.fill(ring, rgb("#12355e"))
    canvas.fill(handle, vertical(handle_from[1], rgb("#ffb443"), handle_to[1], rgb("#e07b10")))
    if s >= 48:
        shine = arc(lens_x, lens_y, lens_r * 0.62, 200, 70, s * 0.028)
        canvas.fill(shine, (1, 1, 1, 0.75))
    return canvas


def _icon_bitmap(canvas):
    """One icon picture as Windows stores it without PNG: a BITMAPINFOHEADER
    with twice the height (colour and mask), 32-bit BGRA rows bottom up, then
    the 1-bit AND mask, set where the picture is transparent."""
    w, h = canvas.width, canvas.height
    rgba = canvas.rgba_bytes()
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    mask = bytearray()
    mask_stride = ((w + 31) // 32) * 4
    for y in reversed(range(h)):
        row = rgba[y * w * 4:(y + 1) * w * 4]
        bits = bytearray(mask_stride)
        for x in range(w):
            r, g, b, a = row[x * 4:x * 4 + 4]
            colour += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(colour) + bytes(mask)


def ico_bytes(pictures):
    """An .ico file of (size, image bytes) pairs, in the order given."""
    directory = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(directory) + 16 * len(pictures)
    entries, images = b"", b""
    for size, image in pictures:
        side = 0 if size >= 256 else size  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        images += image
        offset += len(image)
    return directory + entries + images


def app_icon_file():
    pictures = []
    for size in ICON_SIZES:
        canvas = app_icon(size)
        pictures.append((size, canvas.png() if size >= ICON_PNG_FROM else _icon_bitmap(canvas)))
    return ico_bytes(pictures)


# ---------------------------------------------------------------------------
# Test fixture: a two-frame animated GIF (red, then blue), 8 x 6
# ---------------------------------------------------------------------------


def write_two_frame_gif(path):
    subprocess.run(["convert", "-size", "8x6", "-delay", "20", "xc:#ff0000", "xc:#0000ff", "-loop", "0",
                    "gif:" + path], check=True)


# ---------------------------------------------------------------------------


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    print("wrote %s (%d bytes)" % (os.path.relpath(path, ROOT), len(data)))


def main():
    if not shutil.which("convert"):
        sys.exit("ImageMagick's convert is needed for the JPEG and the GIF")
    write(os.path.join(ASSETS, "sys-button-sprite.png"), sys_button_sprite().png())
    write(os.path.join(ASSETS, "radio-glyphs.png"), radio_glyphs().png())
    write(os.path.join(ASSETS, "list-check-box-glyphs.png"), check_box_glyphs().png())
    write(os.path.join(ASSETS, "skinned-button-skin.png"), skinned_button_skin().png())
    write(os.path.join(ASSETS, "menu-check-mark.png"), menu_check_mark().png())
    write(os.path.join(ASSETS, "message-box-icons.png"), message_box_icons().png())
    write(os.path.join(ASSETS, "message-box-backdrop.png"), message_box_backdrop())
    write(os.path.join(ASSETS, "qavlux.ico"), app_icon_file())
    background = os.path.join(ASSETS, "main-background.jpg")
    write_main_background(background)
    print("wrote %s (%d bytes)" % (os.path.relpath(background, ROOT), os.path.getsize(background)))
    gif = os.path.join(FIXTURES, "two-frames.gif")
    os.makedirs(FIXTURES, exist_ok=True)
    write_two_frame_gif(gif)
    print("wrote %s (%d bytes)" % (os.path.relpath(gif, ROOT), os.path.getsize(gif)))


if __name__ == "__main__":
    main()

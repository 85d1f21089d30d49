#!/usr/bin/env python3
"""Draws the program's XPM images at 1x and 2x. Run from this folder; it
rewrites *.xpm here and the 2x forms of the pictures in ../../dialogs/art."""

import glob
import os
import re

PALETTE = {
    '.': 'None', 'k': '#000000', 'n': '#000080', 'w': '#FFFFFF', 'g': '#808080',
    'l': '#C0C0C0', 'y': '#FFD040', 'o': '#C08000', 'r': '#D01010', 'b': '#2060D0',
    'c': '#A0D0FF', 'e': '#10A030', 'm': '#805020',
}


class Canvas:
    """A picture drawn in logical pixels at a scale: at 2 every logical pixel
    is 2x2 device pixels, and lines and circles are worked out on the device
    grid, so the 2x picture has smooth curves rather than doubled steps."""

    def __init__(self, w, h, s=1):
        self.w, self.h, self.s = w, h, s
        self.px = [['.'] * (w * s) for _ in range(h * s)]

    def dev(self, x, y, c):
        if 0 <= x < self.w * self.s and 0 <= y < self.h * self.s:
            self.px[y][x] = c

    def set(self, x, y, c):
        for dy in range(self.s):
            for dx in range(self.s):
                self.dev(x * self.s + dx, y * self.s + dy, c)

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def box(self, x0, y0, x1, y1, edge, inside=None):
        if inside:
            self.fill(x0, y0, x1, y1, inside)
        for x in range(x0, x1 + 1):
            self.set(x, y0, edge)
            self.set(x, y1, edge)
        for y in range(y0, y1 + 1):
            self.set(x0, y, edge)
            self.set(x1, y, edge)

    def line(self, x0, y0, x1, y1, c):
        if self.s == 1:
            n = max(abs(x1 - x0), abs(y1 - y0))
            for i in range(n + 1):
                self.set(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)
            return
        # A stroke one logical pixel wide between the two pixel centres.
        ax, ay, bx, by = x0 + 0.5, y0 + 0.5, x1 + 0.5, y1 + 0.5
        length2 = (bx - ax) ** 2 + (by - ay) ** 2 or 1
        for y in range(self.h * self.s):
            for x in range(self.w * self.s):
                px, py = (x + 0.5) / self.s, (y + 0.5) / self.s
                t = max(0, min(1, ((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / length2))
                d = ((px - ax - t * (bx - ax)) ** 2 + (py - ay - t * (by - ay)) ** 2) ** 0.5
                if d <= 0.5:
                    self.dev(x, y, c)

    def circle(self, cx, cy, r, edge, inside=None):
        # Device pixel centres in logical coordinates, with the logical
        # pixel (cx, cy) at the centre of the circle.
        for y in range(self.h * self.s):
            for x in range(self.w * self.s):
                lx, ly = (x + 0.5) / self.s - 0.5, (y + 0.5) / self.s - 0.5
                d = ((lx - cx) ** 2 + (ly - cy) ** 2) ** 0.5
                if inside and d < r - 0.5:
                    self.dev(x, y, inside)
                elif abs(d - r) < (0.6 if self.s == 1 else 0.5):
                    self.dev(x, y, edge)

    def page(self, x0, y0, x1, y1, edge='n'):
        self.box(x0, y0, x1, y1, edge, 'w')

    def xpm(self, name):
        used = sorted({c for row in self.px for c in row})
        lines = ['/* XPM */', 'static const char* const %s_xpm[] = {' % name,
                 '"%d %d %d 1",' % (self.w * self.s, self.h * self.s, len(used))]
        lines += ['"%s c %s",' % (c, PALETTE[c]) for c in used]
        rows = ['"%s"' % ''.join(r) for r in self.px]
        lines += [r + ',' for r in rows[:-1]] + [rows[-1] + '};']
        return '\n'.join(lines) + '\n'


def magnifier(cv, cx, cy, r, handle):
    # A light lens and an amber handle, so that the picture reads on light
    # and dark tool bars alike.
    cv.circle(cx, cy, r, 'k', 'c')
    cv.line(cx + r - 1, cy + r - 1, cx + r - 2 + handle, cy + r - 2 + handle, 'o')
    cv.line(cx + r, cy + r - 1, cx + r - 1 + handle, cy + r - 2 + handle, 'o')
    cv.line(cx + r - 1, cy + r, cx + r - 2 + handle, cy + r - 1 + handle, 'o')


def lines_on_page(cv, x0, x1, ys, c='g'):
    for y in ys:
        cv.fill(x0, y, x1, y, c)


def draw(s):
    """Every picture at scale s, by name."""
    images = {}

    c = Canvas(15, 15, s)
    magnifier(c, 6, 6, 5, 4)
    images['search'] = c

    c = Canvas(16, 15, s)
    c.box(0, 3, 12, 13, 'k', 'o')
    c.fill(1, 2, 5, 3, 'o'); c.line(1, 2, 5, 2, 'k')
    c.box(3, 6, 15, 13, 'k', 'y'); c.line(3, 6, 0, 13, 'k')
    images['fileopen'] = c

    c = Canvas(16, 15, s)
    c.box(1, 0, 14, 14, 'k', 'b')
    c.box(4, 0, 11, 5, 'k', 'w')
    c.fill(9, 1, 10, 4, 'g')
    c.box(3, 8, 12, 14, 'k', 'l')
    images['filesaveas'] = c

    # Select All Duplicates: a group's rows, every one but the first ticked.
    c = Canvas(16, 15, s)
    for i, y in enumerate((0, 5, 10)):
        c.box(0, y, 4, y + 4, 'k', 'w')
        c.fill(6, y + 2, 15, y + 2, 'g' if i == 0 else 'n')
        if i:
            c.line(1, y + 2, 2, y + 3, 'e')
            c.line(2, y + 3, 4, y, 'e')
    images['selectduplicates'] = c

    c = Canvas(16, 15, s)
    c.page(4, 0, 11, 6)
    c.box(0, 6, 15, 12, 'k', 'l')
    c.fill(12, 8, 13, 8, 'e')
    c.box(3, 10, 12, 14, 'k', 'w')
    images['print'] = c

    c = Canvas(16, 15, s)
    c.page(0, 0, 10, 14)
    lines_on_page(c, 2, 8, [3, 5, 7])
    c.circle(10, 9, 3, 'k', 'c')
    c.line(12, 12, 15, 14, 'm')
    images['printpreview'] = c

    c = Canvas(16, 15, s)
    c.box(2, 0, 10, 14, 'k', 'm')
    c.fill(8, 7, 8, 7, 'y')
    c.line(9, 7, 15, 7, 'r'); c.line(13, 5, 15, 7, 'r'); c.line(13, 9, 15, 7, 'r')
    images['quit'] = c

    c = Canvas(16, 15, s)
    c.page(0, 0, 9, 10)
    lines_on_page(c, 2, 7, [3, 5, 7])
    c.page(6, 4, 15, 14)
    lines_on_page(c, 8, 13, [7, 9, 11])
    images['copy'] = c

    c = Canvas(16, 16, s)
    c.page(0, 0, 8, 11)
    lines_on_page(c, 2, 6, [3, 5, 7])
    c.page(7, 4, 15, 15)
    lines_on_page(c, 9, 13, [7, 9, 11])
    c.line(3, 13, 6, 13, 'e'); c.line(5, 11, 6, 13, 'e'); c.line(5, 15, 6, 13, 'e')
    images['fileoperations'] = c

    c = Canvas(16, 15, s)
    for d in range(2):
        c.line(2 + d, 1, 13 + d, 13, 'r')
        c.line(13 + d, 1, 2 + d, 13, 'r')
    images['delete'] = c

    c = Canvas(16, 15, s)
    c.box(1, 4, 6, 13, 'k', 'n'); c.box(9, 4, 14, 13, 'k', 'n')
    c.fill(6, 6, 9, 9, 'k')
    c.circle(3.5, 11, 1.5, 'c'); c.circle(11.5, 11, 1.5, 'c')
    c.fill(2, 1, 5, 3, 'g'); c.fill(10, 1, 13, 3, 'g')
    images['find'] = c

    c = Canvas(16, 15, s)
    c.page(1, 0, 14, 14)
    for y in (3, 7, 11):
        c.box(3, y - 1, 5, y + 1, 'n', 'w')
        c.fill(7, y, 12, y, 'g')
    c.line(3, 6, 5, 8, 'e'); c.line(4, 8, 6, 5, 'e')
    images['properties'] = c

    c = Canvas(16, 15, s)
    c.box(0, 0, 15, 10, 'k', 'l')
    c.box(2, 2, 13, 8, 'k', 'b')
    c.fill(6, 11, 9, 12, 'g')
    c.fill(3, 13, 12, 14, 'l'); c.line(3, 14, 12, 14, 'k')
    images['monitor'] = c

    c = Canvas(16, 15, s)
    c.circle(7.5, 7, 7, 'n', 'b')
    c.fill(7, 3, 8, 4, 'w')
    c.fill(7, 6, 8, 11, 'w'); c.fill(6, 6, 6, 6, 'w'); c.fill(6, 11, 9, 11, 'w')
    images['about'] = c


    # The room of a group mark on a row of a reference folder: a small
    # padlock in the lower right corner, where none of the marks (drawn by
    # the list itself) goes.
    c = Canvas(16, 16, s)
    c.fill(12, 9, 14, 9, 'g')
    c.fill(12, 10, 12, 11, 'g'); c.fill(14, 10, 14, 11, 'g')
    c.box(11, 11, 15, 15, 'o', 'y')
    c.set(13, 13, 'k')
    images['grouplocknone'] = c
    return images


def read_xpm(path):
    """The pixel rows and colour table of an XPM with one character a pixel."""
    with open(path) as f:
        strings = re.findall(r'"([^"]*)"', f.read())
    w, h, ncolours, _ = map(int, strings[0].split())
    colours = dict((t[0], t[4:]) for t in strings[1:1 + ncolours])
    return [list(r) for r in strings[1 + ncolours:1 + ncolours + h]], colours


def scale2x(px):
    """Doubles pixel art, rounding the steps of diagonal edges (Scale2x)."""
    h, w = len(px), len(px[0])
    out = [['.'] * (2 * w) for _ in range(2 * h)]
    at = lambda x, y: px[min(max(y, 0), h - 1)][min(max(x, 0), w - 1)]
    for y in range(h):
        for x in range(w):
            p, a, b, c, d = at(x, y), at(x, y - 1), at(x + 1, y), at(x - 1, y), at(x, y + 1)
            e = [p] * 4
            if c == a and c != d and a != b:
                e[0] = a
            if a == b and a != c and b != d:
                e[1] = b
            if d == c and d != b and c != a:
                e[2] = c
            if b == d and b != a and d != c:
                e[3] = d
            out[2 * y][2 * x], out[2 * y][2 * x + 1] = e[0], e[1]
            out[2 * y + 1][2 * x], out[2 * y + 1][2 * x + 1] = e[2], e[3]
    return out


def write_xpm(path, name, px, colours):
    used = sorted({c for row in px for c in row})
    lines = ['/* XPM */', 'static const char* const %s_xpm[] = {' % name,
             '"%d %d %d 1",' % (len(px[0]), len(px), len(used))]
    lines += ['"%s c %s",' % (c, colours[c]) for c in used]
    rows = ['"%s"' % ''.join(r) for r in px]
    lines += [r + ',' for r in rows[:-1]] + [rows[-1] + '};']
    with open(path, 'w') as f:
        f.write('\n'.join(lines) + '\n')


# Every tool bar and menu picture at 1x and 2x; the frame icon is the SVG
# program icon (kestrine.svg, render_icons.sh) and the group marks are drawn by the list in
# its own colours, so they have no 2x file.
for s, suffix in ((1, ''), (2, '_2x')):
    for name, cv in draw(s).items():
        if s > 1 and name.startswith('group'):
            continue
        with open(name + suffix + '.xpm', 'w') as f:
            f.write(cv.xpm(name + suffix))

# The rule-list dialog's pictures are drawn by hand at 1x; their 2x forms are
# worked out from them here.
DIALOG_ART = os.path.join('..', '..', 'dialogs', 'art')
for path in sorted(glob.glob(os.path.join(DIALOG_ART, '*.xpm'))):
    name = os.path.basename(path)[:-4]
    if name.endswith('_2x'):
        continue
    px, colours = read_xpm(path)
    write_xpm(os.path.join(DIALOG_ART, name + '_2x.xpm'), name + '_2x', scale2x(px), colours)

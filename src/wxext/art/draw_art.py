#!/usr/bin/env python3
"""Draws the program's XPM images. Run from this folder; it rewrites *.xpm."""

PALETTE = {
    '.': 'None', 'k': '#000000', 'n': '#000080', 'w': '#FFFFFF', 'g': '#808080',
    'l': '#C0C0C0', 'y': '#FFD040', 'o': '#C08000', 'r': '#D01010', 'b': '#2060D0',
    'c': '#A0D0FF', 'e': '#10A030', 'm': '#805020',
}


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [['.'] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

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
        n = max(abs(x1 - x0), abs(y1 - y0))
        for i in range(n + 1):
            self.set(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def circle(self, cx, cy, r, edge, inside=None):
        for y in range(self.h):
            for x in range(self.w):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if inside and d < r - 0.5:
                    self.set(x, y, inside)
                elif abs(d - r) < 0.6:
                    self.set(x, y, edge)

    def page(self, x0, y0, x1, y1, edge='n'):
        self.box(x0, y0, x1, y1, edge, 'w')

    def xpm(self, name):
        used = sorted({c for row in self.px for c in row})
        lines = ['/* XPM */', 'static const char* const %s_xpm[] = {' % name,
                 '"%d %d %d 1",' % (self.w, self.h, len(used))]
        lines += ['"%s c %s",' % (c, PALETTE[c]) for c in used]
        rows = ['"%s"' % ''.join(r) for r in self.px]
        lines += [r + ',' for r in rows[:-1]] + [rows[-1] + '};']
        return '\n'.join(lines) + '\n'


def magnifier(cv, cx, cy, r, handle):
    cv.circle(cx, cy, r, 'k', 'c')
    for i in range(handle):
        cv.set(cx + r - 1 + i, cy + r - 1 + i, 'm')
        cv.set(cx + r + i, cy + r - 1 + i, 'm')


def lines_on_page(cv, x0, x1, ys, c='g'):
    for y in ys:
        cv.fill(x0, y, x1, y, c)


images = {}

c = Canvas(15, 15)
magnifier(c, 5, 5, 4, 5)
images['search'] = c

c = Canvas(16, 15)
c.box(0, 3, 12, 13, 'k', 'o')
c.fill(1, 2, 5, 3, 'o'); c.line(1, 2, 5, 2, 'k')
c.box(3, 6, 15, 13, 'k', 'y'); c.line(3, 6, 0, 13, 'k')
images['fileopen'] = c

c = Canvas(16, 15)
c.box(1, 0, 14, 14, 'k', 'b')
c.box(4, 0, 11, 5, 'k', 'w')
c.fill(9, 1, 10, 4, 'g')
c.box(3, 8, 12, 14, 'k', 'l')
images['filesaveas'] = c

c = Canvas(16, 15)
c.page(4, 0, 11, 6)
c.box(0, 6, 15, 12, 'k', 'l')
c.fill(12, 8, 13, 8, 'e')
c.box(3, 10, 12, 14, 'k', 'w')
images['print'] = c

c = Canvas(16, 15)
c.page(0, 0, 10, 14)
lines_on_page(c, 2, 8, [3, 5, 7])
c.circle(10, 9, 3, 'k', 'c')
c.line(12, 12, 15, 14, 'm')
images['printpreview'] = c

c = Canvas(16, 15)
c.box(2, 0, 10, 14, 'k', 'm')
c.fill(8, 7, 8, 7, 'y')
c.line(9, 7, 15, 7, 'r'); c.line(13, 5, 15, 7, 'r'); c.line(13, 9, 15, 7, 'r')
images['quit'] = c

c = Canvas(16, 15)
c.page(0, 0, 9, 10)
lines_on_page(c, 2, 7, [3, 5, 7])
c.page(6, 4, 15, 14)
lines_on_page(c, 8, 13, [7, 9, 11])
images['copy'] = c

c = Canvas(16, 16)
c.page(0, 0, 8, 11)
lines_on_page(c, 2, 6, [3, 5, 7])
c.page(7, 4, 15, 15)
lines_on_page(c, 9, 13, [7, 9, 11])
c.line(3, 13, 6, 13, 'e'); c.line(5, 11, 6, 13, 'e'); c.line(5, 15, 6, 13, 'e')
images['fileoperations'] = c

c = Canvas(16, 15)
for d in range(2):
    c.line(2 + d, 1, 13 + d, 13, 'r')
    c.line(13 + d, 1, 2 + d, 13, 'r')
images['delete'] = c

c = Canvas(16, 15)
c.box(1, 4, 6, 13, 'k', 'n'); c.box(9, 4, 14, 13, 'k', 'n')
c.fill(6, 6, 9, 9, 'k')
c.circle(3.5, 11, 1.5, 'c'); c.circle(11.5, 11, 1.5, 'c')
c.fill(2, 1, 5, 3, 'g'); c.fill(10, 1, 13, 3, 'g')
images['find'] = c

c = Canvas(16, 15)
c.page(1, 0, 14, 14)
for y in (3, 7, 11):
    c.box(3, y - 1, 5, y + 1, 'n', 'w')
    c.fill(7, y, 12, y, 'g')
c.line(3, 6, 5, 8, 'e'); c.line(4, 8, 6, 5, 'e')
images['properties'] = c

c = Canvas(16, 15)
c.box(0, 0, 15, 10, 'k', 'l')
c.box(2, 2, 13, 8, 'k', 'b')
c.fill(6, 11, 9, 12, 'g')
c.fill(3, 13, 12, 14, 'l'); c.line(3, 14, 12, 14, 'k')
images['monitor'] = c

c = Canvas(16, 15)
c.circle(7.5, 7, 7, 'n', 'b')
c.fill(7, 3, 8, 4, 'w')
c.fill(7, 6, 8, 11, 'w'); c.fill(6, 6, 6, 6, 'w'); c.fill(6, 11, 9, 11, 'w')
images['about'] = c

# The frame icon: two equal pages under a magnifier; four colours.
c = Canvas(32, 32)
c.box(2, 1, 17, 21, 'n', 'w')
c.box(9, 6, 24, 26, 'n', 'w')
for y in (10, 13, 16, 19, 22):
    c.fill(12, y, 21, y, 'n')
c.circle(21, 19, 6, 'n')
c.circle(21, 19, 5, 'n')
for i in range(6):
    for d in range(3):
        c.set(25 + i + d, 24 + i, 'o')
for y in range(32):
    for x in range(32):
        if c.px[y][x] not in '.nwo':
            c.px[y][x] = 'n'
images['kinscope'] = c

# Group marks: stacked in a column they draw the tree of one group.
c = Canvas(16, 16)
c.box(2, 0, 11, 11, 'n', 'w')
c.fill(6, 12, 7, 15, 'k')
images['groupfirst'] = c

c = Canvas(16, 16)
c.fill(6, 0, 7, 15, 'k')
c.fill(8, 7, 15, 8, 'k')
images['groupinner'] = c

c = Canvas(16, 16)
c.fill(6, 0, 7, 8, 'k')
c.fill(8, 7, 15, 8, 'k')
images['grouplast'] = c

images['groupnone'] = Canvas(16, 16)

for name, cv in images.items():
    with open(name + '.xpm', 'w') as f:
        f.write(cv.xpm(name))

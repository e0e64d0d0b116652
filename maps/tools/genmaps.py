#!/usr/bin/env python3
"""Writes the shipped maps (maps/*.map) and the test fixtures (maps/fixtures/*.map).

Run from the repository root: python3 maps/tools/genmaps.py
The format is described in maps/FORMAT.md. Each map is built in "views": a main drawn in
top-left corner coordinates is mirrored into the other corners, so every start base has the same
shape. The script checks what it writes (legal depot sites, the nearest-site rule, distances,
the island) and prints a summary of each map's features.
"""

import heapq
import math
import os
import sys

T1 = 'Resource_Mineral_Field'
T2 = 'Resource_Mineral_Field_Type_2'
T3 = 'Resource_Mineral_Field_Type_3'
DEPOT_W, DEPOT_H = 4, 3
MARGIN = 3  # no depot tile within 3 tiles (Chebyshev) of a resource tile


def flip_cells(pattern, fx, fy):
    rows = [pattern[i * 4:i * 4 + 4] for i in range(4)]
    if fx:
        rows = [r[::-1] for r in rows]
    if fy:
        rows = rows[::-1]
    return ''.join(rows)


class Canvas:
    def __init__(self, name, w, h, height=0):
        self.name, self.w, self.h = name, w, h
        self.cls = [['.'] * w for _ in range(h)]
        self.hgt = [[height] * w for _ in range(h)]
        self.cells = {}
        self.starts = []
        self.resources = []  # (type, x, y, amount, group)
        self.neutrals = []   # (type, 'tile'|'at', x, y)
        self.chokes = []     # (x1, y1, x2, y2, label)
        self.bases = []      # dict(site, group, start, label)
        self.next_group = 1
        self.fx = self.fy = False

    # --- views: local coordinates mirrored into a corner -------------------------------------
    def view(self, fx, fy):
        self.fx, self.fy = fx, fy

    def rx(self, x, w=1):
        return self.w - x - w if self.fx else x

    def ry(self, y, h=1):
        return self.h - y - h if self.fy else y

    def px(self, x):
        return 32 * self.w - x if self.fx else x

    def py(self, y):
        return 32 * self.h - y if self.fy else y

    # --- terrain ---------------------------------------------------------------------------
    def paint(self, x0, y0, x1, y1, cls=None, height=None):
        """Local inclusive rectangle."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                gx, gy = self.rx(x), self.ry(y)
                if 0 <= gx < self.w and 0 <= gy < self.h:
                    if cls is not None:
                        self.cls[gy][gx] = cls
                        self.cells.pop((gx, gy), None)
                    if height is not None:
                        self.hgt[gy][gx] = height

    def wall(self, x0, y0, x1, y1):
        self.paint(x0, y0, x1, y1, '#')

    def mixed(self, x, y, pattern):
        gx, gy = self.rx(x), self.ry(y)
        self.cls[gy][gx] = '%'
        self.cells[(gx, gy)] = flip_cells(pattern, self.fx, self.fy)

    def choke(self, x1, y1, x2, y2, label):
        self.chokes.append((self.px(x1), self.py(y1), self.px(x2), self.py(y2), label))

    # --- units -----------------------------------------------------------------------------
    def neutral_tile(self, kind, x, y, w, h):
        self.neutrals.append((kind, 'tile', self.rx(x, w), self.ry(y, h)))

    def neutral_at(self, kind, x, y):
        self.neutrals.append((kind, 'at', self.px(x), self.py(y)))

    def base(self, x, y, side='L', geysers=1, fields=8, amount=1500, gas=5000, types=(T1,),
             start=False, label=''):
        """A depot site at local (x, y) with its minerals on `side` (L, R, U, D of the depot)
        3 tiles from the depot edge, the geyser on the next side, both as close as the placement
        margin allows so that the site is the legal one nearest the cluster."""
        if side in 'LR':
            spots = [(x - 6, y - 3), (x - 5, y - 2), (x - 6, y - 1), (x - 5, y), (x - 6, y + 1),
                     (x - 5, y + 2), (x - 6, y + 3), (x - 5, y + 4), (x - 6, y + 5)]
            gspots = [(x, y - 5), (x, y + 6)]
        else:
            spots = [(x - 2, y - 4), (x - 3, y - 5), (x, y - 4), (x - 1, y - 5), (x + 2, y - 4),
                     (x + 3, y - 5), (x + 4, y - 4), (x + 5, y - 5), (x + 1, y - 5)]
            gspots = [(x - 7, y), (x + 7, y)]
        rects = [('m', sx, sy, 2, 1) for sx, sy in spots[:fields]]
        rects += [('g', gx, gy, 4, 2) for gx, gy in gspots[:geysers]]
        group = self.next_group
        self.next_group += 1
        for i, (kind, rx, ry, rw, rh) in enumerate(rects):
            if side == 'R':
                rx = 2 * x + DEPOT_W - rx - rw
            if side == 'D':
                ry = 2 * y + DEPOT_H - ry - rh
            gx, gy = self.rx(rx, rw), self.ry(ry, rh)
            if kind == 'm':
                a = amount[i] if isinstance(amount, (list, tuple)) else amount
                self.resources.append((types[i % len(types)], gx, gy, a, group))
            else:
                self.resources.append(('Resource_Vespene_Geyser', gx, gy, gas, group))
        site = (self.rx(x, DEPOT_W), self.ry(y, DEPOT_H))
        if start:
            self.starts.append(site)
        self.bases.append(dict(site=site, group=group, start=start, label=label))
        return group

    def corner_main(self, E, S, h_main, gap, label):
        """A main in the top-left corner of the view: tiles x < E, y < S at h_main, closed by
        2-tile cliffs at x = E, E+1 and y = S, S+1, left by a ramp. gap: ('straight', g, n) is a
        ramp n tiles wide at columns g.. of the bottom cliff; ('diag', k) a diagonal ramp at the
        cliff corner, k * 32 * sqrt 2 px wide."""
        self.paint(0, 0, E - 1, S - 1, '.', h_main)
        if gap[0] == 'straight':
            _, g, n = gap
            self.wall(E, 0, E + 1, S + 1)
            self.wall(0, S, E + 1, S + 1)
            self.paint(g, S - 1, g + n - 1, S, ',', h_main)
            self.paint(g, S + 1, g + n - 1, S + 2, ',')
            self.choke(32 * g, 32 * (S + 1), 32 * (g + n), 32 * (S + 1), label)
            mixed_rows = [y for y in range(2, S - 2, 5)]
            mixed_cols = [x for x in range(2, E - 2, 6) if x + 2 < g or x > g + n + 1]
        else:
            _, k = gap
            self.wall(E, 0, E + 1, S - 1 - k)
            self.wall(0, S, E - 1 - k, S + 1)
            for y in range(S - k, S + 2):
                for x in range(E - k, E + 2):
                    if y >= S - k or x >= E - k:
                        inside = (x + 0.5) + (y + 0.5) < E + S - k
                        self.paint(x, y, x, y, ',', h_main if inside else None)
            self.choke(32 * E, 32 * (S - k), 32 * (E - k), 32 * S, label)
            mixed_rows = [y for y in range(2, S - k - 4, 5)]
            mixed_cols = [x for x in range(2, E - k - 4, 6)]
        # Cliff faces with walk cells that differ within a tile (outer half walkable).
        for y in mixed_rows:
            self.mixed(E + 1, y, '##..##..##..##..')
        for x in mixed_cols:
            self.mixed(x, S + 1, '########........')
        # An unbuildable patch inside the main, away from the depot.
        self.paint(E - 6, 3, E - 5, 4, ',')

    # --- output ----------------------------------------------------------------------------
    def text(self):
        out = ['# Generated by maps/tools/genmaps.py; edit the script, not this file.',
               'bwmap 1', 'name ' + self.name, 'size %d %d' % (self.w, self.h), 'terrain']
        out += [''.join(row) for row in self.cls]
        out.append('height')
        out += [''.join(str(v) for v in row) for row in self.hgt]
        for (x, y) in sorted(self.cells, key=lambda t: (t[1], t[0])):
            out.append('cells %d %d %s' % (x, y, self.cells[(x, y)]))
        for (x, y) in self.starts:
            out.append('start %d %d' % (x, y))
        for (t, x, y, a, g) in self.resources:
            if t == 'Resource_Vespene_Geyser':
                out.append('geyser %d %d %d %d' % (x, y, a, g))
            else:
                out.append('mineral %s %d %d %d %d' % (t, x, y, a, g))
        for (t, how, x, y) in self.neutrals:
            out.append('neutral %s %s %d %d' % (t, how, x, y))
        for (x1, y1, x2, y2, label) in self.chokes:
            out.append('choke %d %d %d %d %s' % (x1, y1, x2, y2, label))
        return '\n'.join(out) + '\n'

    # --- checks ----------------------------------------------------------------------------
    def walkable_tile(self, x, y):
        if not (0 <= x < self.w and 0 <= y < self.h):
            return False
        return self.cls[y][x] in '.,'

    def walk_cell(self, wx, wy):
        x, y = wx // 4, wy // 4
        if not (0 <= x < self.w and 0 <= y < self.h):
            return False
        if self.cls[y][x] == '%':
            return self.cells[(x, y)][(wy % 4) * 4 + wx % 4] == '.'
        return self.cls[y][x] in '.,'

    def resource_rects(self):
        for (t, x, y, a, g) in self.resources:
            w, h = (4, 2) if t == 'Resource_Vespene_Geyser' else (2, 1)
            yield (x, y, w, h, a, g, t)

    def legal_depot(self, x, y):
        if x < 0 or y < 0 or x + DEPOT_W > self.w or y + DEPOT_H > self.h:
            return False
        for yy in range(y, y + DEPOT_H):
            for xx in range(x, x + DEPOT_W):
                if self.cls[yy][xx] != '.':
                    return False
        for (rx, ry, rw, rh, _, _, _) in self.resource_rects():
            dx = max(0, rx - (x + DEPOT_W - 1), x - (rx + rw - 1))
            dy = max(0, ry - (y + DEPOT_H - 1), y - (ry + rh - 1))
            if max(dx, dy) <= MARGIN:
                return False
        return True

    def nearest_site(self, group):
        rs = [r for r in self.resource_rects() if r[5] == group]
        cx = sum(r[0] + r[2] / 2 for r in rs) / len(rs)
        cy = sum(r[1] + r[3] / 2 for r in rs) / len(rs)
        best = None
        for y in range(int(cy) - 12, int(cy) + 12):
            for x in range(int(cx) - 12, int(cx) + 12):
                if self.legal_depot(x, y):
                    d = (x + DEPOT_W / 2 - cx) ** 2 + (y + DEPOT_H / 2 - cy) ** 2
                    if best is None or d < best[0]:
                        best = (d, (x, y))
        return best[1] if best else None

    def distances(self, src):
        """Ground distance in px over walkable tiles, 8-connected, 32 / 32 sqrt 2 a step."""
        dist = {src: 0.0}
        heap = [(0.0, src)]
        while heap:
            d, (x, y) = heapq.heappop(heap)
            if d > dist[(x, y)]:
                continue
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    if dx == 0 and dy == 0:
                        continue
                    nx, ny = x + dx, y + dy
                    if not self.walkable_tile(nx, ny):
                        continue
                    if dx and dy and not (self.walkable_tile(x + dx, y) and self.walkable_tile(x, y + dy)):
                        continue
                    nd = d + (45.254834 if dx and dy else 32.0)
                    if nd < dist.get((nx, ny), 1e18):
                        dist[(nx, ny)] = nd
                        heapq.heappush(heap, (nd, (nx, ny)))
        return dist

    def check(self):
        problems = []
        for b in self.bases:
            x, y = b['site']
            if not self.legal_depot(x, y):
                problems.append('base %s at %s is not a legal depot site' % (b['label'], b['site']))
            n = self.nearest_site(b['group'])
            if n != b['site']:
                problems.append('base %s: nearest legal site is %s, not %s' % (b['label'], n, b['site']))
        for (rx, ry, rw, rh, _, _, t) in self.resource_rects():
            for yy in range(ry, ry + rh):
                for xx in range(rx, rx + rw):
                    if not self.walkable_tile(xx, yy):
                        problems.append('%s at %d,%d on unwalkable ground' % (t, rx, ry))
        for (x1, y1, x2, y2, label) in self.chokes:
            # Both sides are wall ends: a step beyond each, away from the other, is unwalkable.
            length = math.hypot(x2 - x1, y2 - y1)
            for (ax, ay, bx, by) in ((x1, y1, x2, y2), (x2, y2, x1, y1)):
                wx = int((ax + 4 * (ax - bx) / length) // 8)
                wy = int((ay + 4 * (ay - by) / length) // 8)
                if self.walk_cell(wx, wy):
                    problems.append('choke %s: side %d,%d is not at a wall' % (label, ax, ay))
            steps = 16
            for i in range(1, steps):
                fx = x1 + (x2 - x1) * i / steps
                fy = y1 + (y2 - y1) * i / steps
                if not self.walkable_tile(int(fx // 32), int(fy // 32)) and \
                        not self.walkable_tile(int((fx - 1) // 32), int((fy - 1) // 32)):
                    problems.append('choke %s crosses a wall' % label)
                    break
        if problems:
            sys.exit('%s:\n  %s' % (self.name, '\n  '.join(problems)))

    def summary(self):
        lines = ['%s: %dx%d, %d starts' % (self.name, self.w, self.h, len(self.starts))]
        for s in self.starts:
            dist = self.distances(s)
            others = [(dist[b['site']], b['label']) for b in self.bases
                      if b['site'] != s and b['site'] in dist]
            others.sort()
            nat = '%s %.0f px' % (others[0][1], others[0][0]) if others else 'none reachable'
            lines.append('  start %s height %d: nearest base %s' % (s, self.hgt[s[1]][s[0]], nat))
        reach = set()
        for s in self.starts:
            reach |= set(self.distances(s))
        for b in self.bases:
            if b['site'] not in reach:
                lines.append('  island base %s at %s' % (b['label'], b['site']))
        for (x1, y1, x2, y2, label) in self.chokes:
            lines.append('  choke %s width %.1f' % (label, math.hypot(x2 - x1, y2 - y1)))
        return '\n'.join(lines)


# --- the maps -------------------------------------------------------------------------------

def crossing():
    """The default map: two raised mains, ramps 96 px, naturals with gas, a centre base."""
    c = Canvas('Crossing', 128, 128, 0)
    for i, (fx, fy) in enumerate([(False, False), (True, True)]):
        c.view(fx, fy)
        c.corner_main(26, 22, 1, ('straight', 16, 3), 'main-ramp')
        # The natural's pocket below the main, closed but for a wide exit.
        c.wall(26, 22, 33, 23)
        c.wall(32, 24, 33, 45)
        c.wall(0, 44, 23, 45)
        c.choke(32 * 24, 32 * 45, 32 * 32, 32 * 45, 'natural-exit')
        c.base(10, 9, 'L', start=True, label='main%d' % i)
        c.base(8, 33, 'L', label='natural%d' % i)
        # A base in the far corner of the other side.
        c.view(not fx, fy)
        c.base(8, 9, 'L', label='corner%d' % i)
    c.view(False, False)
    c.base(62, 62, 'U', label='centre')
    return c


def quadrant():
    """Four starts, mains of heights 1 and 2 with ramps of 45, 64, 90 and 160 px, a two-geyser
    centre base and mineral-only bases at the middle of the top and bottom edges."""
    c = Canvas('Quadrant', 128, 128, 0)
    mains = [((False, False), 2, ('diag', 1)), ((True, False), 1, ('straight', 14, 2)),
             ((False, True), 1, ('diag', 2)), ((True, True), 2, ('straight', 12, 5))]
    for i, ((fx, fy), h, gap) in enumerate(mains):
        c.view(fx, fy)
        c.corner_main(24, 22, h, gap, 'main-ramp')
        c.base(10, 9, 'L', start=True, label='main%d' % i)
        c.base(8, 34, 'L', label='natural%d' % i)
    c.view(False, False)
    c.base(62, 62, 'L', geysers=2, label='centre-two-geysers')
    c.base(60, 8, 'U', geysers=0, label='top-mineral-only')
    c.view(False, True)
    c.base(60, 8, 'U', geysers=0, label='bottom-mineral-only')
    return c


def alliance():
    """Two against two: the west team in the left corners, the east team in the right ones."""
    c = Canvas('Alliance', 128, 112, 0)
    mains = [((False, False), ('straight', 15, 3)), ((False, True), ('diag', 2)),
             ((True, False), ('straight', 15, 3)), ((True, True), ('diag', 2))]
    for i, ((fx, fy), gap) in enumerate(mains):
        c.view(fx, fy)
        c.corner_main(24, 22, 1, gap, 'main-ramp')
        c.base(10, 9, 'L', start=True, label='main%d' % i)
        c.base(8, 34, 'L', label='natural%d' % i)
    c.view(False, False)
    c.base(62, 54, 'U', label='centre')
    c.view(False, True)
    c.base(62, 8, 'U', label='bottom-centre')
    return c


def outpost():
    """The feature map: a low-ground main behind a 32 px ramp, a very high main whose nearest
    base is beyond 1792 px, an island, mineral field Types 2 and 3, a low-resource cluster with a
    blocker field, a special building on a chokepoint, obstacles, critters and a beacon."""
    c = Canvas('Outpost', 128, 96, 1)
    # West: low-ground main, its ramp up to the high middle only one tile wide.
    c.view(False, False)
    c.corner_main(24, 20, 0, ('straight', 15, 1), 'main-ramp')
    c.base(10, 9, 'L', start=True, label='west-main')
    c.neutral_tile('Special_Mature_Chrysalis', 18, 12, 2, 2)
    # Below the ramp: a cluster of low fields and a nearly dry geyser, and an 8-mineral
    # blocker field beside the path from the ramp.
    low = c.base(8, 33, 'L', fields=6, amount=[150, 200, 120, 180, 100, 60], gas=150,
                 types=(T1,), label='low-resources')
    c.resources.append((T1, c.rx(18, 2), c.ry(25), 8, low))
    # East: very high main with Types 2 and 3.
    c.view(True, False)
    c.corner_main(24, 20, 2, ('straight', 14, 2), 'main-ramp')
    c.base(10, 9, 'L', start=True, types=(T2, T3), label='east-main')
    c.neutral_tile('Special_Mature_Chrysalis', 18, 12, 2, 2)
    c.view(False, False)
    # A cliff down the middle with two passes: a 160 px one half blocked by a Power Generator
    # on its centre tile, and a wide one.
    c.wall(62, 0, 65, 95)
    c.paint(62, 36, 65, 40, '.')
    c.choke(32 * 64, 32 * 36, 32 * 64, 32 * 41, 'generator-pass')
    c.neutral_tile('Special_Power_Generator', 62, 37, 4, 3)
    c.paint(62, 56, 65, 63, '.')
    c.choke(32 * 64, 32 * 56, 32 * 64, 32 * 64, 'wide-pass')
    # The island: a base inside cliffs, reached only by air.
    c.wall(30, 66, 52, 67)
    c.wall(30, 92, 52, 93)
    c.wall(30, 66, 31, 93)
    c.wall(51, 66, 52, 93)
    c.paint(32, 68, 50, 91, '.', 2)
    c.base(42, 80, 'L', types=(T3,), label='island')
    c.neutral_at('Critter_Bengalaas', 1400, 1000)
    c.neutral_at('Critter_Rhynadon', 2700, 2400)
    c.neutral_tile('Special_Zerg_Beacon', 80, 80, 3, 2)
    return c


def lattice():
    """A large map for the terrain analysis' benchmark: a 4 x 4 grid of rooms joined by doors of
    2 to 6 tiles, a start behind a ramp in each corner room, a base in every room, a second one
    and a lake in each of the four middle rooms."""
    c = Canvas('Lattice', 256, 256, 0)
    widths = [3, 4, 5, 2, 6, 3, 4, 5, 2, 6, 3, 4]
    offsets = [12, 30, 44, 20, 36, 8, 26, 48, 16, 40, 22, 32]
    c.view(False, False)
    for k in (1, 2, 3):
        c.wall(64 * k - 1, 0, 64 * k, 255)
        c.wall(0, 64 * k - 1, 255, 64 * k)
    door = 0
    for k in (1, 2, 3):
        for j in range(4):
            for vertical in (True, False):
                n, o = widths[door % 12], offsets[(door * 5) % 12]
                door += 1
                y0 = 64 * j + 1 + o
                if vertical:
                    c.paint(64 * k - 1, y0, 64 * k, y0 + n - 1, ',')
                    c.choke(32 * 64 * k, 32 * y0, 32 * 64 * k, 32 * (y0 + n), 'door')
                else:
                    c.paint(y0, 64 * k - 1, y0 + n - 1, 64 * k, ',')
                    c.choke(32 * y0, 32 * 64 * k, 32 * (y0 + n), 32 * 64 * k, 'door')
    for i, (fx, fy) in enumerate([(False, False), (True, False), (False, True), (True, True)]):
        c.view(fx, fy)
        c.corner_main(26, 22, 1 + i % 2, ('straight', 16, 3), 'main-ramp')
        c.base(10, 9, 'L', start=True, label='main%d' % i)
        c.base(40, 40, 'L', label='natural%d' % i)
    c.view(False, False)
    sides = 'LRUD'
    for j in range(4):
        for i in range(4):
            if i in (0, 3) and j in (0, 3):
                continue
            ox, oy = 64 * i + 1, 64 * j + 1
            c.base(ox + 30, oy + 28, sides[(i + j) % 4], label='room%d%d' % (i, j))
            if i in (1, 2) and j in (1, 2):
                c.base(ox + 48, oy + 50, 'U', label='room%d%d-second' % (i, j))
                c.wall(ox + 6, oy + 42, ox + 18, oy + 54)
    return c


def small_low_fields():
    """A small open map whose fields hold a few trips each, for depletion tests."""
    c = Canvas('Small Low Fields', 32, 32, 0)
    c.view(False, False)
    for fx, fy in [(False, False), (True, True)]:
        c.view(fx, fy)
        c.base(8, 6, 'L', amount=[16, 24, 8, 40, 16, 32, 8, 24], start=True, label='main')
    return c


def open_duel():
    """A flat 64 x 64 map with two standard start bases, for quick matches in tests."""
    c = Canvas('Open Duel', 64, 64, 0)
    for fx, fy in [(False, False), (True, True)]:
        c.view(fx, fy)
        c.base(10, 9, 'L', start=True, label='main')
    return c


MAPS = [('Crossing.map', crossing), ('Quadrant.map', quadrant), ('Alliance.map', alliance),
        ('Outpost.map', outpost), ('fixtures/small-low-fields.map', small_low_fields),
        ('fixtures/open-duel.map', open_duel),
        ('fixtures/lattice.map', lattice)]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    for name, build in MAPS:
        c = build()
        c.check()
        with open(os.path.join(root, name), 'w', newline='\n') as f:
            f.write(c.text())
        print(c.summary())


if __name__ == '__main__':
    main()

"""A player for the real game in a private X server: where the interface puts its widgets
on the screen, what each screen looks like, and the clicks and keys that move between them.

Every position is a rectangle in the interface's own units, taken from the code that lays
the widget out (the file is named beside each one), and turned into window pixels the way
the game turns the mouse into those units (render/mouse.cpp: x runs from -aspect to
+aspect, y from -1 at the bottom to +1 at the top, one unit is half the window's height).

Every screen is told apart by pixels that only it has: a picture from the game's pack
where the screen draws it, or the colours of the interface's own frames and buttons (their
images are in the pack too) where a widget of that screen stands.
"""

import math
import os
import time

import xsession

PAK = os.environ.get("DROVANEL_PAK", "")


# --------------------------------------------------------------------------- geometry


class Rect:
    """A widget's rectangle in interface units: x, y of its bottom-left corner."""

    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height

    def centre(self):
        return self.x + self.width / 2, self.y + self.height / 2

    def row(self, n):
        """Row n (0 = the first) of a stack laid out from this rectangle: each row as large
        as the stack's rectangle, one below the other (ui/layout.cpp StackLayout)."""
        return Rect(self.x, self.y - n * self.height, self.width, self.height)

    def __repr__(self):
        return "Rect(%g, %g, %g, %g)" % (self.x, self.y, self.width, self.height)


class Layout:
    """The positions of the widgets the played tests use, for a window of this size."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.aspect = width / height
        a = self.aspect
        # ui/menuscreen.cpp buildmain: the stack of main and in-game menu buttons.
        self.menu_stack = Rect(0.0, -0.125, 1.0, 0.125)
        # ui/levelselect.cpp buildlevels: the titled stack of level rows (its row 0 is the
        # title "Select a level to play"), the Back button.
        self.level_stack = Rect(-0.6, 0.61, 1.2, 0.08)
        self.level_back = Rect(-0.25, -0.975, 0.5, 0.125)
        # ui/menuscreen.cpp buildslots: the titled stack of slot rows, the Cancel button;
        # the load list's panel is as wide as the screen, the save list's 2.66.
        self.slot_stack = Rect(-1.0, 0.8125, 1.5, 0.125)
        self.slot_cancel = Rect(0.5, -0.9375, 0.5, 0.125)
        # ui/storypanel.cpp StoryPanel::drawat: the three story buttons and the picture
        # page's text on the right half.
        self.story_next = Rect(a / 2 - 0.25, -1.0, 0.5, 0.125)
        self.story_continue = Rect(-0.25, -1.0, 0.5, 0.125)
        self.story_skip = Rect(-a / 2 - 0.25, -1.0, 0.5, 0.125)
        # ui/hud.cpp buildhud: the top bar spans the screen (ANCHOR_FULLWIDTH in
        # GuiManager's panel drawing sets it to -aspect..aspect) at y 0.92, 0.08 high; its
        # menu button at its left end; the four speed buttons are anchored to its right
        # edge at i * 0.105 - 0.8625, 0.005 up, 0.105 x 0.07.
        self.topbar = Rect(-a, 0.92, 2 * a, 0.08)
        self.menu_button = Rect(-a, 0.925, 0.105, 0.07)
        self.speed_buttons = [Rect(a + i * 0.105 - 0.8625, 0.925, 0.105, 0.07) for i in range(4)]
        # ui/hud.cpp buildwindows: the message window and its Close (or Finish) button at
        # its bottom-right corner.
        self.message_window = Rect(-1.15, -0.6, 2.3, 1.2)
        self.message_close = Rect(-1.15 + 2.3 - 0.375, -0.6, 0.375, 0.125)
        # ui/objectivespanel.cpp: goal n's check box at the right edge, 0.04 square, its
        # bottom at 0.81 - 0.05 n.
        # The credit label of the top bar, 0.125 from its left end.
        self.credit_label = Rect(-a + 0.125, 0.92875, 0.9, 0.0625)
        self.goal_boxes = [Rect(a - 0.04, 0.81 - 0.05 * n, 0.04, 0.04) for n in range(6)]

    def research_close(self):
        """ui/hud.cpp buildresearchwindow: the window at (-1.2, -0.9), 2.4 x 1.8, its Close
        button in the top-right corner."""
        return Rect(-1.2 + 2.4 - 0.375, -0.9 + 1.8 - 0.125, 0.375, 0.125)

    @property
    def travel_button(self):
        """ui/hud.cpp buildwindows: the travel dialog at (-1, -0.5), 2 x 1, Travel at its
        bottom-left corner 0.1 in, Abort at the bottom-right."""
        return Rect(-0.9, -0.4, 0.375, 0.125)

    @property
    def travel_abort(self):
        return Rect(1.0 - 0.475, -0.4, 0.375, 0.125)

    @property
    def research_status(self):
        """ui/hud.cpp buildhud: the research status under the planet bar, which is anchored
        at the left edge at 0.84 up; the status 0.19 square, 0.19 below the bar's bottom."""
        return Rect(-self.aspect, 0.65, 0.19, 0.19)

    @property
    def research_topic_name(self):
        """The research window's labels of the current topic's name and progress, 0.475
        in from its left edge, 0.525 to 0.675 up."""
        return Rect(-1.2 + 0.475, -0.9 + 0.525, 0.5, 0.15)

    def research_topic(self, k):
        """The k-th available topic's button: the research grid 0.025 inside the window
        from 0.25 up, cells a tenth of its width square, in rows from the top; topics that
        are not available take no cell."""
        width = 2.4 - 0.05
        cell = width * 0.1
        top = -0.9 + 0.25 + (1.8 - 0.25 - 0.125)
        return Rect(-1.2 + 0.025 + cell * (k % 10), top - cell * (k // 10 + 1), cell, cell)

    def build_button(self, k):
        """The k-th shown button of the build panel (ui/hud.cpp buildhud and refreshbuttons:
        the panel at (-0.51, -1), its grid 0.01 inside, cells 0.1 square, ten to a row from
        the bottom row up, only the unlocked types of gBuildPanelTypes taking a cell, in
        that table's order)."""
        return Rect(-0.5 + 0.1 * (k % 10), -0.99 + 0.1 * (k // 10), 0.1, 0.1)

    def fleet_button(self, k):
        """The k-th travelling fleet's button (ui/hud.cpp buildfleetpanels: the fleet panel
        at (-0.75, -1), the orbit fleet's button first, then one 0.25 square per fleet)."""
        return Rect(-0.75 + 0.25 * (k + 1), -1.0, 0.25, 0.25)

    def fleet_name(self, k):
        """Where the fleet's button names its place (ui/hudwidgets.cpp fillfleetpanel)."""
        button = self.fleet_button(k)
        return Rect(button.x, button.y + 0.0625, button.width, 0.125)

    def planet_row(self, n):
        """Row n of the planet list (ui/hud.cpp rebuildplanetlist: the list anchored at the
        left edge from 0.24 - 1 up, a row of 0.112 squares for the star and for each body
        slower than all before it, its moons beside it)."""
        return Rect(-self.aspect, -0.76 + 0.112 * n, 0.112, 0.112)

    def colony_button(self, k):
        """The k-th colony of the player in the colony list (ui/hud.cpp: the list panel
        anchored at the left edge, 0.24 - 1 up, one row of 0.375 x 0.075 per colony)."""
        return Rect(-self.aspect, -0.76 + 0.075 * k, 0.375, 0.075)

    def menu_row(self, n):
        return self.menu_stack.row(n)

    def level_row(self, level):
        """The level list shows levels 0..16 without 7, below its title row."""
        return self.level_stack.row(1 + (level if level < 7 else level - 1))

    def slot_row(self, n):
        return self.slot_stack.row(1 + n)

    def pixel(self, gx, gy):
        """Window pixel of an interface point (the inverse of Mouse::read)."""
        half = self.height / 2
        return int(self.width / 2 + gx * half), int(half - gy * half)

    def pixel_size(self, units):
        return units * self.height / 2


# --------------------------------------------------------------------------- the pack's pictures


_pictures = {}


def picture(name):
    if name not in _pictures:
        _pictures[name] = xsession.decode_bmp(xsession.read_pack_entry(PAK, name))
    return _pictures[name]


def _distance(a, b):
    return max(abs(p - q) for p, q in zip(a, b))


def _like(colour, want, tolerance=12, dimmest=0.5):
    """Whether a colour is the wanted one drawn at a brightness between dimmest and full
    (the game view draws its panels translucent)."""
    k = sum(p * q for p, q in zip(colour, want)) / max(1, sum(q * q for q in want))
    k = min(1.05, max(dimmest, k))
    return _distance(colour, [k * q for q in want]) <= tolerance


class Skin:
    """The interface's frame images (ui/image.cpp FrameImage): a quarter of the 64-pixel
    image at each corner, drawn 16 screen pixels large (less when the widget is smaller),
    the middle half stretched between them. The menu button's images up, under the mouse
    and pressed shade from light at the top to dark at the bottom."""

    STATES = ("up", "over", "down")

    def __init__(self):
        self.button = {s: picture("GUI/BUTTON%s.BMP" % s.upper()) for s in self.STATES}
        self.button_border = {s: image.pixel(2, 32) for s, image in self.button.items()}
        self.panel_fill = picture("GUI/FRAME.BMP").pixel(32, 32)
        # The objectives panel's check boxes (ui/objectivespanel.cpp): the open box is the
        # icon cell at (0.1, 0), the ticked one the cell at (0, 0.1), in texture units
        # from the picture's bottom-left corner, a tenth of it square.
        icons = picture("GUI/SPACEICONS.BMP")

        def cell(u, v):
            size = icons.width // 10
            x0, y1 = int(u * icons.width), icons.height - int(v * icons.height)
            return [icons.pixel(x, y) for y in range(y1 - size, y1) for x in range(x0, x0 + size)]

        open_cell = cell(0.1, 0.0)
        self.box_fill = open_cell[len(open_cell) // 2 + icons.width // 20]
        self.tick = max(cell(0.0, 0.1), key=lambda c: c[1] - c[0] - c[2] / 2)

    @staticmethod
    def corner(layout, rect):
        return min(16 / (layout.height / 2), rect.width / 2, rect.height / 2)

    def fill(self, state, layout, rect, gy):
        """The colour the button's image puts at height gy of the widget, in its middle
        columns."""
        c = self.corner(layout, rect)
        dy = min(rect.height, max(0.0, gy - rect.y))
        middle = rect.height - 2 * c
        if dy < c:
            t = 1 - 0.25 * dy / c if middle > 0 else 1 - 0.5 * dy / c
        elif dy > rect.height - c:
            t = 0.25 * (rect.height - dy) / c if middle > 0 else 0.5 * (rect.height - dy) / c
        else:
            t = 0.75 - 0.5 * (dy - c) / middle if middle > 0 else 0.5
        image = self.button[state]
        return image.pixel(32, min(image.height - 1, int(t * image.height)))


_skin = None


def skin():
    global _skin
    if _skin is None:
        _skin = Skin()
    return _skin


# --------------------------------------------------------------------------- judging a screenshot


class Look:
    """A screenshot of the window with the layout that places the widgets on it."""

    def __init__(self, shot, layout):
        self.shot = shot
        self.layout = layout

    def at(self, gx, gy):
        x, y = self.layout.pixel(gx, gy)
        x = min(self.shot.width - 1, max(0, x))
        y = min(self.shot.height - 1, max(0, y))
        return self.shot.pixel(x, y)

    def button_state(self, rect, translucent=False, inset=0.04):
        """"up", "over" or "down" for the menu button whose image shows in the rectangle, or
        None when no button stands there. Judged in its top corner band, above any text,
        where the images differ most (pressed shades the other way round), at the inset
        from either end. The game view's panels are drawn translucent, the menus' opaque."""
        c = Skin.corner(self.layout, rect)
        gy = rect.y + rect.height - c / 2
        xs = (rect.x + max(inset, c), rect.x + rect.width - max(inset, c))
        for state in Skin.STATES:
            want = skin().fill(state, self.layout, rect, gy)
            if all(_like(self.at(gx, gy), want, dimmest=0.5 if translucent else 0.9) for gx in xs):
                return state
        return None

    def is_button(self, rect, states=("up", "over"), translucent=False, inset=0.04):
        return self.button_state(rect, translucent, inset) in states

    def small_button_state(self, rect):
        """The state of a small button (a speed button) by its border:
        its icon covers its fill. Drawn that small the border's colours are filtered down
        with the fill's, so they are told apart by hue: blue when up, gold when pressed,
        orange under the mouse. None when no border is there."""
        # Along the left edge at half the height, two to four pixels in: the icon covers the
        # middle, the top bar's own border runs along the top and bottom, and the button to
        # the left ends at the edge.
        x, _ = self.layout.pixel(rect.x, 0)
        _, y = self.layout.pixel(0, rect.y + rect.height / 2)
        r, g, b = max((self.shot.pixel(min(self.shot.width - 1, x + k), y) for k in (2, 3, 4)), key=sum)
        # A border stands out from the fill inside it; the bare top bar over a bright sky
        # does not.
        inside = sum(self.shot.pixel(min(self.shot.width - 1, x + 9), y))
        if r + g + b < 150 or r + g + b - inside < 80:
            return None
        if b > r:
            return "up" if b > 1.2 * r else None
        warm = r / max(b, 1)
        if 1.3 <= warm < 2.8 and g > b:
            return "down"
        if warm >= 2.8:
            return "over"
        return None

    def is_panel(self, gx, gy):
        """A panel's translucent fill over a dark scene."""
        return _like(self.at(gx, gy), skin().panel_fill, tolerance=28)

    def goal_state(self, n):
        """"done" when goal n's check box shows the tick, "open" when it shows the empty box
        (its bright outline left and right of its dark fill), else None."""
        box = self.layout.goal_boxes[n]
        points = [self.at(box.x + box.width * (i + 0.5) / 8, box.y + box.height * (j + 0.5) / 8)
                  for i in range(1, 7) for j in range(1, 7)]
        if sum(1 for c in points if _distance(c, skin().tick) <= 40) >= 2:
            return "done"
        x0, y = self.layout.pixel(box.x, box.y + box.height / 2)
        x1, _ = self.layout.pixel(box.x + box.width, 0)
        line = [self.shot.pixel(x, y) for x in range(x0, min(x1, self.shot.width))]
        half = len(line) // 2
        outline = sum(skin().box_fill) + 200
        if (_distance(line[half], skin().box_fill) <= 12 and max(map(sum, line[:half])) > outline
                and max(map(sum, line[half:])) > outline):
            return "open"
        return None

    def goal_ticked(self, rows=None):
        """Whether a check box of the objectives panel shows the tick, also while the
        finished goal fades out of the panel (its box drawn ever more transparent over the
        scene); in the given rows, or in whichever row: a goal added as one is ticked comes
        in above it."""
        for n, box in enumerate(self.layout.goal_boxes):
            if rows is not None and n not in rows:
                continue
            points = [self.at(box.x + box.width * (i + 0.5) / 8, box.y + box.height * (j + 0.5) / 8)
                      for i in range(1, 7) for j in range(1, 7)]
            # Told by its hue: the tick's green stays well above its red and blue however
            # faint it is drawn, where the open box, the text and the scene are grey or blue.
            if sum(1 for r, g, b in points if g > r + 25 and g > b + 15) >= 3:
                return True
        return False

    def preview(self, gx, gy):
        """The building preview of the cursor overlay with the mouse at (gx, gy): the
        building's picture in the 0.132 square right of and below the cursor, tinted green
        where the chosen type can be built and red where it cannot ("build", "refuse"), or
        None when no preview is drawn there."""
        points = [self.at(gx + 0.132 * (i + 0.5) / 6, gy - 0.132 * (j + 0.5) / 6) for i in range(6) for j in range(6)]
        r, g, b = (sum(c[k] for c in points) / len(points) for k in range(3))
        if g > r + 20 and g > b + 5:
            return "build"
        if r > g + 8 and r > b:
            return "refuse"
        return None

    def minerals_markers(self, radius=0.5):
        """The minerals markers over the planet in the middle of the screen (render/
        planetclose.cpp markers: a blue flag on each surveyed minerals sector free of
        structures), as interface points with their size in pixels, the largest first.
        Told from the grey ground and the violet sky by their green over red; the blue
        panels of a colony's buildings come out under 40 pixels, a marker within 0.45 of
        the middle over 60."""
        layout = self.layout
        x0, y0 = layout.pixel(-radius, radius)
        x1, y1 = layout.pixel(radius, -radius)
        blue = []
        for y in range(max(0, y0), min(self.shot.height, y1), 2):
            for x in range(max(0, x0), min(self.shot.width, x1), 2):
                r, g, b = self.shot.pixel(x, y)
                if g - r > 30 and b - r > 50 and b > 95:
                    blue.append((x, y))
        clusters = []
        for x, y in blue:
            for c in clusters:
                if abs(c[0] / c[2] - x) < 24 and abs(c[1] / c[2] - y) < 24:
                    c[0] += x
                    c[1] += y
                    c[2] += 1
                    break
            else:
                clusters.append([x, y, 1])
        half = layout.height / 2
        found = [((c[0] / c[2] - layout.width / 2) / half, (half - c[1] / c[2]) / half, 4 * c[2]) for c in clusters
                 if 4 * c[2] >= 60]
        return sorted(found, key=lambda m: -m[2])

    def signature(self, rect, n=48):
        """Where a label's text lies in a region: the bright points of a grid over it. The
        panel behind the text is translucent, so only the text is compared."""
        return tuple(i for i, (gx, gy) in enumerate(grid(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, n))
                     if sum(self.at(gx, gy)) > 360)

    def has_build_button(self, k):
        """Whether the build panel shows its k-th button: a building's picture where the
        empty panel would show its plain dark fill."""
        cell = self.layout.build_button(k)
        points = [self.at(cell.x + cell.width * (i + 0.5) / 8, cell.y + cell.height * (j + 0.5) / 8)
                  for i in range(1, 7) for j in range(1, 7)]
        # The panel's fill over space stays dark; every building's picture has bright parts.
        return sum(1 for c in points if sum(c) > 260) >= 5

    def bright_points(self, rect, n=8):
        """How many points of an n x n grid inside the rectangle are bright."""
        return sum(1 for gx, gy in grid(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, n)
                   if sum(self.at(gx, gy)) > 260)

    def is_black(self, gx, gy, limit=12):
        return max(self.at(gx, gy)) <= limit

    def picture_difference(self, name, mapping, points):
        """Mean per-channel difference between the screen and a pack picture at interface
        points; mapping(gx, gy) gives the picture's (u, v) there."""
        image = picture(name)
        total = 0
        for gx, gy in points:
            u, v = mapping(gx, gy)
            total += _distance(self.at(gx, gy), image.sample(u, v))
        return total / len(points)


def spiral(inner, outer, step):
    """Points on rings around the middle of the screen, the nearest first."""
    points = []
    r = inner
    while r <= outer:
        n = max(6, int(2 * math.pi * r / step))
        points += [(round(r * math.cos(2 * math.pi * k / n), 3), round(r * math.sin(2 * math.pi * k / n), 3))
                   for k in range(n)]
        r += step
    return points


def grid(x0, x1, y0, y1, n=8):
    return [(x0 + (x1 - x0) * (i + 0.5) / n, y0 + (y1 - y0) * (j + 0.5) / n) for i in range(n) for j in range(n)]


# The screens. Each judge takes a Look and says whether it shows that screen.


def shows_title_backdrop(look):
    """The menu backdrop (ui/image.cpp BackdropImage): the top of the title splash as wide
    as the screen; judged beside the title image and the buttons."""
    a = look.layout.aspect
    points = grid(1.05, a - 0.05, 0.05, 0.95) + grid(0.05, 0.95, 0.3, 0.95, 4)
    return look.picture_difference("GUI/TITLESPLASH.BMP", lambda gx, gy: ((gx + a) / (2 * a), (1 - gy) / 2 / a),
                                   points) < 12


def shows_main_menu(look):
    """Six buttons from "Start Game" to "Quit" and nothing in a seventh row."""
    rows = look.layout.menu_row
    return (shows_title_backdrop(look) and all(look.is_button(rows(n)) for n in range(6))
            and look.button_state(rows(6)) is None)


def shows_ingame_menu(look):
    """Seven buttons from "Continue" to "Exit Mission"."""
    rows = look.layout.menu_row
    return shows_title_backdrop(look) and all(look.is_button(rows(n)) for n in range(7))


def shows_level_list(look, unlocked):
    """The level rows on black: the unlocked levels as buttons, the next row locked (the
    inactive row is the pressed button's frame) and the Back button."""
    layout = look.layout
    a = layout.aspect
    if not all(look.is_black(gx, gy) for gx, gy in grid(0.7, a - 0.05, -0.8, 0.5, 4)):
        return False
    if not look.is_button(layout.level_back):
        return False
    # Judged well inside the row's ends: a won level shows its mark at the left end and its
    # score at the right (ui/levelselect.cpp LevelButton).
    if not all(look.is_button(layout.level_row(level), inset=0.2) for level in unlocked):
        return False
    locked = [level for level in (0, 1, 2, 10) if level not in unlocked]
    return all(look.button_state(layout.level_row(level), inset=0.2) == "down" for level in locked)


def story_picture_difference(look, name):
    """A picture page (ui/loadingscreen.cpp drawbackdrop, BACKDROP_LEFT): the picture as a
    square as high as the screen at its left edge."""
    a = look.layout.aspect
    points = grid(-a + 0.05, 2 - a - 0.05, -0.85, 0.95)
    return look.picture_difference(name, lambda gx, gy: ((gx + a) / 2, (1 - gy) / 2), points)


def shows_story_page(look, name, last):
    """A story picture page, fully faded in: its picture, and "Next Page" with "Skip Story"
    on a page before the last or "Continue" alone on the last."""
    layout = look.layout
    if story_picture_difference(look, name) >= 10:
        return False
    if last:
        return (look.is_button(layout.story_continue) and look.button_state(layout.story_next) is None
                and look.button_state(layout.story_skip) is None)
    return look.is_button(layout.story_next) and look.is_button(layout.story_skip)


def speed_shown(look):
    """The game view's top bar with its speed buttons: the speed in force is the one drawn
    pressed (GuiManager's refresh disables it). While a modal window is open only the pause
    button shows, pressed. None when the bar is not there."""
    layout = look.layout
    if look.small_button_state(layout.menu_button) not in ("up", "over"):
        return None
    states = [look.small_button_state(r) for r in layout.speed_buttons]
    if states[1:] == [None, None, None]:
        return 0 if states[0] == "down" else None
    if None in states or states.count("down") != 1:
        return None
    return states.index("down")


def shows_game_view(look, speed=None):
    shown = speed_shown(look)
    return shown is not None and (speed is None or shown == speed)


def shows_research_window(look):
    return shows_modal(look) and look.is_button(look.layout.research_close(), translucent=True)


def shows_modal(look):
    """A modal window is open over the game view: the top bar shows the pause button alone."""
    states = [look.small_button_state(r) for r in look.layout.speed_buttons]
    return states[0] == "down" and states[1:] == [None, None, None]


def shows_message_window(look):
    """The message window over the game view: modal, with its Close (or Finish) button."""
    return shows_modal(look) and look.is_button(look.layout.message_close, translucent=True)


# --------------------------------------------------------------------------- the player


class Land:
    """The points of a spiral where the preview says the chosen type can be built, read
    only as far as they are asked for (each point takes a few screenshots): iterating
    yields them nearest the middle first, and a second pass reads no point twice."""

    def __init__(self, player, points):
        self.player = player
        self.pending = list(points)
        self.found = []

    def _more(self):
        while self.pending:
            point = self.pending.pop(0)
            if self.player.settled_preview(*point, timeout=1.5) == "build":
                self.found.append(point)
                return True
        return False

    def __iter__(self):
        k = 0
        while k < len(self.found) or self._more():
            yield self.found[k]
            k += 1

    def __bool__(self):
        return bool(self.found) or self._more()


class Player:
    """The game in an X session, driven by clicks and keys and watched by screenshots."""

    def __init__(self, session, game):
        self.session = session
        self.game = game
        self.origin = (0, 0)
        self.layout = None
        self.last = None
        self.ticked = False  # whether the last building built ticked a goal

    def attach(self):
        window = self.game.find_window()
        x, y, w, h = self.session.geometry(window)
        self.origin = (x, y)
        self.layout = Layout(w, h)
        return window

    def look(self):
        return Look(self.session.screenshot(self.game.window), self.layout)

    def wait(self, what, judge, timeout=120):
        """Screenshots until judge(look) holds; that look."""
        def check(shot):
            look = Look(shot, self.layout)
            self.last = look
            return judge(look)

        try:
            self.game.wait_for_screen(what, check, timeout)
        except xsession.HarnessError as e:
            raise xsession.HarnessError("%s (last look: %s)\n%s" % (e, self.keep_last(what), self.game.output()[1][-3000:]))
        return self.last

    def screen_point(self, gx, gy):
        x, y = self.layout.pixel(gx, gy)
        return self.origin[0] + x, self.origin[1] + y

    def click(self, rect, button=1):
        self.session.click(*self.screen_point(*rect.centre()), button=button)

    def click_at(self, gx, gy, button=1):
        self.session.click(*self.screen_point(gx, gy), button=button)

    def move_away(self):
        """The mouse to the middle of the top bar, where it hovers no button of any screen
        the tests judge (the level list's and menus' top rows stay free of it)."""
        self.session.run(["xdotool", "mousemove"] + [str(v) for v in self.screen_point(-0.5, 0.99)])

    def key(self, keys):
        self.session.key(keys)

    def drag(self, dx, dy, gx=0.0, gy=0.0, steps=8):
        """A right-button drag from (gx, gy) by (dx, dy) interface units: it turns the
        camera (render/camera.cpp), in steps so that the game sees the mouse move."""
        run = self.session.run
        run(["xdotool", "mousemove"] + [str(v) for v in self.screen_point(gx, gy)])
        run(["xdotool", "mousedown", "3"])
        try:
            for k in range(1, steps + 1):
                time.sleep(0.05)
                run(["xdotool", "mousemove"] + [str(v) for v in self.screen_point(gx + dx * k / steps, gy + dy * k / steps)])
            time.sleep(0.1)
        finally:
            run(["xdotool", "mouseup", "3"])

    def hover(self, gx, gy):
        self.session.run(["xdotool", "mousemove"] + [str(v) for v in self.screen_point(gx, gy)])

    def settled_preview(self, gx, gy, timeout=3.0):
        """The preview with the mouse at (gx, gy), once two screenshots in a row agree (the
        game picks the sector under the cursor in its next frame)."""
        self.hover(gx, gy)
        seen = []

        def agree(look):
            seen.append(look.preview(gx, gy))
            return len(seen) >= 3 and seen[-1] == seen[-2]

        try:
            self.wait("the preview to settle", agree, timeout)
        except xsession.HarnessError:
            return None
        return seen[-1]

    def find_land(self, outer=0.5, step=0.08, inner=None):
        """The points over the planet where the chosen type can be built, found by moving
        the mouse over the planet's disc and reading the preview's tint (the land of the
        player's colonies, free of structures), nearest the middle first."""
        return Land(self, spiral(inner or step, outer, step))

    def build_somewhere(self, candidates, used):
        """Builds the chosen type on the first free sector among the candidate points: one
        whose preview is green. Built, it is paid for: the credit in the top bar changes.
        The charge shown resumes a paused game: F1 pauses it again, so that the planet holds
        still under the next clicks. The point, or HarnessError when none of them took it."""
        for point in candidates:
            if point in used or self.settled_preview(*point) != "build":
                continue
            # Fine enough to tell each digit from the next (an 8 from a 6).
            credit = self.look().signature(self.layout.credit_label, 160)
            self.click_at(*point)
            # The charge floats up from the cursor and fades within a second; meanwhile the
            # objectives panel ticks a goal the building completes (and soon retires it).
            self.ticked = False
            end = time.monotonic() + 1.2 * xsession.SLOW
            while time.monotonic() < end:
                look = self.look()
                self.ticked = self.ticked or any(look.goal_state(n) == "done" for n in range(4))
            self.key("F1")
            used.add(point)
            if self.look().signature(self.layout.credit_label, 160) != credit:
                return point
        raise xsession.HarnessError("no sector took the building (last look: %s)" % self.keep_last("build"))

    def press_until(self, what, action, judge, tries=8, timeout=10):
        """Repeats an action until the screen shows what it should: a click that lands while
        the screen is still fading in or being replaced is not taken."""
        for _ in range(tries):
            action()
            try:
                return self.wait(what, judge, timeout)
            except xsession.HarnessError:
                continue
        raise xsession.HarnessError("no %s after %d tries (last look: %s)\n%s" %
                                    (what, tries, self.keep_last(what), self.game.output()[1][-3000:]))

    def keep_last(self, what):
        """Writes the last screenshot judged into the session's folder (kept with
        DROVANEL_X_KEEP=1); its path."""
        if not self.last:
            return "none"
        shot = self.last.shot
        path = os.path.join(self.session.workdir, "last-" + "".join(c if c.isalnum() else "-" for c in what) + ".ppm")
        with open(path, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (shot.width, shot.height) + shot.rgb)
        return path


# --------------------------------------------------------------------------- the user folder


def write_profile(home, won):
    """A player profile (campaign/profile.cpp) in which the given missions were won on
    normal difficulty: version 1, the count, then per mission its flags and two empty
    sets of achieved objectives."""
    folder = os.path.join(home, "Brockwane", "Drovanel", "Save")
    os.makedirs(folder, exist_ok=True)
    text = "1 %d " % len(won) + "".join("%d 1 0 0 " % m for m in won)
    with open(os.path.join(folder, "Profile.prf"), "w") as f:
        f.write(text)


def profile_flags(home):
    """mission -> flags of the profile the game wrote."""
    path = os.path.join(home, "Brockwane", "Drovanel", "Save", "Profile.prf")
    words = open(path).read().split()
    count = int(words[1])
    pos = 2
    flags = {}
    for _ in range(count):
        mission, value = int(words[pos]), int(words[pos + 1])
        pos += 2
        for _ in range(2):
            n = int(words[pos])
            pos += 1 + n
        flags[mission] = value
    return flags


def save_path(home, slot):
    return os.path.join(home, "Brockwane", "Drovanel", "Save", "Game%d.sav" % slot)


def load_list_order(home):
    """The load list's rows as the game orders them (ui/saveslots.cpp scansaveslots):
    slots with a file newest first, by the file time in 100 ns steps, equal times and
    slots without a file in slot order."""
    def time_of(slot):
        try:
            return os.stat(save_path(home, slot)).st_mtime_ns // 100
        except OSError:
            return 0

    return sorted(range(14), key=lambda s: -time_of(s))


def wait_file(path, timeout=30):
    return xsession.wait_until(path, lambda: os.path.exists(path), timeout)

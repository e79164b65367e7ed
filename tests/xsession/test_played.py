"""The game played through real input on a real X server: the first mission from the first
frame on, and each other mission of the campaign as far as its first objective. Only X
input events reach the game (xdotool); every step is judged from screenshots of the
window, by what only that screen shows (played.py says what and where).

Run by CTest with DROVANEL_EXE and DROVANEL_PAK set; one test method per case.
"""

import math
import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import played  # noqa: E402
import xsession  # noqa: E402
from played import Rect  # noqa: E402,F401

EXE = os.environ.get("DROVANEL_EXE", "")
PAK = os.environ.get("DROVANEL_PAK", "")
# A 4:3 screen, the game's own shape, full screen as a new player starts it.
SCREEN = (1024, 768)

FASTEST = 3
HISTORY = ["Story/LastWar.BMP", "Story/Nuclear.BMP", "Story/WorldKnights.BMP", "Story/UEO.BMP"]
# The briefing page shows the picture of the player's faction (campaign/campaign.cpp
# kFactionPictures): the Colonials, and the Asian Industries in the Luyten incident.
BRIEFING = "Story/Colonial.BMP"
LUYTEN_BRIEFING = "Story/Asian.BMP"


@unittest.skipUnless(EXE and PAK, "DROVANEL_EXE and DROVANEL_PAK name the program and its pack")
class Played(unittest.TestCase):

    def start(self, won=()):
        session = xsession.XSession(*SCREEN)
        session.start()
        self.addCleanup(session.close)
        home = os.path.join(session.workdir, "home")
        if won:
            played.write_profile(home, won)
        game = xsession.Game(session, EXE, [], home=home)
        game.start()
        self.addCleanup(game.kill)
        player = played.Player(session, game)
        player.attach()
        self.assertEqual(player.layout.width, SCREEN[0], "the game starts full screen")
        self.home = home
        return player

    # ---- steps shared by the cases

    def to_main_menu(self, p):
        """The logo, then the title; a key cuts each wait short."""
        p.press_until("the main menu", lambda: p.key("space"), played.shows_main_menu, tries=40, timeout=2)

    def to_level_list(self, p, unlocked):
        p.move_away()
        p.press_until("the level list", lambda: p.click(p.layout.menu_row(0)),
                      lambda look: played.shows_level_list(look, unlocked))

    def start_level(self, p, level, pages):
        """Picks the level; the story pages follow, each judged by its picture. From the
        second history page on, Skip Story jumps to the briefing."""
        # One click: the mission builds its world before the first page shows, and a second
        # click would turn that page.
        p.click(p.layout.level_row(level))
        p.move_away()
        p.wait("the first story page", lambda look: played.shows_story_page(look, pages[0], len(pages) == 1),
               timeout=120)
        if len(pages) > 2:
            p.move_away()
            p.press_until("the second story page", lambda: p.click(p.layout.story_next),
                          lambda look: played.shows_story_page(look, pages[1], False))
            p.move_away()
            p.press_until("the briefing after Skip Story", lambda: p.click(p.layout.story_skip),
                          lambda look: played.shows_story_page(look, BRIEFING, True))
        p.move_away()
        p.press_until("the game view", lambda: p.click(p.layout.story_continue),
                      lambda look: played.shows_game_view(look))

    def close_message(self, p):
        p.wait("the message window", played.shows_message_window)
        p.press_until("the message window closed", lambda: p.click(p.layout.message_close),
                      lambda look: not played.shows_message_window(look) and played.shows_game_view(look))

    def set_speed(self, p, speed):
        """F1 to F4 set the speeds 0 to 3; the top bar shows the one in force pressed."""
        p.press_until("speed %d" % speed, lambda: p.key("F%d" % (speed + 1)),
                      lambda look: played.shows_game_view(look, speed))

    def to_colony(self, p, used, k=0, outer=0.5, required=True, inner=None):
        """Pauses, turns the camera towards colony k with its button in the colony list, and
        finds the free land the chosen building type can go on (the planet turns while the
        game runs, so the land lies elsewhere each time)."""
        self.set_speed(p, 0)
        p.click(p.layout.colony_button(k))
        used.clear()
        # The camera eases to the colony.
        time.sleep(1.0)
        land = p.find_land(outer, inner=inner)
        if required:
            self.assertTrue(land, "no free land of the colony on the screen")
        return land

    def play_until(self, p, what, judge, timeout=300):
        """Plays at the fastest speed until the screen shows what is wanted. Each message
        posted slows the game to normal speed (as it does for a player): F4 again."""
        def fastest(look):
            if judge(look):
                return True
            if played.speed_shown(look) not in (None, FASTEST) and not played.shows_modal(look):
                p.key("F4")
            return False
        p.key("F4")
        return p.wait(what, fastest, timeout)

    def bind_hotkey(self, p, digit, button):
        p.session.run(["xdotool", "keydown", str(digit)])
        try:
            p.click(button)
        finally:
            p.session.run(["xdotool", "keyup", str(digit)])

    def close_window(self, p):
        p.session.destroy_window(p.game.window)
        code = p.game.wait_exit(timeout=90)
        self.assertEqual(code, 0, p.game.output()[1][-3000:])

    def save_quit_load(self, p, slot=4):
        """Esc opens the in-game menu; Save Game, the first free slot of the save list;
        Exit Mission to the main menu; Load Game and the slot's row; back in the game."""
        p.press_until("the in-game menu", lambda: p.key("Escape"), played.shows_ingame_menu)
        p.move_away()
        p.press_until("the save list", lambda: p.click(p.layout.menu_row(3)), shows_save_list)
        # The save list offers slots 4 to 13; without files they come in slot order.
        path = played.save_path(self.home, slot)
        p.move_away()
        p.click(p.layout.slot_row(slot - 4))
        played.wait_file(path)
        p.wait("the in-game menu after saving", played.shows_ingame_menu)
        p.press_until("the main menu after Exit Mission", lambda: p.click(p.layout.menu_row(6)),
                      played.shows_main_menu)
        p.move_away()
        p.press_until("the load list", lambda: p.click(p.layout.menu_row(1)), shows_load_list)
        row = played.load_list_order(self.home).index(slot)
        p.move_away()
        p.press_until("the game view after loading", lambda: p.click(p.layout.slot_row(row)),
                      lambda look: played.shows_game_view(look))
        # The saved game comes back paused as it was saved, its colony's buildings in place.

    # ---- the cases

    def test_first_mission(self):
        p = self.start()
        self.to_main_menu(p)
        self.to_level_list(p, unlocked=[0])
        self.start_level(p, 0, HISTORY + [BRIEFING])
        # The mission's first order opens at once; Close puts it away.
        self.close_message(p)
        # The colony list's button turns the camera to the colony's hub in the middle of the
        # screen; the sectors around it are the colony's land.
        used = set()
        # The first build button is the hydroponics bay (the mission unlocks it and the solar
        # array, in the build panel's order); two of them on free sectors.
        p.click(p.layout.build_button(0))
        land = self.to_colony(p, used)
        p.build_somewhere(land, used)
        p.build_somewhere(land, used)
        # Two bays feed the colony: the goal is ticked.
        self.assertTrue(p.ticked, "no goal ticked by the second hydroponics bay")
        # Holding 2 while pressing the solar array's button binds the key to it; the key
        # then chooses it.
        self.bind_hotkey(p, 2, p.layout.build_button(1))
        p.key("2")
        p.build_somewhere(land, used)
        # Fed and powered, the colony grows to tier 1 at the fastest speed, and the
        # research facility is unlocked: a third button in the build panel.
        self.play_until(p, "the research facility unlocked", lambda look: look.has_build_button(2))
        p.click(p.layout.build_button(2))
        land = self.to_colony(p, used)
        lab = p.build_somewhere(land, used)
        # With the build panel open, a click on the facility opens the research window;
        # its Close button puts it away.
        p.press_until("the research window", lambda: p.click_at(*lab), played.shows_research_window)
        p.press_until("the research window closed", lambda: p.click(p.layout.research_close()),
                      lambda look: not played.shows_modal(look) and played.shows_game_view(look))
        self.save_quit_load(p)
        # More arrays until the colony makes the power it needs (the bound key still chooses
        # them in the loaded game); then the landing area and the colony hub are unlocked:
        # five buttons, the hub first.
        self.build_until(p, 0, used, "the landing area unlocked", lambda look: look.has_build_button(4))
        self.found_second_colony(p, used)
        self.close_window(p)

    def found_second_colony(self, p, used):
        """From the landing area's unlock: the build panel shows the hub, the bay, the
        array, the landing area and the research facility. A landing area in the first
        colony; then a colony hub beside a minerals deposit founds a second colony, charged
        to the credit, whose row joins the colony list, and ticks the goal of a colony in
        range of minerals."""
        landing = p.layout.build_button(3)
        self.build_in(p, landing, 0, used)
        rows = [p.layout.colony_button(k) for k in (1, 2)]
        empty = [p.look().bright_points(row) for row in rows]
        self.found_by_minerals(p, used)
        # One row more, and only one.
        look = p.wait("the second colony's row", lambda look: look.bright_points(rows[0]) >= empty[0] + 8, timeout=10)
        self.assertLess(look.bright_points(rows[1]), empty[1] + 8, "a third colony was founded")

    def found_by_minerals(self, p, used, turns=10):
        """The first colony covers the side of Luna in view and holds no minerals. Right
        drags turn the camera over the surveyed surface until a minerals marker shows; the
        hub goes on free land one sector from it (a sector is about 0.17 across in the
        middle of the disc, as the landing area's outline shows), and its first claim
        reaches the deposit: the goal ticks as the hub is paid for. A blue building of a
        colony looks like a marker too, but its neighbours refuse the hub."""
        self.set_speed(p, 0)
        p.click(p.layout.build_button(0))
        used.clear()
        for turn in range(turns):
            p.drag(-0.12, 0.04 if turn % 3 == 2 else 0.0)
            # The turn eases out.
            time.sleep(1.0)
            p.move_away()
            # The same screen points lie on other sectors after each turn.
            used.clear()
            look = p.last = p.look()
            for gx, gy, _ in look.minerals_markers():
                if math.hypot(gx, gy) > 0.45:
                    continue
                ring = [(round(gx + 0.17 * math.cos(k * math.pi / 4), 3), round(gy + 0.17 * math.sin(k * math.pi / 4), 3))
                        for k in range(8)]
                ring = [q for q in ring if math.hypot(*q) < 0.5]
                try:
                    p.build_somewhere(ring, used)
                except xsession.HarnessError:
                    continue
                if p.ticked:
                    return
        self.fail("no colony in range of minerals (last look: %s)" % p.keep_last("minerals"))

    def build_until(self, p, colony, used, what, judge, most=2, rounds=12):
        """Builds up to `most` of the type the bound key 2 chooses on colony k's free land,
        then plays on a second at the fastest speed (the colony claims more land as it
        grows), and again, until the screen shows what is wanted."""
        for _ in range(rounds):
            p.key("2")
            land = self.to_colony(p, used, colony, required=False)
            for _ in range(most):
                try:
                    p.build_somewhere(land, used)
                except xsession.HarnessError:
                    break
            try:
                self.play_until(p, what, judge, timeout=1)
                return
            except xsession.HarnessError:
                pass
        self.fail("no %s (last look: %s)" % (what, p.keep_last(what)))

    def build_in(self, p, button, colony, used, outer=0.5, inner=None, tries=6):
        """Chooses a type in the build panel and builds it on colony k's land. A colony
        without room for it grows into more land while the game plays on a little."""
        for _ in range(tries):
            p.click(button)
            land = self.to_colony(p, used, colony, outer=outer, required=False, inner=inner)
            try:
                if land:
                    p.build_somewhere(land, used)
                    return
            except xsession.HarnessError:
                pass
            p.key("F4")
            time.sleep(1)
        self.fail("no room for the building in colony %d (last look: %s)" % (colony, p.keep_last("room")))

    def first_objective(self, level, play, briefing=BRIEFING):
        """A player who has won the missions before it starts the level from the level list:
        its briefing (no history pages), the game view, its first goal open at the top of
        the objectives panel; then plays until that goal is ticked."""
        p = self.start(won=[0, 1, 2])
        self.to_main_menu(p)
        self.to_level_list(p, unlocked=[0, 1, 2, 10])
        self.start_level(p, level, [briefing])
        # The missions that give their first order at once open it in the message window.
        look = p.wait("the game view", lambda look: played.shows_game_view(look))
        if played.shows_message_window(look):
            self.close_message(p)
        p.wait("the first goal", lambda look: played.shows_game_view(look) and look.goal_state(0) == "open")
        play(p)
        self.close_window(p)

    def test_mars_first_objective(self):
        """Mars: the first goal asks for the planet view. The mission opens over Mars in the
        inner system; the wheel turned towards the player brings the camera down to its
        surface, and the goal is ticked."""
        def play(p):
            self.set_speed(p, 0)
            self.zoom_to_surface(p, lambda look: look.goal_ticked(rows=[0]))
        self.first_objective(1, play)

    def test_venus_first_objective(self):
        """Venus: the first goal asks for a colony ship launched to Venus, ticked when the
        colony it carries is established. The colony hub is the chosen type; over Venus's
        surface its preview shows green on free land, a click there asks where the ship
        comes from and what it costs, Colonise sends it, and the trip from Luna passes at
        the fastest speed; the goal added with the tick comes in above it."""
        def play(p):
            self.set_speed(p, 0)
            self.zoom_to_surface(p)
            self.found_colony(p)
            self.play_until(p, "the first goal ticked", lambda look: look.goal_ticked(), timeout=150)
        self.first_objective(2, play)

    def test_luyten_first_objective(self):
        """Luyten: the goal at the top asks for a destination for the colony ship. The planet
        list's second row chooses Hippensa; down on its surface the colony hub goes on free
        land, its ship comes from the star's orbit within a day, and the colony's first day
        ticks the goal. Back out in the system the player chooses research and sends a
        fleet."""
        def play(p):
            self.set_speed(p, 0)
            p.click(p.layout.planet_row(1))
            self.zoom_to_surface(p)
            self.found_colony(p)
            self.play_until(p, "the first goal ticked", lambda look: look.goal_ticked(), timeout=120)
            self.set_speed(p, 0)
            self.zoom_to(p, 5, "the system view", lambda look: fleet_idle(look, 0))
            self.choose_research(p)
            self.send_fleet(p)
        self.first_objective(10, play, LUYTEN_BRIEFING)

    def zoom_to_surface(self, p, judge=None):
        """Wheel steps towards the player over the middle of the screen, one view level each
        (the system, the inner system, the orbit, the surface), until the screen shows what
        the view down on the planet should: by default the build panel, which the surface
        view opens, and no planet list, whose star row the space views show bottom left
        under the list (the fleet panel's buttons stand where the build panel's would)."""
        def surface(look):
            a = look.layout.aspect
            return (played.shows_game_view(look) and look.has_build_button(0)
                    and look.bright_points(Rect(-a, -0.9, 0.3, 0.12)) < 3)

        return self.zoom_to(p, 4, "the surface view", judge or surface)

    def zoom_to(self, p, button, what, judge, most=4):
        """Wheel steps (X button 4 towards the player, 5 away) one at a time until the
        screen shows what the view should."""
        for _ in range(most):
            p.hover(0.0, 0.0)
            p.session.run(["xdotool", "click", str(button)])
            p.move_away()
            # The camera eases to the new level.
            time.sleep(1.5)
            look = p.last = p.look()
            if judge(look):
                return look
        self.fail("no %s (last look: %s)" % (what, p.keep_last(what)))

    def found_colony(self, p):
        """Over a planet without a colony of the player's, the colony hub (the build panel's
        first button) chosen: a click on free land opens the colonise dialog (laid out as
        the travel dialog, its Colonise button enabled at Travel's place); Colonise closes
        it, and the colony waiting for its ship takes the first row of the colony list."""
        p.click(p.layout.build_button(0))
        row = p.layout.colony_button(0)
        empty = p.look().bright_points(row)
        land = p.find_land(0.45)
        self.assertTrue(land, "no free land for a colony on the screen (last look: %s)" % p.keep_last("land"))
        point = next(iter(land))
        p.press_until("the colonise dialog", lambda: p.click_at(*point), shows_travel_dialog)
        p.move_away()
        p.press_until("the colonise dialog closed", lambda: p.click(p.layout.travel_button),
                      lambda look: not played.shows_modal(look) and played.shows_game_view(look))
        p.wait("the colony's row", lambda look: look.bright_points(row) >= empty + 8, timeout=10)

    def choose_research(self, p):
        """The research status under the planet bar opens the research window. The Asian
        faction starts with most of its topics researched (their cells carry a tick); the
        third cell, the expanded colonial quarters, is open. Its button makes it the topic
        under research: the window names it with its progress above the preview. Close
        puts the window away."""
        self.set_speed(p, 0)
        p.press_until("the research window", lambda: p.click(p.layout.research_status),
                      played.shows_research_window)
        p.move_away()
        topic = p.layout.research_topic_name
        idle = p.look().signature(topic)

        def choose():
            p.click(p.layout.research_topic(2))
            p.move_away()

        p.press_until("the topic under research", choose,
                      lambda look: played.shows_research_window(look) and len(look.signature(topic)) > len(idle) + 10)
        p.press_until("the research window closed", lambda: p.click(p.layout.research_close()),
                      lambda look: not played.shows_modal(look) and played.shows_game_view(look))

    def send_fleet(self, p):
        """The Luyten incident opens in the system view with the three fleets that escaped
        Benard at the star, one button each in the fleet panel. The first fleet is chosen
        with its button and sent to Hippensa, the second row of the planet list: the travel
        dialog asks, Travel sends it. While it travels its button shows the travel icon and
        names the destination after a ">" (at the fastest speed the trip may pass between
        two looks); once there, the idle icon of the fleets still at the star again, and
        the planet's name instead of the star's."""
        p.move_away()
        self.set_speed(p, 0)
        name = p.layout.fleet_name(0)
        look = p.look()
        self.assertTrue(fleet_idle(look, 0) and fleet_idle(look, 2), "the fleets wait at the star")
        at_star = look.signature(name)
        p.click(p.layout.fleet_button(0))
        p.move_away()
        p.press_until("the travel dialog", lambda: p.click(p.layout.planet_row(1)), shows_travel_dialog)
        p.press_until("the travel dialog closed", lambda: p.click(p.layout.travel_button),
                      lambda look: not played.shows_modal(look) and played.shows_game_view(look))
        p.move_away()
        self.play_until(p, "the fleet at Hippensa",
                        lambda look: fleet_idle(look, 0) and look.signature(name) != at_star, timeout=120)


def fleet_idle(look, k):
    """Whether fleet k's button shows the idle icon: its green ring, above the middle of
    the button, where the travel icon has the white arrow's head."""
    b = look.layout.fleet_button(k)
    points = played.grid(b.x + 0.085, b.x + 0.145, b.y + 0.16, b.y + 0.22, 8)
    return sum(1 for c in map(lambda pt: look.at(*pt), points) if c[1] > c[0] + 30 and c[1] > c[2] + 10) >= 12


def shows_travel_dialog(look):
    """The travel dialog over the game view: modal, its Travel and Abort buttons."""
    layout = look.layout
    return (played.shows_modal(look) and look.is_button(layout.travel_button, translucent=True)
            and look.is_button(layout.travel_abort, translucent=True))


def shows_save_list(look):
    """The save list: the panel over the whole 4:3 screen, "--- EMPTY SLOT ---" buttons in
    the rows of slots 4 to 13 and the Cancel button."""
    layout = look.layout
    return (look.is_panel(-1.2, -0.5) and look.is_panel(1.2, 0.5) and look.is_button(layout.slot_row(0))
            and look.is_button(layout.slot_cancel))


def shows_load_list(look):
    """The load list: a saved game's row is a button, a blank slot's the inactive frame."""
    layout = look.layout
    return (look.is_panel(-1.2, -0.5) and look.is_button(layout.slot_row(0))
            and look.button_state(layout.slot_row(13)) == "down" and look.is_button(layout.slot_cancel))


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    unittest.main()

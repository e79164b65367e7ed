"""The game played through real input on a real X server: the first mission from the first
frame on, and each other mission of the campaign as far as its first objective. Only X
input events reach the game (xdotool); every step is judged from screenshots of the
window, by what only that screen shows (played.py says what and where).

Run by CTest with DROVANEL_EXE and DROVANEL_PAK set; one test method per case.
"""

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

    def to_colony(self, p, used, k=0):
        """Pauses, turns the camera towards colony k with its button in the colony list, and
        finds the free land the chosen building type can go on (the planet turns while the
        game runs, so the land lies elsewhere each time)."""
        self.set_speed(p, 0)
        p.click(p.layout.colony_button(k))
        used.clear()
        # The camera eases to the colony.
        time.sleep(1.0)
        land = p.find_land()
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
        p.key("2")
        land = self.to_colony(p, used)
        for _ in range(3):
            p.build_somewhere(land, used)
        self.play_until(p, "the landing area unlocked", lambda look: look.has_build_button(4))
        self.close_window(p)

    def first_objective(self, level, briefing=BRIEFING):
        """A player who has won the missions before it starts the level from the level list:
        its briefing (no history pages), the game view, its first goal open in the
        objectives panel."""
        p = self.start(won=[0, 1, 2])
        self.to_main_menu(p)
        self.to_level_list(p, unlocked=[0, 1, 2, 10])
        self.start_level(p, level, [briefing])
        # The missions that give their first order at once open it in the message window.
        look = p.wait("the game view", lambda look: played.shows_game_view(look))
        if played.shows_message_window(look):
            self.close_message(p)
        p.wait("the first goal", lambda look: played.shows_game_view(look) and look.goal_state(0) == "open")
        self.close_window(p)

    def test_mars_first_objective(self):
        self.first_objective(1)

    def test_venus_first_objective(self):
        self.first_objective(2)

    def test_luyten_first_objective(self):
        self.first_objective(10, LUYTEN_BRIEFING)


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

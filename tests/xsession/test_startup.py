"""The first start as a new player meets it, on a real X server: full screen (the default)
and windowed, with a window manager and without one. The program must reach its title
image, take a key, and end with exit code 0 when its window is closed or destroyed.

Run by CTest with DROVANEL_EXE and DROVANEL_PAK set; one test method per case.
"""

import os
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession  # noqa: E402

EXE = os.environ.get("DROVANEL_EXE", "")
PAK = os.environ.get("DROVANEL_PAK", "")
SCREEN = (1280, 1024)


def grid(step=0.04):
    """Points over the screen, leaving out the loading panel in the bottom-right corner."""
    points = []
    n = int(round(1 / step))
    for i in range(1, n):
        for j in range(1, n):
            u, v = i * step, j * step
            if u > 0.78 and v > 0.72:
                continue
            points.append((u, v))
    return points


def title_expectation(image, aspect):
    """Where the title image lands: a square as wide as the screen, centred, so that the
    screen shows its middle band."""
    def at(u, v):
        return image.sample(u, 0.5 + (v - 0.5) / aspect)
    return at


def logo_expectation(image, aspect):
    """The logo: a square as high as the screen, centred, on black."""
    def at(u, v):
        x = 0.5 + (u - 0.5) * aspect
        if x < 0 or x >= 1:
            return (0, 0, 0)
        return image.sample(x, v)
    return at


class Judge:
    """Says whether a screenshot shows a picture: close to it, and far closer to it than a
    black screen is."""

    def __init__(self, name, layout):
        self.image = xsession.decode_bmp(xsession.read_pack_entry(PAK, name))
        self.layout = layout
        self.last = None

    def __call__(self, shot):
        if shot.width < 64 or shot.height < 64:
            return False
        expected = self.layout(self.image, shot.width / shot.height)
        points = grid()
        mean, worst, misses = xsession.compare(shot, expected, points, 64)
        black = xsession.Image(1, 1, b"\0\0\0")
        blackmean, _, _ = xsession.compare(black, expected, points, 64)
        self.last = (mean, worst, misses, blackmean, shot.width, shot.height)
        return mean < 12 and mean < 0.25 * blackmean and misses < len(points) // 20


@unittest.skipUnless(EXE and PAK, "DROVANEL_EXE and DROVANEL_PAK name the program and its pack")
class FirstStart(unittest.TestCase):

    def start(self, session, args):
        game = xsession.Game(session, EXE, args)
        game.start()
        self.addCleanup(game.kill)
        return game

    def first_frame_is_the_logo(self, game):
        """The first picture the window shows is the logo where it belongs: a frame drawn for
        another size than the window's shows it shifted or cropped."""
        def lit(shot):
            return sum(1 for u, v in grid(0.1) if max(shot.sample(u, v)) > 40) >= 3
        first = game.wait_for_screen("a first frame", lit, timeout=120)
        judge = Judge("GUI/brockwane.bmp", logo_expectation)
        self.assertTrue(judge(first), "the first frame is not the logo in place (mean %s, worst %s, misses %s, "
                        "black %s, size %sx%s)" % judge.last)

    def reach_title(self, session, game):
        window = game.find_window()
        self.first_frame_is_the_logo(game)
        judge = Judge("GUI/titleimage2.bmp", title_expectation)
        try:
            game.wait_for_screen("the title image", judge, timeout=180)
        except xsession.HarnessError as e:
            self.fail("%s (last look: mean %s, worst %s, misses %s, black %s, size %sx%s)\n%s" %
                      ((e,) + (judge.last or (None,) * 6) + (game.output()[1],)))
        return window

    def run_case(self, fullscreen, window_manager, close):
        with xsession.XSession(*SCREEN, window_manager=window_manager) as session:
            game = self.start(session, [] if fullscreen else ["/windowed"])
            window = self.reach_title(session, game)
            if fullscreen:
                self.assertEqual(session.geometry(window), (0, 0) + SCREEN)
            session.key("space")
            if close == "destroy":
                session.destroy_window(window)
            else:
                session.wm_close(window)
            code = game.wait_exit(timeout=90)
            self.assertEqual(code, 0, game.output()[1])

    def test_fullscreen_without_window_manager(self):
        self.run_case(True, False, "destroy")

    def test_windowed_without_window_manager(self):
        self.run_case(False, False, "destroy")

    def test_fullscreen_with_window_manager(self):
        self.run_case(True, True, "wm")

    def test_windowed_with_window_manager(self):
        self.run_case(False, True, "wm")

    def test_fullscreen_destroyed_under_window_manager(self):
        self.run_case(True, True, "destroy")

    def test_windowed_destroyed_under_window_manager(self):
        self.run_case(False, True, "destroy")

    def test_lost_display_ends_the_game(self):
        # Xlib's own handler would run the program's clean-up against the dead connection
        # and wait there for ever.
        with xsession.XSession(*SCREEN) as session:
            game = self.start(session, ["/windowed"])
            self.reach_title(session, game)
            session.end_server()
            code = game.wait_exit(timeout=60)
            err = game.output()[1]
            self.assertEqual(code, 1, err)
            self.assertIn("connection to the display was lost", err)


if __name__ == "__main__":
    # A timeout's SIGTERM still runs the clean-ups that end X and the game.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    unittest.main()

"""Drives the real game in a private X server, as a player would: starts Xvfb (and, if
asked, a window manager), starts the built program, finds its window, takes screenshots,
sends keys and clicks through the X test extension, and closes the window.

Everything waits by polling with generous deadlines, never by fixed sleeps, so that a
loaded machine or a sanitizer build only makes it slower. Every process started here is
ended when the session closes, whatever happened.

Needs xvfb, xdotool, x11-utils (xprop), imagemagick (import) and, for a window manager,
openbox. DROVANEL_X_KEEP=1 keeps the session's folder (X and game logs) for a look after.
"""

import os
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import time

# Deadlines are multiplied by this (a sanitizer build runs several times slower).
SLOW = float(os.environ.get("DROVANEL_X_SLOWDOWN", "1"))


class HarnessError(Exception):
    pass


def wait_until(what, check, timeout, interval=0.1):
    """Polls check() until it returns something true; returns that, or raises."""
    deadline = time.monotonic() + timeout * SLOW
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() > deadline:
            raise HarnessError("timed out waiting for " + what)
        time.sleep(interval)


def _die_with_harness():
    """Run in each child before it starts: it gets SIGTERM when the harness dies, so that a
    harness killed by a timeout leaves no X server or game behind."""
    try:
        import ctypes
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


def end_process(proc, grace=5.0):
    """Ends a child: SIGTERM, then SIGKILL after the grace time. Safe to call twice."""
    if proc is None or proc.poll() is not None:
        return
    try:
        proc.terminate()
        proc.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    except ProcessLookupError:
        pass


# --------------------------------------------------------------------------- images


class Image:
    """Packed 8-bit RGB, rows top first."""

    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def sample(self, u, v):
        """The pixel at fractions (u, v) of the width and height, clamped inside."""
        x = min(self.width - 1, max(0, int(u * self.width)))
        y = min(self.height - 1, max(0, int(v * self.height)))
        return self.pixel(x, y)


def decode_ppm(data):
    """Binary PPM (P6, maxval 255), as ImageMagick writes it."""
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1  # the single white-space byte before the pixels
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise HarnessError("not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    rgb = data[pos:pos + width * height * 3]
    if len(rgb) != width * height * 3:
        raise HarnessError("PPM shorter than its size")
    return Image(width, height, rgb)


def decode_bmp(data):
    """Uncompressed 24- or 32-bit BMP (BI_RGB), bottom-up or top-down."""
    if data[:2] != b"BM" or len(data) < 54:
        raise HarnessError("not a BMP")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height, _, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    if bits not in (24, 32) or compression != 0 or width <= 0 or height == 0:
        raise HarnessError("BMP of a kind the harness does not read")
    topdown = height < 0
    height = abs(height)
    step = bits // 8
    stride = (width * step + 3) & ~3
    rgb = bytearray(width * height * 3)
    for row in range(height):
        src = offset + (row if topdown else height - 1 - row) * stride
        for x in range(width):
            b, g, r = data[src + x * step:src + x * step + 3]
            i = (row * width + x) * 3
            rgb[i:i + 3] = bytes((r, g, b))
    return Image(width, height, bytes(rgb))


def read_pack_entry(pak, name):
    """One entry of the game's pack file, by its name (case and slash direction ignored)."""
    def key(n):
        return n.replace("\\", "/").upper()

    with open(pak, "rb") as f:
        data = f.read()
    headerlength = struct.unpack_from("<I", data, 0)[0]
    directory = struct.unpack_from("<I", data, 4 + headerlength)[0]
    count = struct.unpack_from("<I", data, directory)[0]
    pos = directory + 4
    for _ in range(count):
        length = struct.unpack_from("<I", data, pos)[0]
        entry = data[pos + 4:pos + 4 + length].split(b"\0")[0].decode("latin-1")
        start, end = struct.unpack_from("<II", data, pos + 4 + length)
        pos += 12 + length
        if key(entry) == key(name):
            return data[start:end]
    raise HarnessError(name + " is not in " + pak)


def compare(shot, expected_at, points, tolerance):
    """Mean and worst per-channel difference between the screenshot and the colours
    expected_at(u, v) gives, over (u, v) points of the screen."""
    total = 0
    worst = 0
    misses = 0
    for u, v in points:
        want = expected_at(u, v)
        got = shot.sample(u, v)
        d = max(abs(a - b) for a, b in zip(want, got))
        total += d
        worst = max(worst, d)
        if d > tolerance:
            misses += 1
    return total / len(points), worst, misses


# --------------------------------------------------------------------------- X session


class XSession:
    """A private Xvfb with an optional window manager. Use as a context manager."""

    def __init__(self, width=1280, height=1024, window_manager=False, workdir=None):
        self.width = width
        self.height = height
        self.window_manager = window_manager
        self._own_workdir = workdir is None
        self.workdir = workdir or tempfile.mkdtemp(prefix="drovanel-x-")
        self.display = None
        self.env = None
        self._xvfb = None
        self._wm = None
        self._log = None

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def start(self):
        for tool in ("Xvfb", "xdotool", "import"):
            if not shutil.which(tool):
                raise HarnessError(tool + " is not installed (scripts/deps.sh installs it)")
        self._log = open(os.path.join(self.workdir, "x.log"), "wb")
        # Xvfb picks a free display number itself and writes it to the pipe when ready.
        readfd, writefd = os.pipe()
        try:
            self._xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(writefd), "-screen", "0", "%dx%dx24" % (self.width, self.height),
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(writefd,), stdout=self._log, stderr=self._log, start_new_session=True,
                preexec_fn=_die_with_harness)
            os.close(writefd)
            writefd = -1
            number = b""
            deadline = time.monotonic() + 30 * SLOW
            while not number.endswith(b"\n"):
                remaining = deadline - time.monotonic()
                if remaining <= 0 or self._xvfb.poll() is not None:
                    raise HarnessError("Xvfb did not start (see %s)" % self._log.name)
                ready, _, _ = select.select([readfd], [], [], remaining)
                if ready:
                    chunk = os.read(readfd, 16)
                    if not chunk:
                        raise HarnessError("Xvfb closed its display pipe")
                    number += chunk
        finally:
            if writefd >= 0:
                os.close(writefd)
            os.close(readfd)
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ)
        self.env["DISPLAY"] = self.display
        self.env.pop("SDL_VIDEODRIVER", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        if self.window_manager:
            if not shutil.which("openbox"):
                raise HarnessError("openbox is not installed (scripts/deps.sh installs it)")
            self._wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=self._log,
                                        stderr=self._log, start_new_session=True, preexec_fn=_die_with_harness)
            # A window manager owns the WM_S0 selection once it manages the screen.
            wait_until("openbox to manage the screen", self._wm_running, 30)

    def _wm_running(self):
        if self._wm.poll() is not None:
            raise HarnessError("openbox exited (see %s)" % self._log.name)
        out = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        return "window id" in out

    def close(self):
        end_process(self._wm)
        end_process(self._xvfb)
        self._wm = self._xvfb = None
        if self._log:
            self._log.close()
            self._log = None
        if self._own_workdir and not os.environ.get("DROVANEL_X_KEEP"):
            shutil.rmtree(self.workdir, ignore_errors=True)

    def end_server(self):
        """Ends the X server under whatever runs on it (a display lost to a crash or a logout)."""
        end_process(self._wm)
        end_process(self._xvfb)

    def run(self, command, check=True, binary=False, timeout=30):
        """Runs an X client against this display; its standard output."""
        result = subprocess.run(command, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=timeout * SLOW)
        if check and result.returncode != 0:
            raise HarnessError("%s failed: %s" % (" ".join(command), result.stderr.decode(errors="replace")))
        return result.stdout if binary else result.stdout.decode(errors="replace")

    def screenshot(self, window="root"):
        """The window's pixels as X has them (the root window shows what a player sees)."""
        data = self.run(["import", "-window", str(window), "-depth", "8", "ppm:-"], binary=True)
        return decode_ppm(data)

    def key(self, keys):
        """Presses and releases keys (xdotool names: "space", "alt+F4")."""
        self.run(["xdotool", "key", "--clearmodifiers"] + keys.split())

    def click(self, x, y, button=1):
        self.run(["xdotool", "mousemove", str(x), str(y), "click", str(button)])

    def geometry(self, window):
        """(x, y, width, height) of a window on the screen."""
        out = self.run(["xdotool", "getwindowgeometry", "--shell", str(window)])
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def destroy_window(self, window):
        """What `xdotool windowclose` does: X destroys the window under its program."""
        self.run(["xdotool", "windowclose", str(window)], check=False)

    def wm_close(self, window):
        """Asks the window manager to close the window (openbox: Alt+F4)."""
        if not self.window_manager:
            raise HarnessError("closing through the window manager needs one")
        self.run(["xdotool", "windowactivate", "--sync", str(window)], check=False)
        self.key("alt+F4")


class Game:
    """The built program in an XSession, with its own user folder. Use as a context manager."""

    def __init__(self, session, exe, args=(), home=None, env=None):
        self.session = session
        self.exe = exe
        self.args = list(args)
        self.home = home or os.path.join(session.workdir, "home")
        self.extra_env = env or {}
        self.proc = None
        self.window = None
        self.stdout_path = os.path.join(session.workdir, "game.out")
        self.stderr_path = os.path.join(session.workdir, "game.err")

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.kill()
        return False

    def start(self):
        os.makedirs(self.home, exist_ok=True)
        env = dict(self.session.env)
        env["XDG_DATA_HOME"] = self.home
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        env["DROVANEL_NO_MESSAGE_BOXES"] = "1"
        env.update(self.extra_env)
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.proc = subprocess.Popen([self.exe] + self.args, cwd=os.path.dirname(self.exe), env=env,
                                         stdout=out, stderr=err, start_new_session=True,
                                         preexec_fn=_die_with_harness)

    def output(self):
        with open(self.stdout_path, errors="replace") as out, open(self.stderr_path, errors="replace") as err:
            return out.read(), err.read()

    def _alive(self):
        if self.proc.poll() is not None:
            raise HarnessError("the game exited with %d before its window showed:\n%s" %
                               (self.proc.returncode, self.output()[1]))

    def find_window(self, title="Drovanel", timeout=60):
        """The game's visible top-level window, once X has mapped it."""
        def visible():
            self._alive()
            out = self.session.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid),
                                    "--name", "^" + title + "$"], check=False)
            ids = out.split()
            return ids[0] if ids else None

        self.window = wait_until("the game's window", visible, timeout, interval=0.2)
        return self.window

    def wait_for_screen(self, what, judge, timeout=120):
        """Screenshots of the window until judge(image) is true; that image."""
        def look():
            self._alive()
            try:
                shot = self.session.screenshot(self.window)
            except HarnessError:
                return None  # the window is being resized or mapped: look again
            return shot if judge(shot) else None

        return wait_until(what, look, timeout, interval=0.05)

    def wait_exit(self, timeout=60):
        """The exit code, once the program has ended (HarnessError if it does not)."""
        try:
            return self.proc.wait(timeout=timeout * SLOW)
        except subprocess.TimeoutExpired:
            raise HarnessError("the game did not exit within %g s" % (timeout * SLOW))

    def kill(self):
        end_process(self.proc)

"""A Wine session for running the installer from scripts (win64 under wine64, or win32 under
the 32-bit Wine that QEMU's user-mode emulator runs): its own fresh prefix and
home folder under build/, a display (an Xvfb of its own unless told to use the current
one), the probe that reads the live window, the real mouse through xdotool, and
screenshots of the X server's root window (ImageMagick's import).

Every wait is bounded: each call that waits takes a timeout and raises SessionError when
it runs out. close() ends the session's Wine processes and its Xvfb, which it started.
"""
import glob
import os
import re
import shutil
import signal
import struct
import subprocess
import time
import zlib

# The loader and the DLL overrides of each target. Under emulation some of Wine's helper
# processes crash at exit: without the debugger off, such a crash waits for ever on it.
WINE = {"win64": "/usr/lib/wine/wine64", "win32": "/usr/lib/wine/wine"}
OVERRIDES = {"win64": "winemenubuilder.exe=d", "win32": "winemenubuilder.exe=d;winedbg.exe=d"}
WINESERVER = "/usr/lib/wine/wineserver"
# The emulator (QEMU 7.2) keeps only the x87 registers in a 32-bit program's signal frames:
# on a processor with SSE, every signal that Wine takes may come back with the SSE registers
# of the interrupted code overwritten, which showed as random crashes, wrong results and
# hung sessions. A Pentium II has no SSE, so nothing is lost (and the engine's CRC-32 runs
# its table method, as on any processor without carry-less multiplication).
EMULATED_CPU = "pentium2"
FINISHED = "Installation terminée."


class SessionError(Exception):
    pass


def cache_value(build, name):
    """A variable of the build folder's CMake cache, or None."""
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as cache:
        for line in cache:
            key, _, value = line.rstrip("\n").partition("=")
            if key.split(":")[0] == name:
                return value
    return None


class Screenshot:
    """The X root window as 8-bit RGB rows."""

    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    def pixel(self, x, y):
        row = self.rows[y]
        return row[3 * x], row[3 * x + 1], row[3 * x + 2]

    def count(self, box, matches):
        left, top, right, bottom = box
        return sum(1 for y in range(top, bottom) for x in range(left, right)
                   if matches(*self.pixel(x, y)))

    @staticmethod
    def from_ppm(data):
        """A binary PPM (P6) with 8-bit channels, as ImageMagick writes it."""
        fields, position = [], 0
        while len(fields) < 4:
            while data[position:position + 1].isspace():
                position += 1
            end = position
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[position:end])
            position = end
        position += 1  # the one white-space byte before the pixels
        if fields[0] != b"P6" or fields[3] != b"255":
            raise SessionError("unexpected screenshot format %s" % fields)
        width, height = int(fields[1]), int(fields[2])
        rows = [data[position + 3 * width * y:position + 3 * width * (y + 1)]
                for y in range(height)]
        return Screenshot(width, height, rows)

    def save_png(self, path):
        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body +
                    struct.pack(">I", zlib.crc32(kind + body)))

        raw = b"".join(b"\x00" + row for row in self.rows)
        png = (b"\x89PNG\r\n\x1a\n" +
               chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)) +
               chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        with open(path, "wb") as out:
            out.write(png)


class Session:
    def __init__(self, root, bin_folder, own_display=True, target="win64", user=None):
        self.root = os.path.abspath(root)
        self.loader = WINE[target]
        # How many times longer than wine64 a wait may last: the emulator runs several times
        # slower, more so on a program's first start in a fresh prefix.
        self.patience = 1 if target == "win64" else 6
        self.bin = os.path.abspath(bin_folder)
        self.xvfb = None
        shutil.rmtree(self.root, ignore_errors=True)
        os.makedirs(os.path.join(self.root, "home"))
        self.env = dict(os.environ, WINEPREFIX=os.path.join(self.root, "prefix"),
                        HOME=os.path.join(self.root, "home"), WINEDEBUG="-all",
                        WINEDLLOVERRIDES=OVERRIDES[target], LC_ALL="C.UTF-8")
        if target == "win32":
            self.env.update(WINEARCH="win32", QEMU_CPU=EMULATED_CPU)
        if user:  # Wine names the prefix's user, and its profile folder, after $USER
            self.env.update(USER=user, LOGNAME=user)
        if own_display or not os.environ.get("DISPLAY"):
            self._start_xvfb()
        try:
            self._make_prefix()
        except (SessionError, subprocess.SubprocessError, OSError):
            self.close()
            raise

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise SessionError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number

    def _make_prefix(self):
        # Under emulation the first boot takes 20 to 70 s, more on a busy machine, and now and
        # then never ends: its programs wait on a server that has gone (cause not found). Such
        # a boot is ended and, once, made again from nothing, and the retry is printed.
        bound = 120 if self.patience == 1 else 360
        self._once_more(
            lambda: self.wine("wineboot.exe", "-i", timeout=bound),
            "the prefix's first boot did not end within %d s; made again" % bound,
            lambda: shutil.rmtree(self.env["WINEPREFIX"], ignore_errors=True))
        subprocess.run([WINESERVER, "-w"], env=self.env, timeout=bound)
        if self.patience > 1:
            self._name_no_debugger()
        self._start_session()

    def _start_session(self):
        """Starts the one session that every program of the run shares: Debian's server ends
        with its last program, and each new session would boot again (wineboot --init), which
        under emulation is slow and now and then never ends. The first session must be over
        before this: a server already running refuses -p and stays short-lived. Under
        emulation a session's services now and then wedge as they start ("wineserver
        crashed"), and its first program with them: the session is then ended and, once,
        started again, and the retry is printed."""

        def start():
            subprocess.run([WINESERVER, "-p"], env=self.env, timeout=60, check=True)
            # Without a window manager Wine waits two seconds for each managed window to be
            # withdrawn; unmanaged windows close at once.
            self.wine("reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/d",
                      "N", "/f", timeout=60)

        self._once_more(
            start, "the session's first program did not end within 60 s; the session was "
            "started again",
            lambda: subprocess.run([WINESERVER, "-w"], env=self.env, timeout=60))

    def _once_more(self, step, retry_message, clean_up):
        """Runs step; under emulation, a step that does not end in time is ended with every
        program of the prefix, cleaned up after, and run once more, and the retry is
        printed."""
        try:
            step()
        except subprocess.TimeoutExpired:
            if self.patience == 1:
                raise
            print("RETRY: " + retry_message)
            self._end_stranded()
            clean_up()
            step()

    def _name_no_debugger(self):
        """Under emulation the session's services now and then crash as they start, and the
        debugger that Wine then starts, a new program under the emulator too, can wedge with
        the crashed service waiting on it. With no debugger named, a crashed program ends at
        once, as on Windows when none is registered. Edited while the server is down; a boot
        whose setup stopped part-way (it happens with a display) has no such key yet, and Wine
        reads one added at the file's end."""
        path = os.path.join(self.env["WINEPREFIX"], "system.reg")
        with open(path, "rb") as registry:
            text = registry.read()
        text, found = re.subn(rb'^"Debugger"="winedbg[^"\n]*"$', b'"Debugger"=""', text,
                              flags=re.MULTILINE)
        if not found:
            text += (b'\n[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\AeDebug]\n'
                     b'"Debugger"=""\n')
        with open(path, "wb") as registry:
            registry.write(text)

    def _end_stranded(self):
        """Ends every program of the prefix, also those whose server is gone."""
        subprocess.run([WINESERVER, "-k"], env=self.env, timeout=60, stderr=subprocess.DEVNULL)
        wanted = ("WINEPREFIX=" + self.env["WINEPREFIX"]).encode()
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/environ" % pid, "rb") as environ:
                    if wanted in environ.read().split(b"\0"):
                        os.kill(int(pid), signal.SIGKILL)
            except OSError:
                pass

    def close(self):
        subprocess.run([WINESERVER, "-k"], env=self.env, timeout=60,
                       stderr=subprocess.DEVNULL)
        if self.xvfb:
            self.xvfb.send_signal(signal.SIGTERM)
            self.xvfb.wait(timeout=10)

    # Wine programs.

    def wine(self, *args, timeout):
        return subprocess.run([self.loader, *args], env=self.env, timeout=timeout,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)

    def probe(self, *args, timeout=30, check=True):
        """Runs the probe; its output lines, decoded from the ANSI code page."""
        done = self.wine(os.path.join(self.bin, "e2e_probe.exe"), *args, timeout=timeout)
        lines = done.stdout.decode("cp1252").replace("\r", "").splitlines()
        if check and done.returncode != 0:
            raise SessionError("probe %s: %s" % (" ".join(args), " / ".join(lines)))
        return lines

    def start_installer(self):
        return subprocess.Popen([self.loader, os.path.join(self.bin, "Vardeline.exe")], env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def wait_finished(self, started):
        """Milliseconds from started (time.time()) until the status reads FINISHED."""
        timeout_ms = 20000 * self.patience
        seen_ms = int(self.probe("wait-text", FINISHED, str(timeout_ms),
                                 timeout=timeout_ms / 1000 + 30)[0])
        return seen_ms - int(started * 1000)

    def state(self):
        """The live window: a list of (kind, (left, top, right, bottom), enabled, value)."""
        items = []
        for line in self.probe("state"):
            kind, left, top, right, bottom, enabled, value = line.split("\t")
            items.append((kind, (int(left), int(top), int(right), int(bottom)),
                          enabled == "1", value))
        return items

    def click(self, caption):
        """A real click of the mouse in the middle of the button with this caption."""
        for kind, (left, top, right, bottom), _, value in self.state():
            if kind == "button" and value == caption:
                self._xdotool("mousemove", str((left + right) // 2), str((top + bottom) // 2))
                self._xdotool("click", "1")
                self.park_mouse()
                return
        raise SessionError("no button %r" % caption)

    def key(self, name):
        """A real key press (an X key name) in the installer window: without a window manager
        the X server gives the keys to the window under the pointer, so the pointer rests on
        the window's corner, away from the buttons, for the press."""
        left, top = next(box for kind, box, _, _ in self.state() if kind == "form")[:2]
        self._xdotool("mousemove", str(left + 4), str(top + 4))
        self._xdotool("key", name)
        self.park_mouse()

    def set_dpi(self, dpi):
        """The screen's DPI that the next programs see."""
        self.wine("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
                  "REG_DWORD", "/d", str(dpi), "/f", timeout=60)

    def park_mouse(self):
        """The pointer to the screen's corner, away from the window."""
        self._xdotool("mousemove", "0", "0")

    def _xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, timeout=10, check=True)

    def screenshot(self):
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                              env=self.env, timeout=30, check=True,
                              stdout=subprocess.PIPE).stdout
        return Screenshot.from_ppm(data)

    # The prefix's folders.

    def drive_c(self, *parts):
        return os.path.join(self.env["WINEPREFIX"], "drive_c", *parts)

    def profile(self, *parts):
        """A path below the user's profile folder."""
        users = [p for p in glob.glob(self.drive_c("users", "*")) if
                 os.path.basename(p) != "Public"]
        if len(users) != 1:
            raise SessionError("expected one user profile, found %s" % users)
        return os.path.join(users[0], *parts)


def wait_until(condition, timeout, what):
    deadline = time.time() + timeout
    while not condition():
        if time.time() > deadline:
            raise SessionError("timed out after %s s waiting for %s" % (timeout, what))
        time.sleep(0.05)

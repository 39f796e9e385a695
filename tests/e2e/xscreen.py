"""The X screen from outside: a private Xvfb, pictures of its root window and xdotool input."""

import ctypes
import os
import subprocess
import time

from pictures import Picture

WIDTH, HEIGHT = 800, 600


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage; the rest is never read here.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
                ("blue_mask", ctypes.c_ulong)]


class XClientMessageEvent(ctypes.Structure):
    # Xlib's XClientMessageEvent with format 32, padded to the size of an XEvent.
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


class Shot(Picture):
    """One picture of the screen: packed R, G, B bytes, row after row."""

    def __init__(self, rgb, width=WIDTH, height=HEIGHT):
        super().__init__(width, height, rgb)


class Xserver:
    """A private Xvfb at the game's own size, so the picture lands 1:1 at the origin and the
    X pointer and the game's pointer clamp at the same edges; or at a whole multiple of it,
    where the game shows its picture that many times larger and shots are taken back to
    the picture's size (one screen pixel of each block)."""

    def __init__(self, workdir, scale=1):
        self.scale = scale
        read_end, write_end = os.pipe()
        self.log = open(os.path.join(workdir, "xvfb.log"), "wb")
        # -displayfd: the server picks a free display number and writes it to the pipe.
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             f"{WIDTH * scale}x{HEIGHT * scale}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=self.log, stderr=subprocess.STDOUT)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        self.xlib = ctypes.CDLL("libX11.so.6")
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.xlib.XGetImage.restype = ctypes.POINTER(XImage)
        self.xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                        ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.xlib.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xlib.XInternAtom.restype = ctypes.c_ulong
        self.xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                         ctypes.c_long, ctypes.POINTER(XClientMessageEvent)]
        self.xlib.XFlush.argtypes = [ctypes.c_void_p]
        self.connection = self.xlib.XOpenDisplay(self.display.encode())
        if not self.connection:
            raise RuntimeError("cannot open " + self.display)
        self.root = self.xlib.XDefaultRootWindow(self.connection)

    def env(self):
        return dict(os.environ, DISPLAY=self.display)

    def shot(self):
        """The root window now, as a Shot (XGetImage: a few milliseconds, where ImageMagick's
        import takes half a second, too slow to poll the screen with)."""
        all_planes, z_pixmap = ctypes.c_ulong(-1).value, 2
        scale = self.scale
        image = self.xlib.XGetImage(self.connection, self.root, 0, 0, WIDTH * scale,
                                    HEIGHT * scale, all_planes, z_pixmap)
        if not image:
            raise RuntimeError("XGetImage failed")
        try:
            head = image.contents
            if head.bits_per_pixel != 32 or head.byte_order != 0:
                raise RuntimeError("unexpected X image layout")
            raw = ctypes.string_at(head.data, head.bytes_per_line * HEIGHT * scale)
        finally:
            self.xlib.XDestroyImage(image)
        rgb = bytearray(WIDTH * HEIGHT * 3)
        stride = head.bytes_per_line
        if scale > 1:
            step = 4 * scale
            for y in range(HEIGHT):
                line = raw[y * scale * stride:y * scale * stride + WIDTH * step]
                at = y * WIDTH * 3
                rgb[at:at + WIDTH * 3:3] = line[2::step]
                rgb[at + 1:at + WIDTH * 3:3] = line[1::step]
                rgb[at + 2:at + WIDTH * 3:3] = line[0::step]
        elif stride == WIDTH * 4:
            rgb[0::3], rgb[1::3], rgb[2::3] = raw[2::4], raw[1::4], raw[0::4]
        else:
            for y in range(HEIGHT):
                line = raw[y * stride:y * stride + WIDTH * 4]
                at = y * WIDTH * 3
                rgb[at:at + WIDTH * 3:3] = line[2::4]
                rgb[at + 1:at + WIDTH * 3:3] = line[1::4]
                rgb[at + 2:at + WIDTH * 3:3] = line[0::4]
        return Shot(bytes(rgb))

    def close_request(self, window):
        """What a window manager's close button (or Alt+F4) sends: a WM_PROTOCOLS client
        message carrying WM_DELETE_WINDOW, to the window itself."""
        client_message = 33
        event = XClientMessageEvent(type=client_message, send_event=1, window=int(window),
                                    format=32)
        event.message_type = self.xlib.XInternAtom(self.connection, b"WM_PROTOCOLS", 0)
        event.data[0] = self.xlib.XInternAtom(self.connection, b"WM_DELETE_WINDOW", 0)
        event.data[1] = 0  # CurrentTime
        if not self.xlib.XSendEvent(self.connection, int(window), 0, 0, ctypes.byref(event)):
            raise RuntimeError("XSendEvent failed")
        self.xlib.XFlush(self.connection)

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *map(str, arguments)], env=self.env(), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)

    def xdotool_output(self, *arguments):
        done = subprocess.run(["xdotool", *map(str, arguments)], env=self.env(), check=False,
                              capture_output=True, text=True, timeout=30)
        return done.stdout.strip()

    def close(self):
        if self.connection:
            self.xlib.XCloseDisplay(self.connection)
            self.connection = None
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


def png_write(path, shot):
    """A plain 8-bit RGB PNG of a Shot, for looking at what a failing step saw."""
    import struct
    import zlib

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    rows = b"".join(b"\0" + shot.row(y) for y in range(shot.height))
    header = struct.pack(">IIBBBBB", shot.width, shot.height, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def wait_for(what, test, timeout, interval=0.02):
    """Polls test() until it returns a true value, which is returned; raises after timeout
    seconds naming what was awaited."""
    deadline = time.monotonic() + timeout
    while True:
        result = test()
        if result:
            return result
        if time.monotonic() > deadline:
            raise TimeoutError("waited in vain for " + what)
        time.sleep(interval)

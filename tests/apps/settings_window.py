"""The settings window of a real daltocfg run, reached through AT-SPI: shared by
the scripts beside this file that check it on a desktop with a window manager."""
import ctypes
import os
import subprocess
import time

import pyatspi

LIMIT = 30.0


def wait_until(condition, limit=LIMIT):
    """Whether condition() held within limit seconds; errors of objects that
    come and go meanwhile count as not yet."""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        try:
            if condition():
                return True
        except Exception:
            pass
        time.sleep(0.02)
    return False


def children(node):
    return [child for child in node if child is not None]


def find_all(node, predicate):
    found = [node] if predicate(node) else []
    for child in children(node):
        found.extend(find_all(child, predicate))
    return found


def actions(node):
    if "Action" not in pyatspi.listInterfaces(node):
        return []
    action = node.queryAction()
    return [action.getName(i) for i in range(action.nActions)]


def do_action(node, name):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            return action.doAction(i)
    return False


def has_state(node, state):
    return node.getState().contains(state)


def application_of(pid):
    for app in children(pyatspi.Registry.getDesktop(0)):
        if app.get_process_id() == pid:
            return app
    return None


def answer_startup_question(app):
    """The question about the missing Startup entry: No, as a user who keeps none."""
    def alerts():
        return [w for w in children(app) if w.getRole() == pyatspi.ROLE_ALERT]
    for alert in alerts():
        no = find_all(alert, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "No")
        if no:
            do_action(no[0], "Press")
    return wait_until(lambda: not alerts())


def side_buttons(app):
    return find_all(app, lambda n: n.getRole() == pyatspi.ROLE_CHECK_BOX and "Toggle" in actions(n)
                    and n.parent.getRole() == pyatspi.ROLE_FRAME and n.parent.parent.getRole() == pyatspi.ROLE_FILLER
                    and n.parent.parent.parent.getRole() == pyatspi.ROLE_APPLICATION)


def main_stack(app):
    """The window's outermost page stack, whose children are the settings pages."""
    stacks = find_all(app, lambda n: n.getRole() == pyatspi.ROLE_LAYERED_PANE)
    return stacks[0] if stacks else None


def shown_page(stack):
    shown = [i for i, page in enumerate(children(stack)) if has_state(page, pyatspi.STATE_SHOWING)]
    return shown[0] if len(shown) == 1 else None


class _XImage(ctypes.Structure):
    """The head of Xlib's XImage, up to the colour masks."""
    _fields_ = [(name, ctypes.c_int) for name in ("width", "height", "xoffset", "format")] + [
        ("data", ctypes.c_void_p)] + [(name, ctypes.c_int) for name in (
            "byte_order", "bitmap_unit", "bitmap_bit_order", "bitmap_pad", "depth", "bytes_per_line",
            "bits_per_pixel")] + [(name, ctypes.c_ulong) for name in ("red_mask", "green_mask", "blue_mask")]


def screen():
    """The screen's pixels as the X server shows them: (width, height, rgb bytes).

    One GetImage of the whole root window. Not `xwd -root`: with windows of more
    than one colormap on the screen (every Qt window has one of its own) it reads
    each colormap's area through the lowest window that has it, so a dialog lying
    inside its Qt parent window is read through that window, where the server
    blanks what other windows cover, and comes out black while the screen shows it.
    """
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XGetImage.restype = ctypes.POINTER(_XImage)
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                               ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    xlib.XFree.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    for name in ("XDisplayWidth", "XDisplayHeight"):
        getattr(xlib, name).argtypes = [ctypes.c_void_p, ctypes.c_int]
    display = xlib.XOpenDisplay(None)
    if not display:
        raise OSError("no X display")
    try:
        width, height = xlib.XDisplayWidth(display, 0), xlib.XDisplayHeight(display, 0)
        all_planes, z_pixmap = 0xFFFFFFFF, 2
        image = xlib.XGetImage(display, xlib.XDefaultRootWindow(display), 0, 0, width, height, all_planes, z_pixmap)
        if not image:
            raise OSError("GetImage of the root window failed")
        head = image.contents
        try:
            # The layout of a 24-bit TrueColor screen: 0x00RRGGBB in 32 bits, lowest byte first.
            if (head.bits_per_pixel, head.byte_order, head.red_mask, head.green_mask, head.blue_mask) != (
                    32, 0, 0xFF0000, 0xFF00, 0xFF) or head.bytes_per_line != 4 * width:
                raise ValueError("not a 24-bit TrueColor screen image")
            raw = ctypes.string_at(head.data, head.bytes_per_line * height)
        finally:
            xlib.XFree(head.data)
            xlib.XFree(image)
    finally:
        xlib.XCloseDisplay(display)
    rgb = bytearray(3 * width * height)
    for channel, at in enumerate((2, 1, 0)):
        rgb[channel::3] = raw[at::4]
    return width, height, bytes(rgb)


def click(node):
    x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"], check=True)


class SettingsWindow:
    """The program run with accessibility on, its Startup question answered No,
    until the window shows its side buttons; ended when the block ends."""

    def __init__(self, program):
        self.program = program
        self.run = None
        self.app = None

    def __enter__(self):
        # Qt joins the accessibility bus only once it is there.
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                        "org.a11y.Bus.GetAddress"], stdout=subprocess.DEVNULL, check=True)
        self.run = subprocess.Popen([self.program], env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
        pid = self.run.pid
        if wait_until(lambda: application_of(pid) is not None and len(side_buttons(application_of(pid))) > 0
                      or any(w.getRole() == pyatspi.ROLE_ALERT for w in children(application_of(pid)))):
            app = application_of(pid)
            if answer_startup_question(app) and wait_until(lambda: side_buttons(app)):
                self.app = app
        return self

    def __exit__(self, *error):
        self.run.kill()
        self.run.wait()
        return False

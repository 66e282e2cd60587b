#!/usr/bin/python3
"""The frames of the settings window's lists on scaled screens.

Usage: settings-window-frames.py PROGRAM DPI...
Run inside a session bus of its own (dbus-run-session) on a display with a window
manager. For each DPI sets the display's Xft.dpi (96 is scale 1), starts PROGRAM,
shows the Images, Proverbs and Email Checker pages through their side buttons,
reads the screen back and checks that the list each page shows has its
frame line on all four sides. Prints each fault found and exits with 1 when
there was any, 2 when the window could not be reached.
"""
import subprocess
import sys
import time

import pyatspi

from settings_window import SettingsWindow, do_action, find_all, has_state, screen, side_buttons, wait_until

PAGES = ("Images", "Proverbs", "Email CHK")
# How far (device pixels) from where the scale puts a list's edge its line may lie.
SLACK = 3


def set_dpi(dpi):
    subprocess.run(["xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                    f"Xft.dpi:\t{dpi}"], check=True)


def screen_pixels():
    width, _, pixels = screen()
    return pixels, width


def shown_lists(app):
    return find_all(app, lambda n: n.getRole() == pyatspi.ROLE_TREE and has_state(n, pyatspi.STATE_SHOWING))


def is_frame_line(pixels, width, x, y):
    """A grey clearly darker than the light page and list around it."""
    r, g, b = pixels[3 * (y * width + x):3 * (y * width + x) + 3]
    return max(r, g, b) <= 0xD0 and max(r, g, b) - min(r, g, b) <= 8


def missing_sides(pixels, width, left, top, right, bottom):
    """The sides of the device rectangle without a frame line near them, tried
    at a quarter, half and three quarters of their length."""
    def line_near(points):
        return all(any(is_frame_line(pixels, width, x, y) for x, y in around) for around in points)
    xs = [left + (right - left) * k // 4 for k in (1, 2, 3)]
    ys = [top + (bottom - top) * k // 4 for k in (1, 2, 3)]
    near = range(-SLACK, SLACK + 1)
    sides = {
        "left": [[(left + d, y) for d in near] for y in ys],
        "right": [[(right + d, y) for d in near] for y in ys],
        "top": [[(x, top + d) for d in near] for x in xs],
        "bottom": [[(x, bottom + d) for d in near] for x in xs],
    }
    return [side for side, points in sides.items() if not line_near(points)]


def sides_missing_once_drawn(edges):
    """The sides without a line, read again for a while: the page may still be
    on its way to the screen."""
    end = time.monotonic() + 5.0
    while True:
        missing = missing_sides(*screen_pixels(), *edges)
        if not missing or time.monotonic() > end:
            return missing
        time.sleep(0.1)


def frame_faults(program, dpi):
    set_dpi(dpi)
    scale = dpi / 96
    faults = []
    screen_width, screen_height, _ = screen()
    with SettingsWindow(program) as window:
        if window.app is None:
            return None
        for button in side_buttons(window.app):
            if button.name not in PAGES:
                continue
            do_action(button, "Toggle")
            if not wait_until(lambda: shown_lists(window.app)):
                faults.append(f"{dpi} dpi, page '{button.name}': no list shows")
                continue
            for view in shown_lists(window.app):
                # Accessibility reports the toolkit's device-independent pixels.
                x, y, w, h = view.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                edges = (round(x * scale), round(y * scale), round((x + w) * scale) - 1, round((y + h) * scale) - 1)
                if edges[0] < 0 or edges[1] < 0 or edges[2] >= screen_width or edges[3] >= screen_height:
                    faults.append(f"{dpi} dpi, page '{button.name}': the list at {edges} is not wholly on the screen")
                    continue
                missing = sides_missing_once_drawn(edges)
                if missing:
                    faults.append(f"{dpi} dpi, page '{button.name}': the list at {edges} has no frame line"
                                  f" on its {', '.join(missing)} side")
    return faults


def main():
    program, dpis = sys.argv[1], sys.argv[2:]
    faults = []
    try:
        for dpi in dpis:
            found = frame_faults(program, int(dpi))
            if found is None:
                print(f"{dpi} dpi: the settings window did not show through AT-SPI", file=sys.stderr)
                return 2
            faults.extend(found)
    finally:
        # The display as it was: programs started later on it are not scaled.
        subprocess.run(["xprop", "-root", "-remove", "RESOURCE_MANAGER"], check=True)
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""The settings window's dialogs as they show on the screen.

Usage: settings-window-dialogs.py PROGRAM
Run inside a session bus of its own (dbus-run-session) on a display with a window
manager. Starts PROGRAM and opens, from the Images page, the open-picture dialog
(Add...), the colour chooser (the background colour swatch) and a question box
(All), each over the settings window. For each it reads the screen back and checks
that the dialog's area shows the dialog: mostly not black, changed from what the
settings window showed there before, and each of the dialog's buttons with its
face drawn (more than one colour where AT-SPI places it). Each dialog is then
cancelled with Escape. Prints each fault found and exits with 1 when there was
any, 2 when the window could not be reached.
"""
import subprocess
import sys

import pyatspi

from settings_window import SettingsWindow, children, click, do_action, find_all, has_state, screen, wait_until

# Least share of a drawn dialog's pixels that are not black (text and lines are).
LEAST_LIT = 0.8
# Least share of the pixels under a dialog that it changes: it covers the list,
# buttons and preview of the page with a face of its own.
LEAST_CHANGED = 0.2
# Channel values at most this dark count as black.
BLACK = 24
# Least number of colours within a drawn button: its face, edge and caption.
LEAST_BUTTON_COLOURS = 3


def named(app, role, name):
    found = find_all(app, lambda n: n.getRole() == role and n.name == name)
    return found[0] if found else None


def colour_swatch(app):
    """The background colour swatch: the button named after its label "BkgColor:"."""
    return named(app, pyatspi.ROLE_PUSH_BUTTON, "BkgColor")


def dialog_node(app, title):
    """The dialog's accessible window, or None."""
    found = [w for w in children(app) if w.name == title and has_state(w, pyatspi.STATE_SHOWING)]
    return found[0] if found else None


def faceless_buttons(shot, dialog):
    """The names of the dialog's shown buttons that the screen shows as one plain colour."""
    buttons = find_all(dialog, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON
                       and has_state(n, pyatspi.STATE_SHOWING))
    faceless = []
    for button in buttons:
        rect = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if rect[2] > 0 and rect[3] > 0 and len(set(area(shot, rect))) < LEAST_BUTTON_COLOURS:
            faceless.append(button.name or "(unnamed)")
    return faceless


def window_of(pid, title):
    """The shown top-level window of the process with that title, or None."""
    found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", f"^{title}$"],
                           stdout=subprocess.PIPE, text=True).stdout.split()
    return found[0] if found else None


def geometry(window):
    """The window's content area on the screen: (x, y, width, height)."""
    info = subprocess.run(["xwininfo", "-id", window], stdout=subprocess.PIPE, text=True, check=True).stdout
    fields = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(":")
        fields[key] = value.strip()
    return tuple(int(fields[key]) for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))


def area(shot, rect):
    """The pixels of the screen shot inside rect, as (r, g, b) tuples."""
    width, _, pixels = shot
    x, y, w, h = rect
    rows = (pixels[3 * ((y + row) * width + x):3 * ((y + row) * width + x + w)] for row in range(h))
    return [tuple(row[i:i + 3]) for row in rows for i in range(0, len(row), 3)]


def lit_share(pixels):
    return sum(1 for p in pixels if max(p) > BLACK) / len(pixels)


def changed_share(before, after):
    return sum(1 for a, b in zip(before, after) if a != b) / len(after)


def dialog_faults(window, name, title, opens):
    """Opens the dialog, checks its area on the screen, then cancels it."""
    before = screen()
    opens()
    pid = window.run.pid
    if not wait_until(lambda: window_of(pid, title) and dialog_node(window.app, title)):
        return [f"{name}: no window '{title}' opened"]
    dialog = dialog_node(window.app, title)
    rect = geometry(window_of(pid, title))
    if rect[0] < 0 or rect[1] < 0 or rect[0] + rect[2] > before[0] or rect[1] + rect[3] > before[1]:
        return [f"{name}: the window at {rect} is not wholly on the screen"]
    old = area(before, rect)
    measured = []

    def shows_dialog():
        shot = screen()
        pixels = area(shot, rect)
        measured[:] = [lit_share(pixels), changed_share(old, pixels), faceless_buttons(shot, dialog)]
        return measured[0] >= LEAST_LIT and measured[1] >= LEAST_CHANGED and not measured[2]
    # A dialog paints at once; the bound is for a loaded machine.
    faults = []
    if not wait_until(shows_dialog, 10.0):
        faults.append(f"{name}: the screen at {rect} is {1 - measured[0]:.0%} black, {measured[1]:.0%} changed"
                      f" from the settings window beneath, and shows these buttons as plain colour: {measured[2]}")
    # Typed into the focused dialog: a key sent to a window by id arrives as a
    # synthetic event, which Qt ignores.
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    # The key would otherwise stay held and repeat into the next window.
    subprocess.run(["xdotool", "keyup", "Escape"], check=True)
    if not wait_until(lambda: not window_of(pid, title)):
        faults.append(f"{name}: Escape did not close it")
    return faults


def main():
    with SettingsWindow(sys.argv[1]) as window:
        app = window.app
        if app is None:
            print("the settings window did not show through AT-SPI", file=sys.stderr)
            return 2
        add = named(app, pyatspi.ROLE_PUSH_BUTTON, "Add...")
        remove_all = named(app, pyatspi.ROLE_PUSH_BUTTON, "All")
        swatch = colour_swatch(app)
        if None in (add, remove_all, swatch):
            print("the Images page lacks its Add..., All or colour swatch control", file=sys.stderr)
            return 2
        faults = []
        faults += dialog_faults(window, "open-picture dialog", "Open", lambda: do_action(add, "Press"))
        faults += dialog_faults(window, "colour chooser", "Select Color", lambda: click(swatch))
        faults += dialog_faults(window, "question box", "Warning", lambda: do_action(remove_all, "Press"))
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

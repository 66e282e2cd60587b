#!/usr/bin/python3
"""The settings window as a screen reader or a switch user meets it, through AT-SPI.

Usage: settings-window-a11y.py PROGRAM
Run inside a session bus of its own (dbus-run-session) on a display with a window
manager. Starts PROGRAM with accessibility on and checks:
  - every button, check box, radio button, edit and up-down of each page has a
    name of its own: not empty, and no other control of its kind on the page
    bears it;
  - each side button's accessible actions show the page a click on it shows.
Prints each fault found and exits with 1 when there was any, 2 when the window
could not be reached.
"""
import sys

import pyatspi

from settings_window import (SettingsWindow, actions, children, click, do_action, find_all, has_state,
                             main_stack, shown_page, side_buttons, wait_until)

NAMED_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON,
    pyatspi.ROLE_TOGGLE_BUTTON,
    pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_TEXT,
    pyatspi.ROLE_PASSWORD_TEXT,
    pyatspi.ROLE_SPIN_BUTTON,
}
# Parts of a control (a tab bar's scroll buttons) that the toolkit names itself.
TOOLKIT_NAMES = {"Scroll Left", "Scroll Right"}

def page_scopes(app):
    """Each page and tab a user sees one at a time: the children of every page stack."""
    scopes = []
    for stack in find_all(app, lambda n: n.getRole() == pyatspi.ROLE_LAYERED_PANE):
        scopes.extend(children(stack))
    return scopes


def controls_of(scope):
    """The named controls of a page, less those of the pages inside it."""
    found = []
    for child in children(scope):
        if child.getRole() == pyatspi.ROLE_LAYERED_PANE:
            continue
        if child.getRole() in NAMED_ROLES:
            found.append(child)
        found.extend(controls_of(child))
    return found


def describe(node):
    path = []
    while node is not None and node.getRole() != pyatspi.ROLE_APPLICATION:
        path.append(f"{node.getRoleName()} '{node.name}'")
        node = node.parent
    return " < ".join(path)


def name_faults(app):
    faults = []
    for scope in page_scopes(app):
        seen = {}
        for control in controls_of(scope):
            name = control.name.strip()
            if name in TOOLKIT_NAMES:
                continue
            if not name:
                faults.append("no name: " + describe(control))
                continue
            key = (control.getRole(), name)
            if key in seen:
                faults.append(f"name shared with another {control.getRoleName()}: " + describe(control))
            seen[key] = control
    return faults


def side_button_faults(app):
    """Learns from clicks which page each side button shows, then checks that
    each of its accessible actions shows the same page and checks the button."""
    faults = []
    buttons = side_buttons(app)
    stack = main_stack(app)
    if len(buttons) < 2 or stack is None:
        return ["no side buttons or no pages found"]
    page_of = {}
    for button in buttons:
        click(button)
        # The page changes in the same turn as the button's state.
        if not wait_until(lambda: has_state(button, pyatspi.STATE_CHECKED) and shown_page(stack) is not None):
            faults.append(f"a click on side button '{button.name}' showed no page")
        page_of[button.name] = shown_page(stack)
    if len(set(page_of.values())) != len(buttons):
        faults.append(f"the side buttons' clicks do not show a page each: {page_of}")
    for turn, button in enumerate(buttons):
        for action in actions(button):
            if action == "SetFocus":
                continue
            # Start from another page, so that the action has something to change.
            other = buttons[(turn + 1) % len(buttons)]
            click(other)
            wait_until(lambda: shown_page(stack) == page_of[other.name])
            do_action(button, action)
            if not wait_until(lambda: has_state(button, pyatspi.STATE_CHECKED)
                              and shown_page(stack) == page_of[button.name], limit=5.0):
                faults.append(f"side button '{button.name}': action '{action}' left page {shown_page(stack)} shown"
                              f" (a click shows page {page_of[button.name]}); checked:"
                              f" {has_state(button, pyatspi.STATE_CHECKED)}")
    return faults


def main():
    with SettingsWindow(sys.argv[1]) as window:
        if window.app is None:
            print("the settings window did not show through AT-SPI", file=sys.stderr)
            return 2
        faults = name_faults(window.app) + side_button_faults(window.app)
        for fault in faults:
            print(fault, file=sys.stderr)
        return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

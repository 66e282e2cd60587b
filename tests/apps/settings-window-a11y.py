#!/usr/bin/python3
"""The settings window as a screen reader or a switch user meets it, through AT-SPI.

Usage: settings-window-a11y.py PROGRAM
Run inside a session bus of its own (dbus-run-session) on a display with a window
manager. Starts PROGRAM with accessibility on and checks:
  - every button, check box, radio button, edit and up-down of each page has a
    name of its own: not empty, and no other control of its kind on the page
    bears it;
  - the lists, sliders and the saver's wait time bear the names of what they
    hold; no control bears the title of a group it lies in; no name anywhere
    has a space at either end or two in a row;
  - each colour panel is in the tree as a focusable button named after its
    label, and its Press action opens the colour dialog;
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
# Controls named after what they hold, by role: each is in the tree once with that name.
NAMED_CONTROLS = [
    (pyatspi.ROLE_TREE, "Pictures"),
    (pyatspi.ROLE_TREE, "Proverbs"),
    (pyatspi.ROLE_TREE, "Email accounts"),
    (pyatspi.ROLE_LIST, "Transitions"),
    (pyatspi.ROLE_TEXT, "Wait"),
    (pyatspi.ROLE_SPIN_BUTTON, "Wait"),
    (pyatspi.ROLE_SLIDER, "Thickness"),
    (pyatspi.ROLE_SLIDER, "Alpha"),
]
# The colour panels, by the side button and tab that show them, named after their
# labels; with the radio button that enables a panel, when one has to.
COLOR_PANELS = [
    ("Images", "Images", "BkgColor", None),
    ("Calendar", None, "Text color", None),
    ("Calendar", None, "Title bkg color", None),
    ("Calendar", None, "Title text color", None),
    ("Calendar", None, "Bkg color", None),
    ("Calendar", None, "Trailing text color", None),
    ("Calendar", None, "Shadow color", "Shadowed"),
    ("Proverbs", "Proverb Options", "Shadow color", "Shadowed"),
]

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


def named_control_faults(app):
    faults = []
    for role, name in NAMED_CONTROLS:
        found = find_all(app, lambda n: n.getRole() == role and n.name == name)
        if len(found) != 1:
            faults.append(f"{len(found)} controls of role {role} named '{name}', wanted one")
    return faults


def spacing_faults(app):
    """Names with a space at either end or two in a row, as a group's title or a
    button's caption with its padding would give them."""
    return [f"name with stray spaces: {describe(node)}"
            for node in find_all(app, lambda n: n.name != n.name.strip() or "  " in n.name)]


def group_title_faults(app):
    """Controls that bear the name of a group they lie in: the toolkit's
    fallback for a control that has no name of its own."""
    faults = []
    for group in find_all(app, lambda n: n.getRole() == pyatspi.ROLE_PANEL and n.name.strip()):
        title = group.name.strip()
        for node in find_all(group, lambda n: n != group and n.name.strip() == title):
            faults.append(f"named after its group: {describe(node)}")
    return faults


def dialogs_of(app):
    return [w for w in children(app) if w.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT)]


def close_dialogs(app):
    for dialog in dialogs_of(app):
        for cancel in find_all(dialog, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Cancel"):
            do_action(cancel, "Press")
    return wait_until(lambda: not dialogs_of(app), limit=10.0)


def show_page(app, side_name, tab_name):
    """Clicks the side button, then the tab of that name: the page a person sees."""
    side = [b for b in side_buttons(app) if b.name == side_name]
    if not side:
        return False
    click(side[0])
    if not wait_until(lambda: has_state(side[0], pyatspi.STATE_CHECKED), limit=5.0):
        return False
    if tab_name is None:
        return True
    tabs = find_all(app, lambda n: n.getRole() == pyatspi.ROLE_PAGE_TAB and n.name == tab_name
                    and has_state(n, pyatspi.STATE_SHOWING))
    if tabs:
        click(tabs[0])
    return bool(tabs)


def color_panel_faults(app):
    """Each colour panel, on its page: a focusable button named after its label,
    whose Press action opens the colour dialog."""
    faults = []
    for side, tab, name, enabler in COLOR_PANELS:
        where = f"colour panel '{name}' ({side}{' > ' + tab if tab else ''})"
        if not show_page(app, side, tab):
            faults.append(f"{where}: its page could not be shown")
            continue
        def shown():
            return find_all(app, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == name
                            and has_state(n, pyatspi.STATE_SHOWING))
        wait_until(lambda: len(shown()) > 0, limit=5.0)
        found = shown()
        if len(found) != 1:
            faults.append(f"{where}: {len(found)} buttons of that name shown, wanted one")
            continue
        panel = found[0]
        if enabler is not None:
            radio = find_all(app, lambda n: n.getRole() == pyatspi.ROLE_RADIO_BUTTON and n.name == enabler
                             and has_state(n, pyatspi.STATE_SHOWING))
            if radio:
                click(radio[0])
                wait_until(lambda: has_state(panel, pyatspi.STATE_ENABLED), limit=5.0)
        if not has_state(panel, pyatspi.STATE_FOCUSABLE):
            faults.append(f"{where}: not focusable")
        if "Press" not in actions(panel):
            faults.append(f"{where}: no Press action, only {actions(panel)}")
            continue
        if not has_state(panel, pyatspi.STATE_ENABLED):
            faults.append(f"{where}: disabled" + (f" after a click on '{enabler}'" if enabler else ""))
            continue
        do_action(panel, "Press")
        if not wait_until(lambda: any(d.getRole() == pyatspi.ROLE_DIALOG for d in dialogs_of(app)), limit=10.0):
            faults.append(f"{where}: Press opened no dialog")
        elif not find_all(dialogs_of(app)[0], lambda n: n.getRole() == pyatspi.ROLE_SPIN_BUTTON and "Red" in n.name):
            faults.append(f"{where}: Press opened a dialog without a red value: {describe(dialogs_of(app)[0])}")
        if not close_dialogs(app):
            faults.append(f"{where}: its dialog did not close on Cancel")
            break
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
        faults = (name_faults(window.app) + named_control_faults(window.app) + spacing_faults(window.app)
                  + group_title_faults(window.app)
                  + color_panel_faults(window.app) + side_button_faults(window.app))
        for fault in faults:
            print(fault, file=sys.stderr)
        return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

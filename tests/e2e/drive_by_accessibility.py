#!/usr/bin/env python3
"""Drives the running game through its accessibility tree (AT-SPI), where no keyboard or
mouse can reach it (a Wayland compositor without a seat): checks how the main window and the
Variations dialog are reported, opens and ends Variations and a message box, and leaves the
game with Game > Exit.

Usage: drive_by_accessibility.py STEP...   Steps, run in order:
  roles        the main window is a frame, the rule choices are radio buttons (opens and
               cancels Variations)
  variations   Game > Variations (left open)
  cancel       Cancel in the Variations dialog
  message-box  Game > Load of a missing file, OK: the "ERROR" box is left open
  ok           OK in the "ERROR" box
  exit         Game > Exit
Each step waits (polling, 30 s at most) for what it needs. Prints what it did; exit 1 on a
failure."""

import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

TIMEOUT = 30.0


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def children(node):
    try:
        return [node.get_child_at_index(i) for i in range(node.get_child_count())]
    except gi.repository.GLib.Error:
        return []


def walk(node):
    yield node
    for child in children(node):
        if child is not None:
            yield from walk(child)


def name_of(node):
    try:
        return node.get_name() or ""
    except gi.repository.GLib.Error:
        return ""


def role_of(node):
    try:
        return node.get_role()
    except gi.repository.GLib.Error:
        return None


def game():
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app is not None and name_of(app) == "tollvane":
            return app
    return None


def wait_for(what, find):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    fail("no " + what + " within %d s" % TIMEOUT)


def find_in_game(role, name):
    app = game()
    if app is None:
        return None
    for node in walk(app):
        if role_of(node) == role and name_of(node) == name:
            return node
    return None


def window(name):
    """A top-level window of the game by its title: the frame or a dialog."""
    return wait_for("window " + repr(name), lambda: next(
        (w for w in children(game()) if w is not None and name_of(w) == name), None)
        if game() is not None else None)


def press(node, what):
    actions = node.get_n_actions()
    for i in range(actions):
        if node.get_action_name(i).lower() in ("press", "click", "activate", "toggle"):
            node.do_action(i)
            print("pressed", what)
            return
    if actions:
        node.do_action(0)
        print("pressed", what, "(" + node.get_action_name(0) + ")")
        return
    fail(what + " offers no action")


def choose(item):
    node = wait_for("menu item " + repr(item), lambda: find_in_game(Atspi.Role.MENU_ITEM, item))
    press(node, "Game > " + item)


def wait_closed(name):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        app = game()
        if app is None or not any(w is not None and name_of(w) == name for w in children(app)):
            return
        time.sleep(0.2)
    fail(repr(name) + " is still open")


def button_in(dialog, name):
    return wait_for("button " + repr(name), lambda: next(
        (n for n in walk(dialog) if role_of(n) == Atspi.Role.PUSH_BUTTON and name_of(n) == name), None))


def step_roles():
    main = window("Tollvane")
    if role_of(main) != Atspi.Role.FRAME:
        fail("the main window is reported as %s, not as a frame" % role_of(main).value_nick)
    print("the main window is a frame")
    choose("Variations")
    dialog = window("Game Variations")
    if role_of(dialog) != Atspi.Role.DIALOG:
        fail("the Variations dialog is reported as %s" % role_of(dialog).value_nick)
    for rule in ("Harbour", "Tollvane", "Lane & Row"):
        node = wait_for(repr(rule), lambda: next((n for n in walk(dialog) if name_of(n) == rule), None))
        if role_of(node) != Atspi.Role.RADIO_BUTTON:
            fail("%r is reported as %s, not as a radio button" % (rule, role_of(node).value_nick))
    node = next((n for n in walk(dialog) if name_of(n) == "Foundation cards movable"), None)
    if node is None or role_of(node) != Atspi.Role.CHECK_BOX:
        fail("'Foundation cards movable' is not reported as a check box")
    print("the rules are radio buttons, the foundation choice a check box")
    press(button_in(dialog, "Cancel"), "Cancel")
    wait_closed("Game Variations")


def step_variations():
    choose("Variations")
    window("Game Variations")
    print("Variations is open")


def step_cancel():
    press(button_in(window("Game Variations"), "Cancel"), "Cancel")
    wait_closed("Game Variations")
    print("Variations ended with Cancel")


def step_message_box():
    choose("Load")
    dialog = window("Load Game from File")
    # No file of the series is there, so the name offered is empty and cannot be opened.
    press(button_in(dialog, "OK"), "OK in the Load dialog")
    wait_closed("Load Game from File")
    box = window("ERROR")
    text = next((name_of(n) for n in walk(box) if role_of(n) == Atspi.Role.LABEL and name_of(n)), "")
    if "Fail to open file." not in text:
        fail("the box says %r" % text)
    print("message box 'ERROR' says %r" % text)


def step_ok():
    press(button_in(window("ERROR"), "OK"), "OK in the message box")
    wait_closed("ERROR")


def step_exit():
    window("Tollvane")
    try:
        choose("Exit")
    except gi.repository.GLib.Error as error:
        # The game may be gone before it answers; the caller checks that it ended with 0.
        print("Game > Exit:", error.message)


STEPS = {"roles": step_roles, "variations": step_variations, "cancel": step_cancel,
         "message-box": step_message_box, "ok": step_ok, "exit": step_exit}


def main():
    steps = sys.argv[1:]
    if not steps or any(s not in STEPS for s in steps):
        print(__doc__)
        sys.exit(2)
    for s in steps:
        STEPS[s]()


if __name__ == "__main__":
    main()

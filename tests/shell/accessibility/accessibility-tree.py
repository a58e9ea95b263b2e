# SPDX-License-Identifier: MIT
"""What a screen reader sees of the Kvarnel window, through AT-SPI.

Waits (at most 30 s) for the program with the given process id to show its window on
the accessibility bus, prints the tree, and checks the controls' roles, names, values
and limits, and that a change of value is announced. Usage: accessibility-tree.py PID.
"""
import sys
import time

import pyatspi
from gi.repository import GLib

PID = int(sys.argv[1])
DEADLINE = time.monotonic() + 30

# role, name, value, minimum, maximum, description
CONTROLS = [
    ("slider", "Zoom", 3968, 256, 7592, "from out to in"),
    ("slider", "X rotation", 2, 0, 20, "from 0 to max"),
    ("slider", "Y rotation", 0, 0, 20, "from 0 to max"),
    ("slider", "Z rotation", 1, 0, 20, "from 0 to max"),
    # The value is the channel the arrow keys change, red at first.
    ("slider", "End colour", 255, 0, 255, "red 255, green 0, blue 255"),
    ("slider", "Start colour", 255, 0, 255, "red 255, green 255, blue 255"),
]

failures = []


def check(what, got, expected):
    if got == expected:
        print(f"ok: {what}: {got!r}")
    else:
        print(f"FAIL: {what}: got {got!r}, expected {expected!r}")
        failures.append(what)


def value_of(accessible):
    try:
        value = accessible.queryValue()
    except NotImplementedError:
        return None
    return (value.currentValue, value.minimumValue, value.maximumValue)


def walk(accessible, lines, found, depth=0):
    """The tree below accessible as lines, and its objects by (role, name)."""
    role, name = accessible.getRoleName(), accessible.name
    line = f"{'  ' * depth}{role} {name!r}"
    value = value_of(accessible)
    if value is not None:
        line += " value=%g min=%g max=%g" % value
    if accessible.description:
        line += f" description={accessible.description!r}"
    lines.append(line)
    found.setdefault((role, name), accessible)
    for i in range(accessible.childCount):
        walk(accessible.getChildAtIndex(i), lines, found, depth + 1)


def read_tree(frame):
    """The frame's objects by (role, name), read again until every control is there or
    the deadline has passed; the tree last read is printed."""
    wanted = [("canvas", "3D view")] + [(role, name) for role, name, *_ in CONTROLS]
    while True:
        lines, found = [], {}
        try:
            walk(frame, lines, found)
        except GLib.GError as error:  # an object that went away while being read
            lines.append(f"(reading stopped: {error})")
        if all(key in found for key in wanted) or time.monotonic() > DEADLINE:
            print("\n".join(lines))
            return found
        time.sleep(0.05)


def find_window():
    """The program's frame once its controls are there, or None by the deadline."""
    desktop = pyatspi.Registry.getDesktop(0)
    while time.monotonic() < DEADLINE:
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is None or app.get_process_id() != PID:
                    continue
                for j in range(app.childCount):
                    frame = app.getChildAtIndex(j)
                    if frame.getRoleName() == "frame" and frame.childCount > 1:
                        return frame
            except GLib.GError:
                pass  # an object that went away while being read
        time.sleep(0.05)
    return None


frame = find_window()
if frame is None:
    print(f"FAIL: no window of process {PID} on the accessibility bus within 30 s")
    sys.exit(1)
found = read_tree(frame)
check("window", frame.name, "Kvarnel")
check("3D view", ("canvas", "3D view") in found, True)
for role, name, value, minimum, maximum, description in CONTROLS:
    control = found.get((role, name))
    if control is None:
        check(f"{name} ({role})", "missing", "present")
        continue
    check(f"{name}: value, minimum, maximum", value_of(control), (value, minimum, maximum))
    check(f"{name}: description", control.description, description)
    check(f"{name}: focusable", control.getState().contains(pyatspi.STATE_FOCUSABLE), True)

# A value set as a screen reader sets it reaches the control, and is announced.
changes = [
    ("X rotation", 7, "from 0 to max"),
    ("End colour", 10, "red 10, green 0, blue 255"),
]
announced = []


def on_value_changed(event):
    announced.append(event.source.name)
    if all(name in announced for name, _, _ in changes):
        pyatspi.Registry.stop()


def change_values():
    for name, value, _ in changes:
        if ("slider", name) in found:
            found[("slider", name)].queryValue().currentValue = value
    return False


pyatspi.Registry.registerEventListener(on_value_changed, "object:property-change:accessible-value")
GLib.idle_add(change_values)
GLib.timeout_add(max(1, int((DEADLINE - time.monotonic()) * 1000)), pyatspi.Registry.stop)
pyatspi.Registry.start()
for name, value, description in changes:
    control = found.get(("slider", name))
    if control is None:
        continue
    check(f"{name} after setting {value}", value_of(control)[0], value)
    check(f"{name}: description after setting {value}", control.description, description)
    check(f"{name}: change announced", name in announced, True)

if failures:
    print(f"{len(failures)} check(s) failed")
    sys.exit(1)

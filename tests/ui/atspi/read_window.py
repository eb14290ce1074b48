# SPDX-License-Identifier: MIT
"""Reads the running window through AT-SPI as a screen reader would and checks what it is told.

Run by run_smoke.sh inside a private session; exits non-zero with the first thing that is wrong.
"""
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

VIEW_HINT = "使用 IE 浏览您在文件列表中选中的文件。"


def fail(message):
    print("atspi smoke: " + message, file=sys.stderr)
    sys.exit(1)


def pump(seconds, until):
    """Runs the event loop until `until()` holds or the time is up; returns whether it held."""
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < deadline:
        while context.iteration(False):
            pass
        if until():
            return True
        time.sleep(0.05)
    return until()


def walk(node):
    yield node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child)


def find_application():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name().lower() == "vantrell":
            for window in (app.get_child_at_index(j) for j in range(app.get_child_count())):
                if window is not None and window.get_name() == "Vantrell Ver. 1.10":
                    return app
    return None


def by_role(app, role):
    return [node for node in walk(app) if node.get_role() == role]


def main():
    pump(30, lambda: find_application() is not None)
    app = find_application()
    if app is None:
        fail("no application named Vantrell with its main window on the accessibility bus")

    gauges = by_role(app, Atspi.Role.PROGRESS_BAR)
    if len(gauges) != 1:
        fail("expected one progress bar, found %d" % len(gauges))
    gauge = gauges[0]
    has_value = "Value" in gauge.get_interfaces()
    if gauge.get_name() != "进度" or not has_value:
        fail("the progress bar is named %r and has %s value" % (gauge.get_name(), "a" if has_value else "no"))
    if (gauge.get_minimum_value(), gauge.get_current_value(), gauge.get_maximum_value()) != (0, 0, 100):
        fail("the gauge should read 0 within 0..100")

    bars = by_role(app, Atspi.Role.STATUS_BAR)
    if len(bars) != 1 or bars[0].get_child_count() != 2:
        fail("expected one status bar with two panels")
    product, hint = bars[0].get_child_at_index(0), bars[0].get_child_at_index(1)
    if product.get_name() != "Vantrell" or hint.get_name() != "":
        fail("panels read %r and %r" % (product.get_name(), hint.get_name()))

    lists = sorted(node.get_name() for node in by_role(app, Atspi.Role.LIST))
    if lists != ["完成操作的文件", "要加密解密的文件"]:
        fail("lists are named %r" % lists)

    buttons = [node for node in by_role(app, Atspi.Role.PUSH_BUTTON) if node.get_name().startswith("浏览")]
    if len(buttons) != 1:
        fail("no 浏览 button")
    changes = []
    listener = Atspi.EventListener.new(lambda event: changes.append(event))
    listener.register("object:text-changed:insert")

    def hint_announced():
        return any(e.source == hint and e.any_data == VIEW_HINT for e in changes)

    # A window that is not active sees no pointer come in, and on a busy machine the window manager may not have
    # made it active, or may still be placing it, when it first shows on the bus: it is given the focus as a user's
    # click would, the button's place is read afresh for each try and the pointer comes in from outside every time.
    window = next(node for node in walk(app) if node.get_role() == Atspi.Role.FRAME)
    for _ in range(5):
        if not window.get_state_set().contains(Atspi.StateType.ACTIVE):
            subprocess.run(["xdotool", "search", "--name", "^Vantrell Ver", "windowfocus", "--sync"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
        pump(0.3, lambda: False)
        frame = window.get_extents(Atspi.CoordType.SCREEN)
        box = buttons[0].get_extents(Atspi.CoordType.SCREEN)
        outside = next(((x, y) for x, y in ((799, 599), (0, 599), (799, 0), (0, 0))
                        if not (frame.x <= x < frame.x + frame.width and frame.y <= y < frame.y + frame.height)),
                       (799, 599))
        for x, y in (outside, (box.x + box.width // 2, box.y + box.height // 2)):
            subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
        if pump(4, hint_announced):
            break
    else:
        pointer = subprocess.run(["xdotool", "getmouselocation"], capture_output=True, text=True).stdout.strip()
        fail("resting on 浏览 did not announce its hint (panel reads %r, %d text events; window %s at %d,%d %dx%d, "
             "button at %d,%d %dx%d, pointer %s)"
             % (hint.get_name(), len(changes), "active" if window.get_state_set().contains(Atspi.StateType.ACTIVE)
                else "not active", frame.x, frame.y, frame.width, frame.height, box.x, box.y, box.width, box.height,
                pointer))
    if "Text" not in hint.get_interfaces() or hint.get_text(0, -1) != VIEW_HINT:
        fail("the hint panel's text is not the hint")
    print("atspi smoke: progress bar, status bar with two panels, named lists, hint announced")


main()

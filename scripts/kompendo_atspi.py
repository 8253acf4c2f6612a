"""Finding a running Kompendo program and its controls through the desktop accessibility bus
(AT-SPI), for the scripts beside this file. Needs python3-pyatspi (run with /usr/bin/python3)."""
import sys
import time

import pyatspi


def application(name, timeout=30):
    """The accessible application of that name, waiting for it to appear."""
    end = time.time() + timeout
    while time.time() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.25)
    sys.exit(f'no accessible application {name!r}')


def find_all(node, role, depth=0):
    """Every node below node with this role, depth first."""
    if depth > 25:
        return
    try:
        if node.getRoleName() == role:
            yield node
        for i in range(node.childCount):
            yield from find_all(node.getChildAtIndex(i), role, depth + 1)
    except Exception:
        return


def shown_button(node, name):
    """The first push button of that name that is on the screen; None when there is none."""
    for button in find_all(node, 'push button'):
        if button.name == name and button.getState().contains(pyatspi.STATE_SHOWING):
            return button
    return None

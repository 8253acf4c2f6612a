#!/usr/bin/python3
"""Walks the accessible tree of every window of Pilotex (and of konfigurator when it runs) through
the desktop accessibility bus (AT-SPI), as a screen reader does, and lists what a screen-reader
user would stumble on:

  - an object that takes the focus without a name, or with a role that says nothing of what it is
    (a panel, a filler, a frame);
  - a window that is not reported as a window or a dialog, a frame inside a window;
  - a button whose description only repeats its name (read twice).

    scripts/check-accessible-tree.py            the windows shown now
    scripts/check-accessible-tree.py --all      every page and every window of Pilotex, opened in
                                                turn with the real mouse and keyboard and closed
                                                again with Escape

Run it on a desktop with the accessibility bus (e.g. `source ../shared/tools/desktop.sh`), with
Pilotex started with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 (the demo installation has the rows every
window needs). Prints one line per finding and exits 1 when there is any, 0 when the list is empty.
"""
import subprocess
import sys
import time

import pyatspi

from kompendo_atspi import application, find_all

FOCUSABLE_ROLES = {
    'push button', 'toggle button', 'check box', 'radio button', 'combo box', 'text', 'password text',
    'spin button', 'slider', 'scroll bar', 'list', 'list item', 'table', 'table cell', 'tree', 'tree table',
    'page tab', 'page tab list', 'menu item', 'menu bar', 'link', 'canvas', 'date editor', 'calendar',
    'document frame',
}
WINDOW_ROLES = {'frame', 'dialog', 'window', 'alert', 'file chooser'}
# Rows and cells are named by what they hold, which may be nothing; the planner's days and events
# are walked.
LEAF_CONTAINERS = {'table', 'list', 'tree', 'tree table'}


def findings_below(node, where, depth=0, out=None):
    out = [] if out is None else out
    try:
        state = node.getState()
        role = node.getRoleName()
        name = (node.name or '').strip()
        description = (node.description or '').strip()
    except Exception:
        return out
    if depth > 0 and not state.contains(pyatspi.STATE_SHOWING):
        return out
    at = f'{where}: {role} {name!r}'
    if depth == 0 and role not in WINDOW_ROLES:
        out.append(f'{at}: a window reported as a {role}')
    if depth > 0 and role in ('frame', 'window'):
        out.append(f'{at}: a frame inside a window')
    if state.contains(pyatspi.STATE_FOCUSABLE) and state.contains(pyatspi.STATE_SENSITIVE):
        if not name:
            out.append(f'{at}: takes the focus without a name')
        if role not in FOCUSABLE_ROLES:
            out.append(f'{at}: takes the focus as a {role}')
        if role == 'push button' and name and description == name and has_text(node):
            out.append(f'{at}: its description repeats its name')
    if role in LEAF_CONTAINERS and not name.startswith('Terminarz'):
        return out
    for i in range(node.childCount):
        findings_below(node.getChildAtIndex(i), where, depth + 1, out)
    return out


def has_text(node):
    """Whether a button shows its caption (a picture-only button has it in its tooltip)."""
    try:
        return node.queryText().characterCount > 0
    except Exception:
        return True


def shown_windows(app):
    windows = []
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None and window.getState().contains(pyatspi.STATE_SHOWING):
            windows.append(window)
    return windows


def walk_shown(app, label):
    findings = []
    for window in shown_windows(app):
        findings += findings_below(window, f'{label} / {window.name}')
    return findings


def press(node):
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if node.getState().contains(pyatspi.STATE_SHOWING) and extents.width > 0:
        subprocess.run(['xdotool', 'mousemove', str(extents.x + extents.width // 2),
                        str(extents.y + extents.height // 2), 'click', '1'], check=True)
    else:
        node.queryAction().doAction(0)
    time.sleep(1.0)


def key(*keys):
    subprocess.run(['xdotool', 'key', '--clearmodifiers', *keys], check=True)
    time.sleep(1.0)


def shown(app, role, name):
    for node in find_all(app, role):
        if (node.name or '').strip() == name and node.getState().contains(pyatspi.STATE_SHOWING):
            return node
    return None


def new_window(app, before, timeout=10):
    end = time.time() + timeout
    while time.time() < end:
        for window in shown_windows(app):
            if all(window != old for old in before):
                time.sleep(0.8)
                return window
        time.sleep(0.2)
    return None


# Each page by its navigation item, then the windows opened from it: (page item, control, role).
PAGES = ['Terminarz', 'BHP', 'Moje dokumenty', 'Biurownik Sekretarki', 'Biurownik Szefa',
         'Biurownik Księgowej']
WINDOWS = [
    ('Biurownik Sekretarki', 'Dodaj kontrahenta', 'push button'),
    ('Biurownik Sekretarki', 'Dokumenty', 'push button'),
    ('Biurownik Sekretarki', 'Drukuj kontrahentów', 'push button'),
    ('Biurownik Szefa', 'Dodaj pracownika', 'push button'),
    ('Biurownik Szefa', 'Dodaj', 'push button'),
    ('Biurownik Księgowej', 'Edytuj pracownika', 'push button'),
    ('Moje dokumenty', 'Zmień nazwę', 'push button'),
    ('Terminarz', 'Dodaj zadanie do listy', 'push button'),
    ('Terminarz', 'Podgląd', 'push button'),
    ('Terminarz', 'Szukaj', 'push button'),
]


def walk_everything(app):
    findings = []
    for page in PAGES:
        press(shown(app, 'push button', page))
        findings += walk_shown(app, page)
    for page, control, role in WINDOWS:
        press(shown(app, 'push button', page))
        target = shown(app, role, control)
        if target is None:
            findings.append(f'{page}: no {role} {control!r} to open a window with')
            continue
        before = shown_windows(app)
        press(target)
        window = new_window(app, before)
        if window is None:
            findings.append(f'{page} / {control}: opened no window')
            continue
        findings += findings_below(window, f'{page} / {control} / {window.name}')
        key('Escape')
    # The event dialog, from the keyboard: Enter on a free cell of the planner.
    press(shown(app, 'push button', 'Terminarz'))
    planner = next((t for t in find_all(app, 'table') if t.name.startswith('Terminarz')), None)
    if planner is not None:
        planner.queryComponent().grabFocus()
        before = shown_windows(app)
        key('Home', 'Return')
        window = new_window(app, before)
        if window is not None:
            findings += findings_below(window, f'planner / Enter / {window.name}')
            key('Escape')
    return findings


def main():
    app = application('Pilotex')
    time.sleep(1)
    findings = walk_everything(app) if '--all' in sys.argv[1:] else walk_shown(app, 'Pilotex')
    for other in pyatspi.Registry.getDesktop(0):
        if other is not None and other.name == 'konfigurator':
            findings += walk_shown(other, 'konfigurator')
    for line in findings:
        print(line)
    print(f'{len(findings)} finding(s)')
    return 1 if findings else 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/python3
"""Checks through the desktop accessibility bus (AT-SPI) that a screen-reader user can find the
planner's days and events and open an event, and that the navigation bar and the category dock
are reachable as buttons.

Run it on a desktop with the accessibility bus (e.g. `source ../shared/tools/desktop.sh`), with
Pilotex already started with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 on a database that has events in
the week shown (the demo installation has). Exits 0 when everything is found, 1 otherwise.
"""
import sys
import time

import pyatspi

from kompendo_atspi import application, find_all


def main():
    app = application('Pilotex')
    buttons = {b.name for b in find_all(app, 'push button')}
    for caption in ('Biurownik Szefa', 'Terminarz', 'Dodatki online', 'BHP', 'ZUS', 'Szukaj'):
        if caption not in buttons:
            sys.exit(f'no button {caption!r}')
    planner = next((t for t in find_all(app, 'table') if t.name.startswith('Terminarz')), None)
    if planner is None:
        sys.exit('no planner table')
    days = [planner.getChildAtIndex(i) for i in range(planner.childCount)]
    print(f'{planner.name}: {len(days)} days')
    events = []
    for day in days:
        names = [day.getChildAtIndex(i).name for i in range(day.childCount)]
        print(f'  {day.name}: {names}')
        events += [day.getChildAtIndex(i) for i in range(day.childCount)]
    if len(days) != 7 or not events:
        sys.exit('the planner shows no days or no events')
    action = events[0].queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index('press') if 'press' in names else 0)
    end = time.time() + 10
    while time.time() < end:
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window.getRoleName() == 'dialog' and window.getState().contains(pyatspi.STATE_SHOWING):
                print(f'opened {events[0].name!r}: dialog {window.name!r}')
                return 0
        time.sleep(0.2)
    sys.exit('pressing the event opened no dialog')


if __name__ == '__main__':
    sys.exit(main())

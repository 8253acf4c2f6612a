#!/usr/bin/python3
"""Reads an iCalendar file with two readers that are not Kompendo's, Debian's python3-icalendar
and python3-vobject, and prints what they found as JSON. Any error either reader reports,
or any warning, ends the script with status 1 and the reason on stderr."""
import json
import sys
import warnings

import icalendar
import vobject

warnings.simplefilter("error")


def value_text(value):
    if value is None:
        return None
    decoded = value.dt if hasattr(value, "dt") else value
    if hasattr(decoded, "isoformat"):
        zone = getattr(decoded, "tzinfo", None)
        text = decoded.isoformat()
        if zone is not None and hasattr(zone, "zone"):
            text += "[" + zone.zone + "]"
        return text
    return str(decoded)


def exdates(event):
    """The dates an event leaves out, from every EXDATE property (one may list several)."""
    found = event.get("EXDATE")
    if found is None:
        return []
    lists = found if isinstance(found, list) else [found]
    return [value_text(date) for dates in lists for date in dates.dts]


def main(path):
    with open(path, "rb") as file:
        data = file.read()
    calendar = icalendar.Calendar.from_ical(data)
    errors = [(c.name, c.errors) for c in calendar.walk() if c.errors]
    if errors:
        sys.exit("icalendar: %r" % errors)
    # The second reader only has to read the file without complaint.
    list(vobject.readComponents(data.decode("utf-8"), validate=True))

    result = {"prodid": str(calendar.get("PRODID")), "version": str(calendar.get("VERSION")),
              "timezones": [str(tz.get("TZID")) for tz in calendar.walk("VTIMEZONE")],
              "events": [], "todos": []}
    for event in calendar.walk("VEVENT"):
        alarms = [{"action": str(a.get("ACTION")), "trigger": value_text(a.get("TRIGGER")),
                   "description": str(a.get("DESCRIPTION"))} for a in event.walk("VALARM")]
        start = event.get("DTSTART")
        result["events"].append({
            "uid": str(event.get("UID")),
            "start": value_text(start),
            "start_tzid": start.params.get("TZID") if start is not None else None,
            "end": value_text(event.get("DTEND")),
            "summary": str(event.get("SUMMARY", "")),
            "description": str(event.get("DESCRIPTION", "")),
            "recurrence_id": value_text(event.get("RECURRENCE-ID")),
            "rrule": event.get("RRULE").to_ical().decode() if event.get("RRULE") is not None else None,
            "exdates": exdates(event),
            "alarms": alarms,
        })
    for todo in calendar.walk("VTODO"):
        result["todos"].append({"uid": str(todo.get("UID")), "summary": str(todo.get("SUMMARY", "")),
                                "due": value_text(todo.get("DUE"))})
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])

"""Reads an iCalendar file with the icalendar library (Debian's python3-icalendar) and
prints its events, one a line: start, end, summary, description, UID, DTSTAMP,
SEQUENCE (0 when absent) and STATUS (empty when absent), tab separated, times in ISO form. Exits non-zero when the file does not parse cleanly,
lacks a property that RFC 5545 requires, or holds a time that is not floating."""
import sys

import icalendar


def fail(message):
    sys.exit("ics_events: " + message)


with open(sys.argv[1], "rb") as f:
    calendar = icalendar.Calendar.from_ical(f.read())
if calendar.name != "VCALENDAR" or str(calendar.get("VERSION")) != "2.0" or not calendar.get("PRODID"):
    fail("not an iCalendar 2.0 object with a PRODID")
for component in calendar.walk():
    if component.errors:
        fail("%s: %s" % (component.name, component.errors))
for event in calendar.walk("VEVENT"):
    for required in ("UID", "DTSTAMP", "DTSTART", "DTEND", "SUMMARY", "DESCRIPTION"):
        if required not in event:
            fail("an event without " + required)
    start, end, stamp = (event.decoded(p) for p in ("DTSTART", "DTEND", "DTSTAMP"))
    if start.tzinfo is not None or end.tzinfo is not None:
        fail("a time that is not floating")
    if stamp.tzinfo is None or stamp.utcoffset().total_seconds() != 0:
        fail("a DTSTAMP that is not UTC")
    fields = [start.isoformat(), end.isoformat(), str(event["SUMMARY"]), str(event["DESCRIPTION"]),
              str(event["UID"]), stamp.strftime("%Y-%m-%d %H:%M:%S"), str(event.get("SEQUENCE", 0)),
              str(event.get("STATUS", ""))]
    print("\t".join(fields))

#!/usr/bin/env python3
"""Writes ole_dates.csv: reference day counts and calendar facts for dates
across the years 100-9999, computed with Python's own calendar (proleptic
Gregorian, like the OLE day count) instead of our C++ conversion.

Columns: year, month, day, hour, minute, second, the OLE value (repr, so it
reads back bit for bit), day of week (1 = Sunday ... 7 = Saturday), day of
year (1-based), ISO 8601 week number.

The OLE value counts days from 30 December 1899; before that day the whole
days count backwards while the time of day still runs forward, so
29 December 1899 06:00 is -1.25, not -0.75.

Run from anywhere: python3 make_ole_dates.py  (the output is reproducible).
"""

import csv
import datetime
import os
import random

EPOCH = datetime.date(1899, 12, 30)
SECONDS_PER_DAY = 86400


def ole_value(when):
    days = (when.date() - EPOCH).days
    fraction = (when.hour * 3600 + when.minute * 60 + when.second) / SECONDS_PER_DAY
    return days + fraction if days >= 0 else days - fraction


def row(when):
    iso_week = when.date().isocalendar()[1]
    sunday_first = when.date().isoweekday() % 7 + 1
    day_of_year = when.date().timetuple().tm_yday
    return [when.year, when.month, when.day, when.hour, when.minute, when.second,
            repr(ole_value(when)), sunday_first, day_of_year, iso_week]


def random_time(rng, date):
    return datetime.datetime(date.year, date.month, date.day,
                             rng.randrange(24), rng.randrange(60), rng.randrange(60))


def dates(rng):
    first = datetime.date(100, 1, 1).toordinal()
    last = datetime.date(9999, 12, 31).toordinal()
    at = datetime.datetime

    # Spread over the whole range, with times to the second.
    for _ in range(300):
        yield random_time(rng, datetime.date.fromordinal(rng.randint(first, last)))
    # The ends of the range.
    yield at(100, 1, 1, 0, 0, 0)
    yield at(100, 1, 1, 23, 59, 59)
    yield at(9999, 12, 31, 0, 0, 0)
    yield at(9999, 12, 31, 23, 59, 59)
    # The epoch and the days around it, where the sign of the value turns.
    for offset in range(-3, 4):
        day = EPOCH + datetime.timedelta(days=offset)
        for hms in ((0, 0, 0), (6, 0, 0), (12, 0, 0), (23, 59, 59)):
            yield at(day.year, day.month, day.day, *hms)
    # Leap days, and the century years where the 100 and 400 rules apply.
    for year in (104, 400, 1600, 1896, 1904, 2000, 2008, 2400, 9996):
        yield random_time(rng, datetime.date(year, 2, 29))
    for year in (100, 1700, 1800, 1900, 2000, 2100, 9900):
        for month, day in ((1, 1), (2, 28), (3, 1), (12, 31)):
            yield random_time(rng, datetime.date(year, month, day))
    # Year ends, where ISO weeks cross into the neighbouring year.
    for year in (1899, 1999, 2004, 2008, 2009, 2010, 2015, 2020, 2026, 2032):
        for offset in range(-6, 8):
            day = datetime.date(year, 12, 31) + datetime.timedelta(days=offset)
            yield at(day.year, day.month, day.day, 12, 0, 0)


def main():
    rng = random.Random(20090101)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ole_dates.csv")
    with open(path, "w", newline="") as out:
        writer = csv.writer(out, lineterminator="\n")
        writer.writerow(["year", "month", "day", "hour", "minute", "second",
                         "ole", "day_of_week", "day_of_year", "iso_week"])
        for when in dates(rng):
            writer.writerow(row(when))


if __name__ == "__main__":
    main()

#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** One text of the About window: a fact, or on every seventh day a theory. */
struct SpaceFact
{
    juce::String text;
    bool isTheory;
};

/** One entry per day of a 365-day year; index 0 is 1 January, 364 is 31 December. Built during
    static initialisation and never changed afterwards. */
extern const std::array<SpaceFact, 365> spaceFacts;

/** True for a leap year of the Gregorian calendar. */
bool isLeapYear (int year);

/** Brings any index, negative or huge, back into 0..364. */
int wrapDayIndex (int index);

/** The day index of a date (month 0 = January, day of month from 1); 29 February shares 28 February's
    index, and values out of range are brought into it. */
int dayIndexForDate (int year, int month, int dayOfMonth);

/** The day index of today's local date. */
int currentDayIndex();

/** The entry of a day index, wrapped into the table. */
const SpaceFact& factForDay (int dayIndex);

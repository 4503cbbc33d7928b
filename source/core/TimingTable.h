#pragma once

#include <juce_core/juce_core.h>

/** One row of the timing table: five display texts. */
struct TimingRow
{
    juce::String note;     // "1/n", with a line break and a beat caption for 1/1, 1/2 and 1/4
    juce::String normal;   // plain note value
    juce::String dotted;   // one and a half times as long
    juce::String triplet;  // two thirds as long
    juce::String seconds;  // plain duration in seconds
};

/** "<ms> ms / <hz> Hz", both with two decimals. */
juce::String formatDurationCell (double ms, double hz);

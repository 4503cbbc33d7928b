// The timing-table arithmetic: durations of the note values for a tempo, and their texts.

#include "core/PluginProcessor.h"

namespace
{
    constexpr double lowestBpm = 1.0;
    constexpr double msPerMinute = 60000.0;
    constexpr double beatsPerWholeNote = 4.0;
    constexpr double dottedFactor = 1.5;
    constexpr double tripletFactor = 0.6666666666666666;
    constexpr double msPerSecond = 1000.0;

    // Powers of two from the whole note to 1/512, one row each, ten rows in all.
    constexpr int denominators[] = { 1, 2, 4, 8, 16, 32, 64, 128, 256, 512 };

    juce::String noteLabel (int denominator)
    {
        const auto fraction = "1/" + juce::String (denominator);

        switch (denominator)
        {
            // Only 1/1, 1/2 and 1/4 get a caption, after a line break that buildTimingTableText
            // turns into a space.
            case 1:  return fraction + "\n(1 Bar)";
            case 2:  return fraction + "\n(2 Beats)";
            case 4:  return fraction + "\n(1 Beat)";
            default: return fraction;
        }
    }
}

juce::String formatDurationCell (double ms, double hz)
{
    return juce::String (ms, 2) + " ms / " + juce::String (hz, 2) + " Hz";
}

std::vector<TimingRow> QuillbeatAudioProcessor::buildTimingRows (double bpm) const
{
    // Tempos at or below 1, and NaN, which fails the comparison, become 1, so the division below
    // never uses zero or NaN.
    const double b = bpm > lowestBpm ? bpm : lowestBpm;
    // A whole note is four beats: at 120 BPM, 60000 / 120 = 500 ms a beat, 2000 ms a whole note.
    const double wholeMs = (msPerMinute / b) * beatsPerWholeNote;

    std::vector<TimingRow> rows;
    rows.reserve (std::size (denominators));

    for (const int n : denominators)
    {
        // At 120 BPM, 1/8 gives 2000 / 8 = 250 ms, dotted 375 ms, triplet 166.67 ms; each rate is
        // 1000 / ms, so 250 ms is 4.00 Hz.
        const double ms = wholeMs / n;
        const double dottedMs = ms * dottedFactor;
        const double tripletMs = ms * tripletFactor;

        // The seconds column has four decimals: 250 ms gives "0.2500 s".
        rows.push_back ({ noteLabel (n),
                          formatDurationCell (ms, msPerSecond / ms),
                          formatDurationCell (dottedMs, msPerSecond / dottedMs),
                          formatDurationCell (tripletMs, msPerSecond / tripletMs),
                          juce::String (ms / msPerSecond, 4) + " s" });
    }

    return rows;
}

juce::String QuillbeatAudioProcessor::buildTimingTableText (double bpm) const
{
    juce::String text;
    // The header shows the tempo as passed, with two decimals; the rows come from the clamped
    // tempo inside buildTimingRows.
    text << "Quillbeat - Ombrevale Audio\n"
         << "BPM: " << juce::String (bpm, 2) << "\n\n"
         << "NOTE\tNORMAL\tDOTTED\tTRIPLET\tSECONDS\n";

    // One line per row, columns split by tabs in the header's order.
    for (const auto& row : buildTimingRows (bpm))
        text << row.note.replace ("\n", " ") << '\t' << row.normal << '\t' << row.dotted << '\t'
             << row.triplet << '\t' << row.seconds << '\n';

    return text;
}

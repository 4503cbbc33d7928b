/*
 * Checks the tap-tempo timing table that the processor builds: ten note-value rows whose cells
 * show a duration in ms with its rate in Hz, plus a seconds column, and the tab-separated text
 * made from them. One shared processor serves every test, and only its row and text builders are
 * called. The cell cases show that any tempo below 1 BPM, including zero, negative and NaN, gives
 * the 1 BPM cells, while large tempos are not capped. The text tests show that the header keeps
 * the tempo as given even when the rows use the clamped one.
 */
#include <gtest/gtest.h>

#include "core/PluginProcessor.h"

#include <cmath>
#include <limits>

namespace
{
    // A function-local static is built on the first call and then reused by every test, so the
    // processor is constructed only once per run.
    const QuillbeatAudioProcessor& processor()
    {
        static const QuillbeatAudioProcessor instance;
        return instance;
    }

    struct CellCase
    {
        double bpm;
        size_t row;
        // A pointer to one of TimingRow's string members picks the column under test, and CellText
        // reads it with .* on the chosen row.
        juce::String TimingRow::* column;
        const char* expected;
    };

    // Lets gtest print a failing parameter readably. The column pointer is left out because it has
    // no printable form.
    std::ostream& operator<< (std::ostream& os, const CellCase& c)
    {
        return os << "bpm " << c.bpm << ", row " << c.row << ", expected " << c.expected;
    }

    class TimingCells : public ::testing::TestWithParam<CellCase> {};

    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

    // Worked example at 120 BPM: a whole note is 4 beats × 500 ms = 2000 ms, or 1000/2000 = 0.50
    // Hz. Dotted is ×1.5 = 3000 ms and triplet is ×2/3 = 1333.33 ms. Each row halves the one
    // before, so row 6 is 2000/64 = 31.25 ms and its dotted cell is 46.875 ms. At 1 BPM row 9 is
    // 240000/512 × 1.5 = 703.125 ms, and 0.5 BPM gives the same value.
    const CellCase cellCases[] =
    {
        // 120 BPM, the whole note lasting two seconds
        { 120.0, 0, &TimingRow::normal,  "2000.00 ms / 0.50 Hz" },
        { 120.0, 0, &TimingRow::dotted,  "3000.00 ms / 0.33 Hz" },
        { 120.0, 0, &TimingRow::triplet, "1333.33 ms / 0.75 Hz" },
        { 120.0, 0, &TimingRow::seconds, "2.0000 s" },
        { 120.0, 2, &TimingRow::triplet, "333.33 ms / 3.00 Hz" },
        { 120.0, 6, &TimingRow::dotted,  "46.88 ms / 21.33 Hz" },   // 46.875: a tie, to even
        { 120.0, 6, &TimingRow::seconds, "0.0312 s" },              // 0.03125: a tie, to even
        { 120.0, 7, &TimingRow::normal,  "15.62 ms / 64.00 Hz" },   // 15.625: a tie, to even
        { 120.0, 9, &TimingRow::triplet, "2.60 ms / 384.00 Hz" },
        { 120.0, 9, &TimingRow::seconds, "0.0039 s" },

        // the lowest tempo, and everything below it
        { 1.0, 0, &TimingRow::normal,  "240000.00 ms / 0.00 Hz" },
        { 1.0, 0, &TimingRow::dotted,  "360000.00 ms / 0.00 Hz" },
        { 1.0, 0, &TimingRow::triplet, "160000.00 ms / 0.01 Hz" },
        { 1.0, 0, &TimingRow::seconds, "240.0000 s" },
        { 1.0, 9, &TimingRow::dotted,  "703.12 ms / 1.42 Hz" },
        { 0.5, 9, &TimingRow::dotted,  "703.12 ms / 1.42 Hz" },
        { 0.0, 0, &TimingRow::normal,  "240000.00 ms / 0.00 Hz" },
        { -90.0, 0, &TimingRow::seconds, "240.0000 s" },
        { notANumber, 0, &TimingRow::triplet, "160000.00 ms / 0.01 Hz" },

        // the manual range's ends
        { 20.0, 0, &TimingRow::normal,  "12000.00 ms / 0.08 Hz" },
        { 20.0, 0, &TimingRow::seconds, "12.0000 s" },
        { 20.0, 9, &TimingRow::triplet, "15.62 ms / 64.00 Hz" },
        { 300.0, 0, &TimingRow::normal,  "800.00 ms / 1.25 Hz" },
        { 300.0, 0, &TimingRow::dotted,  "1200.00 ms / 0.83 Hz" },
        { 300.0, 0, &TimingRow::triplet, "533.33 ms / 1.88 Hz" },
        { 300.0, 0, &TimingRow::seconds, "0.8000 s" },
        { 300.0, 7, &TimingRow::dotted,  "9.38 ms / 106.67 Hz" },
        { 300.0, 9, &TimingRow::normal,  "1.56 ms / 640.00 Hz" },
        { 300.0, 9, &TimingRow::dotted,  "2.34 ms / 426.67 Hz" },
        { 300.0, 9, &TimingRow::triplet, "1.04 ms / 960.00 Hz" },
        { 300.0, 9, &TimingRow::seconds, "0.0016 s" },

        // no upper limit
        { 1.0e9, 0, &TimingRow::normal,  "0.00 ms / 4166666.67 Hz" },
        { 1.0e9, 0, &TimingRow::seconds, "0.0000 s" },
    };
}

TEST_P (TimingCells, CellText)
{
    const auto& c = GetParam();
    const auto rows = processor().buildTimingRows (c.bpm);

    // An ASSERT rather than an EXPECT stops the test before rows[c.row] could index past a short
    // vector.
    ASSERT_EQ (rows.size(), 10u);
    EXPECT_EQ (rows[c.row].*c.column, juce::String (c.expected));
}

INSTANTIATE_TEST_SUITE_P (Tempos, TimingCells, ::testing::ValuesIn (cellCases));

TEST (TimingRows, TenNoteValuesInOrderWithBeatCaptions)
{
    // The captions carry a line break. The text table shows it as a space, as in "1/1 (1 Bar)".
    const char* const labels[] = { "1/1\n(1 Bar)", "1/2\n(2 Beats)", "1/4\n(1 Beat)", "1/8", "1/16",
                                   "1/32", "1/64", "1/128", "1/256", "1/512" };

    // The tempos run from the lowest to 1e12 to show that the captions and row count never depend
    // on tempo.
    for (const double bpm : { 1.0, 97.3, 300.0, 1.0e12 })
    {
        const auto rows = processor().buildTimingRows (bpm);
        ASSERT_EQ (rows.size(), 10u) << bpm;

        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ (rows[i].note, juce::String (labels[i])) << bpm << " row " << i;
    }
}

TEST (TimingRows, DurationCellFormat)
{
    EXPECT_EQ (formatDurationCell (2000.0, 0.5), "2000.00 ms / 0.50 Hz");
    // A zero duration and a large rate are still written with two decimals and no exponent.
    EXPECT_EQ (formatDurationCell (0.0, 1.0e6), "0.00 ms / 1000000.00 Hz");
}

TEST (TimingTableText, WholeTextAt120Bpm)
{
    // The layout is a title, the BPM to two decimals, a blank line, a header, then one
    // tab-separated line per row.
    const juce::String expected =
        "Quillbeat - Ombrevale Audio\n"
        "BPM: 120.00\n"
        "\n"
        "NOTE\tNORMAL\tDOTTED\tTRIPLET\tSECONDS\n"
        "1/1 (1 Bar)\t2000.00 ms / 0.50 Hz\t3000.00 ms / 0.33 Hz\t1333.33 ms / 0.75 Hz\t2.0000 s\n"
        "1/2 (2 Beats)\t1000.00 ms / 1.00 Hz\t1500.00 ms / 0.67 Hz\t666.67 ms / 1.50 Hz\t1.0000 s\n"
        "1/4 (1 Beat)\t500.00 ms / 2.00 Hz\t750.00 ms / 1.33 Hz\t333.33 ms / 3.00 Hz\t0.5000 s\n"
        "1/8\t250.00 ms / 4.00 Hz\t375.00 ms / 2.67 Hz\t166.67 ms / 6.00 Hz\t0.2500 s\n"
        "1/16\t125.00 ms / 8.00 Hz\t187.50 ms / 5.33 Hz\t83.33 ms / 12.00 Hz\t0.1250 s\n"
        "1/32\t62.50 ms / 16.00 Hz\t93.75 ms / 10.67 Hz\t41.67 ms / 24.00 Hz\t0.0625 s\n"
        "1/64\t31.25 ms / 32.00 Hz\t46.88 ms / 21.33 Hz\t20.83 ms / 48.00 Hz\t0.0312 s\n"
        "1/128\t15.62 ms / 64.00 Hz\t23.44 ms / 42.67 Hz\t10.42 ms / 96.00 Hz\t0.0156 s\n"
        "1/256\t7.81 ms / 128.00 Hz\t11.72 ms / 85.33 Hz\t5.21 ms / 192.00 Hz\t0.0078 s\n"
        "1/512\t3.91 ms / 256.00 Hz\t5.86 ms / 170.67 Hz\t2.60 ms / 384.00 Hz\t0.0039 s\n";

    EXPECT_EQ (processor().buildTimingTableText (120.0), expected);
}

TEST (TimingTableText, HeaderShowsTheTempoPassedInOverTheClampedRows)
{
    // The lines are read by index: 0 is the title, 1 is the BPM, 2 is blank, 3 is the header and 4
    // is the first row.
    const auto lines = juce::StringArray::fromLines (processor().buildTimingTableText (0.5));

    EXPECT_EQ (lines[1], "BPM: 0.50");
    EXPECT_EQ (lines[4], "1/1 (1 Bar)\t240000.00 ms / 0.00 Hz\t360000.00 ms / 0.00 Hz\t160000.00 ms / 0.01 Hz\t240.0000 s");
}

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "ui/NoteChartTableModel.h"
#include "ui/PluginEditor.h"
#include "ui/QuillbeatLookAndFeel.h"

#include <limits>
#include <map>

namespace
{
    // The expected clipboard text: a title, the reference pitch, a blank line, a tab-separated
    // header, then twelve note lines of nine two-decimal frequencies, with newline-only line ends.
    const char* const expectedChartText =
        "Quillbeat - Note Frequency Chart\n"
        "A4 = 440 Hz\n"
        "\n"
        "NOTE\tOCTAVE 0\tOCTAVE 1\tOCTAVE 2\tOCTAVE 3\tOCTAVE 4\tOCTAVE 5\tOCTAVE 6\tOCTAVE 7\tOCTAVE 8\n"
        "C\t16.35\t32.70\t65.41\t130.81\t261.63\t523.25\t1046.50\t2093.00\t4186.01\n"
        "C#\t17.32\t34.65\t69.30\t138.59\t277.18\t554.37\t1108.73\t2217.46\t4434.92\n"
        "D\t18.35\t36.71\t73.42\t146.83\t293.66\t587.33\t1174.66\t2349.32\t4698.64\n"
        "D#\t19.45\t38.89\t77.78\t155.56\t311.13\t622.25\t1244.51\t2489.02\t4978.03\n"
        "E\t20.60\t41.20\t82.41\t164.81\t329.63\t659.26\t1318.51\t2637.02\t5274.04\n"
        "F\t21.83\t43.65\t87.31\t174.61\t349.23\t698.46\t1396.91\t2793.83\t5587.65\n"
        "F#\t23.12\t46.25\t92.50\t185.00\t369.99\t739.99\t1479.98\t2959.96\t5919.91\n"
        "G\t24.50\t49.00\t98.00\t196.00\t392.00\t783.99\t1567.98\t3135.96\t6271.93\n"
        "G#\t25.96\t51.91\t103.83\t207.65\t415.30\t830.61\t1661.22\t3322.44\t6644.88\n"
        "A\t27.50\t55.00\t110.00\t220.00\t440.00\t880.00\t1760.00\t3520.00\t7040.00\n"
        "A#\t29.14\t58.27\t116.54\t233.08\t466.16\t932.33\t1864.66\t3729.31\t7458.62\n"
        "B\t30.87\t61.74\t123.47\t246.94\t493.88\t987.77\t1975.53\t3951.07\t7902.13\n";

    // Size of every painted image; background samples are read at (60, 10), well inside it, and
    // the cell separator is looked for on the last pixel column, x = 119.
    constexpr int rowWidth = 120, rowHeight = 28;

    // Each test gets a fresh model, and both helpers hand it a transparent ARGB image, so any
    // pixel with non-zero alpha was drawn by the model.
    class NoteChart : public ::testing::Test
    {
    protected:
        NoteChartTableModel model;

        juce::Image paintRow (int row, bool selected)
        {
            juce::Image image (juce::Image::ARGB, rowWidth, rowHeight, true, juce::SoftwareImageType());
            juce::Graphics g (image);
            model.paintRowBackground (g, row, rowWidth, rowHeight, selected);
            return image;
        }

        // Paints one unselected cell at the same size as a row, so glyphs and the right-edge
        // separator land at known pixels.
        juce::Image paintCell (int row, int column)
        {
            juce::Image image (juce::Image::ARGB, rowWidth, rowHeight, true, juce::SoftwareImageType());
            juce::Graphics g (image);
            model.paintCell (g, row, column, rowWidth, rowHeight, false);
            return image;
        }
    };

    // True when all four channels differ by at most tolerance; with tolerance 1, channels 0x17 and
    // 0x18 pass but 0x17 and 0x19 fail.
    bool channelsWithin (juce::Colour a, juce::Colour b, int tolerance)
    {
        return std::abs (a.getAlpha() - b.getAlpha()) <= tolerance && std::abs (a.getRed() - b.getRed()) <= tolerance
            && std::abs (a.getGreen() - b.getGreen()) <= tolerance && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }
}

// Column 1 is the note name and columns 2 to 10 are octaves 0 to 8, so octave = column - 2; row 9,
// column 6 is therefore A4 at 440.00.
TEST_F (NoteChart, CellTexts)
{
    EXPECT_EQ (model.getNumRows(), 12);

    const struct { int row, column; const char* text; } cells[] =
    {
        { 0, 1, "C" }, { 1, 1, "C#" }, { 11, 1, "B" },
        { 0, 2, "16.35" },      // C0
        { 9, 2, "27.50" },      // A0
        { 0, 6, "261.63" },     // C4
        { 9, 6, "440.00" },     // A4
        { 6, 7, "739.99" },     // F#5
        { 11, 10, "7902.13" },  // B8
        // outside the twelve rows or the ten columns
        { 12, 1, "" }, { -1, 1, "" }, { 0, 0, "" }, { 0, 11, "" },
    };

    for (const auto& c : cells)
        EXPECT_EQ (model.noteChartCellText (c.row, c.column), c.text) << "row " << c.row << ", column " << c.column;
}

// The first argument counts semitones up from C (9 is A), the second is the octave; each octave
// doubles, each semitone multiplies by 2^(1/12), so C4 lies nine semitones below A4.
TEST (NoteFrequency, EqualTemperamentFromA440)
{
    EXPECT_DOUBLE_EQ (noteFrequency (9, 4), 440.0);
    EXPECT_DOUBLE_EQ (noteFrequency (9, 5), 880.0);
    EXPECT_DOUBLE_EQ (noteFrequency (0, 4), 440.0 * std::pow (2.0, -9.0 / 12.0));
    EXPECT_NEAR (noteFrequency (0, 0), 16.351597831, 1.0e-9);
}

// Whole-string equality catches any change to title, header, rounding or spacing; the
// carriage-return check keeps the newline-only rule visible on its own.
TEST (NoteChartText, IsTheWholeChart)
{
    const auto text = QuillbeatAudioProcessorEditor::buildNoteChartText();

    EXPECT_EQ (text, expectedChartText);
    EXPECT_FALSE (text.containsChar ('\r'));
}

TEST_F (NoteChart, EveryCellMatchesTheClipboardText)
{
    const auto lines = juce::StringArray::fromLines (QuillbeatAudioProcessorEditor::buildNoteChartText());

    for (int row = 0; row < 12; ++row)
    {
        // Note lines start at index 4, after title, pitch, blank and header lines, so row r reads
        // lines[4 + r].
        const auto fields = juce::StringArray::fromTokens (lines[4 + row], "\t", {});
        // Reported as a 1-based line number, hence 5 + row.
        ASSERT_EQ (fields.size(), 10) << "line " << 5 + row;

        for (int column = 1; column <= 10; ++column)
            EXPECT_EQ (model.noteChartCellText (row, column), fields[column - 1]) << "row " << row << ", column " << column;
    }
}

TEST_F (NoteChart, ClickCopiesTheWholeCellText)
{
    juce::Component clicked;
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), {},
                                  juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &clicked, &clicked, now, {}, now, 1, false);

    const struct { int row, column; const char* copied; } clicks[] =
    {
        { 9, 6, "440.00" }, { 0, 1, "C" }, { 1, 1, "C#" }, { 11, 10, "7902.13" },
        // outside the chart: nothing is copied
        { 12, 2, "untouched" }, { -1, 2, "untouched" }, { 0, 0, "untouched" }, { 0, 11, "untouched" },
    };

    for (const auto& c : clicks)
    {
        // The marker is reset before every click, so a click outside the chart shows up as the
        // marker still in place, and no earlier copy can hide a missing one.
        juce::SystemClipboard::copyTextToClipboard ("untouched");
        model.cellClicked (c.row, c.column, click);
        EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), c.copied) << "row " << c.row << ", column " << c.column;
    }
}

TEST_F (NoteChart, SharpRowsGetAVioletWash)
{
    // The two stripe colours; even row ids use the first.
    const juce::Colour even (0xff091722), odd (0xff0d1e2b);
    const auto violet = accentViolet.withAlpha ((juce::uint8) 0x05);
    const auto selection = accentTeal.withAlpha ((juce::uint8) 0x0e);

    // Rows past the twelve are striped but never washed.
    for (int row = 0; row < 14; ++row)
    {
        // Rows 1, 3, 6, 8 and 10 hold C#, D#, F#, G# and A#; they get the faint violet overlay on
        // top of their stripe.
        const bool sharp = row == 1 || row == 3 || row == 6 || row == 8 || row == 10;
        const auto stripe = row % 2 == 0 ? even : odd;
        const auto expected = sharp ? stripe.overlaidWith (violet) : stripe;

        // The renderer's blending rounds a little differently from juce::Colour::overlaidWith;
        // the wash moves red and blue by 4.
        EXPECT_TRUE (channelsWithin (paintRow (row, false).getPixelAt (60, 10), expected, 1))
            << "row " << row << ": " << paintRow (row, false).getPixelAt (60, 10).toDisplayString (true);

        if (sharp)
        {
            // The wash lies under the selection wash.
            EXPECT_TRUE (channelsWithin (paintRow (row, true).getPixelAt (60, 10), expected.overlaidWith (selection), 2))
                << "selected row " << row;
        }
    }
}

TEST_F (NoteChart, CellTextColours)
{
    // Note names in mint; frequencies in bright text tinted toward amber.
    const struct { int row, column; juce::Colour colour; } cells[] =
    {
        { 1, 1, accentMint.withAlpha ((juce::uint8) 0xf0) },
        { 9, 6, textBright.withAlpha ((juce::uint8) 0xed).interpolatedWith (accentAmber, 0.055f) },
    };

    for (const auto& c : cells)
    {
        // The most opaque pixel left of the separator is one that a glyph covers fully.
        const auto image = paintCell (c.row, c.column);
        // A default colour is fully transparent, so the first drawn pixel replaces it.
        juce::Colour strongest;

        for (int y = 0; y < rowHeight; ++y)
            for (int x = 0; x < rowWidth - 1; ++x)
                if (image.getPixelAt (x, y).getAlpha() > strongest.getAlpha())
                    strongest = image.getPixelAt (x, y);

        // The most opaque pixel is taken because antialiased glyph edges are only partly covered
        // and would give a diluted colour.
        EXPECT_TRUE (channelsWithin (strongest, c.colour, 2))
            << "row " << c.row << ", column " << c.column << ": " << strongest.toDisplayString (true);
    }

    // A row outside the chart paints nothing at all, not even the separator.
    const auto outside = paintCell (12, 6);

    // Row 12 is outside the chart, so every pixel, the separator column included, must stay at
    // zero alpha.
    for (int y = 0; y < rowHeight; ++y)
        for (int x = 0; x < rowWidth; ++x)
            ASSERT_EQ (outside.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
}

// Probes both ends of int and their neighbours next to the chart edges, and expects painting,
// text, clicking and cell drawing to follow one inside/outside rule for every pair.
TEST_F (NoteChart, AnyRowOrColumnIdIsSafe)
{
    constexpr auto lowest = std::numeric_limits<int>::min();
    constexpr auto highest = std::numeric_limits<int>::max();
    // Parity holds for negative ids too: the lowest int is even, and -1 is odd even though -1 % 2
    // gives -1 in C++.
    const juce::Colour even (0xff091722), odd (0xff0d1e2b);

    // Every row id is striped by its parity; none of these is a sharp row, so none is washed.
    const struct { int row; juce::Colour stripe; } rows[] =
    {
        { lowest, even }, { lowest + 1, odd }, { -1, odd }, { 0, even }, { 11, odd }, { 12, even },
        { highest - 1, even }, { highest, odd },
    };

    // Mixes the inside columns 1, 2 and 10 with edges 0 and 11 and the extremes.
    const int columns[] = { lowest, lowest + 1, -1, 0, 1, 2, 10, 11, highest - 1, highest };

    // The pairs above that lie inside the chart; every other pair is outside it.
    const std::map<std::pair<int, int>, juce::String> inside =
    {
        { { 0, 1 }, "C" }, { { 0, 2 }, "16.35" }, { { 0, 10 }, "4186.01" },
        { { 11, 1 }, "B" }, { { 11, 2 }, "30.87" }, { { 11, 10 }, "7902.13" },
    };

    juce::Component clicked;
    const auto click = makeMouseEvent (clicked, {}, juce::ModifierKeys::leftButtonModifier);

    for (const auto& r : rows)
    {
        // Compared exactly, since none of these rows carries a blended wash.
        const auto background = paintRow (r.row, false).getPixelAt (60, 10);
        EXPECT_EQ (background, r.stripe) << "row " << r.row << ": " << background.toDisplayString (true);

        // Of the probed row ids only 0 and 11 lie within the twelve rows.
        const bool rowInside = r.row == 0 || r.row == 11;

        for (const auto column : columns)
        {
            const auto found = inside.find ({ r.row, column });
            const auto expected = found != inside.end() ? found->second : juce::String();
            const auto where = "row " + juce::String (r.row) + ", column " + juce::String (column);

            EXPECT_EQ (model.noteChartCellText (r.row, column), expected) << where;

            juce::SystemClipboard::copyTextToClipboard ("untouched");
            model.cellClicked (r.row, column, click);
            EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), expected.isEmpty() ? "untouched" : expected) << where;

            // Text only in a cell inside the chart; the separator on the last pixel column in
            // every column of a row inside the chart, and nothing at all in a row outside it.
            const auto cell = paintCell (r.row, column);
            // Scans every column but the separator's, stopping at the first drawn pixel.
            bool anyText = false;

            for (int y = 0; y < rowHeight && ! anyText; ++y)
                for (int x = 0; x < rowWidth - 1 && ! anyText; ++x)
                    anyText = cell.getPixelAt (x, y).getAlpha() != 0;

            EXPECT_EQ (anyText, expected.isNotEmpty()) << where;
            // The separator is drawn for any column id of an inside row, even columns 0, 11 and
            // the extremes, but never for an outside row.
            EXPECT_EQ (cell.getPixelAt (rowWidth - 1, rowHeight / 2).getAlpha() != 0, rowInside) << where;
        }
    }
}

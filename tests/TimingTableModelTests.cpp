/*
 * Tests the table model that turns a tempo into rows of note lengths: when `updateRows` builds or
 * rebuilds the rows, what text each cell holds, what a click copies to the system clipboard, and
 * how rows and cells are painted. Each test's fixture builds a fresh processor and a model on it,
 * and a test calls `updateRows` before it reads any rows. Painting is checked by drawing into a
 * transparent image of one cell and reading back the pixels. Clicks are checked by putting a
 * marker text on the clipboard first and reading the clipboard afterwards.
 */
#include <gtest/gtest.h>

#include "ColourAssertions.h"

#include "core/PluginProcessor.h"
#include "ui/QuillbeatLookAndFeel.h"
#include "ui/TimingTableModel.h"

#include <functional>
#include <limits>
#include <map>

namespace
{
    // The separator checks read the last pixel column (x = 199). A height of 30 leaves room for
    // the separator's five-pixel inset at top and bottom.
    constexpr int cellWidth = 200, cellHeight = 30;

    /** A transparent image of one table cell or row, painted by the model. */
    juce::Image paintCellImage (const std::function<void (juce::Graphics&)>& paint)
    {
        // The final `true` clears the image to transparent, so any pixel with non-zero alpha was
        // drawn by `paint`.
        juce::Image image (juce::Image::ARGB, cellWidth, cellHeight, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        paint (g);
        return image;
    }

    /** The text colour of a painted cell: the most opaque pixel left of the separator, where a
        glyph covers the pixel fully. */
    juce::Colour textColourOf (const juce::Image& cell)
    {
        // A default Colour has zero alpha, so a cell with no text gives a fully transparent
        // result. The scan stops one column short of the edge so the separator is never taken for
        // text.
        juce::Colour strongest;

        for (int y = 0; y < cell.getHeight(); ++y)
            for (int x = 0; x < cell.getWidth() - 1; ++x)
                if (cell.getPixelAt (x, y).getAlpha() > strongest.getAlpha())
                    strongest = cell.getPixelAt (x, y);

        return strongest;
    }

    class TimingModel : public ::testing::Test
    {
    protected:
        QuillbeatAudioProcessor processor;
        TimingTableModel model { processor };
        juce::Component clickedComponent;

        /** Clicks a cell and returns what the clipboard holds afterwards. */
        juce::String clipboardAfterClicking (int row, int column)
        {
            // The marker tells a click that copies nothing apart from one that copies an empty
            // string.
            juce::SystemClipboard::copyTextToClipboard ("untouched");

            const auto now = juce::Time::getCurrentTime();
            // A single left-button click at the cell's origin, with the helper component as both
            // the event and originating component.
            const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), {},
                                          juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                          &clickedComponent, &clickedComponent, now, {}, now, 1, false);
            model.cellClicked (row, column, click);
            return juce::SystemClipboard::getTextFromClipboard();
        }

        juce::Image paintedCell (int row, int column, bool selected = false)
        {
            return paintCellImage ([&] (juce::Graphics& g)
            {
                model.paintCell (g, row, column, cellWidth, cellHeight, selected);
            });
        }
    };
}

TEST_F (TimingModel, EmptyUntilTheFirstUpdate)
{
    // Before the first update there are no rows, the last tempo reads -1, and every cell is empty.
    EXPECT_EQ (model.getNumRows(), 0);
    EXPECT_EQ (model.getLastBpm(), -1.0);
    EXPECT_EQ (model.timingCellText (0, 1), "");

    model.updateRows (120.0);

    // At 120 BPM a beat lasts 500 ms, so the whole note (row 0, column 2) is 4 × 500 = 2000 ms,
    // and 1 / 2 s = 0.50 Hz.
    EXPECT_EQ (model.getNumRows(), 10);
    EXPECT_EQ (model.getLastBpm(), 120.0);
    EXPECT_EQ (model.timingCellText (0, 2), "2000.00 ms / 0.50 Hz");
}

TEST_F (TimingModel, RebuildsOnlyWhenTheTempoMovesMoreThanAThousandth)
{
    // Each step: the tempo passed, then the tempo of the rows shown and their whole-note cell.
    struct Step { double bpm, rowsBpm; const char* wholeNote; };
    // A new tempo is compared with the tempo of the rows shown, not with the last one passed in.
    // In the second sequence, 120.0006 is within 0.001 of 120.0 and is dropped. 120.0012 is then
    // 0.0012 from 120.0 and rebuilds, giving 240000 / 120.0012 ≈ 1999.98 ms.
    const std::vector<std::vector<Step>> sequences =
    {
        { { 120.0, 120.0, "2000.00 ms / 0.50 Hz" }, { 120.0005, 120.0, "2000.00 ms / 0.50 Hz" },
          { 120.002, 120.002, "1999.97 ms / 0.50 Hz" } },
        // steps that are each too small still add up
        { { 120.0, 120.0, "2000.00 ms / 0.50 Hz" }, { 120.0006, 120.0, "2000.00 ms / 0.50 Hz" },
          { 120.0012, 120.0012, "1999.98 ms / 0.50 Hz" } },
        // downward as upward
        { { 120.0, 120.0, "2000.00 ms / 0.50 Hz" }, { 119.9995, 120.0, "2000.00 ms / 0.50 Hz" },
          { 119.998, 119.998, "2000.03 ms / 0.50 Hz" } },
    };

    for (const auto& sequence : sequences)
    {
        // A model per sequence, so each one starts from the empty state with no rows.
        TimingTableModel fresh (processor);

        for (const auto& step : sequence)
        {
            fresh.updateRows (step.bpm);
            EXPECT_EQ (fresh.getLastBpm(), step.rowsBpm) << "after " << step.bpm;
            EXPECT_EQ (fresh.timingCellText (0, 2), step.wholeNote) << "after " << step.bpm;
        }
    }
}

TEST_F (TimingModel, CellTexts)
{
    model.updateRows (120.0);

    // Row 2 at 120 BPM: column 2 is 500 ms, column 3 is 1.5 times that, column 4 is two thirds of
    // it, and column 5 gives the same 500 ms in seconds. Row 9 is 2000 / 512 ≈ 3.91 ms, shown as
    // 0.0039 s. Only rows 0 to 9 and columns 1 to 5 hold text.
    const struct { int row, column; const char* text; } cells[] =
    {
        { 0, 1, "1/1 (1 Bar)" }, { 1, 1, "1/2 (2 Beats)" }, { 2, 1, "1/4 (1 Beat)" }, { 3, 1, "1/8" },
        { 9, 1, "1/512" },
        { 2, 2, "500.00 ms / 2.00 Hz" }, { 2, 3, "750.00 ms / 1.33 Hz" }, { 2, 4, "333.33 ms / 3.00 Hz" },
        { 2, 5, "0.5000 s" }, { 9, 5, "0.0039 s" },
        // outside the rows or the columns
        { -1, 1, "" }, { 10, 1, "" }, { 0, 0, "" }, { 0, 6, "" },
    };

    for (const auto& c : cells)
        EXPECT_EQ (model.timingCellText (c.row, c.column), c.text) << "row " << c.row << ", column " << c.column;
}

TEST_F (TimingModel, ClickCopiesTheCellValue)
{
    model.updateRows (120.0);

    // A click copies the cell's number without its unit or frequency. Outside the table the
    // clipboard keeps the marker.
    const struct { int row, column; const char* copied; } clicks[] =
    {
        { 2, 1, "1/4 (1 Beat)" }, { 2, 2, "500.00" }, { 2, 3, "750.00" }, { 2, 4, "333.33" },
        { 2, 5, "0.5000" }, { 0, 1, "1/1 (1 Bar)" },
        // outside the rows or the columns: nothing is copied
        { 10, 2, "untouched" }, { -1, 1, "untouched" }, { 2, 0, "untouched" }, { 2, 6, "untouched" },
    };

    for (const auto& c : clicks)
        EXPECT_EQ (clipboardAfterClicking (c.row, c.column), c.copied) << "row " << c.row << ", column " << c.column;
}

TEST_F (TimingModel, ClickBeforeTheFirstUpdateCopiesNothing)
{
    // With no rows built yet, even row 0 lies outside the table.
    EXPECT_EQ (clipboardAfterClicking (0, 1), "untouched");
}

TEST_F (TimingModel, RowBackgroundStripesSelectionAndGridLine)
{
    model.updateRows (120.0);

    // Stripe colours of even and odd rows.
    const juce::Colour even (0xff091722), odd (0xff0d1e2b);
    // The expected tints and alphas for the selection wash, the selection bar and the bottom grid
    // line.
    const auto wash = accentTeal.withAlpha ((juce::uint8) 0x0e);
    const auto bar = accentTeal.withAlpha ((juce::uint8) 0x61);
    const auto line = gridLine.withAlpha ((juce::uint8) 0xad);

    // The renderer's blending rounds a little differently from juce::Colour::overlaidWith.
    constexpr int blending = 2;

    // Row 15 lies past the ten rows and is striped all the same.
    const struct { int row; bool selected; juce::Colour stripe; } cases[] =
    {
        { 0, false, even }, { 1, false, odd }, { 2, false, even }, { 15, false, odd },
        { 0, true, even }, { 1, true, odd },
    };

    for (const auto& c : cases)
    {
        const auto image = paintCellImage ([&] (juce::Graphics& g)
        {
            model.paintRowBackground (g, c.row, cellWidth, cellHeight, c.selected);
        });

        // A selected row has the wash over its whole body and the bar over pixel columns 0 and 1.
        // Every row has the grid line on its last pixel row only, which the checks at y = 29 and y
        // = 28 tell apart.
        const auto body = c.selected ? c.stripe.overlaidWith (wash) : c.stripe;
        const auto edge = c.selected ? body.overlaidWith (bar) : body;
        const juce::String where = "row " + juce::String (c.row) + (c.selected ? ", selected" : "");

        EXPECT_TRUE (sameColour (image.getPixelAt (100, 10), body, blending)) << where;
        EXPECT_TRUE (sameColour (image.getPixelAt (2, 10), body, blending)) << where;
        EXPECT_TRUE (sameColour (image.getPixelAt (0, 10), edge, blending)) << where;
        EXPECT_TRUE (sameColour (image.getPixelAt (1, 10), edge, blending)) << where;
        EXPECT_TRUE (sameColour (image.getPixelAt (100, cellHeight - 1), body.overlaidWith (line), blending)) << where;
        EXPECT_TRUE (sameColour (image.getPixelAt (100, cellHeight - 2), body, blending)) << where;
    }
}

TEST_F (TimingModel, CellTextColourTintedByColumn)
{
    model.updateRows (120.0);

    const auto bright = textBright.withAlpha ((juce::uint8) 0xed);

    const struct { int column; juce::Colour colour; } columns[] =
    {
        { 1, bright },
        { 2, bright.interpolatedWith (accentTeal, 0.07f) },
        { 3, bright.interpolatedWith (accentAmber, 0.06f) },
        { 4, bright.interpolatedWith (accentViolet, 0.07f) },
        { 5, bright.interpolatedWith (accentMint, 0.08f) },
    };

    for (const auto& c : columns)
    {
        const auto cell = paintedCell (2, c.column);
        // The text colour is found from the most opaque glyph pixel, with a tolerance of 2 per
        // channel for antialiasing and rounding.
        EXPECT_TRUE (sameColour (textColourOf (cell), c.colour, 2)) << "column " << c.column;

        // Selection leaves the text as it is.
        const auto selected = paintedCell (2, c.column, true);

        // Selection must not change a cell's painting at all; only the row background shows it.
        for (int y = 0; y < cellHeight; ++y)
            for (int x = 0; x < cellWidth; ++x)
                ASSERT_EQ (cell.getPixelAt (x, y), selected.getPixelAt (x, y)) << "column " << c.column;
    }
}

TEST_F (TimingModel, CellSeparatorAndCellsOutsideTheRows)
{
    model.updateRows (120.0);

    const auto separator = gridLine.withAlpha ((juce::uint8) 0xb8);

    // A column outside the five still gets its separator, but no text; a row past the rows gets
    // nothing at all.
    const auto noText = paintedCell (2, 7);
    const auto pastRows = paintedCell (10, 2);

    for (int y = 0; y < cellHeight; ++y)
    {
        // The separator runs from y = 5 to y = 24 in a 30-pixel cell, inset five pixels at top and
        // bottom.
        const bool onLine = y >= 5 && y < cellHeight - 5;
        const auto pixel = noText.getPixelAt (cellWidth - 1, y);
        EXPECT_TRUE (onLine ? sameColour (pixel, separator, 1) : sameColour (pixel, {}, 0)) << "row " << y;

        for (int x = 0; x < cellWidth; ++x)
        {
            ASSERT_EQ (pastRows.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;

            if (x < cellWidth - 1)
            {
                ASSERT_EQ (noText.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
            }
        }
    }

    // 10 pixels high or less: no separator.
    for (const int height : { 10, 11 })
    {
        juce::Image image (juce::Image::ARGB, 50, height, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            model.paintCell (g, 2, 7, 50, height, false);
        }

        // By the same inset, a cell 10 high leaves no pixel row for the line, while one 11 high
        // lights exactly y = 5. So the pixel at (49, 5) is drawn only at height 11.
        EXPECT_EQ (image.getPixelAt (49, 5).getAlpha() != 0, height > 10) << "height " << height;
    }
}

TEST_F (TimingModel, AnyRowOrColumnIdIsSafe)
{
    model.updateRows (120.0);

    // The extreme ids check that parity and range tests on a row or column id are computed without
    // overflow.
    constexpr auto lowest = std::numeric_limits<int>::min();
    constexpr auto highest = std::numeric_limits<int>::max();
    // Parity follows the id's sign-independent remainder: the lowest int is even, -1 and the
    // highest int are odd.
    const juce::Colour even (0xff091722), odd (0xff0d1e2b);

    // Every row id is striped by its parity.
    const struct { int row; juce::Colour stripe; } rows[] =
    {
        { lowest, even }, { lowest + 1, odd }, { -1, odd }, { 0, even }, { 9, odd }, { 10, even },
        { highest - 1, even }, { highest, odd },
    };

    const int columns[] = { lowest, lowest + 1, -1, 0, 1, 2, 5, 6, highest - 1, highest };

    // The pairs above that lie inside the table, with their text and what a click copies; every
    // other pair is outside it.
    const std::map<std::pair<int, int>, std::pair<juce::String, juce::String>> inside =
    {
        { { 0, 1 }, { "1/1 (1 Bar)", "1/1 (1 Bar)" } },
        { { 0, 2 }, { "2000.00 ms / 0.50 Hz", "2000.00" } },
        { { 0, 5 }, { "2.0000 s", "2.0000" } },
        { { 9, 1 }, { "1/512", "1/512" } },
        { { 9, 2 }, { "3.91 ms / 256.00 Hz", "3.91" } },
        { { 9, 5 }, { "0.0039 s", "0.0039" } },
    };

    for (const auto& r : rows)
    {
        const auto background = paintCellImage ([&] (juce::Graphics& g)
        {
            model.paintRowBackground (g, r.row, cellWidth, cellHeight, false);
        }).getPixelAt (100, 10);

        EXPECT_EQ (background, r.stripe) << "row " << r.row << ": " << background.toDisplayString (true);

        // Of the row ids listed, only 0 and 9 fall within the ten rows.
        const bool rowInside = r.row == 0 || r.row == 9;

        for (const auto column : columns)
        {
            // Pairs missing from the map expect empty text and an untouched clipboard.
            const auto found = inside.find ({ r.row, column });
            const auto text = found != inside.end() ? found->second.first : juce::String();
            const auto copied = found != inside.end() ? found->second.second : juce::String ("untouched");
            const auto where = "row " + juce::String (r.row) + ", column " + juce::String (column);

            EXPECT_EQ (model.timingCellText (r.row, column), text) << where;
            EXPECT_EQ (clipboardAfterClicking (r.row, column), copied) << where;

            // Text only in a cell inside the table; the separator on the last pixel column in
            // every column of a row inside the table, and nothing at all in a row outside it.
            const auto cell = paintedCell (r.row, column);
            bool anyText = false;

            for (int y = 0; y < cellHeight && ! anyText; ++y)
                for (int x = 0; x < cellWidth - 1 && ! anyText; ++x)
                    anyText = cell.getPixelAt (x, y).getAlpha() != 0;

            EXPECT_EQ (anyText, text.isNotEmpty()) << where;
            // Rows inside the table draw the separator in every column, including columns outside
            // 1 to 5. Rows outside the table draw nothing.
            EXPECT_EQ (cell.getPixelAt (cellWidth - 1, cellHeight / 2).getAlpha() != 0, rowInside) << where;
        }
    }
}

/*
 * Turns a stored editor size into the size a new editor opens at, saves the size on each resize to
 * both the processor and the settings file, and divides the editor into the strips, cards and
 * tables that its children and its painting use. resized() first empties the cached background so
 * the next paint redraws it for the new layout. It then fills the area rectangles, which are
 * members that drawBackground reads. Finally it sizes each table's rows and columns through
 * layOutRows.
 */
#include "ui/EditorLayout.h"

#include "core/PluginProcessor.h"
#include "ui/PluginEditor.h"

#include <cmath>
#include <limits>

namespace
{
    // Room kept between the editor's height and the display's user-area height in firstEditorSize.
    constexpr int displayMargin = 70;

    constexpr int outerMargin = 18;
    constexpr int bannerHeight = 178;
    constexpr int cardGap = 7;

    /** The lengths that grow with the editor's height. */
    struct SizeClass
    {
        int gapUnderBanner, controlsHeight, gapUnderControls, copyButtonInset;
    };

    // For example, a height of 800 is below 820 but not below 740, so it gets the middle class:
    // gaps of 9 and 11, controls 118 tall and a copy button inset of 12.
    SizeClass sizeClassForHeight (int height)
    {
        if (height < 740)  return { 6, 108, 7, 9 };
        if (height < 820)  return { 9, 118, 11, 12 };
        return { 14, 132, 18, 17 };
    }

    int clampedWidth (int width)   { return juce::jlimit (editorLimits::minimumWidth, editorLimits::maximumWidth, width); }
    int clampedHeight (int height) { return juce::jlimit (editorLimits::minimumHeight, editorLimits::maximumHeight, height); }

    /** Sizes the rows of a table to share its height, never outside the given row heights, and
        returns the width its columns share: less the vertical scroll bar when the rows overflow. */
    int layOutRows (juce::TableListBox& table, int numRows, int minimumRowHeight, int maximumRowHeight,
                    int minimumTotalWidth)
    {
        // Width left for the vertical scroll bar when the rows do not all fit.
        constexpr int scrollBarReserve = 12;

        const auto headerHeight = table.getHeader().getHeight();
        // At least 1, so that a table squeezed below its header still yields a positive share for
        // the row-height clamp.
        const auto available = std::max (1, table.getHeight() - headerHeight - 4);
        // For example, a table 500 tall with a 28-pixel header leaves 468; divided by 10 rows that
        // is 46, which lies within 42..62.
        const auto rowHeight = juce::jlimit (minimumRowHeight, maximumRowHeight, available / numRows);

        table.setRowHeight (rowHeight);
        table.getVerticalScrollBar().setSingleStepSize (rowHeight);

        // In that example 46 × 10 = 460 fits in 468, so no scroll-bar width is reserved.
        const auto reserve = rowHeight * numRows > available ? scrollBarReserve : 0;
        return std::max (minimumTotalWidth, table.getWidth() - reserve - 2);
    }
}

// Values that are not doubles, such as ints or strings, go straight to var's own int conversion.
int editorSizeFromProperty (const juce::var& value, int fallback)
{
    if (value.isDouble())
    {
        const auto number = (double) value;

        if (std::isnan (number))
            return fallback;

        // Converting a double outside int's range is undefined; such a size saturates instead.
        if (number >= (double) std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();

        if (number <= (double) std::numeric_limits<int>::min())
            return std::numeric_limits<int>::min();
    }

    return (int) value;
}

juce::Point<int> firstEditorSize (const std::optional<juce::var>& storedWidth,
                                  const std::optional<juce::var>& storedHeight,
                                  int settingsWidth, int settingsHeight,
                                  std::optional<int> userAreaHeight)
{
    // For example, a user area 800 tall caps the height at 730, while one below 690 leaves only
    // the minimum of 620.
    auto heightCap = editorLimits::maximumHeight;

    // Compared before subtracting the margin, which would overflow near the lowest int.
    if (userAreaHeight.has_value())
        heightCap = *userAreaHeight < editorLimits::minimumHeight + displayMargin
                        ? editorLimits::minimumHeight
                        : std::min (*userAreaHeight - displayMargin, editorLimits::maximumHeight);

    const auto width = storedWidth.has_value() ? editorSizeFromProperty (*storedWidth, settingsWidth) : settingsWidth;
    const auto height = storedHeight.has_value() ? editorSizeFromProperty (*storedHeight, settingsHeight) : settingsHeight;

    // The height is not put through clampedHeight because its cap can lie below the maximum; the
    // minimum is applied last, so it wins even over a display too short for it.
    return { clampedWidth (width),
             height < editorLimits::minimumHeight ? editorLimits::minimumHeight : std::min (height, heightCap) };
}

//==============================================================================
void QuillbeatAudioProcessorEditor::saveEditorSize()
{
    const auto width = getWidth();
    const auto height = getHeight();

    // A zero or negative size, as before the editor has been given one, would be clamped up to the
    // minimum and overwrite the real saved size.
    if (width <= 0 || height <= 0)
        return;

    const auto storedWidth = clampedWidth (width);
    const auto storedHeight = clampedHeight (height);

    audioProcessor.storeEditorSize (storedWidth, storedHeight);

    if (settingsFile != nullptr)
    {
        settingsFile->setValue (editorSizeKeys::width.toString(), storedWidth);
        settingsFile->setValue (editorSizeKeys::height.toString(), storedHeight);
    }
}

void QuillbeatAudioProcessorEditor::resized()
{
    // Makes paint draw the cached background again, since the area rectangles it shows are about
    // to change.
    paintedBackground = {};

    // Sizes set while the editor is still being built or is hidden are not saved.
    if (isInitialised && isShowing())
        saveEditorSize();

    const auto sizeClass = sizeClassForHeight (getHeight());
    // A separate threshold from the size classes; it only sets the status strip's height and the
    // gap above it.
    const auto tall = getHeight() >= 700;

    // The strips from top to bottom; the tables take whatever height the others leave.
    auto area = getLocalBounds().reduced (outerMargin);
    bannerArea = area.removeFromTop (bannerHeight);
    area.removeFromTop (sizeClass.gapUnderBanner);
    controlsArea = area.removeFromTop (sizeClass.controlsHeight);
    area.removeFromTop (sizeClass.gapUnderControls);
    statusArea = area.removeFromBottom (tall ? 32 : 26);
    area.removeFromBottom (tall ? 6 : 2);
    tableArea = area;

    // Five cards across the controls panel; the manual card takes the width the others leave.
    auto cards = controlsArea.reduced (8);
    brandCardArea = cards.removeFromLeft (252);
    cards.removeFromLeft (cardGap);
    bpmCardArea = cards.removeFromLeft (190);
    cards.removeFromLeft (cardGap);
    sourceCardArea = cards.removeFromLeft (190);
    cards.removeFromLeft (cardGap);
    copyCardArea = cards.removeFromRight (142);
    cards.removeFromRight (cardGap);
    manualCardArea = cards;

    {
        auto r = brandCardArea.reduced (10);
        logo.setBounds (r.removeFromLeft (86));
        r.removeFromLeft (5);
        // Centres the 28-pixel title and 22-pixel subtitle, 50 in all, vertically, with at least
        // 18 pixels above them.
        r.removeFromTop (std::max (18, (r.getHeight() - 50) / 2));
        brandTitleLabel.setBounds (r.removeFromTop (28));
        brandSubtitleLabel.setBounds (r.removeFromTop (22));
    }

    {
        auto r = bpmCardArea.reduced (15, 12);
        bpmCaptionLabel.setBounds (r.removeFromTop (22));
        auto row = r.removeFromTop (62);
        // Moved 14 pixels down so that the unit sits lower than the large value beside it.
        bpmUnitLabel.setBounds (row.removeFromRight (40).translated (0, 14));
        bpmValueLabel.setBounds (row);
    }

    {
        auto r = sourceCardArea.reduced (15, 12);
        sourceCaptionLabel.setBounds (r.removeFromTop (22));
        modeLabel.setBounds (r.removeFromTop (31));
        r.removeFromTop (4);
        useHostToggle.setBounds (r.removeFromTop (28));
    }

    {
        auto r = manualCardArea.reduced (15, 12);
        manualCaptionLabel.setBounds (r.removeFromTop (23));
        // Centres the 34-pixel slider in what the caption leaves, with at least 5 pixels above it.
        r.removeFromTop (std::max (5, (r.getHeight() - 34) / 2));
        manualBpmSlider.setBounds (r.removeFromTop (34));
    }

    copyButton.setBounds (copyCardArea.reduced (10, sizeClass.copyButtonInset));

    // Both tables are given the same area.
    timingTable.setBounds (tableArea.reduced (1));
    noteChartTable.setBounds (tableArea.reduced (1));

    {
        auto s = statusArea;
        makerLabel.setBounds (s.removeFromLeft (230));
        versionLabel.setBounds (s.removeFromRight (78));
        statusLabel.setBounds (s);
    }

    // Timing table: the note and seconds columns share 28 % of the width, the three durations
    // the rest. Set in column order, so each column keeps its own width in stretch-to-fit mode.
    {
        auto& header = timingTable.getHeader();
        const auto totalWidth = layOutRows (timingTable, 10, 42, 62, 400);
        // For example, with a width of 1000 the note and seconds columns get 140 each and the rest
        // is 720; durations get 240, 240 and 720 − 480 = 240. The fourth column takes the
        // remainder, so the widths always sum to the total.
        const auto noteWidth = juce::roundToInt ((float) totalWidth * 0.14f);
        const auto rest = totalWidth - 2 * noteWidth;
        const auto durationWidth = rest / 3;

        header.setColumnWidth (1, noteWidth);
        header.setColumnWidth (2, durationWidth);
        header.setColumnWidth (3, durationWidth);
        header.setColumnWidth (4, rest - 2 * durationWidth);
        header.setColumnWidth (5, noteWidth);

        // The tooltip regions lie over the header cells NORMAL to SECONDS, in editor coordinates.
        const auto headerHeight = header.getHeight();
        // The regions start right after the note column, at the table's top edge, where the header
        // lies.
        auto x = timingTable.getX() + header.getColumnWidth (1);
        const auto y = timingTable.getY();
        const bool timingView = showingNoteChart == 0;
        int columnId = 2;

        for (auto* region : { &normalHeaderRegion, &dottedHeaderRegion, &tripletHeaderRegion, &secondsHeaderRegion })
        {
            const auto width = header.getColumnWidth (columnId++);
            region->setBounds (x, y, width, headerHeight);
            x += width;
        }

        for (auto* region : { &normalHeaderRegion, &dottedHeaderRegion, &tripletHeaderRegion, &secondsHeaderRegion })
        {
            region->setVisible (timingView);

            // Raised above the table so that the regions, not the header, lie on top over those
            // cells.
            if (timingView)
                region->toFront (false);
        }

        // Refreshes the rows after their height has changed.
        timingTable.updateContent();
    }

    // Note chart: a narrow note column and nine octaves, the last taking what the division leaves.
    {
        auto& header = noteChartTable.getHeader();
        const auto totalWidth = layOutRows (noteChartTable, 12, 34, 48, 700);
        // For example, a width of 1100 gives a note column of 88, octaves of (1100 − 88) / 9 =
        // 112, and a last column of 1100 − 88 − 896 = 116.
        const auto noteWidth = juce::jlimit (72, 100, juce::roundToInt ((float) totalWidth * 0.08f));
        const auto octaveWidth = (totalWidth - noteWidth) / 9;

        header.setColumnWidth (1, noteWidth);

        for (int columnId = 2; columnId <= 9; ++columnId)
            header.setColumnWidth (columnId, octaveWidth);

        header.setColumnWidth (10, totalWidth - noteWidth - 8 * octaveWidth);
        noteChartTable.updateContent();
    }
}

/*
 * Supplies the timing table's rows and its drawing. Rows come from the processor's buildTimingRows
 * for one tempo and are kept, together with that tempo, until updateRows sees a change beyond
 * 0.001 BPM. Painting and clicks both read cell text through timingCellText, so a row outside the
 * range yields nothing to draw or copy. The shared painters in QuillbeatLookAndFeel.cpp draw the
 * stripes, the grid and the text.
 */
#include "ui/TimingTableModel.h"

#include "core/PluginProcessor.h"
#include "ui/QuillbeatLookAndFeel.h"

#include <cmath>

namespace
{
    constexpr double bpmThreshold = 0.001;
    constexpr juce::uint8 cellTextAlpha = 0xed;

    constexpr int noteColumn = 1;
    constexpr int secondsColumn = 5;

    /** The text colour of a column: the bright text colour, tinted toward the column's accent for
        the four durations. */
    juce::Colour cellTextColour (int columnId)
    {
        const auto bright = textBright.withAlpha (cellTextAlpha);

        switch (columnId)
        {
            case 2:  return bright.interpolatedWith (accentTeal, 0.07f);
            case 3:  return bright.interpolatedWith (accentAmber, 0.06f);
            case 4:  return bright.interpolatedWith (accentViolet, 0.07f);
            case 5:  return bright.interpolatedWith (accentMint, 0.08f);
            default: return bright;
        }
    }
}

TimingTableModel::TimingTableModel (QuillbeatAudioProcessor& processorToUse)
    : audioProcessor (processorToUse)
{
}

TimingTableModel::~TimingTableModel() = default;

int TimingTableModel::getNumRows()
{
    return (int) rows.size();
}

bool TimingTableModel::isRow (int rowNumber) const noexcept
{
    return rowNumber >= 0 && rowNumber < (int) rows.size();
}

void TimingTableModel::updateRows (double bpm)
{
    // The tempo is compared with the one the rows were last built for, not with the last value
    // passed in, so a slow creep still rebuilds once it passes 0.001. With rows built at 120.0, a
    // call with 120.0005 is ignored and one with 120.002 rebuilds. Because lastBpm starts at -1,
    // the first non-negative tempo always builds the rows.
    if (std::abs (lastBpm - bpm) <= bpmThreshold)
        return;

    lastBpm = bpm;
    rows = audioProcessor.buildTimingRows (bpm);
}

juce::String TimingTableModel::timingCellText (int rowNumber, int columnId) const
{
    if (! isRow (rowNumber))
        return {};

    const auto& row = rows[(size_t) rowNumber];

    switch (columnId)
    {
        // Line breaks in the note name become spaces, and paintCell lets drawFittedText wrap this
        // column onto up to two lines.
        case 1:  return row.note.replace ("\n", " ");
        case 2:  return row.normal;
        case 3:  return row.dotted;
        case 4:  return row.triplet;
        case 5:  return row.seconds;
        default: return {};
    }
}

void TimingTableModel::paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height,
                                           bool rowIsSelected)
{
    paintTableRowBackground (g, rowNumber, width, height, rowIsSelected, juce::Colours::transparentBlack);
}

void TimingTableModel::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height,
                                  bool)
{
    if (! isRow (rowNumber))
        return;

    const bool isNote = columnId == noteColumn;

    // The note column uses a larger bold font, a wider inset and up to two lines; the duration
    // columns use one plain line.
    paintTableCell (g, timingCellText (rowNumber, columnId), cellTextColour (columnId),
                    isNote ? makeFont (15.5f, juce::Font::bold) : makeFont (15.0f, juce::Font::plain),
                    isNote ? 12 : 10, 4, isNote ? 2 : 1, width, height);
}

void TimingTableModel::cellClicked (int rowNumber, int columnId, const juce::MouseEvent&)
{
    // An unknown row or column gives empty text, which copyCellValue ignores. A text with no space
    // is copied whole, because upToFirstOccurrenceOf then returns all of it.
    const auto text = timingCellText (rowNumber, columnId);

    // A duration or seconds cell copies only its number, without the units.
    copyCellValue (columnId > noteColumn && columnId <= secondsColumn
                       ? text.upToFirstOccurrenceOf (" ", false, false)
                       : text);
}

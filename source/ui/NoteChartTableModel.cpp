/*
 * Builds the note frequency chart from fixed note names and an equal-temperament formula.
 * noteChartCellText turns a row and a column id into a note name or a two-decimal frequency.
 * Painting, cell clicks and the clipboard text from buildNoteChartText all use the same helpers,
 * so the table and the copied text agree. Nothing is stored; each cell is worked out again
 * whenever it is asked for.
 */
#include "ui/NoteChartTableModel.h"

#include "ui/PluginEditor.h"
#include "ui/QuillbeatLookAndFeel.h"

#include <cmath>
#include <iterator>

namespace
{
    constexpr const char* noteNames[] = { "C", "C#", "D", "D#", "E", "F",
                                          "F#", "G", "G#", "A", "A#", "B" };
    constexpr int numNotes = (int) std::size (noteNames);
    constexpr int numOctaves = 9;

    // These are the column ids that the editor's noteChartColumns sets up: 1 is the note name, and
    // 2 to 10 are octaves 0 to 8.
    constexpr int noteColumn = 1;
    constexpr int firstOctaveColumn = 2;

    // Bits 1, 3, 6, 8 and 10: the rows of the sharps.
    constexpr int sharpRowMask = 0x54a;
    constexpr int lastMaskedRow = 10;

    juce::String frequencyText (int noteIndex, int octave)
    {
        return juce::String (noteFrequency (noteIndex, octave), 2);
    }

    bool isNoteRow (int rowNumber)
    {
        return rowNumber >= 0 && rowNumber < numNotes;
    }

    bool isSharpRow (int rowNumber)
    {
        return rowNumber >= 0 && rowNumber <= lastMaskedRow && ((sharpRowMask >> rowNumber) & 1) != 0;
    }
}

double noteFrequency (int noteIndex, int octave)
{
    // Uses MIDI numbering, where C of octave 0 is 12. A4 gives 9 + 48 + 12 = 69 and so exactly 440
    // Hz; C0 gives 12, which is 440 times 2 to the power -57/12, about 16.35 Hz.
    const int midiNote = noteIndex + 12 * octave + 12;
    return 440.0 * std::pow (2.0, ((double) midiNote - 69.0) / 12.0);
}

int NoteChartTableModel::getNumRows()
{
    return numNotes;
}

juce::String NoteChartTableModel::noteChartCellText (int rowNumber, int columnId) const
{
    if (! isNoteRow (rowNumber))
        return {};

    if (columnId == noteColumn)
        return noteNames[rowNumber];

    // The column id is checked before the octave is worked out from it, so that no id, however
    // far out, can overflow the subtraction.
    if (columnId >= firstOctaveColumn && columnId < firstOctaveColumn + numOctaves)
        return frequencyText (rowNumber, columnId - firstOctaveColumn);

    return {};
}

void NoteChartTableModel::paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height,
                                              bool rowIsSelected)
{
    // Sharp rows get a faint violet tint with alpha 5 of 255; the other rows pass transparent.
    paintTableRowBackground (g, rowNumber, width, height, rowIsSelected,
                             isSharpRow (rowNumber) ? accentViolet.withAlpha ((juce::uint8) 0x05)
                                                    : juce::Colours::transparentBlack);
}

void NoteChartTableModel::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height,
                                     bool)
{
    if (! isNoteRow (rowNumber))
        return;

    const auto text = noteChartCellText (rowNumber, columnId);

    if (columnId == noteColumn)
        paintTableCell (g, text, accentMint.withAlpha ((juce::uint8) 0xf0),
                        makeFont (15.5f, juce::Font::bold), 12, 3, 1, width, height);
    else
        paintTableCell (g, text, textBright.withAlpha ((juce::uint8) 0xed).interpolatedWith (accentAmber, 0.055f),
                        makeFont (13.6f, juce::Font::plain), 5, 3, 1, width, height);
}

void NoteChartTableModel::cellClicked (int rowNumber, int columnId, const juce::MouseEvent&)
{
    // Passes the cell's text, which is empty for a place outside the chart, to copyCellValue.
    copyCellValue (noteChartCellText (rowNumber, columnId));
}

//==============================================================================
juce::String QuillbeatAudioProcessorEditor::buildNoteChartText()
{
    // The text is tab-separated, with a header row and one line per note, so it pastes as columns;
    // the C row starts C, 16.35, 32.70 for octaves 0 and 1.
    juce::String text;
    text << "Quillbeat - Note Frequency Chart\n"
         << "A4 = 440 Hz\n\n"
         << "NOTE";

    for (int octave = 0; octave < numOctaves; ++octave)
        text << "\tOCTAVE " << octave;

    text << "\n";

    for (int note = 0; note < numNotes; ++note)
    {
        text << noteNames[note];

        for (int octave = 0; octave < numOctaves; ++octave)
            text << "\t" << frequencyText (note, octave);

        text << "\n";
    }

    return text;
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The frequency in hertz of a note (0 = C to 11 = B) in an octave (0 to 8), in equal temperament
    with A4 = 440 Hz. */
double noteFrequency (int noteIndex, int octave);

/** The model of the note frequency chart: the twelve notes C to B in rows, the note name and
    octaves 0 to 8 in columns 1 to 10. Everything is computed from the cell's place; a click on a
    cell copies its text. */
class NoteChartTableModel : public juce::TableListBoxModel
{
public:
    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height,
                             bool rowIsSelected) override;
    void paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height,
                    bool rowIsSelected) override;
    void cellClicked (int rowNumber, int columnId, const juce::MouseEvent& event) override;

    /** The text of one cell; empty outside the twelve rows or the ten columns. */
    juce::String noteChartCellText (int rowNumber, int columnId) const;
};

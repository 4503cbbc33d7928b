#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/TimingTable.h"

#include <vector>

class QuillbeatAudioProcessor;

/** The model of the timing table: the ten note values for the last tempo it was given. Rows are
    rebuilt only when the tempo moves by more than 0.001 BPM; a click on a cell copies its value. */
class TimingTableModel : public juce::TableListBoxModel
{
public:
    explicit TimingTableModel (QuillbeatAudioProcessor& processorToUse);
    ~TimingTableModel() override;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height,
                             bool rowIsSelected) override;
    void paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height,
                    bool rowIsSelected) override;
    void cellClicked (int rowNumber, int columnId, const juce::MouseEvent& event) override;

    /** Rebuilds the rows when bpm differs from the tempo of the rows shown by more than 0.001. */
    void updateRows (double bpm);

    /** The text of one cell; empty outside the rows or the five columns. */
    juce::String timingCellText (int rowNumber, int columnId) const;

    /** The tempo the rows were built for; -1 before the first update. */
    double getLastBpm() const noexcept { return lastBpm; }

private:
    bool isRow (int rowNumber) const noexcept;

    QuillbeatAudioProcessor& audioProcessor;
    std::vector<TimingRow> rows;
    double lastBpm = -1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimingTableModel)
};

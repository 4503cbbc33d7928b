#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class QuillbeatAudioProcessor;

class QuillbeatAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit QuillbeatAudioProcessorEditor (QuillbeatAudioProcessor&);
    ~QuillbeatAudioProcessorEditor() override;

    /** The whole note frequency chart as tab-separated text for the clipboard. */
    static juce::String buildNoteChartText();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillbeatAudioProcessorEditor)
};

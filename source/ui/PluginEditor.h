#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class QuillbeatAudioProcessor;

class QuillbeatAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit QuillbeatAudioProcessorEditor (QuillbeatAudioProcessor&);
    ~QuillbeatAudioProcessorEditor() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillbeatAudioProcessorEditor)
};

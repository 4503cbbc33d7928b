#include "ui/PluginEditor.h"

#include "core/PluginProcessor.h"

QuillbeatAudioProcessorEditor::QuillbeatAudioProcessorEditor (QuillbeatAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner)
{
    setResizable (true, true);
    setSize (1180, 860);
}

QuillbeatAudioProcessorEditor::~QuillbeatAudioProcessorEditor() = default;

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/TimingTable.h"

#include <atomic>
#include <optional>
#include <vector>

class QuillbeatAudioProcessor : public juce::AudioProcessor
{
public:
    QuillbeatAudioProcessor();
    ~QuillbeatAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** The tempo in force: the host's while "useHost" is on and the host has reported one, else
        the manual tempo. Never below 1 and never NaN. */
    double getCurrentBpm() const;
    bool isUsingHostBpm() const;
    double getManualBpm() const;
    double getLastHostBpm() const;

    std::vector<TimingRow> buildTimingRows (double bpm) const;
    juce::String buildTimingTableText (double bpm) const;

    /** Writes the editor's size into the parameter tree, so that it travels with the saved state.
        Call this rather than setting the properties directly: a host may be saving or restoring
        the state on another thread at the same moment. */
    void storeEditorSize (int width, int height);

    /** The editor size properties of the parameter tree, as an editor stored them or a restored
        state brought them; empty where the tree has no such property. Read under the lock that a
        restore on a host thread holds while it swaps the tree, so read this rather than the tree. */
    struct StoredEditorSize
    {
        std::optional<juce::var> width, height;
    };

    StoredEditorSize getStoredEditorSize() const;

    juce::AudioProcessorValueTreeState parameters;

private:
    std::atomic<double> hostBpm { 120.0 };
    std::atomic<bool> hostBpmValid { false };

    // Keeps the editor's size writes apart from a state save or restore on a host thread. Never
    // taken on the audio thread.
    juce::CriticalSection stateLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillbeatAudioProcessor)
};

/*
 * Times the processor's audio block and its two timing-table builders with Google Benchmark, and
 * runs them from its own main. processStereoBlock gives the processor a play head that reports a
 * tempo, so each block takes the path that stores the host tempo. timingBuilder runs either
 * builder through a small forwarding function, passed in by BENCHMARK_CAPTURE. main sets up JUCE's
 * GUI runtime before any benchmark makes a processor.
 */
#include <benchmark/benchmark.h>

#include "core/PluginProcessor.h"

namespace
{
    // Always reports 128 BPM, so processBlock finds a tempo in every block and stores it.
    struct TempoPlayHead final : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (128.0);
            return info;
        }
    };

    // The audio thread's whole job: constant work per block, whatever its length.
    void processStereoBlock (benchmark::State& state)
    {
        const auto numSamples = (int) state.range (0);

        QuillbeatAudioProcessor processor;
        TempoPlayHead playHead;
        processor.setPlayHead (&playHead);
        // Two inputs and two outputs: with equal counts, the channel-clearing loop in processBlock
        // clears nothing.
        processor.setPlayConfigDetails (2, 2, 48000.0, numSamples);
        processor.prepareToPlay (48000.0, numSamples);

        juce::AudioBuffer<float> buffer (2, numSamples);
        buffer.clear();
        juce::MidiBuffer midi;

        for (auto _ : state)
        {
            processor.processBlock (buffer, midi);
            // Keeps the block call from being optimised away as having no visible result.
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        processor.setPlayHead (nullptr);
        // Items are samples: 1000 iterations at 512 samples report 512000, so the rate reads as
        // samples per second.
        state.SetItemsProcessed (state.iterations() * numSamples);
    }

    // A table builder, called with a tempo that moves a little every time, as the refresh does.
    template <typename Build>
    void timingBuilder (benchmark::State& state, Build build)
    {
        const QuillbeatAudioProcessor processor;
        double bpm = 120.0;

        for (auto _ : state)
        {
            benchmark::DoNotOptimize (build (processor, bpm));
            // Each call gets a new tempo (120.00, 120.01, ...), so no result can be carried over
            // from the call before.
            bpm += 0.01;
        }
    }

    auto rows (const QuillbeatAudioProcessor& p, double bpm)      { return p.buildTimingRows (bpm); }
    auto tableText (const QuillbeatAudioProcessor& p, double bpm) { return p.buildTimingTableText (bpm); }
}

BENCHMARK (processStereoBlock)->Arg (64)->Arg (512)->Arg (4096);
BENCHMARK_CAPTURE (timingBuilder, buildTimingRows, rows);
BENCHMARK_CAPTURE (timingBuilder, buildTimingTableText, tableText);

int main (int argc, char** argv)
{
    // Made before Initialize and kept until main returns, so it outlives every benchmark's
    // processor.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser; // the parameter tree runs a timer

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

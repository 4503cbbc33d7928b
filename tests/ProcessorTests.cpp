/*
 * Tests the processor's tempo logic, parameters, fixed answers, bus layouts and audio path. A
 * scripted play head offers a tempo, a position without one, or nothing; each processed block lets
 * the processor read it, and getCurrentBpm answers either the stored host tempo or the manual
 * parameter depending on useHost. Audio tests check that samples pass through bit for bit and
 * surplus outputs are cleared. One test runs blocks inside a probe that counts allocations and
 * locks on this thread and checks the SSE control register is left as found.
 */
#include <gtest/gtest.h>

#include "AllocationAndLockProbe.h"
#include "core/PluginProcessor.h"

#include <xmmintrin.h>

#include <cmath>
#include <limits>

namespace
{
    /** A play head of our own: reports whatever position the test gives it, or none. */
    struct ScriptedPlayHead final : juce::AudioPlayHead
    {
        // Empty means no position at all, which differs from a position that lacks a tempo.
        juce::Optional<PositionInfo> position;

        juce::Optional<PositionInfo> getPosition() const override { return position; }

        // Any value, even zero, negative or NaN, is handed on as given.
        void reportTempo (double bpm)
        {
            PositionInfo info;
            info.setBpm (bpm);
            position = info;
        }

        // A position with a time but no tempo, to show that a position alone does not move the
        // stored tempo.
        void reportNoTempo()
        {
            PositionInfo info;
            info.setTimeInSamples (1024);
            position = info;
        }
    };

    // The destructor body runs before members are destroyed, and playHead, declared last, is
    // destroyed before processor, so detaching first keeps the processor from holding a pointer to
    // a dead play head.
    class Processor : public ::testing::Test
    {
    protected:
        Processor() { processor.setPlayHead (&playHead); }
        ~Processor() override { processor.setPlayHead (nullptr); }

        // Takes the real value; convertTo0to1 maps it into the normalised range the host call
        // expects, e.g. manualBpm 90 in 20..300 gives 70 / 280 = 0.25.
        void setParameter (const char* id, float realValue)
        {
            auto* parameter = processor.parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
        }

        // The buffer's content is irrelevant; the block only has to run so the play head is read.
        void processOneBlock()
        {
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
        }

        QuillbeatAudioProcessor processor;
        ScriptedPlayHead playHead;
    };

    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
}

// useHost starts on and no tempo has been reported, yet the answer is 120; a position without
// tempo, no position, and no play head at all each leave it there.
TEST_F (Processor, ManualTempoIsInForceUntilTheHostReportsOne)
{
    EXPECT_TRUE (processor.isUsingHostBpm());
    EXPECT_DOUBLE_EQ (processor.getCurrentBpm(), 120.0);

    playHead.reportNoTempo();
    processOneBlock();
    EXPECT_DOUBLE_EQ (processor.getCurrentBpm(), 120.0);

    playHead.position.reset();
    processOneBlock();
    processor.setPlayHead (nullptr);
    processOneBlock();
    EXPECT_DOUBLE_EQ (processor.getCurrentBpm(), 120.0);
    EXPECT_DOUBLE_EQ (processor.getLastHostBpm(), 120.0);
}

// A tempo once read is kept when the host later reports a position without one, or none.
TEST_F (Processor, HostTempoStaysAfterTheHostStopsReporting)
{
    playHead.reportTempo (133.5);
    processOneBlock();
    EXPECT_DOUBLE_EQ (processor.getCurrentBpm(), 133.5);

    playHead.reportNoTempo();
    processOneBlock();
    playHead.position.reset();
    processOneBlock();
    EXPECT_DOUBLE_EQ (processor.getCurrentBpm(), 133.5);
}

// The switch is read at query time: flipping useHost changes getCurrentBpm with no further block.
TEST_F (Processor, SwitchChoosesBetweenHostAndManualTempo)
{
    setParameter ("manualBpm", 90.0f);
    playHead.reportTempo (140.0);
    processOneBlock();

    setParameter ("useHost", 0.0f);
    EXPECT_FALSE (processor.isUsingHostBpm());
    EXPECT_DOUBLE_EQ (processor.getCurrentBpm(), 90.0);

    setParameter ("useHost", 1.0f);
    EXPECT_TRUE (processor.isUsingHostBpm());
    EXPECT_DOUBLE_EQ (processor.getCurrentBpm(), 140.0);
}

// Exact equality: 133.33f widened to double is close to but not equal to 133.33, so only passing
// the stored float through unchanged matches.
TEST_F (Processor, ManualTempoIsTheParameterValueWidened)
{
    setParameter ("useHost", 0.0f);
    setParameter ("manualBpm", 133.33f);

    const auto expected = (double) processor.parameters.getRawParameterValue ("manualBpm")->load();
    EXPECT_NEAR (expected, 133.33, 0.0001);
    EXPECT_EQ (processor.getManualBpm(), expected);
    EXPECT_EQ (processor.getCurrentBpm(), expected);
}

// Tempos below 1, including zero, negative and NaN, are stored as reported but answered as 1;
// large tempos pass unclamped.
TEST_F (Processor, UnusableHostTemposAreStoredButAnsweredAsOne)
{
    for (const double reported : { 0.0, -12.0, notANumber, 0.999 })
    {
        playHead.reportTempo (reported);
        processOneBlock();

        EXPECT_EQ (processor.getCurrentBpm(), 1.0) << reported;

        // NaN never compares equal to itself, so it is checked with isnan.
        if (std::isnan (reported))
            EXPECT_TRUE (std::isnan (processor.getLastHostBpm()));
        else
            EXPECT_EQ (processor.getLastHostBpm(), reported);
    }

    playHead.reportTempo (1.0e9); // no upper limit
    processOneBlock();
    EXPECT_EQ (processor.getCurrentBpm(), 1.0e9);
}

TEST_F (Processor, ParametersAsDeclared)
{
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), 2);

    auto* useHost = dynamic_cast<juce::AudioParameterBool*> (params[0]);
    auto* manualBpm = dynamic_cast<juce::AudioParameterFloat*> (params[1]);
    ASSERT_NE (useHost, nullptr);
    ASSERT_NE (manualBpm, nullptr);

    EXPECT_EQ (useHost->getParameterID(), "useHost");
    EXPECT_EQ (useHost->getName (100), "Use Host BPM");
    EXPECT_TRUE (useHost->get());
    EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (useHost)->getDefaultValue(), 1.0f);

    EXPECT_EQ (manualBpm->getParameterID(), "manualBpm");
    EXPECT_EQ (manualBpm->getName (100), "Manual BPM");
    EXPECT_EQ (manualBpm->get(), 120.0f);
    EXPECT_EQ (manualBpm->range.start, 20.0f);
    EXPECT_EQ (manualBpm->range.end, 300.0f);
    EXPECT_EQ (manualBpm->range.interval, 0.01f);
    EXPECT_EQ (manualBpm->range.skew, 1.0f);
    // Through the base class, a value on the 0.01 grid is shown with two decimals.
    EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (manualBpm)->getText (manualBpm->convertTo0to1 (133.33f), 100), "133.33");

    for (auto* p : params)
    {
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getLabel(), "");
    }
}

TEST_F (Processor, FixedAnswers)
{
    EXPECT_EQ (processor.getName(), "Quillbeat");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getChannelLayoutOfBus (true, 0), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
}

// Only matching mono or stereo pairs pass; two discrete channels fail despite the count, as do a
// lone left channel, disabled buses and three channels.
TEST (ProcessorLayouts, OnlyMonoToMonoAndStereoToStereo)
{
    using Set = juce::AudioChannelSet;

    Set singleLeft;
    singleLeft.addChannel (Set::left);

    struct Case { Set in, out; bool accepted; const char* what; };

    const Case cases[] =
    {
        { Set::mono(), Set::mono(), true, "mono to mono" },
        { Set::stereo(), Set::stereo(), true, "stereo to stereo" },
        { Set::mono(), Set::stereo(), false, "mono to stereo" },
        { Set::stereo(), Set::mono(), false, "stereo to mono" },
        { Set::discreteChannels (2), Set::discreteChannels (2), false, "two discrete channels" },
        { singleLeft, singleLeft, false, "a single left channel" },
        { Set::disabled(), Set::disabled(), false, "disabled buses" },
        { Set::createLCR(), Set::createLCR(), false, "three channels" },
    };

    const QuillbeatAudioProcessor processor;

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.accepted) << c.what;
    }

    // An empty layout has no buses at all.
    EXPECT_FALSE (processor.isBusesLayoutSupported ({})) << "no buses at all";
}

TEST (ProcessorAudio, PassesAudioThroughAndClearsOnlySurplusOutputs)
{
    // The processor's own layouts never have more outputs than inputs; a host that forces one
    // anyway must get silence, not garbage, on the extra channels.
    struct AnyLayoutProcessor final : QuillbeatAudioProcessor
    {
        // Accepts any layout, so the one-in, three-out configuration below can be set up.
        bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
    };

    AnyLayoutProcessor processor;
    // Channel 0 carries the single input; channels 1 and 2 are surplus outputs.
    processor.setPlayConfigDetails (1, 3, 48000.0, 32);
    ASSERT_EQ (processor.getTotalNumInputChannels(), 1);
    ASSERT_EQ (processor.getTotalNumOutputChannels(), 3);

    juce::AudioBuffer<float> buffer (3, 32);
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 32; ++i)
            buffer.setSample (ch, i, (float) (ch + 1) * 0.01f * (float) (i + 1));

    const juce::AudioBuffer<float> before (buffer);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 3);

    processor.processBlock (buffer, midi);

    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ (buffer.getSample (0, i), before.getSample (0, i));
        EXPECT_EQ (buffer.getSample (1, i), 0.0f);
        EXPECT_EQ (buffer.getSample (2, i), 0.0f);
    }

    // The note-on stays in the buffer; MIDI is left untouched.
    EXPECT_EQ (midi.getNumEvents(), 1);
}

TEST (ProcessorAudio, StereoAndMonoBlocksComeOutBitIdentical)
{
    for (const int channels : { 1, 2 })
    {
        QuillbeatAudioProcessor processor;
        processor.setPlayConfigDetails (channels, channels, 44100.0, 512);
        ASSERT_EQ (processor.getTotalNumOutputChannels(), channels);

        juce::AudioBuffer<float> buffer (channels, 512);
        // Seeding with the channel count makes each run produce the same samples.
        juce::Random random (channels);

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

        // The smallest denormal is expected to come out unchanged, so the block may not flush
        // samples to zero.
        buffer.setSample (0, 7, std::numeric_limits<float>::denorm_min()); // left alone too

        const juce::AudioBuffer<float> before (buffer);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        // memcmp compares bits, so even a sign flip on zero or a changed NaN would fail.
        for (int ch = 0; ch < channels; ++ch)
            EXPECT_EQ (std::memcmp (buffer.getReadPointer (ch), before.getReadPointer (ch), 512 * sizeof (float)), 0)
                << channels << " channels, channel " << ch;
    }
}

TEST_F (Processor, BlockNeitherAllocatesNorLocksAndRestoresTheFloatingPointMode)
{
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    playHead.reportTempo (128.0);

    // Processed outside the probe so that anything made on first use is not counted.
    processor.processBlock (buffer, midi); // warm up anything lazily made on first use

    // MXCSR holds the SSE rounding and denormal modes, which the block must leave as it found
    // them.
    const auto fpStatusBefore = _mm_getcsr();

    std::size_t allocations = 0, locks = 0;
    {
        const AllocationAndLockProbe probe;

        for (int i = 0; i < 100; ++i)
        {
            // Reports 128 through 227; after the position is dropped the stored host tempo must
            // stay at the last one, 227.
            playHead.reportTempo (128.0 + i);
            processor.processBlock (buffer, midi);
        }

        playHead.position.reset();
        processor.processBlock (buffer, midi);

        allocations = probe.allocations();
        locks = probe.locks();
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (locks, 0u);
    EXPECT_EQ (_mm_getcsr(), fpStatusBefore);
    EXPECT_DOUBLE_EQ (processor.getLastHostBpm(), 227.0);
}

// Shows the probe can fail: a single allocation and a single lock taken on this thread are both
// counted.
TEST (AllocationAndLockProbe, SeesAllocationsAndLocksOnItsThread)
{
    // The probe must be able to fail: a block that allocated or locked would be caught.
    const AllocationAndLockProbe probe;
    auto text = std::make_unique<juce::String> ("x");
    juce::CriticalSection section;
    { const juce::ScopedLock lock (section); }

    EXPECT_GE (probe.allocations(), 1u);
    EXPECT_GE (probe.locks(), 1u);
}

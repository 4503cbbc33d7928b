#include "EditorTestSupport.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace
{
    /** A host's play head: reports whatever tempo the audio thread last gave it. Only the audio
        thread touches it. */
    struct TempoPlayHead final : juce::AudioPlayHead
    {
        double tempo = 120.0;

        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (tempo);
            info.setIsPlaying (true);
            return info;
        }
    };

    /** The tempo of the n-th block: 60 to 159.75 in quarter steps, so that every tempo is exact in
        binary and its two-decimal text reads back as the same number. */
    double tempoOfBlock (int block)
    {
        return 60.0 + (block % 400) * 0.25;
    }

    bool isBlockTempo (double bpm)
    {
        return bpm >= 60.0 && bpm <= 159.75 && std::floor (bpm * 4.0) == bpm * 4.0;
    }

    juce::String twoDecimals (double value)
    {
        return juce::String (value, 2);
    }

    /** A state as a host would have saved it: "useHost" and "manualBpm" set, and an editor size
        unless none is given. */
    juce::MemoryBlock savedState (bool useHost, float manualBpm, std::optional<juce::Point<int>> editorSize)
    {
        QuillbeatAudioProcessor source;

        for (const auto& [id, value] : { std::pair<const char*, float> { "useHost", useHost ? 1.0f : 0.0f },
                                         std::pair<const char*, float> { "manualBpm", manualBpm } })
        {
            auto* parameter = source.parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        if (editorSize.has_value())
            source.storeEditorSize (editorSize->x, editorSize->y);

        juce::MemoryBlock blob;
        source.getStateInformation (blob);
        return blob;
    }

    /** Every tempo the processor may answer while the test runs: a block's tempo, or the manual
        tempo of either saved state. */
    bool isExpectedTempo (double bpm)
    {
        return isBlockTempo (bpm) || bpm == 97.5 || bpm == 150.25;
    }

    /** Checks the clipboard text of the timing table: its frame line by line, a tempo the test can
        have produced, and rows computed from that very tempo. */
    ::testing::AssertionResult isWellFormedTimingTable (const QuillbeatAudioProcessor& processor,
                                                        const juce::String& text)
    {
        const auto lines = juce::StringArray::fromLines (text);

        if (! text.endsWith ("\n") || lines.size() != 15 || lines[14].isNotEmpty())
            return ::testing::AssertionFailure() << "not 14 lines ending in a line feed:\n" << text;

        if (lines[0] != "Quillbeat - Ombrevale Audio" || ! lines[1].startsWith ("BPM: ") || lines[2].isNotEmpty()
             || lines[3] != "NOTE\tNORMAL\tDOTTED\tTRIPLET\tSECONDS")
            return ::testing::AssertionFailure() << "header lines wrong:\n" << text;

        const auto bpmText = lines[1].fromFirstOccurrenceOf ("BPM: ", false, false);
        const auto bpm = bpmText.getDoubleValue();

        if (twoDecimals (bpm) != bpmText || ! isExpectedTempo (bpm))
            return ::testing::AssertionFailure() << "tempo \"" << bpmText << "\" was never in force";

        for (int row = 0; row < 10; ++row)
        {
            const auto fields = juce::StringArray::fromTokens (lines[4 + row], "\t", {});

            if (fields.size() != 5 || fields[0].upToFirstOccurrenceOf (" ", false, false) != "1/" + juce::String (1 << row))
                return ::testing::AssertionFailure() << "row " << row << " malformed: " << lines[4 + row];
        }

        // The quarter note lasts one beat.
        if (! lines[6].startsWith ("1/4 (1 Beat)\t" + twoDecimals (60000.0 / bpm) + " ms / "))
            return ::testing::AssertionFailure() << "quarter note does not match " << bpmText << ": " << lines[6];

        if (text != processor.buildTimingTableText (bpm))
            return ::testing::AssertionFailure() << "rows not all from " << bpmText << ":\n" << text;

        return ::testing::AssertionSuccess();
    }

    /** Threads that run a body until stopped; stopped and joined when it goes, so that a failed
        assertion on the message thread cannot leave them running. */
    class LoopingThreads
    {
    public:
        ~LoopingThreads() { stop(); }

        void start (std::function<void (const std::atomic<bool>& stopping)> body)
        {
            threads.emplace_back ([this, body] { body (stopping); });
        }

        void stop()
        {
            stopping = true;

            for (auto& thread : threads)
                if (thread.joinable())
                    thread.join();
        }

    private:
        std::atomic<bool> stopping { false };
        std::vector<std::thread> threads;
    };

    class PluginThreads : public EditorFixture {};
}

TEST_F (PluginThreads, AudioHostAndMessageThreadsShareTheProcessor)
{
    // The audio thread processes blocks whose tempo changes every block; a host thread saves and
    // restores the state in a loop, switching between host and manual tempo; the message thread
    // refreshes the editor, stores its size and copies the table. Every refresh must show one tempo
    // throughout, every copy must be a whole table of one tempo, and afterwards the processor must
    // hold the last restored state.
    const juce::MemoryBlock hostTempoState = savedState (true, 97.5f, juce::Point<int> (1100, 700));
    const juce::MemoryBlock manualTempoState = savedState (false, 150.25f, juce::Point<int> (1300, 900));

    auto& ed = makeEditor();

    TempoPlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.setPlayConfigDetails (2, 2, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    std::atomic<int> blocks { 0 }, restores { 0 }, lastRestored { -1 };
    std::atomic<double> lastTempo { 0.0 };
    LoopingThreads threads;

    threads.start ([&] (const std::atomic<bool>& stopping)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        for (int block = 0; ! stopping; ++block)
        {
            playHead.tempo = tempoOfBlock (block);
            buffer.clear();
            buffer.setSample (0, 0, 0.5f);
            processor.processBlock (buffer, midi);

            if (buffer.getSample (0, 0) != 0.5f)
            {
                ADD_FAILURE() << "audio changed in block " << block;
                break;
            }

            lastTempo = playHead.tempo;
            ++blocks;
        }
    });

    threads.start ([&] (const std::atomic<bool>& stopping)
    {
        juce::MemoryBlock saved;

        for (int cycle = 0; ! stopping; ++cycle)
        {
            processor.getStateInformation (saved);

            const auto& state = cycle % 2 == 0 ? hostTempoState : manualTempoState;
            processor.setStateInformation (state.getData(), (int) state.getSize());
            lastRestored = cycle % 2;
            ++restores;
        }
    });

    // Both threads must be running before the message thread starts, or nothing overlaps.
    const auto startDeadline = juce::Time::getMillisecondCounter() + 10000;

    while ((blocks < 10 || restores < 2) && juce::Time::getMillisecondCounter() < startDeadline)
        std::this_thread::yield();

    std::set<juce::String> tempiShown, tempiCopied;
    const int iterations = 300;

    for (int i = 0; i < iterations; ++i)
    {
        Access::timerCallback (ed);

        // One refresh reads the tempo once: the value label, the status line, both tooltips and
        // the rows must all agree with it even though the tempo keeps moving.
        const auto shown = Access::bpmValueLabel (ed).getText();
        const auto bpm = shown.getDoubleValue();
        tempiShown.insert (shown);

        ASSERT_TRUE (isExpectedTempo (bpm)) << shown;
        ASSERT_EQ (Access::statusLabel (ed).getText(),
                   "Straight  |  dotted  |  triplet values from " + shown + " BPM   |   click banner/logo for Note Chart");
        ASSERT_EQ (Access::dottedHeaderRegion (ed).tooltipText, "Equivalent BPM: " + twoDecimals (bpm * 0.6666666666666666) + " BPM");
        ASSERT_EQ (Access::tripletHeaderRegion (ed).tooltipText, "Equivalent BPM: " + twoDecimals (bpm * 1.5) + " BPM");
        ASSERT_EQ (Access::timingModel (ed).getLastBpm(), bpm);
        ASSERT_EQ (Access::timingModel (ed).timingCellText (2, 2), processor.buildTimingRows (bpm)[2].normal);

        if (i % 3 == 0)
        {
            Access::copyTableToClipboard (ed);
            const auto copied = juce::SystemClipboard::getTextFromClipboard();
            ASSERT_TRUE (isWellFormedTimingTable (processor, copied));
            tempiCopied.insert (juce::StringArray::fromLines (copied)[1]);
        }

        // The editor remembers its size as it does after the user resized it.
        if (i % 50 == 25)
        {
            ed.setSize (i % 100 == 25 ? 1200 : 1150, i % 100 == 25 ? 800 : 760);
            Access::saveEditorSize (ed);
        }

        // Lets the parameter attachments' asynchronous updates run.
        runMessageLoop (1);
    }

    threads.stop();

    // The threads really ran alongside the refreshes.
    EXPECT_GE (blocks.load(), 100);
    EXPECT_GE (restores.load(), 10);
    EXPECT_GE (tempiShown.size(), 3u) << "the tempo never moved while the editor watched";
    EXPECT_GE (tempiCopied.size(), 2u);

    // Afterwards the processor holds exactly the state restored last.
    const auto useHost = processor.parameters.getRawParameterValue ("useHost")->load();
    const auto manualBpm = processor.parameters.getRawParameterValue ("manualBpm")->load();
    const auto currentBpm = processor.getCurrentBpm();

    if (lastRestored == 0)
    {
        EXPECT_EQ (useHost, 1.0f);
        EXPECT_EQ (manualBpm, 97.5f);
        EXPECT_EQ (currentBpm, lastTempo.load());
    }
    else
    {
        EXPECT_EQ (useHost, 0.0f);
        EXPECT_EQ (manualBpm, 150.25f);
        EXPECT_EQ (currentBpm, 150.25);
    }

    EXPECT_TRUE (std::isfinite (currentBpm));
    EXPECT_EQ (processor.getLastHostBpm(), lastTempo.load());

    // The size is the pair of one write: the editor's last resize or the last restored state.
    const auto& state = processor.parameters.state;
    const std::set<std::pair<int, int>> sizesWritten { { 1100, 700 }, { 1300, 900 }, { 1200, 800 }, { 1150, 760 } };
    EXPECT_EQ (sizesWritten.count ({ (int) state.getProperty ("editorWidth"), (int) state.getProperty ("editorHeight") }), 1u);

    processor.setPlayHead (nullptr);
}

TEST_F (PluginThreads, EditorOpensWhileHostRestoresState)
{
    // A host restores a project's state while the user opens and closes the editor: the host
    // thread restores states with an editor size, without one, and a damaged one, and saves
    // between them. Every editor must open at a size that one whole state or the settings file
    // gives.
    const juce::Point<int> sizeA (1100, 700), sizeB (1300, 900), settingsSize (1240, 780);
    home.writeSettings (settingsSize.x, settingsSize.y);

    auto damaged = savedState (true, 97.5f, sizeA);
    damaged.setSize (damaged.getSize() / 2); // the text cut off: not XML any more

    const std::vector<juce::MemoryBlock> states { savedState (true, 97.5f, sizeA),
                                                  savedState (false, 150.25f, std::nullopt),
                                                  damaged,
                                                  savedState (false, 60.0f, sizeB) };
    std::atomic<int> restores { 0 };
    LoopingThreads threads;

    threads.start ([&] (const std::atomic<bool>& stopping)
    {
        juce::MemoryBlock saved;

        for (size_t cycle = 0; ! stopping; ++cycle)
        {
            const auto& state = states[cycle % states.size()];
            processor.setStateInformation (state.getData(), (int) state.getSize());
            processor.getStateInformation (saved);
            ++restores;
        }
    });

    const auto startDeadline = juce::Time::getMillisecondCounter() + 10000;

    while (restores < 4 && juce::Time::getMillisecondCounter() < startDeadline)
        std::this_thread::yield();

    const std::set<std::pair<int, int>> sizesGiven { { sizeA.x, sizeA.y }, { sizeB.x, sizeB.y },
                                                     { settingsSize.x, settingsSize.y } };
    std::set<std::pair<int, int>> sizesOpened;

    for (int i = 0; i < 120; ++i)
    {
        const auto& ed = makeEditor();
        const auto size = std::make_pair (ed.getWidth(), ed.getHeight());
        sizesOpened.insert (size);

        ASSERT_EQ (sizesGiven.count (size), 1u) << "opened at " << size.first << " x " << size.second;

        runMessageLoop (1);
        editor.reset();
    }

    threads.stop();

    EXPECT_GE (restores.load(), 20);
    EXPECT_GE (sizesOpened.size(), 2u) << "no restore ever landed between two openings";
}

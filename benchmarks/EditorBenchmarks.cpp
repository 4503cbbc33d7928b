#include <benchmark/benchmark.h>

#include "BinaryData.h"
#include "EditorTestSupport.h"
#include "ui/SpaceFacts.h"

namespace juce
{
    // JUCE's own message pump on Linux.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    using Access = QuillbeatEditorTestAccess;
    using Editor = QuillbeatAudioProcessorEditor;

    constexpr int editorWidth = 1180, editorHeight = 860;
    constexpr int aboutWidth = 820, aboutHeight = 900;

    /** Stands where a window's peer would: the one component that it holds, and that component's
        children, send the areas they want repainted up to it, and it collects them instead of
        passing them on to the screen. */
    class RepaintCollector final : public juce::Component
    {
    public:
        explicit RepaintCollector (juce::Component& content)
        {
            setBounds (content.getLocalBounds());
            content.setTopLeftPosition (0, 0);
            addAndMakeVisible (content);
            setCachedComponentImage (new Collector (*this));
            setVisible (true);
        }

        ~RepaintCollector() override
        {
            removeAllChildren();
        }

        /** The areas asked for since the last call, in the content's coordinates. */
        juce::RectangleList<int> takeDirtyRegion()
        {
            auto region = dirty;
            dirty.clear();
            return region;
        }

    private:
        struct Collector final : juce::CachedComponentImage
        {
            explicit Collector (RepaintCollector& o) : owner (o) {}

            void paint (juce::Graphics&) override {}
            bool invalidateAll() override                               { owner.dirty.add (owner.getLocalBounds()); return false; }
            bool invalidate (const juce::Rectangle<int>& area) override { owner.dirty.add (area); return false; }
            void releaseResources() override {}

            RepaintCollector& owner;
        };

        juce::RectangleList<int> dirty;
    };

    /** Paints a component and its children into the image as a window's peer does on Linux: it
        clears the areas, then paints the whole component through a software renderer whose clip
        is those areas. */
    void paintAreas (juce::Component& component, juce::Image& image, const juce::RectangleList<int>& areas)
    {
        for (const auto& area : areas)
            image.clear (area);

        juce::LowLevelGraphicsSoftwareRenderer context (image, {}, areas);
        juce::Graphics g (context);
        component.paintEntireComponent (g, true);
    }

    /** Runs whatever the message loop has waiting: deferred calls, X events, timer callbacks. */
    void dispatchPendingMessages()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
    }

    /** An editor at the default size in either view, off the desktop, whose repaints are
        collected. */
    struct EditorBench
    {
        explicit EditorBench (bool showNoteChart)
        {
            editor.setSize (editorWidth, editorHeight);

            if (showNoteChart)
                Access::toggleChartView (editor);

            collector.takeDirtyRegion();
        }

        ScopedTemporaryHome home;
        QuillbeatAudioProcessor processor;
        Editor editor { processor };
        RepaintCollector collector { editor };
        juce::Image image { juce::Image::ARGB, editorWidth, editorHeight, true, juce::SoftwareImageType() };
    };

    // A paint of the whole editor with its children, as after the view switch (argument
    // afterLayout 0), or as the first paint after a resize, when the editor has just laid itself
    // out again (afterLayout 1; the layout itself is not timed).
    void editorPaint (benchmark::State& state)
    {
        EditorBench bench (state.range (0) != 0);
        const bool afterLayout = state.range (1) != 0;
        const juce::RectangleList<int> wholeEditor (bench.editor.getLocalBounds());
        paintAreas (bench.editor, bench.image, wholeEditor); // fonts and glyphs are cached from here on

        for (auto _ : state)
        {
            if (afterLayout)
            {
                state.PauseTiming();
                bench.editor.resized();
                state.ResumeTiming();
            }

            paintAreas (bench.editor, bench.image, wholeEditor);
        }
    }

    // One refresh tick at a steady tempo: the timer callback, then a paint of exactly what it
    // asked to have repainted. At 15 ticks a second, a tick of t ms takes 1.5 t % of one core.
    void editorRefreshTick (benchmark::State& state)
    {
        EditorBench bench (state.range (0) != 0);
        paintAreas (bench.editor, bench.image, juce::RectangleList<int> (bench.editor.getLocalBounds()));

        juce::RectangleList<int> dirty;

        for (auto _ : state)
        {
            Access::timerCallback (bench.editor);
            dirty = bench.collector.takeDirtyRegion();
            paintAreas (bench.editor, bench.image, dirty);
        }

        if (dirty.isEmpty())
            state.SkipWithError ("the tick repainted nothing");

        const auto bounds = dirty.getBounds();
        state.counters["dirtyWidth"] = bounds.getWidth();
        state.counters["dirtyHeight"] = bounds.getHeight();
    }

    bool aboutPictureIsCached()
    {
        return juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int) BinaryData::quillbeat_about_space_png)
                   .isValid();
    }

    // The first opening of the About window (argument 0: the picture is decoded, as the first time
    // in a session) and a later one while JUCE's image cache still holds the picture (argument 1).
    // The window is created, placed and put on the display each time. Each opening gets an editor
    // of its own, made before and deleted after the timed part; deleting the editor deletes the
    // About window while it is still shown. Closing it first would leave a hidden window whose
    // frame the window manager takes down while JUCE may still ask about it, and an X error ends a
    // program that is not a JUCE application.
    void aboutWindowOpening (benchmark::State& state)
    {
        const bool pictureCached = state.range (0) != 0;

        ScopedTemporaryHome home;
        QuillbeatAudioProcessor processor;
        juce::ImageCache::setCacheTimeout (0);

        // Held here, the banner is not decoded again for every new editor.
        const auto banner = juce::ImageCache::getFromMemory (BinaryData::quillbeat_banner_png,
                                                             BinaryData::quillbeat_banner_pngSize);
        juce::Image heldPicture;

        if (pictureCached)
            heldPicture = juce::ImageCache::getFromMemory (BinaryData::quillbeat_about_space_png,
                                                           BinaryData::quillbeat_about_space_pngSize);

        for (auto _ : state)
        {
            state.PauseTiming();
            auto editor = std::make_unique<Editor> (processor);
            juce::ImageCache::releaseUnusedImages();

            if (aboutPictureIsCached() != pictureCached)
            {
                state.SkipWithError ("the image cache does not hold the picture as this case needs");
                break;
            }

            state.ResumeTiming();

            Access::showAboutWindow (*editor);

            state.PauseTiming();

            if (Access::aboutWindow (*editor) == nullptr || ! Access::aboutWindow (*editor)->isShowing())
            {
                state.SkipWithError ("the About window is not shown");
                break;
            }

            editor.reset();
            dispatchPendingMessages();
            state.ResumeTiming();
        }

        heldPicture = {};
        juce::ImageCache::setCacheTimeout (5000); // JUCE's default
        juce::ImageCache::releaseUnusedImages();
    }

    // A paint of the About window's content at its usual size, children included, on one day:
    // argument 0 is a fact, 6 a theory with its caption line.
    void aboutContentPaint (benchmark::State& state)
    {
        const auto wantedDay = (int) state.range (0);

        EditorBench bench (false);
        Access::showAboutWindow (bench.editor);
        auto* content = Access::aboutWindow (bench.editor)->getContentComponent();
        content->setSize (aboutWidth, aboutHeight);

        juce::TextButton* nextButton = nullptr;

        for (auto* child : content->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == "NEXT >")
                nextButton = button;

        if (nextButton == nullptr)
        {
            state.SkipWithError ("the About content has no NEXT button");
            return;
        }

        for (int day = currentDayIndex(); day != wantedDay; day = wrapDayIndex (day + 1))
            nextButton->onClick();

        juce::Image image (juce::Image::ARGB, aboutWidth, aboutHeight, true, juce::SoftwareImageType());
        const juce::RectangleList<int> wholeContent (content->getLocalBounds());
        paintAreas (*content, image, wholeContent);

        for (auto _ : state)
            paintAreas (*content, image, wholeContent);
    }
}

BENCHMARK (editorPaint)->ArgNames ({ "noteChart", "afterLayout" })->ArgsProduct ({ { 0, 1 }, { 0, 1 } })
                      ->Unit (benchmark::kMillisecond);
BENCHMARK (editorRefreshTick)->ArgName ("noteChart")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (aboutWindowOpening)->ArgName ("pictureCached")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (aboutContentPaint)->ArgName ("day")->Arg (0)->Arg (6)->Unit (benchmark::kMillisecond);

/*
 * Checks how the editor keeps its texts, tables and copy button in step with the tempo and how it
 * answers mouse clicks. Tests change the tempo through the processor's parameters or a faked host
 * block, then either build a new editor or call the 66 ms timer by hand through `tick()`. Clicks
 * go through the real peer, so every click test first calls `putOnDesktopForMouse()`. Expected
 * strings are rebuilt from the same fixed prefixes and suffixes the editor is checked against, so
 * a change to the status wording must be made in both places.
 */
#include "EditorTestSupport.h"

#include "ui/QuillbeatLookAndFeel.h"

#include <array>
#include <functional>

namespace
{
    using Editor = QuillbeatAudioProcessorEditor;
    using Access = QuillbeatEditorTestAccess;

    // Button states passed to `clickAt`; the release that follows each press always uses an empty
    // `ModifierKeys`.
    const juce::ModifierKeys leftButton (juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys rightButton (juce::ModifierKeys::rightButtonModifier);
    const juce::ModifierKeys middleButton (juce::ModifierKeys::middleButtonModifier);

    // The timing-view status is `timingStatusStart + tempo at two decimals + timingStatusEnd`, for
    // example "...values from 120.00 BPM   |   ...".
    const juce::String timingStatusStart ("Straight  |  dotted  |  triplet values from ");
    const juce::String timingStatusEnd (" BPM   |   click banner/logo for Note Chart");
    const juce::String chartStatus ("Note Frequency Chart   |   A4 = 440 Hz   |   click banner/logo to return");

    /** A play head that reports the tempo the test gives it. */
    struct TempoPlayHead final : juce::AudioPlayHead
    {
        // Reports only a tempo: every other field of the returned position is left unset.
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (bpm);
            return info;
        }

        double bpm = 120.0;
    };

    // `realValue` is in the parameter's own units, such as 97.5 BPM or 0/1 for the switch, and is
    // mapped into 0..1 through the parameter's range before the host-style set.
    void setParameter (QuillbeatAudioProcessor& processor, const char* id, float realValue)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
    }

    /** Lets the processor see a tempo from the host, as one audio block does. */
    void reportHostTempo (QuillbeatAudioProcessor& processor, double bpm)
    {
        // The play head is local, so it is detached again after the block; otherwise the processor
        // would keep a pointer to a destroyed object.
        TempoPlayHead playHead;
        playHead.bpm = bpm;
        processor.setPlayHead (&playHead);

        // A 2-channel, 32-sample block is enough to make the processor read the play head; its
        // audio content is not checked.
        juce::AudioBuffer<float> buffer (2, 32);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        processor.setPlayHead (nullptr);
    }

    // Uses the fixture's `processor` and `editor`, so `tick()` is valid only after `makeEditor()`.
    class EditorRefresh : public EditorFixture
    {
    protected:
        /** One tick of the editor's 66 ms timer. */
        void tick() { Access::timerCallback (*editor); }
    };

    /** A point of the editor to click, found from its current layout. */
    struct Target
    {
        // Used only to name the failing case in the test output.
        const char* name;
        // Called only after the editor is on the desktop, so the point comes from the layout
        // actually shown.
        std::function<juce::Point<int> (Editor&)> at;
    };

    juce::Point<int> centreOf (const juce::Component& c) { return c.getBounds().getCentre(); }

    /** A spot inside a card that no child covers: the card's padding near its top-left corner. */
    juce::Point<int> emptySpotOf (juce::Rectangle<int> card) { return card.getTopLeft() + juce::Point<int> (3, 3); }
}

//==============================================================================
TEST_F (EditorRefresh, LabelsTooltipsAndStatusShowTheTempo)
{
    // Each case sets the tempo before the editor exists, so the texts checked must come from
    // construction alone.
    struct Case
    {
        const char* what;
        std::function<void (QuillbeatAudioProcessor&)> setTempo;
        const char *value, *dotted, *triplet;
    };

    // Dotted is two thirds and triplet one and a half of the tempo: 97.5 gives 65.00 and 146.25,
    // and 87.654 gives 58.436 and 131.481, shown as "58.44" and "131.48". The label rounds 87.654
    // to "87.65".
    const Case cases[] = {
        { "host mode, no host tempo yet", [] (QuillbeatAudioProcessor&) {},       "120.00", "80.00", "180.00" },
        { "manual tempo",                 [] (QuillbeatAudioProcessor& p) { setParameter (p, "useHost", 0.0f);
                                                                            setParameter (p, "manualBpm", 97.5f); },
                                                                                  "97.50", "65.00", "146.25" },
        { "host tempo",                   [] (QuillbeatAudioProcessor& p) { reportHostTempo (p, 87.654); },
                                                                                  "87.65", "58.44", "131.48" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // The texts are there from construction on, before the first tick.
        QuillbeatAudioProcessor p;
        // A fresh processor per case, so the parameter changes of one case do not leak into the
        // next.
        c.setTempo (p);
        Editor e (p);

        const auto value = juce::String (c.value);
        EXPECT_EQ (Access::bpmValueLabel (e).getText(), value);
        EXPECT_EQ (Access::dottedHeaderRegion (e).tooltipText, "Equivalent BPM: " + juce::String (c.dotted) + " BPM");
        EXPECT_EQ (Access::tripletHeaderRegion (e).tooltipText, "Equivalent BPM: " + juce::String (c.triplet) + " BPM");
        EXPECT_EQ (Access::statusLabel (e).getText(), timingStatusStart + value + timingStatusEnd);

        // The chart view replaces the status with the fixed chart text; a timer tick must not put
        // the tempo status back, and the BPM label keeps its value.
        Access::toggleChartView (e);
        EXPECT_EQ (Access::statusLabel (e).getText(), chartStatus);
        Access::timerCallback (e);
        EXPECT_EQ (Access::statusLabel (e).getText(), chartStatus);
        EXPECT_EQ (Access::bpmValueLabel (e).getText(), value);

        // Switching back restores the tempo status at once, without waiting for a tick.
        Access::toggleChartView (e);
        EXPECT_EQ (Access::statusLabel (e).getText(), timingStatusStart + value + timingStatusEnd);
    }
}

// Header tooltips keep tracking the tempo while their regions are hidden in the chart view: 150
// BPM gives 100.00 dotted and 225.00 triplet.
TEST_F (EditorRefresh, HiddenTooltipTextsFollowTheTempoInTheChartView)
{
    auto& e = makeEditor();
    Access::toggleChartView (e);

    // Neither change reaches the editor until the `tick()` below.
    setParameter (processor, "useHost", 0.0f);
    setParameter (processor, "manualBpm", 150.0f);
    tick();

    EXPECT_EQ (Access::dottedHeaderRegion (e).tooltipText, "Equivalent BPM: 100.00 BPM");
    EXPECT_EQ (Access::tripletHeaderRegion (e).tooltipText, "Equivalent BPM: 225.00 BPM");
    EXPECT_EQ (Access::statusLabel (e).getText(), chartStatus);

    Access::toggleChartView (e);
    // Status is rebuilt from the current tempo on switching back.
    EXPECT_EQ (Access::statusLabel (e).getText(), timingStatusStart + "150.00" + timingStatusEnd);
}

// The third case returns to manual mode so that the enabled state and full alpha are checked to
// come back, not only to go away.
TEST_F (EditorRefresh, ModeLabelAndManualControlsFollowTheSwitch)
{
    struct Case
    {
        float useHost;
        const char* mode;
        juce::Colour modeColour;
        bool sliderEnabled;
        float sliderAlpha, captionAlpha;
    };

    // A component keeps its alpha as a byte.
    constexpr float alphaStep = 0.5f / 255.0f;

    // Host mode never saw a host tempo here, so the value shown is the manual one in both modes.
    const Case cases[] = {
        { 0.0f, "MANUAL BPM", accentAmber, true,  1.0f,  1.0f },
        { 1.0f, "HOST BPM",   accentMint,  false, 0.42f, 0.58f },
        { 0.0f, "MANUAL BPM", accentAmber, true,  1.0f,  1.0f },
    };

    // Set before the editor is built, so 97.5 is shown from the start.
    setParameter (processor, "manualBpm", 97.5f);
    auto& e = makeEditor();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        // Every case is followed by a tick, since the mode label only changes on the timer.
        setParameter (processor, "useHost", c.useHost);
        tick();

        EXPECT_EQ (Access::modeLabel (e).getText(), c.mode);
        EXPECT_EQ (Access::modeLabel (e).findColour (juce::Label::textColourId), c.modeColour);
        EXPECT_EQ (Access::manualBpmSlider (e).isEnabled(), c.sliderEnabled);
        // Alpha is compared within half a byte step: 0.42 stored as a byte reads back as about
        // 0.4196.
        EXPECT_NEAR (Access::manualBpmSlider (e).getAlpha(), c.sliderAlpha, alphaStep);
        EXPECT_NEAR (Access::manualCaptionLabel (e).getAlpha(), c.captionAlpha, alphaStep);
        EXPECT_EQ (Access::bpmValueLabel (e).getText(), "97.50");
    }
}

TEST_F (EditorRefresh, RowsAreRebuiltOnlyWhenTheTempoMovesBeyondAThousandth)
{
    struct Case { double hostBpm; double rowsBpm; const char* label; };

    // The label follows every tick at two decimals; the rows stay until the tempo has moved more
    // than 0.001 from the tempo they were built for.
    const Case cases[] = {
        { 120.0045, 120.0045, "120.00" },
        { 120.0052, 120.0045, "120.01" },
        { 120.0054, 120.0045, "120.01" },
        { 120.0057, 120.0057, "120.01" },
        { 120.0049, 120.0057, "120.00" },
        { 120.0046, 120.0046, "120.00" },
        { 200.0,    200.0,    "200.00" },
    };

    // With no host tempo yet, the host mode falls back to 120.
    auto& e = makeEditor();
    EXPECT_DOUBLE_EQ (Access::timingModel (e).getLastBpm(), 120.0) << "the rows are built at construction";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hostBpm);
        // Each host tempo is fed through one audio block and then one tick, as in use.
        reportHostTempo (processor, c.hostBpm);
        tick();

        EXPECT_DOUBLE_EQ (Access::timingModel (e).getLastBpm(), c.rowsBpm);
        // The label rounds independently of the rows, so 120.0052 already shows "120.01" while the
        // rows remain at 120.0045.
        EXPECT_EQ (Access::bpmValueLabel (e).getText(), c.label);
    }
}

//==============================================================================
TEST_F (EditorRefresh, LeftClicksOnTheBannerAndBrandCardSwitchTheView)
{
    struct Case
    {
        Target target;
        juce::ModifierKeys buttons;
    };

    // Corner cases subtract one because `getBottomRight()` is just outside a rectangle; the
    // shifted, ctrl and alt cases check that held keys do not stop a left click from switching.
    const Case cases[] = {
        { { "banner centre",                 [] (Editor& e) { return Access::bannerArea (e).getCentre(); } }, leftButton },
        { { "banner top-left pixel",         [] (Editor& e) { return Access::bannerArea (e).getTopLeft(); } }, leftButton },
        { { "banner bottom-right pixel",     [] (Editor& e) { return Access::bannerArea (e).getBottomRight() - juce::Point<int> (1, 1); } }, leftButton },
        { { "brand card padding",            [] (Editor& e) { return emptySpotOf (Access::brandCardArea (e)); } }, leftButton },
        { { "brand card bottom-right pixel", [] (Editor& e) { return Access::brandCardArea (e).getBottomRight() - juce::Point<int> (1, 1); } }, leftButton },
        { { "logo",                          [] (Editor& e) { return centreOf (Access::logo (e)); } }, leftButton },
        { { "brand title",                   [] (Editor& e) { return centreOf (Access::brandTitleLabel (e)); } }, leftButton },
        { { "brand subtitle",                [] (Editor& e) { return centreOf (Access::brandSubtitleLabel (e)); } }, leftButton },
        { { "banner with shift held",        [] (Editor& e) { return Access::bannerArea (e).getCentre(); } },
          leftButton.withFlags (juce::ModifierKeys::shiftModifier) },
        { { "logo with ctrl and alt held",   [] (Editor& e) { return centreOf (Access::logo (e)); } },
          leftButton.withFlags (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier) },
    };

    auto& e = makeEditor();
    // Clicks go through the editor's peer, which exists only once the editor is on the desktop.
    putOnDesktopForMouse();

    for (const auto& c : cases)
    {
        const auto before = Access::showingNoteChart (e);
        clickAt (c.target.at (e), c.buttons);
        // `showingNoteChart` is compared as 0 or 1, so each left click must flip it from whatever
        // the previous case left.
        EXPECT_EQ (Access::showingNoteChart (e), 1 - before) << c.target.name;
    }
}

TEST_F (EditorRefresh, OtherClicksDoNothing)
{
    struct Case
    {
        Target target;
        juce::ModifierKeys buttons;
    };

    // Points just outside the banner and the brand card use their exclusive bottom and right
    // edges, one pixel past the clickable area; right and middle clicks on the switching targets
    // must not switch.
    const Case cases[] = {
        { { "maker label",                    [] (Editor& e) { return centreOf (Access::makerLabel (e)); } }, leftButton },
        { { "version label",                  [] (Editor& e) { return centreOf (Access::versionLabel (e)); } }, leftButton },
        { { "BPM card padding",               [] (Editor& e) { return emptySpotOf (Access::bpmCardArea (e)); } }, leftButton },
        { { "source card padding",            [] (Editor& e) { return emptySpotOf (Access::sourceCardArea (e)); } }, leftButton },
        { { "manual card padding",            [] (Editor& e) { return emptySpotOf (Access::manualCardArea (e)); } }, leftButton },
        { { "copy card padding",              [] (Editor& e) { return emptySpotOf (Access::copyCardArea (e)); } }, leftButton },
        { { "just below the banner",          [] (Editor& e) { return Access::bannerArea (e).getBottomLeft() + juce::Point<int> (100, 0); } }, leftButton },
        { { "just right of the brand card",   [] (Editor& e) { return juce::Point<int> (Access::brandCardArea (e).getRight(), Access::brandCardArea (e).getCentreY()); } }, leftButton },
        { { "controls panel above the brand", [] (Editor& e) { return Access::controlsArea (e).getTopLeft() + juce::Point<int> (40, 2); } }, leftButton },
        { { "banner",                         [] (Editor& e) { return Access::bannerArea (e).getCentre(); } }, rightButton },
        { { "brand card",                     [] (Editor& e) { return emptySpotOf (Access::brandCardArea (e)); } }, rightButton },
        { { "logo",                           [] (Editor& e) { return centreOf (Access::logo (e)); } }, rightButton },
        { { "just right of the maker label",  [] (Editor& e) { return juce::Point<int> (Access::makerLabel (e).getRight(), Access::makerLabel (e).getY() + 5); } }, rightButton },
        { { "version label",                  [] (Editor& e) { return centreOf (Access::versionLabel (e)); } }, rightButton },
        { { "banner",                         [] (Editor& e) { return Access::bannerArea (e).getCentre(); } }, middleButton },
        { { "brand title",                    [] (Editor& e) { return centreOf (Access::brandTitleLabel (e)); } }, middleButton },
        { { "maker label",                    [] (Editor& e) { return centreOf (Access::makerLabel (e)); } }, middleButton },
    };

    auto& e = makeEditor();
    putOnDesktopForMouse();

    for (const auto& c : cases)
    {
        clickAt (c.target.at (e), c.buttons);
        EXPECT_EQ (Access::showingNoteChart (e), 0) << c.target.name;
        // A right click one pixel right of the maker label falls outside it and must not open the
        // about window either.
        EXPECT_EQ (Access::aboutWindow (e), nullptr) << c.target.name;
    }
}

// The second click on the banner arrives as a double click and still switches, so two quick clicks
// return to the timing view.
TEST_F (EditorRefresh, DoubleClickSwitchesTwice)
{
    /** The click count of the last release on the editor. */
    struct ClickCount final : juce::MouseListener
    {
        void mouseUp (const juce::MouseEvent& event) override { clicks = event.getNumberOfClicks(); }
        int clicks = 0;
    };

    auto& e = makeEditor();
    putOnDesktopForMouse();
    ClickCount count;
    // Not on the children: the listener only sees releases that the editor itself receives.
    e.addMouseListener (&count, false);

    const auto banner = Access::bannerArea (e).getCentre();
    clickAt (banner, leftButton);
    EXPECT_EQ (Access::showingNoteChart (e), 1);
    clickAt (banner, leftButton);
    EXPECT_EQ (count.clicks, 2) << "not delivered as a double click";
    EXPECT_EQ (Access::showingNoteChart (e), 0);

    e.removeMouseListener (&count);
}

// Both tables get a selection before every switch, so clearing is checked for the table being
// hidden and for the one being shown.
TEST_F (EditorRefresh, ViewSwitchShowsOneTableAndClearsSelectionAndTooltip)
{
    auto& e = makeEditor();
    putOnDesktopForMouse();

    auto& timing = Access::timingTable (e);
    auto& chart = Access::noteChartTable (e);
    const std::array<HeaderTooltipRegion*, 4> regions { &Access::normalHeaderRegion (e), &Access::dottedHeaderRegion (e),
                                                        &Access::tripletHeaderRegion (e), &Access::secondsHeaderRegion (e) };

    EXPECT_TRUE (timing.isVisible() && timing.isEnabled());
    EXPECT_FALSE (chart.isVisible());
    // The chart table is hidden but still enabled before the first switch; after a switch,
    // visibility and enabled state move together.
    EXPECT_TRUE (chart.isEnabled()) << "hidden but enabled at start";

    for (const int view : { 1, 0, 1, 0 })
    {
        SCOPED_TRACE (view == 1 ? "to the chart" : "to the timing table");

        timing.selectRow (3);
        chart.selectRow (2);
        ASSERT_EQ (timing.getNumSelectedRows() + chart.getNumSelectedRows(), 2);

        // The tooltip is opened only before going to the chart, since the header regions it hangs
        // from are hidden in the chart view.
        if (view == 1)
        {
            Access::showHeaderTooltip (e, Access::normalHeaderRegion (e));
            ASSERT_TRUE (Access::tooltipLabel (e).isVisible());
        }

        clickAt (Access::bannerArea (e).getCentre(), leftButton);
        ASSERT_EQ (Access::showingNoteChart (e), view);

        EXPECT_EQ (timing.isVisible(), view == 0);
        EXPECT_EQ (timing.isEnabled(), view == 0);
        EXPECT_EQ (chart.isVisible(), view == 1);
        EXPECT_EQ (chart.isEnabled(), view == 1);

        // The four header tooltip regions belong to the timing table and are shown only with it.
        for (auto* region : regions)
            EXPECT_EQ (region->isVisible(), view == 0);

        EXPECT_EQ (timing.getNumSelectedRows(), 0);
        EXPECT_EQ (chart.getNumSelectedRows(), 0);
        EXPECT_FALSE (Access::tooltipLabel (e).isVisible());
    }
}

TEST_F (EditorRefresh, RightClickOnTheMakerLabelOpensTheAboutWindow)
{
    auto& e = makeEditor();
    putOnDesktopForMouse();

    // The label's last inner pixel, the opposite corner from the one just outside the label in
    // `OtherClicksDoNothing`.
    clickAt (Access::makerLabel (e).getBounds().getBottomRight() - juce::Point<int> (1, 1), rightButton);

    EXPECT_NE (Access::aboutWindow (e), nullptr);
    EXPECT_EQ (Access::showingNoteChart (e), 0);
}

//==============================================================================
TEST_F (EditorRefresh, CopyButtonPutsTheVisibleTableOnTheClipboard)
{
    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        std::function<juce::String()> expected;
    };

    // Cases run in order on one editor: the second leaves the manual 97.5 tempo set, and the third
    // leaves the chart view showing.
    const Case cases[] = {
        { "timing view at 120 BPM",
          [] {},
          [this] { return processor.buildTimingTableText (120.0); } },
        { "timing view: the tempo at the click, not the one on screen",
          [this] { setParameter (processor, "useHost", 0.0f);
                   setParameter (processor, "manualBpm", 97.5f);
                   // No tick has run since the parameters changed, so the label still reads the
                   // old tempo while the copy must use 97.5.
                   EXPECT_EQ (Access::bpmValueLabel (*editor).getText(), "120.00") << "refreshed before the click"; },
          [this] { return processor.buildTimingTableText (97.5); } },
        { "chart view",
          [this] { Access::toggleChartView (*editor); },
          [] { return Editor::buildNoteChartText(); } },
    };

    auto& e = makeEditor();
    putOnDesktopForMouse();
    auto& button = Access::copyButton (e);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A known clipboard text first, so a click that copies nothing shows up as a mismatch.
        juce::SystemClipboard::copyTextToClipboard ("untouched");
        c.prepare();

        clickAt (centreOf (button), leftButton);

        EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), c.expected());
        // The button reads "COPIED" right after every copy, whatever view was copied.
        EXPECT_EQ (button.getButtonText(), "COPIED");
    }
}

// The label returns on the 18th tick after a click; a new click resets the count to 18 instead of
// adding to what remains.
TEST_F (EditorRefresh, CopiedShowsForEighteenTicksAfterTheLastClick)
{
    auto& e = makeEditor();
    putOnDesktopForMouse();

    auto& button = Access::copyButton (e);
    const auto click = [&] { clickAt (centreOf (button), leftButton); };
    const auto ticks = [this] (int count) { for (int i = 0; i < count; ++i) tick(); };

    click();
    EXPECT_EQ (button.getButtonText(), "COPIED");
    ticks (17);
    EXPECT_EQ (button.getButtonText(), "COPIED");
    tick();
    EXPECT_EQ (button.getButtonText(), "COPY TABLE");

    click();
    ticks (10);
    click();
    ticks (17);
    EXPECT_EQ (button.getButtonText(), "COPIED") << "the second click did not restart the count";
    tick();
    EXPECT_EQ (button.getButtonText(), "COPY TABLE");

    ticks (20);
    EXPECT_EQ (button.getButtonText(), "COPY TABLE");
    // Extra ticks leave the countdown at zero and do not make it negative.
    EXPECT_EQ (Access::copiedCountdown (e), 0);
}

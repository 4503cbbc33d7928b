#pragma once

#include <gtest/gtest.h>

#include "core/PluginProcessor.h"
#include "ui/EditorSettingsFile.h"
#include "ui/PluginEditor.h"

#include <functional>
#include <memory>
#include <optional>

/** The editor's private parts, for the tests only. */
struct QuillbeatEditorTestAccess
{
    using Editor = QuillbeatAudioProcessorEditor;

    static juce::PropertiesFile* settingsFile (Editor& e)     { return e.settingsFile.get(); }
    static juce::Image& bannerImage (Editor& e)                { return e.bannerImage; }
    static OmbrevaleLogoComponent& logo (Editor& e)            { return e.logo; }
    static juce::Label& brandTitleLabel (Editor& e)            { return e.brandTitleLabel; }
    static juce::Label& brandSubtitleLabel (Editor& e)         { return e.brandSubtitleLabel; }
    static juce::Label& bpmCaptionLabel (Editor& e)            { return e.bpmCaptionLabel; }
    static juce::Label& bpmValueLabel (Editor& e)              { return e.bpmValueLabel; }
    static juce::Label& bpmUnitLabel (Editor& e)               { return e.bpmUnitLabel; }
    static juce::Label& sourceCaptionLabel (Editor& e)         { return e.sourceCaptionLabel; }
    static juce::Label& modeLabel (Editor& e)                  { return e.modeLabel; }
    static juce::ToggleButton& useHostToggle (Editor& e)       { return e.useHostToggle; }
    static juce::Label& manualCaptionLabel (Editor& e)         { return e.manualCaptionLabel; }
    static juce::Slider& manualBpmSlider (Editor& e)           { return e.manualBpmSlider; }
    static juce::TextButton& copyButton (Editor& e)            { return e.copyButton; }
    static juce::Label& makerLabel (Editor& e)                 { return e.makerLabel; }
    static juce::Label& statusLabel (Editor& e)                { return e.statusLabel; }
    static juce::Label& versionLabel (Editor& e)               { return e.versionLabel; }
    static HeaderTooltipRegion& normalHeaderRegion (Editor& e)  { return e.normalHeaderRegion; }
    static HeaderTooltipRegion& dottedHeaderRegion (Editor& e)  { return e.dottedHeaderRegion; }
    static HeaderTooltipRegion& tripletHeaderRegion (Editor& e) { return e.tripletHeaderRegion; }
    static HeaderTooltipRegion& secondsHeaderRegion (Editor& e) { return e.secondsHeaderRegion; }
    static juce::Label& tooltipLabel (Editor& e)               { return e.tooltipLabel; }
    static TimingTableModel& timingModel (Editor& e)           { return e.timingModel; }
    static juce::TableListBox& timingTable (Editor& e)         { return e.timingTable; }
    static juce::TableListBox& noteChartTable (Editor& e)      { return e.noteChartTable; }
    static int showingNoteChart (Editor& e)                    { return e.showingNoteChart; }
    static juce::DocumentWindow* aboutWindow (Editor& e)       { return e.aboutWindow.get(); }
    static int copiedCountdown (Editor& e)                     { return e.copiedCountdown; }
    static bool isInitialised (Editor& e)                      { return e.isInitialised; }

    static juce::Rectangle<int> bannerArea (Editor& e)     { return e.bannerArea; }
    static juce::Rectangle<int> controlsArea (Editor& e)   { return e.controlsArea; }
    static juce::Rectangle<int> brandCardArea (Editor& e)  { return e.brandCardArea; }
    static juce::Rectangle<int> bpmCardArea (Editor& e)    { return e.bpmCardArea; }
    static juce::Rectangle<int> sourceCardArea (Editor& e) { return e.sourceCardArea; }
    static juce::Rectangle<int> manualCardArea (Editor& e) { return e.manualCardArea; }
    static juce::Rectangle<int> copyCardArea (Editor& e)   { return e.copyCardArea; }
    static juce::Rectangle<int> tableArea (Editor& e)      { return e.tableArea; }
    static juce::Rectangle<int> statusArea (Editor& e)     { return e.statusArea; }

    static void timerCallback (Editor& e)        { e.timerCallback(); }
    static void refreshDisplay (Editor& e)       { e.refreshDisplay(); }
    static void toggleChartView (Editor& e)      { e.toggleChartView(); }
    static void copyTableToClipboard (Editor& e) { e.copyTableToClipboard(); }
    static void saveEditorSize (Editor& e)       { e.saveEditorSize(); }
    static void showAboutWindow (Editor& e)      { e.showAboutWindow(); }
    static void hideHeaderTooltip (Editor& e)    { e.hideHeaderTooltip(); }
    static void showHeaderTooltip (Editor& e, HeaderTooltipRegion& region) { e.showHeaderTooltip (region); }

    /** Empties the nine areas, as they are before the editor's first layout. */
    static void clearAreas (Editor& e)
    {
        for (auto* area : { &e.bannerArea, &e.controlsArea, &e.brandCardArea, &e.bpmCardArea, &e.sourceCardArea,
                            &e.manualCardArea, &e.copyCardArea, &e.tableArea, &e.statusArea })
            *area = {};

        e.paintedBackground = {}; // drawn from the areas, so no longer what they give
    }
};

/** Points HOME at a fresh folder of the test's own for as long as it lives, so that the editor's
    settings file (~/.config/Ombrevale/Quillbeat.settings) is never the user's. */
class ScopedTemporaryHome
{
public:
    ScopedTemporaryHome();
    ~ScopedTemporaryHome();

    juce::File getHome() const { return home; }

    /** The editor's settings file under this home. */
    juce::File getSettingsFile() const;

    /** Writes a settings file holding the given size, as the editor would have saved it. */
    void writeSettings (int width, int height) const;

private:
    juce::File home;
    juce::String previousHome;
};

/** A mouse event at a point of the component, as JUCE hands one to the component's mouse
    callbacks. */
juce::MouseEvent makeMouseEvent (juce::Component& component, juce::Point<int> position,
                                 juce::ModifierKeys modifiers = {});

/** A processor and its editor, built in a home of the test's own. The editor is not on the
    desktop until putOnDesktop is called. */
class EditorFixture : public ::testing::Test
{
protected:
    using Access = QuillbeatEditorTestAccess;

    void TearDown() override;

    /** Builds the editor now; call it after preparing the settings file or the processor state. */
    QuillbeatAudioProcessorEditor& makeEditor();

    /** Shows the editor in a window of its own on the desktop, so that it is showing. Needs a
        window manager on the display. */
    void putOnDesktop();

    /** Renders the whole editor, children included, as it would appear on screen. */
    juce::Image renderEditor();

    /** Runs the message loop for about the given time, so that timers and asynchronous calls can
        run. */
    static void runMessageLoop (int milliseconds);

    /** Runs the message loop until the condition holds or the time-out passes; tells whether the
        condition came to hold. */
    static bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 10000);

    /** Puts the editor on the desktop, as putOnDesktop does, then waits until the window manager
        has placed its window and the real pointer reaches the editor where JUCE expects it. The
        mouse functions below need this. */
    void putOnDesktopForMouse();

    /** Moves the mouse to a point of the editor as a real mouse does: the pointer moves on the
        display, and the movement reaches JUCE through the editor's window. */
    void moveMouseTo (juce::Point<int> positionInEditor);

    /** Moves the mouse to a point of the editor, then presses and releases the given buttons
        there, delivered through the editor's window as the system delivers them. */
    void clickAt (juce::Point<int> positionInEditor, juce::ModifierKeys buttons);

    ScopedTemporaryHome home;
    QuillbeatAudioProcessor processor;
    std::unique_ptr<QuillbeatAudioProcessorEditor> editor;

private:
    // Where the real pointer was before the mouse functions moved it; put back at tear-down, so
    // that the tests that follow on the same display find it where it was.
    std::optional<juce::Point<int>> pointerBeforeMouseFunctions;
};

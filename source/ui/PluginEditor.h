#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/HeaderTooltipRegion.h"
#include "ui/NoteChartTableModel.h"
#include "ui/OmbrevaleLogoComponent.h"
#include "ui/QuillbeatLookAndFeel.h"
#include "ui/TimingTableModel.h"

#include <memory>

class QuillbeatAudioProcessor;

/** The plug-in's window content: the banner, five control cards, the timing table or the note
    frequency chart, and the status row. It polls the processor every 66 ms rather than listening
    to it, and remembers its size in the plug-in state and in its settings file.

    Member functions live in files by concern: construction, refresh, mouse and copying in
    PluginEditor.cpp, the layout and remembered size in EditorLayout.cpp, the background in
    EditorPainting.cpp, the header tooltips in EditorTooltips.cpp and the About window in
    AboutWindow.cpp. */
class QuillbeatAudioProcessorEditor : public juce::AudioProcessorEditor,
                                      private juce::Timer
{
public:
    explicit QuillbeatAudioProcessorEditor (QuillbeatAudioProcessor&);
    ~QuillbeatAudioProcessorEditor() override;

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The whole note frequency chart as tab-separated text for the clipboard. */
    static juce::String buildNoteChartText();

private:
    friend struct QuillbeatEditorTestAccess;

    void timerCallback() override;

    void refreshDisplay();
    void toggleChartView();
    void copyTableToClipboard();
    void saveEditorSize();
    void showHeaderTooltip (HeaderTooltipRegion& region);
    void hideHeaderTooltip();
    void showAboutWindow();
    void drawBackground (juce::Graphics& g) const;

    QuillbeatAudioProcessor& audioProcessor;
    std::unique_ptr<juce::PropertiesFile> settingsFile;
    QuillbeatLookAndFeel lookAndFeel;
    juce::Image bannerImage;

    // What paint draws, kept from one layout to the next (emptied by resized): the refresh
    // repaints the tables 15 times a second, and copying the unchanging background under them
    // costs far less than drawing it again.
    juce::Image paintedBackground;

    OmbrevaleLogoComponent logo;
    juce::Label brandTitleLabel;
    juce::Label brandSubtitleLabel;
    juce::Label bpmCaptionLabel;
    juce::Label bpmValueLabel;
    juce::Label bpmUnitLabel;
    juce::Label sourceCaptionLabel;
    juce::Label modeLabel;
    juce::ToggleButton useHostToggle { "USE HOST BPM" };
    juce::Label manualCaptionLabel;
    juce::Slider manualBpmSlider;
    juce::TextButton copyButton { "COPY TABLE" };
    juce::Label makerLabel;
    juce::Label statusLabel;
    juce::Label versionLabel;

    HeaderTooltipRegion normalHeaderRegion;
    HeaderTooltipRegion dottedHeaderRegion;
    HeaderTooltipRegion tripletHeaderRegion;
    HeaderTooltipRegion secondsHeaderRegion;
    juce::Label tooltipLabel;

    TimingTableModel timingModel { audioProcessor };
    NoteChartTableModel noteChartModel;
    juce::TableListBox timingTable;
    juce::TableListBox noteChartTable;
    int showingNoteChart = 0;

    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> useHostAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> manualBpmAttachment;

    juce::Rectangle<int> bannerArea, controlsArea, brandCardArea, bpmCardArea, sourceCardArea,
                         manualCardArea, copyCardArea, tableArea, statusArea;

    // The About window's own class is private to AboutWindow.cpp; the editor holds it through its
    // JUCE base.
    std::unique_ptr<juce::DocumentWindow> aboutWindow;
    int copiedCountdown = 0;
    bool isInitialised = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillbeatAudioProcessorEditor)
};

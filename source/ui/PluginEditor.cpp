/*
 * Builds the plugin's editor. It sets up labels, a host toggle and a manual BPM slider bound to
 * processor parameters, two tables of which only one is shown at a time, and invisible header
 * regions that drive a custom tooltip. A timer refreshes the BPM, mode, tooltips and table rows
 * from the processor about fifteen times a second, and it also counts down the COPIED caption. The
 * first size comes from the processor's stored size, a per-user settings file and the screen
 * height. A left click on the banner or brand card switches tables; a right click on the maker
 * label opens the about window.
 */
#include "ui/PluginEditor.h"

#include "BinaryData.h"
#include "core/PluginProcessor.h"
#include "ui/EditorLayout.h"
#include "ui/EditorSettingsFile.h"

namespace
{
    // 66 ms between refreshes is about 15 refreshes a second.
    constexpr int refreshIntervalMs = 66;
    // This is the number of timer ticks the button shows COPIED: 18 times 66 ms, about 1.2
    // seconds.
    constexpr int copiedTicks = 18;

    const juce::String copyButtonText ("COPY TABLE");
    const juce::String copiedText ("COPIED");

    // Empty when JUCE reports no primary display, so firstEditorSize then gets no screen height.
    std::optional<int> primaryUserAreaHeight()
    {
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            return juce::roundToInt (display->userArea.getHeight());

        return std::nullopt;
    }

    juce::String twoDecimals (double value)
    {
        return juce::String (value, 2);
    }

    // The fields are, in order: title, id, width, minimum width and maximum width in pixels. The
    // widths are only starting points, because the header stretches its columns to fit.
    struct Column
    {
        juce::String title;
        int id, width, minimumWidth, maximumWidth;
    };

    std::vector<Column> timingColumns()
    {
        return { { "NOTE VALUE", 1, 180, 120, 320 },
                 { "NORMAL",     2, 300, 180, 500 },
                 { "DOTTED",     3, 300, 180, 500 },
                 { "TRIPLET",    4, 300, 180, 500 },
                 { "SECONDS",    5, 170, 110, 260 } };
    }

    std::vector<Column> noteChartColumns()
    {
        std::vector<Column> columns { { "NOTE", 1, 90, 70, 130 } };

        // Ids 2 to 10 for octaves 0 to 8 match the ids that NoteChartTableModel turns into
        // octaves.
        for (int octave = 0; octave <= 8; ++octave)
            columns.push_back ({ "OCTAVE " + juce::String (octave), octave + 2, 100, 70, 150 });

        return columns;
    }

    /** What both tables share: transparent over the table panel, a faint outline, a 38-pixel
        header, single selection without taking the keyboard focus, a vertical scroll bar only
        when needed, and columns that stretch to fit. */
    void setUpTable (juce::TableListBox& table, juce::TableListBoxModel& model, int rowHeight,
                     const std::vector<Column>& columns)
    {
        // The table keeps only a pointer to the model, so the model must outlive it; the
        // destructor clears the pointer again.
        table.setModel (&model);
        table.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
        table.setColour (juce::ListBox::outlineColourId, accentTeal.withAlpha (0.2f));
        table.setOutlineThickness (1);
        table.setHeaderHeight (38);
        table.setRowHeight (rowHeight);
        table.setMouseClickGrabsKeyboardFocus (false);
        table.setMultipleSelectionEnabled (false);

        auto* viewport = table.getViewport();
        // Shows a vertical bar only when it is needed and never a horizontal bar, and allows
        // vertical wheel scrolling even while the bar is hidden.
        viewport->setScrollBarsShown (true, false, true, false);
        viewport->setScrollBarThickness (12);

        auto& scrollBar = table.getVerticalScrollBar();
        scrollBar.setAutoHide (true);
        scrollBar.setColour (juce::ScrollBar::thumbColourId, accentTeal.withAlpha (0.78f));
        scrollBar.setColour (juce::ScrollBar::trackColourId, panelDark.brighter (0.05f));

        auto& header = table.getHeader();

        for (const auto& column : columns)
            header.addColumn (column.title, column.id, column.width, column.minimumWidth, column.maximumWidth);

        header.setStretchToFitActive (true);
    }
}

//==============================================================================
QuillbeatAudioProcessorEditor::QuillbeatAudioProcessorEditor (QuillbeatAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      audioProcessor (owner)
{
    setLookAndFeel (&lookAndFeel);

    // paint covers every pixel with the opaque background, so nothing behind the editor is seen.
    setOpaque (true);

    setResizable (true, true);
    setResizeLimits (editorLimits::minimumWidth, editorLimits::minimumHeight,
                     editorLimits::maximumWidth, editorLimits::maximumHeight);

    // The settings file is opened before sizing, because its stored width and height are one
    // source of the first size.
    const auto settingsOptions = makeSettingsOptions();
    settingsFile = openEditorSettingsFile (editorSettingsFileLocation (settingsOptions), settingsOptions);

    // A host may be restoring a state on another thread: the tree is only read through the
    // processor, under its lock.
    const auto stored = audioProcessor.getStoredEditorSize();
    // firstEditorSize is given the processor's stored size, the settings file's size (falling back
    // to the default width and height when a key is missing) and the primary screen's usable
    // height.
    const auto firstSize = firstEditorSize (stored.width, stored.height,
                                            settingsFile->getIntValue (editorSizeKeys::width, editorLimits::defaultWidth),
                                            settingsFile->getIntValue (editorSizeKeys::height, editorLimits::defaultHeight),
                                            primaryUserAreaHeight());
    setSize (firstSize.x, firstSize.y);

    bannerImage = juce::ImageCache::getFromMemory (BinaryData::quillbeat_banner_png,
                                                   BinaryData::quillbeat_banner_pngSize);

    addAndMakeVisible (logo);

    const auto setUpLabel = [this] (juce::Label& label, const juce::String& text, const juce::Font& font,
                                    juce::Colour colour, juce::Justification justification)
    {
        label.setText (text, juce::dontSendNotification);
        label.setJustificationType (justification);
        label.setFont (font);
        label.setColour (juce::Label::textColourId, colour);
        addAndMakeVisible (label);
    };

    const auto left = juce::Justification::centredLeft;

    setUpLabel (brandTitleLabel, "OMBREVALE", makeFont (16.5f, juce::Font::bold), accentMint, left);
    // The brand labels and the maker label let clicks through, so the editor's mouseUp receives
    // the clicks on the brand card and the right click on the maker label.
    brandTitleLabel.setInterceptsMouseClicks (false, false);
    setUpLabel (brandSubtitleLabel, "A  U  D  I  O", makeFont (12.0f, juce::Font::bold), accentTeal.withAlpha (0.86f), left);
    brandSubtitleLabel.setInterceptsMouseClicks (false, false);
    setUpLabel (bpmCaptionLabel, "PROJECT BPM", makeFont (13.5f, juce::Font::bold), textMuted, left);
    // A placeholder until refreshDisplay writes the real BPM at the end of the constructor.
    setUpLabel (bpmValueLabel, "120.00", makeFont (39.0f, juce::Font::plain), accentTeal, left);
    setUpLabel (bpmUnitLabel, "BPM", makeFont (13.0f, juce::Font::bold), textMuted, left);
    setUpLabel (sourceCaptionLabel, "TIME SOURCE", makeFont (13.5f, juce::Font::bold), textMuted, left);
    setUpLabel (modeLabel, "HOST BPM", makeFont (17.0f, juce::Font::bold), textBright, left);

    addAndMakeVisible (useHostToggle);
    useHostToggle.setColour (juce::ToggleButton::textColourId, textBright);

    setUpLabel (manualCaptionLabel, "MANUAL BPM", makeFont (13.5f, juce::Font::bold), textMuted, left);

    manualBpmSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    manualBpmSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 84, 28);
    manualBpmSlider.setRange (20.0, 300.0, 0.01);
    manualBpmSlider.setNumDecimalPlacesToDisplay (2);
    addAndMakeVisible (manualBpmSlider);

    addAndMakeVisible (copyButton);
    copyButton.onClick = [this] { copyTableToClipboard(); };

    setUpLabel (makerLabel, "OMBREVALE AUDIO", makeFont (13.0f, juce::Font::bold), accentTeal.withAlpha (0.82f), left);
    makerLabel.setInterceptsMouseClicks (false, false);

    statusLabel.setMinimumHorizontalScale (0.7f);
    setUpLabel (statusLabel, {}, makeFont (13.0f, juce::Font::plain), textMuted.withAlpha (0.9f), juce::Justification::centred);
    setUpLabel (versionLabel, "v0.1.11", makeFont (13.0f, juce::Font::bold), textMuted.withAlpha (0.72f),
                juce::Justification::centredRight);

    addAndMakeVisible (timingTable);
    setUpTable (timingTable, timingModel, 48, timingColumns());

    // The four header regions show the tooltip while hovered and hide it when the mouse leaves;
    // always-on-top keeps them above the table header they lie over.
    for (auto* region : { &normalHeaderRegion, &dottedHeaderRegion, &tripletHeaderRegion, &secondsHeaderRegion })
    {
        addAndMakeVisible (*region);
        region->setAlwaysOnTop (true);
        region->onHover = [this] (HeaderTooltipRegion& hovered) { showHeaderTooltip (hovered); };
        region->onExit = [this] { hideHeaderTooltip(); };
    }

    addAndMakeVisible (tooltipLabel);
    tooltipLabel.setVisible (false);
    tooltipLabel.setInterceptsMouseClicks (false, false);
    tooltipLabel.setAlwaysOnTop (true);
    tooltipLabel.setJustificationType (juce::Justification::centred);
    tooltipLabel.setFont (makeFont (13.0f, juce::Font::bold));
    tooltipLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xf7081720));
    tooltipLabel.setColour (juce::Label::textColourId, textBright);
    tooltipLabel.setColour (juce::Label::outlineColourId, accentTeal.withAlpha ((juce::uint8) 0x9e));

    // Only the normal and seconds texts are fixed; the dotted and triplet texts depend on the BPM,
    // and each refreshDisplay rewrites them.
    normalHeaderRegion.tooltipText = "Are YOU normal?";
    secondsHeaderRegion.tooltipText = "A standard day contains 86,400 seconds.";

    addAndMakeVisible (noteChartTable);
    setUpTable (noteChartTable, noteChartModel, 40, noteChartColumns());
    // The note chart starts hidden; toggleChartView swaps it with the timing table.
    noteChartTable.setVisible (false);

    // The regions are raised again because noteChartTable was added after them; the tooltip label
    // goes last so it sits above the regions.
    for (auto* region : { &normalHeaderRegion, &dottedHeaderRegion, &tripletHeaderRegion, &secondsHeaderRegion })
        region->toFront (false);

    tooltipLabel.toFront (false);

    // The first size was laid out before the tables had their columns and header height; the
    // rows and columns are only fitted once those exist. Nothing is remembered yet.
    resized();

    // The attachments are made after the layout. Each one sets its control from the current
    // parameter value and keeps the two in step both ways.
    useHostAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        audioProcessor.parameters, "useHost", useHostToggle);
    manualBpmAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        audioProcessor.parameters, "manualBpm", manualBpmSlider);

    // refreshDisplay runs once now, so the labels show the real BPM and mode without waiting 66 ms
    // for the first tick.
    startTimer (refreshIntervalMs);
    refreshDisplay();
    isInitialised = true;
}

QuillbeatAudioProcessorEditor::~QuillbeatAudioProcessorEditor()
{
    // Writes any size change that is still waiting out the 500 ms save delay, before the file
    // object goes away.
    settingsFile->saveIfNeeded();
    aboutWindow.reset();
    // The models are detached so that neither table calls into a model during teardown.
    timingTable.setModel (nullptr);
    noteChartTable.setModel (nullptr);
    // Cleared before the member look-and-feel is destroyed, since JUCE must not be left using a
    // deleted one.
    setLookAndFeel (nullptr);
}

//==============================================================================
void QuillbeatAudioProcessorEditor::refreshDisplay()
{
    const auto bpm = audioProcessor.getCurrentBpm();

    const auto* useHostValue = audioProcessor.parameters.getRawParameterValue ("useHost");
    // A missing useHost parameter counts as host mode; otherwise a stored value above 0.5 means
    // host mode is on.
    const bool useHost = useHostValue == nullptr || useHostValue->load() > 0.5f;

    bpmValueLabel.setText (twoDecimals (bpm), juce::dontSendNotification);
    modeLabel.setText (useHost ? "HOST BPM" : "MANUAL BPM", juce::dontSendNotification);
    modeLabel.setColour (juce::Label::textColourId, useHost ? accentMint : accentAmber);
    // In host mode the manual slider is disabled and faded to 42 %, so it reads as inactive.
    manualBpmSlider.setEnabled (! useHost);
    manualBpmSlider.setAlpha (useHost ? 0.42f : 1.0f);
    manualCaptionLabel.setAlpha (useHost ? 0.58f : 1.0f);

    // A dotted value lasts three halves as long as the straight one, so its beat runs at two
    // thirds of the tempo: 120 BPM gives 80.00. A triplet lasts two thirds as long and gives 1.5
    // times the tempo, 180.00.
    dottedHeaderRegion.tooltipText = "Equivalent BPM: " + twoDecimals (bpm * 0.6666666666666666) + " BPM";
    tripletHeaderRegion.tooltipText = "Equivalent BPM: " + twoDecimals (bpm * 1.5) + " BPM";

    if (showingNoteChart != 0)
        statusLabel.setText ("Note Frequency Chart   |   A4 = 440 Hz   |   click banner/logo to return",
                             juce::dontSendNotification);
    else
        statusLabel.setText ("Straight  |  dotted  |  triplet values from " + twoDecimals (bpm)
                                 + " BPM   |   click banner/logo for Note Chart",
                             juce::dontSendNotification);

    // Both tables are refreshed on every tick, the hidden one included, so each is current when it
    // is switched in.
    timingModel.updateRows (bpm);

    timingTable.updateContent();
    timingTable.repaint();
    noteChartTable.updateContent();
    noteChartTable.repaint();
}

void QuillbeatAudioProcessorEditor::timerCallback()
{
    // The countdown is only decremented while it is positive. The caption returns when the count
    // reaches exactly zero, 18 ticks after a copy.
    if (copiedCountdown > 0 && --copiedCountdown == 0)
        copyButton.setButtonText (copyButtonText);

    refreshDisplay();
}

void QuillbeatAudioProcessorEditor::mouseUp (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();

    // In a mouse-up event the modifiers still carry the button being released. Only clicks that no
    // child takes reach here.
    if (event.mods.isRightButtonDown() && makerLabel.getBounds().contains (position))
        showAboutWindow();
    else if (event.mods.isLeftButtonDown() && (bannerArea.contains (position) || brandCardArea.contains (position)))
        toggleChartView();
}

void QuillbeatAudioProcessorEditor::toggleChartView()
{
    // The tooltip is hidden first so that it cannot stay up over the note chart, where
    // showHeaderTooltip would not show one.
    hideHeaderTooltip();

    showingNoteChart = showingNoteChart == 0 ? 1 : 0;
    const bool timingView = showingNoteChart == 0;

    timingTable.setVisible (timingView);
    timingTable.setEnabled (timingView);
    timingTable.deselectAllRows();

    noteChartTable.setVisible (! timingView);
    noteChartTable.setEnabled (! timingView);
    noteChartTable.deselectAllRows();

    for (auto* region : { &normalHeaderRegion, &dottedHeaderRegion, &tripletHeaderRegion, &secondsHeaderRegion })
        region->setVisible (timingView);

    refreshDisplay();
    repaint();
}

void QuillbeatAudioProcessorEditor::copyTableToClipboard()
{
    // Copies whichever table is showing; the timing text is rebuilt from the current BPM rather
    // than read off the table.
    const auto text = showingNoteChart != 0 ? buildNoteChartText()
                                            : audioProcessor.buildTimingTableText (audioProcessor.getCurrentBpm());

    juce::SystemClipboard::copyTextToClipboard (text);
    // The button reads COPIED until timerCallback has counted the 18 ticks down; another copy in
    // the meantime restarts the count.
    copiedCountdown = copiedTicks;
    copyButton.setButtonText (copiedText);
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The palette: every colour of the user interface is one of these or derived from one.
inline const juce::Colour accentMint     { 0xff70fff7 };
inline const juce::Colour accentTeal     { 0xff2be4dc };
inline const juce::Colour panelDark      { 0xff0a1822 };
inline const juce::Colour accentViolet   { 0xffd477ff };
inline const juce::Colour panelMid       { 0xff10232f };
inline const juce::Colour gridLine       { 0xff213643 };
inline const juce::Colour backgroundDeep { 0xff02070c };
inline const juce::Colour textBright     { 0xffeef7fa };
inline const juce::Colour textMuted      { 0xff9eafb8 };
inline const juce::Colour accentAmber    { 0xffffc54d };

/** The one source of fonts for the user interface: the default typeface at the given height and
    style flags (juce::Font::plain, bold, italic), slightly spaced out. A new font on every call. */
juce::Font makeFont (float height, int styleFlags);

/** Paints the background of one row of either table: alternating stripes, an optional wash over
    the stripe (transparent for none), the selection wash with its bar at the left edge, and the
    grid line along the bottom. */
void paintTableRowBackground (juce::Graphics& g, int rowNumber, int width, int height,
                              bool rowIsSelected, juce::Colour wash);

/** Paints one table cell: the text, fitted and centred in the cell reduced by the given insets,
    and the grid separator on the cell's last pixel column. */
void paintTableCell (juce::Graphics& g, const juce::String& text, juce::Colour colour,
                     const juce::Font& font, int horizontalInset, int verticalInset,
                     int maximumLines, int width, int height);

/** Puts a clicked cell's value on the system clipboard; an empty value leaves it as it was. */
void copyCellValue (const juce::String& value);

/** The plug-in's visual style: slider and text-button colours, and its own drawing of text
    buttons, toggle buttons and table headers. */
class QuillbeatLookAndFeel : public juce::LookAndFeel_V4
{
public:
    QuillbeatLookAndFeel();
    ~QuillbeatLookAndFeel() override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button,
                               const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted,
                               bool shouldDrawButtonAsDown) override;

    void drawButtonText (juce::Graphics& g, juce::TextButton& button,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header) override;

    void drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header,
                                const juce::String& columnName, int columnId, int width,
                                int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillbeatLookAndFeel)
};

/*
 * Draws the plug-in's controls and tables in its palette. The free helpers build every font and
 * paint the row backgrounds and cells used by the table models. QuillbeatLookAndFeel registers
 * slider and text-button colours and replaces LookAndFeel_V4's drawing of text buttons, toggle
 * buttons and table headers. Every font comes from makeFont, so the kerning is set in one place.
 * The row, cell and header painters all draw their grid lines in gridLine at high alpha, so header
 * separators and cell separators form one grid.
 */
#include "ui/QuillbeatLookAndFeel.h"

#include <algorithm>

namespace
{
    // Extra kerning factor that makeFont applies to every font, spacing the glyphs slightly apart.
    constexpr float fontKerning = 0.015f;

    // Table rows and cells
    const juce::Colour evenRowColour { 0xff091722 };
    const juce::Colour oddRowColour  { 0xff0d1e2b };
    constexpr juce::uint8 selectionWashAlpha = 0x0e;
    constexpr juce::uint8 selectionBarAlpha = 0x61;
    // Width in pixels of the selection bar painted at a selected row's left edge.
    constexpr int selectionBarWidth = 2;
    constexpr juce::uint8 rowLineAlpha = 0xad;
    constexpr juce::uint8 cellSeparatorAlpha = 0xb8;
    // Pixels kept clear above and below a cell's vertical separator; a cell no taller than twice
    // this gets no separator.
    constexpr int cellSeparatorInset = 5;
    // The narrowest horizontal squeeze drawFittedText may apply to a cell's text before it breaks
    // or truncates it.
    constexpr float cellMinimumHorizontalScale = 0.88f;

    // Text buttons
    constexpr float buttonCornerSize = 8.0f;

    // Toggle buttons
    constexpr int toggleBoxColumn = 24;
    constexpr int toggleGap = 7;
    constexpr float toggleCornerSize = 5.0f;

    // Table headers
    const juce::Colour headerTopColour    { 0xff142a39 };
    const juce::Colour headerBottomColour { 0xff0b1924 };
    constexpr juce::uint8 accentBarAlpha = 0xa6;
    // The header accent bar takes 45% of the text area's width, capped at 70 pixels.
    constexpr float accentBarMaximumWidth = 70.0f;
    constexpr float accentBarShare = 0.45f;
    constexpr int headerSeparatorInset = 6;

    juce::Font boldFont (float height)
    {
        return makeFont (height, juce::Font::bold);
    }

    // The name is tested before the id, so any column titled from "OCTAVE" is amber whatever its
    // id. Otherwise ids 2 to 5 take their accents, and id 1 or any other id takes the bright text
    // colour.
    juce::Colour headerTextColour (const juce::String& columnName, int columnId)
    {
        if (columnName.startsWith ("OCTAVE"))
            return accentAmber;

        switch (columnId)
        {
            case 2:  return accentMint;
            case 3:  return accentAmber;
            case 4:  return accentViolet;
            case 5:  return accentMint;
            default: return textBright;
        }
    }
}

// JUCE 8 builds fonts from FontOptions; earlier versions use the height-and-style constructor.
// Both paths give the same font before the kerning is added.
juce::Font makeFont (float height, int styleFlags)
{
   #if JUCE_MAJOR_VERSION >= 8
    juce::Font font (juce::FontOptions (height, styleFlags));
   #else
    juce::Font font (height, styleFlags);
   #endif
    font.setExtraKerningFactor (fontKerning);
    return font;
}

void paintTableRowBackground (juce::Graphics& g, int rowNumber, int width, int height,
                              bool rowIsSelected, juce::Colour wash)
{
    // Even and odd rows alternate stripes, so row 0 takes the even colour.
    g.fillAll (rowNumber % 2 == 0 ? evenRowColour : oddRowColour);

    // A transparent wash is skipped rather than filled; the timing table passes transparentBlack
    // for none.
    if (! wash.isTransparent())
    {
        g.setColour (wash);
        g.fillRect (0, 0, width, height);
    }

    // A selected row gets a faint teal wash over its whole width, then a stronger teal bar two
    // pixels wide at the left edge.
    if (rowIsSelected)
    {
        g.setColour (accentTeal.withAlpha (selectionWashAlpha));
        g.fillRect (0, 0, width, height);
        g.setColour (accentTeal.withAlpha (selectionBarAlpha));
        g.fillRect (0, 0, selectionBarWidth, height);
    }

    // The bottom line is drawn last, so neither the wash nor the selection covers it.
    g.setColour (gridLine.withAlpha (rowLineAlpha));
    g.drawHorizontalLine (height - 1, 0.0f, (float) width);
}

void paintTableCell (juce::Graphics& g, const juce::String& text, juce::Colour colour,
                     const juce::Font& font, int horizontalInset, int verticalInset,
                     int maximumLines, int width, int height)
{
    g.setColour (colour);
    g.setFont (font);
    // The text is fitted in the cell shrunk by the insets on each side. For example, a 100 by 30
    // cell with insets 10 and 4 leaves an 80 by 22 area.
    g.drawFittedText (text, juce::Rectangle<int> (width, height).reduced (horizontalInset, verticalInset),
                      juce::Justification::centred, maximumLines, cellMinimumHorizontalScale);

    // The separator runs from 5 pixels below the top to 5 above the bottom, so it is drawn only
    // for cells taller than 10 pixels, where that span has length.
    if (height - cellSeparatorInset > cellSeparatorInset)
    {
        g.setColour (gridLine.withAlpha (cellSeparatorAlpha));
        g.drawVerticalLine (width - 1, (float) cellSeparatorInset, (float) (height - cellSeparatorInset));
    }
}

void copyCellValue (const juce::String& value)
{
    if (value.isNotEmpty())
        juce::SystemClipboard::copyTextToClipboard (value);
}

//==============================================================================
QuillbeatLookAndFeel::QuillbeatLookAndFeel()
{
    // Colour ids read by LookAndFeel_V4's own slider drawing, which this class leaves in place,
    // and by text buttons.
    setColour (juce::Slider::thumbColourId, accentTeal);
    setColour (juce::Slider::trackColourId, accentTeal.withAlpha ((juce::uint8) 0xbf));
    setColour (juce::Slider::backgroundColourId, juce::Colour (0xff1a2c36));
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff08141d));
    setColour (juce::Slider::textBoxTextColourId, textBright);
    setColour (juce::Slider::textBoxOutlineColourId, accentTeal.withAlpha ((juce::uint8) 0x29));
    setColour (juce::TextButton::buttonColourId, panelMid);
    setColour (juce::TextButton::textColourOffId, accentTeal);
    setColour (juce::TextButton::textColourOnId, accentMint);
}

QuillbeatLookAndFeel::~QuillbeatLookAndFeel() = default;

void QuillbeatLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                 const juce::Colour&,
                                                 bool shouldDrawButtonAsHighlighted,
                                                 bool shouldDrawButtonAsDown)
{
    // Reduced by one pixel so the outline, stroked along this rectangle's edge, stays within the
    // button's bounds.
    const auto body = button.getLocalBounds().toFloat().reduced (1.0f);

    // The backgroundColour argument is ignored. The down state is tested first, so a button that
    // is both pressed and hovered takes the brightest base.
    const auto base = shouldDrawButtonAsDown          ? panelMid.brighter (0.16f)
                    : shouldDrawButtonAsHighlighted   ? panelMid.brighter (0.08f)
                                                      : panelMid;

    // A diagonal gradient, slightly lighter at the top left and darker at the bottom right of the
    // body.
    g.setGradientFill (juce::ColourGradient (base.brighter (0.04f), body.getTopLeft(),
                                             base.darker (0.14f), body.getBottomRight(), false));
    g.fillRoundedRectangle (body, buttonCornerSize);

    g.setColour (accentTeal.withAlpha (shouldDrawButtonAsHighlighted ? 0.95f : 0.52f));
    g.drawRoundedRectangle (body, buttonCornerSize, shouldDrawButtonAsHighlighted ? 1.4f : 1.0f);
}

void QuillbeatLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                           bool shouldDrawButtonAsHighlighted, bool)
{
    // Teal at rest and mint on hover; the down state does not change the text.
    g.setColour (shouldDrawButtonAsHighlighted ? accentMint : accentTeal);
    g.setFont (boldFont (15.0f));
    g.drawFittedText (button.getButtonText(), button.getLocalBounds().reduced (10, 4),
                      juce::Justification::centred, 1);
}

void QuillbeatLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                             bool shouldDrawButtonAsHighlighted, bool)
{
    const int width = button.getWidth();
    const int height = button.getHeight();

    // For a 120 by 20 button, the box column is min(24, 20, 120) = 20 and the gap is min(7, 100) =
    // 7. The box becomes 16 by 16 at (2, 2), and the text starts at x = 27 with width 93.
    const int boxColumn = std::min ({ toggleBoxColumn, height, width });
    const int gap = std::min (toggleGap, width - boxColumn);
    const auto box = juce::Rectangle<int> (boxColumn, height).reduced (2).toFloat();
    const juce::Rectangle<int> textArea (boxColumn + gap, 0, width - boxColumn - gap, height);

    const bool ticked = button.getToggleState();

    g.setColour (ticked ? accentTeal.withAlpha ((juce::uint8) 0xeb) : panelMid.brighter (0.12f));
    g.fillRoundedRectangle (box, toggleCornerSize);

    g.setColour (ticked ? accentMint
                        : textMuted.withAlpha (shouldDrawButtonAsHighlighted ? 0.95f : 0.6f));
    g.drawRoundedRectangle (box, toggleCornerSize, 1.1f);

    if (ticked)
    {
        // Maps fractions of the box to points, so the tick's three points scale with whatever size
        // the box has.
        const auto at = [&box] (float fx, float fy)
        {
            return juce::Point<float> (box.getX() + fx * box.getWidth(), box.getY() + fy * box.getHeight());
        };

        juce::Path tick;
        tick.startNewSubPath (at (0.24f, 0.52f));
        tick.lineTo (at (0.43f, 0.70f));
        tick.lineTo (at (0.78f, 0.30f));

        g.setColour (backgroundDeep);
        g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
    }

    // A disabled toggle keeps its box but mutes its label.
    g.setColour (button.isEnabled() ? textBright : textMuted.withAlpha ((juce::uint8) 0x73));
    g.setFont (boldFont (14.0f));
    g.drawFittedText (button.getButtonText(), textArea, juce::Justification::centredLeft, 1);
}

void QuillbeatLookAndFeel::drawTableHeaderBackground (juce::Graphics& g,
                                                      juce::TableHeaderComponent& header)
{
    const auto width = (float) header.getWidth();
    const auto height = (float) header.getHeight();

    // A vertical gradient from the header's top colour to its bottom colour, with a teal line
    // along the last pixel row.
    g.setGradientFill (juce::ColourGradient (headerTopColour, 0.0f, 0.0f,
                                             headerBottomColour, 0.0f, height, false));
    g.fillRect (0.0f, 0.0f, width, height);

    g.setColour (accentTeal.withAlpha ((juce::uint8) 0x3d));
    g.drawLine (0.0f, height - 1.0f, width, height - 1.0f, 1.0f);
}

void QuillbeatLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&,
                                                  const juce::String& columnName, int columnId,
                                                  int width, int height, bool isMouseOver,
                                                  bool isMouseDown, int)
{
    // Pressing gives a stronger white overlay than hovering.
    if (isMouseDown || isMouseOver)
    {
        g.setColour (juce::Colours::white.withAlpha (isMouseDown ? 0.07f : 0.035f));
        g.fillRect (0, 0, width, height);
    }

    const auto textColour = headerTextColour (columnName, columnId);
    const auto textArea = juce::Rectangle<int> (width, height).reduced (10, 3);

    g.setColour (textColour);
    g.setFont (boldFont (15.5f));
    // The first column's name is left-aligned and the others are centred.
    g.drawFittedText (columnName, textArea,
                      columnId == 1 ? juce::Justification::centredLeft : juce::Justification::centred, 1);

    // Only columns after the first get an accent bar. For a column 200 wide and 30 high, the text
    // area is 180 by 24; the bar is min(70, 81) = 70 wide at x = 10 + 55 = 65, one pixel tall at y
    // = 25 + 0.5.
    if (columnId > 1)
    {
        const auto areaWidth = (float) textArea.getWidth();
        const auto barWidth = std::min (accentBarMaximumWidth, accentBarShare * areaWidth);
        const auto stripHeight = std::min (2, textArea.getHeight());
        const auto stripTop = textArea.getBottom() - stripHeight;

        g.setColour (textColour.withAlpha (accentBarAlpha));
        g.fillRoundedRectangle ({ (float) textArea.getX() + (areaWidth - barWidth) / 2.0f,
                                  (float) stripTop + (float) (stripHeight - 1) / 2.0f,
                                  barWidth, 1.0f },
                                0.5f);
    }

    // Drawn only when the header is taller than 12 pixels, so that the separator's span between
    // the insets has length.
    if (height - headerSeparatorInset > headerSeparatorInset)
    {
        g.setColour (gridLine.withAlpha ((juce::uint8) 0xbf));
        g.drawVerticalLine (width - 1, (float) headerSeparatorInset, (float) (height - headerSeparatorInset));
    }
}

/*
 * Checks QuillbeatLookAndFeel and the palette pixel by pixel. Each test paints one drawing method
 * into a transparent software image through draw and reads the pixels back. It compares them with
 * exact colours, with a small tolerance where premultiplied storage shifts channels, or with
 * positions worked out from the case tables. strongestPixel and firstPaintedColumn reduce an area
 * to one colour or one column, so text can be checked without knowing glyph shapes. The toggle and
 * text-button drawing run as parameterised suites over tables of sizes and states, and the header
 * tests share one unattached TableHeaderComponent from the fixture.
 */
#include <gtest/gtest.h>

#include "ColourAssertions.h"

#include "ui/QuillbeatLookAndFeel.h"

#include <functional>

namespace
{
    /** Draws into a transparent image, so each pixel shows what was painted there and nothing else. */
    juce::Image draw (int width, int height, const std::function<void (juce::Graphics&)>& paint)
    {
        // Cleared to transparent, so an alpha of 0 later means nothing was painted there.
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        // The Graphics lives only inside this function, so the painting is finished before the
        // image is returned.
        juce::Graphics g (image);
        paint (g);
        return image;
    }

    /** The most opaque pixel in an area: where text is drawn, a pixel that a glyph covers fully,
        which shows the text colour itself. */
    juce::Colour strongestPixel (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Starts as JUCE's default Colour, which is transparent, so an area with nothing painted
        // gives alpha 0.
        juce::Colour strongest;

        // Only a strictly higher alpha replaces the current pick, so among equally opaque pixels
        // the first one in row order is kept.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > strongest.getAlpha())
                    strongest = image.getPixelAt (x, y);

        return strongest;
    }

    /** The leftmost column of the area with anything painted in it, or -1. */
    int firstPaintedColumn (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Columns are the outer loop, so the first hit is the leftmost painted column at any
        // height.
        for (int x = area.getX(); x < area.getRight(); ++x)
            for (int y = area.getY(); y < area.getBottom(); ++y)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return x;

        return -1;
    }

    bool isPainted (const juce::Image& image, int x, int y)
    {
        return image.getPixelAt (x, y).getAlpha() != 0;
    }

    // Holds one look-and-feel and one header that is on no table, so every header cell is drawn
    // from the arguments alone.
    class LookAndFeelTest : public ::testing::Test
    {
    protected:
        QuillbeatLookAndFeel lookAndFeel;
        juce::TableHeaderComponent header;

        juce::Image drawHeaderCell (const juce::String& name, int columnId, int width, int height,
                                    bool mouseOver = false, bool mouseDown = false)
        {
            return draw (width, height, [&] (juce::Graphics& g)
            {
                // The final 0 is the column flags, so no sort arrow or other flag changes the
                // cell.
                lookAndFeel.drawTableHeaderColumn (g, header, name, columnId, width, height,
                                                   mouseOver, mouseDown, 0);
            });
        }
    };
}

//==============================================================================
TEST (Palette, HoldsTheTenColours)
{
    // Each named colour must hold this exact ARGB value, so any change to the palette must also be
    // made here.
    const std::pair<juce::Colour, juce::uint32> palette[] =
    {
        { accentMint, 0xff70fff7 },     { accentTeal, 0xff2be4dc },     { panelDark, 0xff0a1822 },
        { accentViolet, 0xffd477ff },   { panelMid, 0xff10232f },       { gridLine, 0xff213643 },
        { backgroundDeep, 0xff02070c }, { textBright, 0xffeef7fa },     { textMuted, 0xff9eafb8 },
        { accentAmber, 0xffffc54d },
    };

    for (const auto& [colour, argb] : palette)
        EXPECT_EQ (colour.getARGB(), argb);
}

TEST (MakeFont, DefaultTypefaceWithHeightStyleAndKerning)
{
    const std::pair<float, int> cases[] = { { 15.5f, juce::Font::bold }, { 13.6f, juce::Font::plain },
                                            { 20.0f, juce::Font::bold | juce::Font::italic } };

    for (const auto& [height, style] : cases)
    {
        // The expected font uses the default sans-serif typeface, the given height and style, and
        // a fixed extra kerning of 0.015.
        const auto font = makeFont (height, style);
        EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
        EXPECT_FLOAT_EQ (font.getHeight(), height);
        EXPECT_EQ (font.getStyleFlags(), style);
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.015f);
    }
}

TEST_F (LookAndFeelTest, SetsSliderAndTextButtonColours)
{
    const std::pair<int, juce::uint32> colours[] =
    {
        { juce::Slider::thumbColourId,             0xff2be4dc },
        { juce::Slider::trackColourId,             0xbf2be4dc },
        { juce::Slider::backgroundColourId,        0xff1a2c36 },
        { juce::Slider::textBoxBackgroundColourId, 0xff08141d },
        { juce::Slider::textBoxTextColourId,       0xffeef7fa },
        { juce::Slider::textBoxOutlineColourId,    0x292be4dc },
        { juce::TextButton::buttonColourId,        0xff10232f },
        { juce::TextButton::textColourOffId,       0xff2be4dc },
        { juce::TextButton::textColourOnId,        0xff70fff7 },
    };

    // On a failure the id is printed in hex to show which entry differs.
    for (const auto& [id, argb] : colours)
        EXPECT_EQ (lookAndFeel.findColour (id).getARGB(), argb) << "colour id 0x" << juce::String::toHexString (id);
}

//==============================================================================
namespace
{
    struct ToggleCase
    {
        int width, height;
        juce::Rectangle<int> box;            // the box's outline rectangle
        // Worked from the cases, the text area starts 9 pixels right of the box: 18 + 9 = 27 and
        // 22 + 9 = 31. For the 15-wide button, 13 + 9 goes past the button, so textLeft is 15.
        int textLeft;                        // where the text area starts; width means no text area
        // The corners sit at fixed fractions of the box: (0.24, 0.52), (0.43, 0.70) and (0.78,
        // 0.30). For the 16 x 16 box at (2, 2), the first is 2 + 0.24 × 16 = 5.84 and 2 + 0.52 ×
        // 16 = 10.32.
        juce::Point<float> tick[3];          // the corners of the tick
    };

    std::ostream& operator<< (std::ostream& os, const ToggleCase& c)
    {
        return os << c.width << " x " << c.height;
    }

    class ToggleLayout : public ::testing::TestWithParam<ToggleCase>
    {
    protected:
        QuillbeatLookAndFeel lookAndFeel;

        // Extra room to the right shows anything drawn beyond the button.
        juce::Image drawToggle (juce::ToggleButton& button, bool highlighted = false)
        {
            // 40 pixels wider than the button, so anything drawn past its right edge ends up in
            // the image.
            return draw (button.getWidth() + 40, button.getHeight(), [&] (juce::Graphics& g)
            {
                lookAndFeel.drawToggleButton (g, button, highlighted, false);
            });
        }
    };

    // The boxes fit 2 pixels in from the top-left and a height of the button's height less 4. The
    // width is the smaller of that height and the narrower of the button and 24, less 4. So 200 x
    // 30 gives 20 x 26 and 15 x 24 gives 11 x 20.
    const ToggleCase toggleCases[] =
    {
        { 200, 20, { 2, 2, 16, 16 }, 27,  { { 5.84f, 10.32f }, { 8.88f, 13.2f }, { 14.48f, 6.8f } } },
        // taller than the 24-pixel box column: the box grows taller than wide
        { 200, 30, { 2, 2, 20, 26 }, 31,  { { 6.8f, 15.52f }, { 10.6f, 20.2f }, { 17.6f, 9.8f } } },
        // narrower than the box column: the box shrinks and there is no room for text
        { 15, 24,  { 2, 2, 11, 20 }, 15,  { { 4.64f, 12.4f }, { 6.73f, 16.0f }, { 10.58f, 8.0f } } },
    };
}

TEST_P (ToggleLayout, BoxTickAndTextArea)
{
    const auto& c = GetParam();

    juce::ToggleButton button ("USE HOST BPM");
    button.setSize (c.width, c.height);

    const auto unticked = drawToggle (button);
    button.setToggleState (true, juce::dontSendNotification);
    const auto ticked = drawToggle (button);

    const juce::Colour untickedFill (0xff293a45);
    const auto tickedFill = accentTeal.withAlpha ((juce::uint8) 0xeb);

    // Inside the box, clear of the outline and the tick; then just outside its right and bottom
    // edges.
    const int midX = c.box.getCentreX();
    // 3 pixels in from the box's edges, clear of the outline's anti-aliasing and of the tick.
    const juce::Point<int> inside[] = { { midX, c.box.getY() + 3 }, { midX, c.box.getBottom() - 3 },
                                        { c.box.getRight() - 3, c.box.getY() + 3 } };
    // 1 pixel past the right and bottom edges, where the ticked box must leave nothing.
    const juce::Point<int> outside[] = { { c.box.getRight() + 1, c.box.getCentreY() },
                                         { midX, c.box.getBottom() + 1 } };

    for (const auto p : inside)
    {
        EXPECT_TRUE (sameColour (unticked.getPixelAt (p.x, p.y), untickedFill)) << "at " << p.toString();
        // read back from premultiplied storage, so a little off in its colour channels
        EXPECT_TRUE (sameColour (ticked.getPixelAt (p.x, p.y), tickedFill, 2)) << "at " << p.toString();
    }

    for (const auto p : outside)
        EXPECT_FALSE (isPainted (ticked, p.x, p.y)) << "at " << p.toString();

    // The tick runs through its three corners; the unticked box has none.
    for (const auto corner : c.tick)
    {
        const auto p = corner.toInt();
        const auto pixel = ticked.getPixelAt (p.x, p.y);
        // A tick pixel must be darker in green than halfway between the tick colour and the fill,
        // even where anti-aliasing mixes the two.
        EXPECT_LT (pixel.getGreen(), (backgroundDeep.getGreen() + tickedFill.getGreen()) / 2) << "tick at " << p.toString();
        EXPECT_TRUE (sameColour (unticked.getPixelAt (p.x, p.y), untickedFill)) << "at " << p.toString();
    }

    // Where the tick covers a pixel fully it shows its own colour.
    juce::Colour darkest = tickedFill;

    for (int y = c.box.getY(); y < c.box.getBottom(); ++y)
    {
        for (int x = c.box.getX(); x < c.box.getRight(); ++x)
        {
            const auto pixel = ticked.getPixelAt (x, y);

            // Only fully opaque pixels count, so the darkest one is where the tick covers the
            // pixel completely.
            if (pixel.isOpaque() && pixel.getBrightness() < darkest.getBrightness())
                darkest = pixel;
        }
    }

    EXPECT_TRUE (sameColour (darkest, backgroundDeep, 2)) << "the tick's colour";

    // The text starts at the text area's left edge, after an empty gap; a button with no room for
    // a text area draws no text, not even beyond its own bounds.
    const juce::Rectangle<int> right (c.box.getRight() + 2, 0, ticked.getWidth() - c.box.getRight() - 2, c.height);

    // textLeft below the width means the button has room for a text area.
    if (c.textLeft < c.width)
    {
        const int first = firstPaintedColumn (ticked, right);
        EXPECT_GE (first, c.textLeft);
        // The 3-pixel slack allows for a glyph's own left bearing.
        EXPECT_LE (first, c.textLeft + 3);
    }
    else
    {
        EXPECT_EQ (firstPaintedColumn (ticked, right), -1);
    }
}

INSTANTIATE_TEST_SUITE_P (LookAndFeel, ToggleLayout, ::testing::ValuesIn (toggleCases));

TEST_F (LookAndFeelTest, ToggleTextColourFollowsEnabledState)
{
    juce::Component parent;
    juce::ToggleButton button ("USE HOST BPM");
    // The button has a parent, so disabling the parent disables the button as well.
    parent.addAndMakeVisible (button);
    button.setSize (200, 28);

    const auto drawToggle = [&]
    {
        return draw (200, 28, [&] (juce::Graphics& g) { lookAndFeel.drawToggleButton (g, button, false, false); });
    };

    // At 28 high the box is 20 wide, so the text area starts at 22 + 9 = 31. The 24-pixel strip is
    // the box's column.
    const juce::Rectangle<int> textArea (31, 0, 169, 28), box (0, 0, 24, 28);

    const auto enabled = drawToggle();
    parent.setEnabled (false);
    const auto disabled = drawToggle();

    EXPECT_TRUE (sameColour (strongestPixel (enabled, textArea), textBright, 2));
    // Disabled text is textMuted at alpha 0x73; the tolerance of 3 covers premultiplied read-back.
    EXPECT_TRUE (sameColour (strongestPixel (disabled, textArea), textMuted.withAlpha ((juce::uint8) 0x73), 3));

    // The box is drawn the same whether enabled or not; only the text changes.
    for (int y = 0; y < box.getHeight(); ++y)
        for (int x = 0; x < box.getWidth(); ++x)
            ASSERT_EQ (enabled.getPixelAt (x, y), disabled.getPixelAt (x, y)) << "box pixel " << x << ", " << y;
}

//==============================================================================
namespace
{
    struct TextButtonCase
    {
        const char* name;
        bool highlighted, down;
        juce::uint32 bodyStart, bodyEnd, text;
        // The body matches the idle case, so the red button colour set on the button does not
        // change the drawn body.
        bool ownButtonColour;
    };

    std::ostream& operator<< (std::ostream& os, const TextButtonCase& c) { return os << c.name; }

    class TextButtonLook : public ::testing::TestWithParam<TextButtonCase>
    {
    protected:
        QuillbeatLookAndFeel lookAndFeel;
    };

    // The body colours depend on down before highlighted: highlighted and down together look like
    // down. The text colour follows highlighted alone.
    const TextButtonCase textButtonCases[] =
    {
        { "idle",                   false, false, 0xff192b37, 0xff0e1e29, 0xff2be4dc, false },
        { "highlighted",            true,  false, 0xff293a45, 0xff1c2c36, 0xff70fff7, false },
        { "down",                   false, true,  0xff374851, 0xff2a3941, 0xff2be4dc, false },
        { "highlighted and down",   true,  true,  0xff374851, 0xff2a3941, 0xff70fff7, false },
        { "with its own colour",    false, false, 0xff192b37, 0xff0e1e29, 0xff2be4dc, true },
    };
}

TEST_P (TextButtonLook, BodyGradientAndTextColour)
{
    const auto& c = GetParam();

    juce::TextButton button ("COPY TABLE");
    button.setSize (160, 40);

    if (c.ownButtonColour)
        button.setColour (juce::TextButton::buttonColourId, juce::Colours::red);

    const auto image = draw (160, 40, [&] (juce::Graphics& g)
    {
        lookAndFeel.drawButtonBackground (g, button, button.findColour (juce::TextButton::buttonColourId),
                                          c.highlighted, c.down);
    });

    // The body runs diagonally from its top-left to its bottom-right corner, (1, 1) to (159, 39).
    const juce::Colour start (c.bodyStart), end (c.bodyEnd);

    for (const float t : { 0.2f, 0.5f, 0.8f })
    {
        const int x = juce::roundToInt (1.0f + t * 158.0f), y = juce::roundToInt (1.0f + t * 38.0f);
        // The projection of (x, y) onto the diagonal as a fraction of its length. At t = 0.5 the
        // point is (80, 20): (79 × 158 + 19 × 38) / (158² + 38²) = 13204 / 26408 = 0.5. At t = 0.2
        // it is (33, 9), giving 5360 / 26408 ≈ 0.203.
        const float along = ((float) (x - 1) * 158.0f + (float) (y - 1) * 38.0f) / (158.0f * 158.0f + 38.0f * 38.0f);
        EXPECT_TRUE (sameColour (image.getPixelAt (x, y), start.interpolatedWith (end, along), 2))
            << "at " << x << ", " << y;
    }

    const auto text = draw (160, 40, [&] (juce::Graphics& g)
    {
        lookAndFeel.drawButtonText (g, button, c.highlighted, c.down);
    });

    // The text is drawn separately from the body, so its most opaque pixel is the text colour
    // alone.
    EXPECT_TRUE (sameColour (strongestPixel (text, { 160, 40 }), juce::Colour (c.text), 2));
}

INSTANTIATE_TEST_SUITE_P (LookAndFeel, TextButtonLook, ::testing::ValuesIn (textButtonCases));

//==============================================================================
TEST_F (LookAndFeelTest, HeaderBackgroundRunsDownwardWithATealBaseLine)
{
    header.setSize (300, 38);

    const auto image = draw (300, 38, [&] (juce::Graphics& g) { lookAndFeel.drawTableHeaderBackground (g, header); });

    const juce::Colour top (0xff142a39), bottom (0xff0b1924);

    for (const int x : { 0, 150, 299 })
    {
        EXPECT_TRUE (sameColour (image.getPixelAt (x, 0), top, 1));
        // Row 19 is 19 / 38 = 0.5 of the way down, so it shows the midpoint of the gradient.
        EXPECT_TRUE (sameColour (image.getPixelAt (x, 19), top.interpolatedWith (bottom, 0.5f), 1));
    }

    // The line of width 1 centred on y = 37 covers half of rows 36 and 37.
    const auto halfLine = accentTeal.withAlpha ((juce::uint8) (0x3d / 2));

    for (const int y : { 36, 37 })
        EXPECT_TRUE (sameColour (image.getPixelAt (150, y),
                                 top.interpolatedWith (bottom, (float) y / 38.0f).overlaidWith (halfLine), 2))
            << "row " << y;
}

TEST_F (LookAndFeelTest, HeaderTextColourByNameThenColumnId)
{
    const struct { const char* name; int id; juce::Colour colour; } cases[] =
    {
        { "NOTE VALUE", 1, textBright },
        { "NORMAL",     2, accentMint },
        { "DOTTED",     3, accentAmber },
        { "TRIPLET",    4, accentViolet },
        { "SECONDS",    5, accentMint },
        { "NOTE",       1, textBright },
        { "OCTAVE 0",   2, accentAmber },
        { "OCTAVE 8",   10, accentAmber },
        { "OCTAVE 3",   5, accentAmber },      // the name wins over the id
        { "octave 1",   1, textBright },       // the name test is case-sensitive
        { "EXTRA",      11, textBright },
    };

    for (const auto& c : cases)
    {
        const auto image = drawHeaderCell (c.name, c.id, 300, 38);

        // The text rows, clear of the accent bar and the separator.
        EXPECT_TRUE (sameColour (strongestPixel (image, { 10, 3, 280, 29 }), c.colour, 2)) << c.name << ", id " << c.id;

        // Column 1 has no accent bar. Row 33 is half covered by the bar, so its alpha is forced
        // opaque before the hue is compared.
        if (c.id > 1)
        {
            // The tolerance is wider because the half-covered pixel is read back from
            // premultiplied storage.
            EXPECT_TRUE (sameColour (image.getPixelAt (150, 33).withAlpha ((juce::uint8) 0xff), c.colour, 4))
                << "accent bar of " << c.name;
        }
    }
}

TEST_F (LookAndFeelTest, HeaderTextIsLeftAlignedOnlyInTheFirstColumn)
{
    // The same name starts at the text area's left edge in column 1 and is centred elsewhere.
    const auto first = drawHeaderCell ("NOTE", 1, 300, 38);
    const auto other = drawHeaderCell ("NOTE", 2, 300, 38);
    const juce::Rectangle<int> textRows (0, 3, 298, 29);

    EXPECT_GE (firstPaintedColumn (first, textRows), 10);
    EXPECT_LE (firstPaintedColumn (first, textRows), 13);
    // Centred text in a 300-pixel cell starts well past 110, while column 1 starts between 10 and
    // 13.
    EXPECT_GT (firstPaintedColumn (other, textRows), 110);
}

TEST_F (LookAndFeelTest, HeaderAccentBarPlaceAndWidth)
{
    // The bar is 0.45 of the text area, which is the width less 20, capped at 70 and centred. For
    // 300: 280 × 0.45 = 126, capped to 70, so 115 to 185. For 100: 80 × 0.45 = 36, so 32 to 68.
    const struct { int width, id; int left, right; } cases[] =
    {
        { 300, 2, 115, 185 },   // 70 wide at most
        { 100, 3, 32, 68 },     // 0.45 of the 80-pixel text area
        { 300, 1, 0, 0 },       // the first column has none
    };

    for (const auto& c : cases)
    {
        const auto image = drawHeaderCell ("X", c.id, c.width, 38);
        const juce::String where = "width " + juce::String (c.width) + ", id " + juce::String (c.id);

        // Centred on y = 34: half of rows 33 and 34, nothing in 32 or 35.
        for (int x = 0; x < c.width - 1; ++x)
        {
            const bool inBar = x >= c.left && x < c.right;
            const bool wellInside = x > c.left && x < c.right - 1;

            for (const int y : { 33, 34 })
            {
                // The bar's two end pixels may be partly covered, so they are checked neither way.
                if (wellInside || ! inBar)
                {
                    EXPECT_EQ (isPainted (image, x, y), wellInside) << where << " at " << x << ", " << y;
                }
            }

            EXPECT_FALSE (isPainted (image, x, 32)) << where << " at " << x;
            EXPECT_FALSE (isPainted (image, x, 35)) << where << " at " << x;
        }
    }
}

TEST_F (LookAndFeelTest, HeaderSeparatorOnTheLastColumnUnlessTooShort)
{
    const auto separator = gridLine.withAlpha ((juce::uint8) 0xbf);

    const struct { int height, top, bottom; } cases[] =
    {
        { 38, 6, 32 },
        { 13, 6, 7 },
        { 12, 0, 0 },   // none
        { 8,  0, 0 },   // none
    };

    for (const auto& c : cases)
    {
        const auto image = drawHeaderCell ("X", 2, 100, c.height);

        for (int y = 0; y < c.height; ++y)
        {
            const auto pixel = image.getPixelAt (99, y);

            // The separator runs from row 6 to the height less 6. At 13 high that is only row 6,
            // and at 12 or less it is empty, so nothing is drawn.
            if (y >= c.top && y < c.bottom)
                EXPECT_TRUE (sameColour (pixel, separator, 1)) << "height " << c.height << ", row " << y;
            else
                EXPECT_EQ (pixel.getAlpha(), 0) << "height " << c.height << ", row " << y;
        }
    }
}

TEST_F (LookAndFeelTest, HeaderHoverWash)
{
    const struct { bool over, down; juce::uint8 alpha; } cases[] =
    {
        { false, false, 0 }, { true, false, 0x09 }, { false, true, 0x12 }, { true, true, 0x12 },
    };

    for (const auto& c : cases)
    {
        const auto image = drawHeaderCell ("NORMAL", 2, 300, 38, c.over, c.down);
        // Pixel (3, 1) is clear of text, bar and separator, so its alpha is the wash alone. Down
        // gives 0x12 with or without hover; hover alone gives 0x09.
        EXPECT_EQ (image.getPixelAt (3, 1).getAlpha(), c.alpha) << "over " << c.over << ", down " << c.down;
    }
}

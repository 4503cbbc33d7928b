#include "EditorTestSupport.h"
#include "ColourAssertions.h"

#include "ui/EditorPainting.h"

#include <cmath>

namespace
{
    const juce::Colour backgroundTop { 0xff07141d };
    const juce::Colour bannerGround  { 0xff031018 };

    // Gradients land within one step of the exact colour; each translucent layer over them may
    // lose up to one more, since the renderer's blending rounds down.
    constexpr int gradientTolerance = 1;
    constexpr int layerTolerance = 2;

    /** The colour of a linear gradient from `from` at `start` to `to` at `end`, at the centre of
        the pixel (x, y): the pixel's projection onto the gradient's line, held at the two ends. */
    juce::Colour gradientAt (juce::Colour from, juce::Point<float> start, juce::Colour to, juce::Point<float> end,
                             int x, int y)
    {
        const auto line = end - start;
        const auto offset = juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f) - start;
        const auto proportion = (offset.x * line.x + offset.y * line.y) / (line.x * line.x + line.y * line.y);
        return from.interpolatedWith (to, juce::jlimit (0.0f, 1.0f, proportion));
    }

    /** A panel's own gradient at a pixel: panelMid at the area's top-left corner, panelDark at
        its bottom-right corner. */
    juce::Colour panelAt (juce::Rectangle<int> area, int x, int y)
    {
        return gradientAt (panelMid, area.getTopLeft().toFloat(), panelDark, area.getBottomRight().toFloat(), x, y);
    }

    juce::Colour withLayer (juce::Colour under, juce::Colour colour, juce::uint8 alpha)
    {
        return under.overlaidWith (colour.withAlpha (alpha));
    }

    /** A 1 px line centred on a pixel edge covers half of each of the two pixels beside it. */
    juce::Colour withHalfLayer (juce::Colour under, juce::Colour colour, juce::uint8 alpha)
    {
        return under.overlaidWith (colour.withAlpha ((float) alpha / 255.0f * 0.5f));
    }

    /** The share of the pixel (px, py) that a disc covers whose bounding box starts at (x, y). */
    float discCoverage (float x, float y, float diameter, int px, int py)
    {
        constexpr int samples = 64;
        const auto radius = diameter * 0.5f;
        int inside = 0;

        for (int j = 0; j < samples; ++j)
        {
            for (int i = 0; i < samples; ++i)
            {
                const auto dx = (float) px + ((float) i + 0.5f) / samples - (x + radius);
                const auto dy = (float) py + ((float) j + 0.5f) / samples - (y + radius);

                if (dx * dx + dy * dy <= radius * radius)
                    ++inside;
            }
        }

        return (float) inside / (float) (samples * samples);
    }

    /** A colour in the banner's lower half under the banner's shade, for a banner at
        (18, 18) and 178 px high: clear down to the middle row (107), darkest at the bottom
        edge (196). */
    juce::Colour shadedInBanner (juce::Colour under, int y)
    {
        const auto proportion = juce::jlimit (0.0f, 1.0f, ((float) y + 0.5f - 107.0f) / 89.0f);
        return under.overlaidWith (backgroundDeep.withAlpha ((float) 0x47 / 255.0f * proportion));
    }

    /** A banner-sized picture whose red channel rises with the column (0 at column 0, 255 at the
        last) and whose green channel rises with the row; blue is 255 everywhere, so how much
        anything drawn over the picture darkened a pixel can be read back from it. */
    juce::Image makeCoordinatePicture()
    {
        juce::Image picture (juce::Image::ARGB, 2048, 430, false, juce::SoftwareImageType());
        const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) juce::roundToInt (x * 255.0 / 2047.0),
                                                           (juce::uint8) juce::roundToInt (y * 255.0 / 429.0),
                                                           (juce::uint8) 255, (juce::uint8) 255));

        return picture;
    }

    /** A banner-sized picture, white inside the window and black around it. */
    juce::Image makeWindowPicture (juce::Rectangle<int> window)
    {
        juce::Image picture (juce::Image::ARGB, 2048, 430, false, juce::SoftwareImageType());
        picture.clear (picture.getBounds(), juce::Colours::black);
        picture.clear (window, juce::Colours::white);
        return picture;
    }

    juce::Image makeUniformPicture (juce::Colour colour)
    {
        juce::Image picture (juce::Image::ARGB, 2048, 430, false, juce::SoftwareImageType());
        picture.clear (picture.getBounds(), colour);
        return picture;
    }

    class EditorPaintingTest : public EditorFixture
    {
    protected:
        void makeEditorOfSize (int width, int height)
        {
            makeEditor().setSize (width, height);
        }

        /** The editor's own painting, without its children, on a transparent image of its size. */
        juce::Image paintBackground()
        {
            juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
            juce::Graphics g (image);
            editor->paint (g);
            return image;
        }

        /** The editor's own painting of one area, enlarged by the given factor, so that details
            smaller than a pixel cover many pixels. */
        juce::Image paintMagnified (juce::Rectangle<int> area, int factor)
        {
            juce::Image image (juce::Image::ARGB, area.getWidth() * factor, area.getHeight() * factor, true,
                               juce::SoftwareImageType());
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY())
                                .scaled ((float) factor));
            editor->paint (g);
            return image;
        }

        /** Empties the areas, as before the first layout, and hides the tables, so that the
            background, the stars and the frame are all that is left to paint and to see. */
        void leaveOnlyTheBackgroundLayers()
        {
            Access::clearAreas (*editor);
            Access::timingTable (*editor).setVisible (false);
            Access::noteChartTable (*editor).setVisible (false);
        }

        /** The background gradient at a pixel of the editor at its current size. */
        juce::Colour backgroundAt (int x, int y) const
        {
            return gradientAt (backgroundTop, {}, backgroundDeep,
                               { (float) editor->getWidth(), (float) editor->getHeight() }, x, y);
        }
    };
}

//==============================================================================
TEST_F (EditorPaintingTest, BackgroundRunsDiagonallyFromDarkBlueToBackgroundDeep)
{
    for (const auto size : { juce::Point<int> (1180, 860), { 1040, 620 } })
    {
        SCOPED_TRACE (size.toString());
        makeEditorOfSize (size.x, size.y);
        const auto image = paintBackground();
        const auto w = size.x, h = size.y;

        EXPECT_TRUE (sameColour (image.getPixelAt (1, 1), backgroundTop, gradientTolerance));
        EXPECT_TRUE (sameColour (image.getPixelAt (w - 2, h - 2), backgroundDeep, gradientTolerance));

        // The other two corners lie part of the way along the diagonal.
        for (const auto corner : { juce::Point<int> (w - 2, 1), { 1, h - 2 } })
        {
            SCOPED_TRACE (corner.toString());
            EXPECT_TRUE (sameColour (image.getPixelAt (corner.x, corner.y), backgroundAt (corner.x, corner.y),
                                     gradientTolerance));
        }
    }
}

TEST_F (EditorPaintingTest, ResizedEditorPaintsWhatAFreshEditorOfItsSizePaints)
{
    // The background is kept from one paint to the next; after a resize, what is kept must not
    // show through. Painting twice at the old size makes sure it was kept.
    for (const auto& [from, to] : { std::pair (juce::Point<int> (1180, 860), juce::Point<int> (1040, 620)),
                                   std::pair (juce::Point<int> (1040, 620), juce::Point<int> (1600, 1250)),
                                   std::pair (juce::Point<int> (1180, 860), juce::Point<int> (1180, 861)) })
    {
        SCOPED_TRACE (from.toString() + " to " + to.toString());

        makeEditorOfSize (to.x, to.y);
        const auto fresh = paintBackground();

        makeEditorOfSize (from.x, from.y);
        paintBackground();
        paintBackground();
        editor->setSize (to.x, to.y);
        const auto resized = paintBackground();

        ASSERT_EQ (resized.getBounds(), fresh.getBounds());
        int differing = 0;

        for (int y = 0; y < fresh.getHeight(); ++y)
            for (int x = 0; x < fresh.getWidth(); ++x)
                if (resized.getPixelAt (x, y) != fresh.getPixelAt (x, y))
                    ++differing;

        EXPECT_EQ (differing, 0);
    }
}

TEST_F (EditorPaintingTest, StarsAreFaintDotsOfTheirColourSizeAndAlphaAtTheirPlaces)
{
    struct Star
    {
        juce::Point<int> editorSize;
        int index;
        juce::Point<int> position;
        juce::Colour colour;
        juce::uint8 alpha;
        float diameter;
        bool covered;  // the banner or the tables lie over it at this size
    };

    const Star stars[] = {
        { { 1180, 860 }, 0, { 37, 19 },    accentViolet, 0x09, 0.7f,  true },
        { { 1180, 860 }, 1, { 186, 102 },  accentTeal,   0x0b, 1.05f, true },
        { { 1180, 860 }, 2, { 335, 185 },  accentTeal,   0x0e, 1.4f,  true },
        { { 1180, 860 }, 7, { 1080, 600 }, accentViolet, 0x11, 1.05f, true },
        { { 1040, 620 }, 7, { 40, 600 },   accentViolet, 0x11, 1.05f, false },
    };

    for (const auto& star : stars)
    {
        SCOPED_TRACE ("star " + juce::String (star.index) + " at " + star.editorSize.toString());
        makeEditorOfSize (star.editorSize.x, star.editorSize.y);

        if (star.covered)
            leaveOnlyTheBackgroundLayers();

        const auto x = star.position.x, y = star.position.y;

        // At full size the dot is smaller than a pixel: the pixel it covers is tinted toward the
        // star's colour, by about the share it covers, while its neighbours above and to the left
        // stay as the background two pixels further away.
        {
            const auto image = paintBackground();
            const auto channelOf = [&star] (juce::Colour c)
            {
                // The channel that the star's colour raises most over this dark background.
                return star.colour == accentTeal ? (int) c.getGreen() : (int) c.getBlue();
            };

            const auto background = image.getPixelAt (x - 3, y);
            const auto full = (float) (channelOf (star.colour) - channelOf (background)) * (float) star.alpha / 255.0f;
            const auto expectedRise = full * discCoverage ((float) x, (float) y, star.diameter, x, y);
            const auto rise = channelOf (image.getPixelAt (x, y)) - channelOf (background);

            // A tiny circle is drawn as a polygon inside it, and blending rounds down.
            EXPECT_GE ((float) rise, expectedRise * 0.5f - 1.0f);
            EXPECT_LE ((float) rise, expectedRise + 1.0f);
            EXPECT_GE (rise, 1);

            EXPECT_TRUE (sameColour (image.getPixelAt (x - 1, y), image.getPixelAt (x - 3, y), 0));
            EXPECT_TRUE (sameColour (image.getPixelAt (x, y - 1), image.getPixelAt (x, y - 3), 0));
        }

        // Sixteen times larger, the dot shows its colour and alpha inside, and its extent.
        {
            constexpr int factor = 16;
            const auto image = paintMagnified ({ x - 1, y - 1, 4, 4 }, factor);
            const auto magnifiedDiameter = star.diameter * (float) factor;
            const auto centre = factor + juce::roundToInt (magnifiedDiameter * 0.5f);

            EXPECT_TRUE (sameColour (image.getPixelAt (centre, centre),
                                     withLayer (image.getPixelAt (0, centre), star.colour, star.alpha), layerTolerance));

            juce::Rectangle<int> dot;

            for (int py = 0; py < image.getHeight(); ++py)
            {
                for (int px = 0; px < image.getWidth(); ++px)
                {
                    const auto here = image.getPixelAt (px, py), left = image.getPixelAt (0, py);
                    const auto tinted = star.colour == accentTeal ? here.getGreen() >= left.getGreen() + 2
                                                                  : here.getBlue() >= left.getBlue() + 2;

                    if (tinted)
                        dot = dot.isEmpty() ? juce::Rectangle<int> (px, py, 1, 1)
                                            : dot.getUnion ({ px, py, 1, 1 });
                }
            }

            EXPECT_NEAR (dot.getX(), factor, 1) << dot.toString();
            EXPECT_NEAR (dot.getY(), factor, 1) << dot.toString();
            EXPECT_NEAR ((float) dot.getWidth(), magnifiedDiameter, 2.0f) << dot.toString();
            EXPECT_NEAR ((float) dot.getHeight(), magnifiedDiameter, 2.0f) << dot.toString();
        }
    }
}

TEST_F (EditorPaintingTest, FrameIsAFaintRoundedOutlineFourAndAHalfPixelsIn)
{
    for (const auto size : { juce::Point<int> (1180, 860), { 1040, 620 } })
    {
        SCOPED_TRACE (size.toString());
        makeEditorOfSize (size.x, size.y);
        const auto image = paintBackground();
        const auto w = size.x, h = size.y, mx = w / 2, my = h / 2;

        struct Probe { juce::Point<int> pixel; bool onFrame; };

        const Probe probes[] = {
            { { 4, my }, true },      { { 3, my }, false },     { { 5, my }, false },
            { { w - 5, my }, true },  { { w - 4, my }, false }, { { w - 6, my }, false },
            { { mx, 4 }, true },      { { mx, 3 }, false },     { { mx, 5 }, false },
            { { mx, h - 5 }, true },  { { mx, h - 4 }, false }, { { mx, h - 6 }, false },
            // The corners are rounded with a radius of 13: the straight edges end about 17 px
            // from the editor's corner, and the frame leaves the corner pixels themselves.
            { { 4, 20 }, true },      { { 20, 4 }, true },      { { 4, 10 }, false },
            { { 10, 4 }, false },     { { w - 5, h - 21 }, true }, { { w - 5, h - 11 }, false },
        };

        for (const auto& probe : probes)
        {
            SCOPED_TRACE (probe.pixel.toString());
            const auto p = probe.pixel;
            const auto background = backgroundAt (p.x, p.y);
            EXPECT_TRUE (sameColour (image.getPixelAt (p.x, p.y),
                                     probe.onFrame ? withLayer (background, accentTeal, 0x2b) : background,
                                     probe.onFrame ? layerTolerance : gradientTolerance));
        }
    }
}

TEST_F (EditorPaintingTest, BannerHasGroundOutlinesAndShadeWithOrWithoutItsPicture)
{
    // With a white picture, and with no valid picture at all: the banner's ground then shows
    // where the picture would be, under the same shade and outlines.
    struct Case { const char* name; juce::Image picture; juce::Colour pictureColour; };

    const Case cases[] = {
        { "white picture", makeUniformPicture (juce::Colours::white), juce::Colours::white },
        { "invalid picture", juce::Image(), bannerGround },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        makeEditorOfSize (1180, 860);
        Access::bannerImage (*editor) = c.picture;
        const auto image = paintBackground();

        // The banner is (18, 18, 1144, 178); the picture and its shade are clipped to the banner
        // reduced by 2.
        struct Probe { const char* what; juce::Point<int> pixel; juce::Colour expected; int tolerance; };

        const Probe probes[] = {
            { "outer outline, left",  { 18, 60 },    withLayer (bannerGround, accentTeal, 0x57), layerTolerance },
            { "outer outline, top",   { 600, 18 },   withLayer (bannerGround, accentTeal, 0x57), layerTolerance },
            { "outer outline, right", { 1161, 60 },  withLayer (bannerGround, accentTeal, 0x57), layerTolerance },
            { "outer outline, bottom", { 600, 195 }, withLayer (bannerGround, accentTeal, 0x57), layerTolerance },
            { "ground, left",         { 19, 60 },    bannerGround, 0 },
            { "ground, top",          { 600, 19 },   bannerGround, 0 },
            { "ground, right",        { 1160, 60 },  bannerGround, 0 },
            { "ground, bottom",       { 600, 194 },  bannerGround, 0 },
            { "ground beside the shaded picture", { 19, 170 }, bannerGround, 0 },
            { "inner outline, left",  { 20, 60 },    withHalfLayer (c.pictureColour, accentMint, 0x1c), layerTolerance },
            { "inner outline, left",  { 21, 60 },    withHalfLayer (c.pictureColour, accentMint, 0x1c), layerTolerance },
            { "inner outline, top",   { 600, 21 },   withHalfLayer (c.pictureColour, accentMint, 0x1c), layerTolerance },
            { "picture inside the inner outline", { 22, 60 }, c.pictureColour, 0 },
            { "upper half, unshaded", { 600, 100 },  c.pictureColour, 0 },
            { "lower half, shaded",   { 600, 150 },  shadedInBanner (c.pictureColour, 150), layerTolerance },
            { "near the bottom, shaded most", { 600, 190 }, shadedInBanner (c.pictureColour, 190), layerTolerance },
        };

        for (const auto& probe : probes)
        {
            SCOPED_TRACE (juce::String (probe.what) + " " + probe.pixel.toString());
            EXPECT_TRUE (sameColour (image.getPixelAt (probe.pixel.x, probe.pixel.y), probe.expected, probe.tolerance));
        }
    }
}

TEST_F (EditorPaintingTest, BannerStepIsSkippedWhenTheBannerHasNoHeight)
{
    // 30 px high, the editor leaves the banner no height; the banner's inner outline, which
    // nothing else draws, would otherwise run along rows 20 and 21.
    makeEditorOfSize (200, 30);
    ASSERT_TRUE (Access::bannerArea (*editor).isEmpty());
    const auto image = paintBackground();

    for (const auto y : { 20, 21 })
        for (const auto x : { 40, 100, 160 })
            EXPECT_TRUE (sameColour (image.getPixelAt (x, y), backgroundAt (x, y), gradientTolerance)) << x << ", " << y;
}

TEST_F (EditorPaintingTest, EmptyAreasPaintOnlyBackgroundStarsAndFrame)
{
    // Before the first layout every area is empty.
    makeEditorOfSize (1180, 860);
    Access::clearAreas (*editor);
    const auto image = paintBackground();

    for (const auto p : { juce::Point<int> (19, 60), { 600, 100 }, { 600, 276 }, { 100, 276 },
                          { 18, 582 }, { 300, 350 }, { 600, 809 }, { 0, 0 }, { 1, 1 } })
        EXPECT_TRUE (sameColour (image.getPixelAt (p.x, p.y), backgroundAt (p.x, p.y), gradientTolerance)) << p.toString();

    EXPECT_TRUE (sameColour (image.getPixelAt (4, 430), withLayer (backgroundAt (4, 430), accentTeal, 0x2b),
                             layerTolerance));
}

TEST_F (EditorPaintingTest, ZeroSizedEditorPaintsNothingButTheBackgroundFill)
{
    makeEditorOfSize (0, 0);
    juce::Image image (juce::Image::ARGB, 40, 40, true, juce::SoftwareImageType());

    {
        juce::Graphics g (image);
        editor->paint (g);
    }

    const auto fill = image.getPixelAt (0, 0);
    EXPECT_EQ (fill.getAlpha(), 0xff);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y), fill) << x << ", " << y;
}

//==============================================================================
TEST_F (EditorPaintingTest, BannerSourceAreaCropsTheCentreAtTheDestinationsAspectRatio)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<float> destination;
        int imageWidth, imageHeight;
        juce::Rectangle<float> expected;
    };

    const Case cases[] = {
        { "default size",      { 20, 20, 1140, 174 }, 2048, 430, { 124.0f, 77.632f, 1800.0f, 274.737f } },
        { "narrowest size",    { 20, 20, 1000, 174 }, 2048, 430, { 234.526f, 77.632f, 1578.947f, 274.737f } },
        { "widest size",       { 20, 20, 1560, 174 }, 2048, 430, { 0.0f, 100.785f, 2048.0f, 228.431f } },
        { "half-size picture", { 20, 20, 1140, 174 }, 1024, 215, { 62.0f, 38.816f, 900.0f, 137.368f } },
        // Taller than the picture's shape: the whole height, centred across.
        { "tall destination",  { 0, 0, 1140, 1000 },  2048, 430, { 124.0f, 0.0f, 1800.0f, 430.0f } },
        // So small that the crop would be under a pixel: one pixel, centred.
        { "tiny destination",  { 0, 0, 0.5f, 0.5f },  2048, 430, { 1023.5f, 214.5f, 1.0f, 1.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto area = bannerSourceArea (c.destination, c.imageWidth, c.imageHeight);

        EXPECT_NEAR (area.getX(), c.expected.getX(), 0.001f);
        EXPECT_NEAR (area.getY(), c.expected.getY(), 0.001f);
        EXPECT_NEAR (area.getWidth(), c.expected.getWidth(), 0.001f);
        EXPECT_NEAR (area.getHeight(), c.expected.getHeight(), 0.001f);
    }
}

TEST_F (EditorPaintingTest, BannerSourceAreaIsEmptyWithoutDestinationOrPicture)
{
    struct Case { juce::Rectangle<float> destination; int imageWidth, imageHeight; };

    const Case cases[] = {
        { { 20, 20, 0, 174 }, 2048, 430 },
        { { 20, 20, 1140, 0 }, 2048, 430 },
        { { 20, 20, -5, 174 }, 2048, 430 },
        { { 20, 20, 1140, 174 }, 0, 430 },
        { { 20, 20, 1140, 174 }, 2048, 0 },
        { { 20, 20, 1140, 174 }, -1, 430 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (bannerSourceArea (c.destination, c.imageWidth, c.imageHeight), juce::Rectangle<float>())
            << c.destination.toString() << " with a picture of " << c.imageWidth << " x " << c.imageHeight;
}

TEST_F (EditorPaintingTest, DrawBannerImageDrawsNothingWithoutPictureOrRoom)
{
    struct Case { const char* name; juce::Image picture; juce::Rectangle<float> destination; };

    const Case cases[] = {
        { "invalid picture", juce::Image(), { 2, 2, 40, 20 } },
        { "no width",  makeUniformPicture (juce::Colours::white), { 2, 2, 0, 20 } },
        { "no height", makeUniformPicture (juce::Colours::white), { 2, 2, 40, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Image image (juce::Image::ARGB, 44, 24, true, juce::SoftwareImageType());

        {
            juce::Graphics g (image);
            drawBannerImage (g, c.picture, c.destination);
        }

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
    }
}

TEST_F (EditorPaintingTest, BannerShowsTheCroppedPartOfThePicture)
{
    // Each pixel of the picture tells its own column and row; reading the banner back at its
    // edges and in its middle tells which part of the picture was stretched over it.
    struct Case
    {
        juce::Point<int> editorSize;
        juce::Rectangle<int> destination, source;
    };

    const Case cases[] = {
        { { 1180, 860 },  { 20, 20, 1140, 174 }, { 124, 78, 1800, 275 } },
        { { 1040, 620 },  { 20, 20, 1000, 174 }, { 235, 78, 1579, 275 } },
        { { 1600, 1250 }, { 20, 20, 1560, 174 }, { 0, 101, 2048, 228 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.editorSize.toString());
        makeEditorOfSize (c.editorSize.x, c.editorSize.y);
        Access::bannerImage (*editor) = makeCoordinatePicture();
        const auto image = paintBackground();

        const auto d = c.destination.toDouble();
        const auto s = c.source.toDouble();

        // Three pixels in from each edge, clear of the inner outline and the clip's rounding.
        const auto row = 60;
        const auto middleColumn = c.destination.getCentreX();

        for (const auto x : { c.destination.getX() + 3, middleColumn, c.destination.getRight() - 4 })
        {
            const auto expectedColumn = s.getX() + ((double) x + 0.5 - d.getX()) * s.getWidth() / d.getWidth() - 0.5;
            const auto shownColumn = image.getPixelAt (x, row).getRed() * 2047.0 / 255.0;
            EXPECT_NEAR (shownColumn, expectedColumn, 2047.0 / 255.0) << "at x " << x;
        }

        // The lower half lies under the shade, which darkens every channel alike; the blue
        // channel, 255 throughout the picture, tells by how much, and the green is read back
        // from under it.
        for (const auto y : { c.destination.getY() + 3, c.destination.getCentreY() - 1, c.destination.getBottom() - 4 })
        {
            const auto pixel = image.getPixelAt (middleColumn, y);
            const auto shade = (255.0 - pixel.getBlue()) / (255.0 - backgroundDeep.getBlue());
            const auto green = (pixel.getGreen() - backgroundDeep.getGreen() * shade) / (1.0 - shade);

            const auto expectedRow = s.getY() + ((double) y + 0.5 - d.getY()) * s.getHeight() / d.getHeight() - 0.5;
            const auto shownRow = green * 429.0 / 255.0;
            EXPECT_NEAR (shownRow, expectedRow, 2.0 * 429.0 / 255.0) << "at y " << y;
        }

        // Two more pictures tell the crop to the pixel. In the first, white fills exactly the
        // expected crop and black surrounds it: no black may reach the banner's edges. In the
        // second, the crop's own outermost pixels are black as well: they must darken the edges.
        const auto paintWithPicture = [this, &c] (const juce::Image& picture)
        {
            makeEditorOfSize (c.editorSize.x, c.editorSize.y);
            Access::bannerImage (*editor) = picture;
            return paintBackground();
        };

        const auto exactWindow = paintWithPicture (makeWindowPicture (c.source));
        const auto innerWindow = paintWithPicture (makeWindowPicture (c.source.reduced (1)));

        const auto left = c.destination.getX(), right = c.destination.getRight() - 1;
        const auto top = c.destination.getY(), bottom = c.destination.getBottom() - 1;

        // White as the banner shows it: shaded in the lower half, and under the inner outline,
        // which covers half of the two outermost pixels on each side.
        const auto shownWhite = [=] (juce::Point<int> p)
        {
            const auto white = shadedInBanner (juce::Colours::white, p.y);
            const auto underOutline = p.x <= left + 1 || p.x >= right - 1 || p.y <= top + 1 || p.y >= bottom - 1;
            return underOutline ? withHalfLayer (white, accentMint, 0x1c) : white;
        };

        struct Probe { juce::Point<int> pixel; bool outermost; };

        const Probe probes[] = {
            { { left, row }, true },              { { left + 1, row }, false },         { { left + 2, row }, false },
            { { right, row }, true },             { { right - 1, row }, false },        { { right - 2, row }, false },
            { { middleColumn, top }, true },      { { middleColumn, top + 1 }, false }, { { middleColumn, top + 2 }, false },
            { { middleColumn, bottom }, true },   { { middleColumn, bottom - 1 }, false },
            { { middleColumn, bottom - 2 }, false },
        };

        for (const auto& probe : probes)
        {
            SCOPED_TRACE (probe.pixel.toString());
            const auto p = probe.pixel;
            EXPECT_TRUE (sameColour (exactWindow.getPixelAt (p.x, p.y), shownWhite (p), layerTolerance));

            if (probe.outermost)
            {
                EXPECT_LT (innerWindow.getPixelAt (p.x, p.y).getRed(), shownWhite (p).getRed() * 3 / 4);
            }
        }
    }
}

//==============================================================================
TEST_F (EditorPaintingTest, DrawPanelFillsARoundedDiagonalGradientWithAFaintOutline)
{
    const juce::Rectangle<int> area (6, 4, 48, 30);
    juce::Image image (juce::Image::ARGB, 60, 40, true, juce::SoftwareImageType());

    {
        juce::Graphics g (image);
        drawPanel (g, area, 9.0f);
    }

    enum Kind { inside, outline, transparent };
    struct Probe { juce::Point<int> pixel; Kind kind; };

    const Probe probes[] = {
        // The gradient runs from the area's top-left corner to its bottom-right corner.
        { { 10, 8 }, inside },   { { 49, 29 }, inside },  { { 30, 19 }, inside },
        { { 49, 8 }, inside },   { { 10, 29 }, inside },
        { { 6, 19 }, outline },  { { 53, 19 }, outline }, { { 30, 4 }, outline }, { { 30, 33 }, outline },
        { { 7, 19 }, inside },   { { 52, 19 }, inside },  { { 30, 5 }, inside },  { { 30, 32 }, inside },
        // The corners are rounded, and nothing lies outside the area.
        { { 6, 4 }, transparent },   { { 7, 5 }, transparent },   { { 53, 4 }, transparent },
        { { 6, 33 }, transparent },  { { 53, 33 }, transparent }, { { 52, 32 }, transparent },
        { { 5, 19 }, transparent },  { { 54, 19 }, transparent }, { { 30, 3 }, transparent },
        { { 30, 34 }, transparent },
    };

    for (const auto& probe : probes)
    {
        SCOPED_TRACE (probe.pixel.toString());
        const auto p = probe.pixel;
        const auto pixel = image.getPixelAt (p.x, p.y);

        switch (probe.kind)
        {
            case inside:
                EXPECT_TRUE (sameColour (pixel, panelAt (area, p.x, p.y), gradientTolerance));
                break;
            case outline:
                EXPECT_TRUE (sameColour (pixel, withLayer (panelAt (area, p.x, p.y), accentTeal, 0x21), layerTolerance));
                break;
            case transparent:
                EXPECT_EQ (pixel.getAlpha(), 0);
                break;
        }
    }
}

TEST_F (EditorPaintingTest, ControlsPanelAndCardsArePanelsAtTheirAreas)
{
    makeEditorOfSize (1180, 860);
    const auto image = paintBackground();

    const juce::Rectangle<int> panels[] = {
        { 18, 210, 1144, 132 },  // controls panel
        { 26, 218, 252, 116 },   // brand card
        { 285, 218, 190, 116 },  // BPM card
        { 482, 218, 190, 116 },  // time source card
        { 679, 218, 326, 116 },  // manual BPM card
        { 1012, 218, 142, 116 }, // copy card
    };

    for (const auto& r : panels)
    {
        SCOPED_TRACE (r.toString());
        const auto mx = r.getCentreX(), my = r.getCentreY();
        const auto right = r.getRight() - 1, bottom = r.getBottom() - 1;

        // Each panel's own gradient, from its top-left corner to its bottom-right corner...
        for (const auto p : { juce::Point<int> (r.getX() + 6, r.getY() + 6), { right - 6, bottom - 6 },
                              { r.getX() + 1, my }, { right - 1, my }, { mx, r.getY() + 1 }, { mx, bottom - 1 } })
            EXPECT_TRUE (sameColour (image.getPixelAt (p.x, p.y), panelAt (r, p.x, p.y), gradientTolerance)) << p.toString();

        // ...outlined along its outermost pixels.
        for (const auto p : { juce::Point<int> (r.getX(), my), { right, my }, { mx, r.getY() }, { mx, bottom } })
        {
            const auto outlined = withLayer (panelAt (r, p.x, p.y), accentTeal, 0x21);
            EXPECT_TRUE (sameColour (image.getPixelAt (p.x, p.y), outlined, layerTolerance)) << p.toString();
        }
    }

    // Outside the controls panel lies the background.
    for (const auto p : { juce::Point<int> (17, 276), { 1162, 276 }, { 590, 209 }, { 590, 342 } })
        EXPECT_TRUE (sameColour (image.getPixelAt (p.x, p.y), backgroundAt (p.x, p.y), gradientTolerance)) << p.toString();
}

TEST_F (EditorPaintingTest, TablePanelIsDrawnInBothViews)
{
    // At the largest size the rows of either table end well above the panel's bottom, so the
    // panel shows below them as well as along its outline.
    const juce::Rectangle<int> table (18, 360, 1564, 834);
    const auto right = table.getRight() - 1, bottom = table.getBottom() - 1;
    const auto mx = table.getCentreX(), belowRows = 1100;

    const auto panel = [this] (juce::Point<int> p) { return withLayer (backgroundAt (p.x, p.y), panelDark, 0xd1); };
    const auto edge = [&panel] (juce::Point<int> p) { return withLayer (panel (p), accentTeal, 0x33); };

    const juce::Point<int> edges[] = { { table.getX(), belowRows }, { right, belowRows },
                                       { mx, table.getY() }, { mx, bottom } };

    for (const auto chart : { false, true })
    {
        SCOPED_TRACE (chart ? "note chart" : "timing table");

        // A new editor for each view, so that the first painting happens in that view.
        makeEditorOfSize (1600, 1250);

        if (chart)
            Access::toggleChartView (*editor);

        ASSERT_EQ (Access::showingNoteChart (*editor), chart ? 1 : 0);
        const auto image = paintBackground();

        for (const auto p : { juce::Point<int> (mx, belowRows), { table.getX() + 1, belowRows }, { right - 1, belowRows },
                              { mx, bottom - 1 } })
            EXPECT_TRUE (sameColour (image.getPixelAt (p.x, p.y), panel (p), layerTolerance)) << p.toString();

        for (const auto p : edges)
            EXPECT_TRUE (sameColour (image.getPixelAt (p.x, p.y), edge (p), layerTolerance)) << p.toString();

        for (const auto p : { juce::Point<int> (table.getX() - 1, belowRows), { right + 1, belowRows },
                              { mx, table.getY() - 1 }, { mx, bottom + 1 }, { table.getX(), table.getY() } })
            EXPECT_TRUE (sameColour (image.getPixelAt (p.x, p.y), backgroundAt (p.x, p.y), gradientTolerance)) << p.toString();

        // The tables lie one pixel inside the panel, so its outline stays in sight around them.
        const auto rendered = renderEditor();

        for (const auto p : edges)
            EXPECT_TRUE (sameColour (rendered.getPixelAt (p.x, p.y), edge (p), layerTolerance)) << "rendered " << p.toString();
    }
}

TEST_F (EditorPaintingTest, StatusLineRunsAlongTheTopOfTheStatusRow)
{
    struct Case { juce::Point<int> editorSize; juce::Rectangle<int> status; };

    const Case cases[] = {
        { { 1180, 860 }, { 18, 810, 1144, 32 } },
        { { 1040, 620 }, { 18, 576, 1004, 26 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.editorSize.toString());
        makeEditorOfSize (c.editorSize.x, c.editorSize.y);
        const auto image = paintBackground();

        // A 1 px line on the row's top edge covers half of the pixel rows on either side of it.
        const auto y = c.status.getY();
        const auto left = c.status.getX(), right = c.status.getRight() - 1, mx = c.status.getCentreX();

        for (const auto p : { juce::Point<int> (mx, y - 1), { mx, y }, { left, y - 1 }, { right, y } })
        {
            const auto underLine = withHalfLayer (backgroundAt (p.x, p.y), accentTeal, 0x21);
            EXPECT_TRUE (sameColour (image.getPixelAt (p.x, p.y), underLine, layerTolerance)) << p.toString();
        }

        for (const auto p : { juce::Point<int> (mx, y - 2), { mx, y + 1 }, { left - 1, y - 1 }, { right + 1, y } })
            EXPECT_TRUE (sameColour (image.getPixelAt (p.x, p.y), backgroundAt (p.x, p.y), gradientTolerance)) << p.toString();
    }
}

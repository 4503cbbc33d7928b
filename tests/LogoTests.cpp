#include <gtest/gtest.h>

#include "ColourAssertions.h"

#include "ui/OmbrevaleLogoComponent.h"
#include "ui/QuillbeatLookAndFeel.h"

#include <cmath>

namespace
{
    /** The card behind the emblem; the emblem paints no background of its own. */
    const juce::Colour card = panelDark;

    juce::Image paintEmblem (OmbrevaleLogoComponent& logo)
    {
        juce::Image image (juce::Image::ARGB, logo.getWidth(), logo.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (card);
        logo.paintEntireComponent (g, false);
        return image;
    }

    struct EmblemCase
    {
        int width, height;
        float cx, cy, r;
    };

    std::ostream& operator<< (std::ostream& os, const EmblemCase& c) { return os << c.width << " x " << c.height; }

    class EmblemGeometry : public ::testing::TestWithParam<EmblemCase> {};

    const EmblemCase emblemCases[] =
    {
        { 100, 100, 50.0f, 50.0f, 36.98f },
        { 200, 100, 100.0f, 50.0f, 36.98f },   // centred across, sized by the smaller side
    };
}

TEST_P (EmblemGeometry, CentreRadiusAndDots)
{
    const auto& c = GetParam();

    OmbrevaleLogoComponent logo;
    logo.setSize (c.width, c.height);
    const auto image = paintEmblem (logo);

    const auto disc = card.overlaidWith (accentTeal.withAlpha ((juce::uint8) 0x1a));
    const auto pixel = [&image] (float x, float y) { return image.getPixelAt ((int) std::floor (x), (int) std::floor (y)); };

    // The centre dot on the pupil, in the middle of the emblem.
    EXPECT_TRUE (nearColour (pixel (c.cx - 1.0f, c.cy - 1.0f), backgroundDeep)) << "centre dot";
    EXPECT_TRUE (nearColour (pixel (c.cx, c.cy), backgroundDeep)) << "centre dot";

    for (const float dx : { -3.0f, 2.0f })
        EXPECT_TRUE (nearColour (pixel (c.cx + dx, c.cy), accentMint)) << "pupil at " << dx;

    // The ring of dots at 0.87 r: mint from dot 0 on the right, every other one violet. Each lies
    // on the disc and nothing else.
    for (int i = 0; i < 8; ++i)
    {
        const float angle = (float) i * juce::MathConstants<float>::twoPi / 8.0f;
        const float x = c.cx + 0.87f * c.r * std::cos (angle), y = c.cy + 0.87f * c.r * std::sin (angle);
        const auto dot = (i % 2 == 0 ? accentMint : accentViolet).withAlpha ((juce::uint8) 0xad);

        EXPECT_TRUE (nearColour (pixel (x, y), disc.overlaidWith (dot))) << "dot " << i;
    }

    // Between the inner ring and dot 0 there is only the disc; past the disc's rim, only the card.
    EXPECT_TRUE (nearColour (pixel (c.cx + 0.87f * c.r - 4.0f, c.cy), disc));

    for (const float x : { c.cx - c.r - 2.0f, c.cx + c.r + 2.0f, 1.0f, (float) c.width - 2.0f })
        EXPECT_TRUE (nearColour (pixel (x, c.cy), card)) << "at x = " << x;

    // The triangle's apex stands above the rim, at cy - 1.04 r.
    EXPECT_GT (pixel (c.cx, c.cy - 1.04f * c.r).getGreen(), card.getGreen() + 60);
    EXPECT_TRUE (nearColour (pixel (c.cx, c.cy - 1.04f * c.r - 3.0f), card));
}

INSTANTIATE_TEST_SUITE_P (Logo, EmblemGeometry, ::testing::ValuesIn (emblemCases));

TEST (Logo, FollowsAResize)
{
    OmbrevaleLogoComponent logo;
    logo.setSize (100, 100);
    paintEmblem (logo);
    logo.setSize (60, 60);
    const auto image = paintEmblem (logo);

    // Centre (30, 30), r = 19.78: dot 0 now at x = 47.21, still 3 pixels across.
    const auto disc = card.overlaidWith (accentTeal.withAlpha ((juce::uint8) 0x1a));
    EXPECT_TRUE (nearColour (image.getPixelAt (47, 30), disc.overlaidWith (accentMint.withAlpha ((juce::uint8) 0xad))));
    EXPECT_TRUE (nearColour (image.getPixelAt (30, 47), disc.overlaidWith (accentMint.withAlpha ((juce::uint8) 0xad))));
    EXPECT_TRUE (nearColour (image.getPixelAt (28, 30), accentMint)) << "pupil";
    EXPECT_TRUE (nearColour (image.getPixelAt (55, 30), card));
}

TEST (Logo, PaintsNoBackground)
{
    OmbrevaleLogoComponent logo;
    logo.setSize (100, 100);

    juce::Image image (juce::Image::ARGB, 100, 100, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        logo.paintEntireComponent (g, false);
    }

    EXPECT_FALSE (logo.isOpaque());

    for (const auto p : { juce::Point<int> (0, 0), { 99, 99 }, { 3, 50 }, { 50, 96 } })
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 0) << p.toString();
}

TEST (Logo, LetsClicksThroughToTheComponentBeneath)
{
    juce::Component card;
    OmbrevaleLogoComponent logo;
    card.addAndMakeVisible (logo);
    logo.setBounds (20, 20, 100, 100);
    card.setBounds (0, 0, 300, 200);
    card.setVisible (true);

    // JUCE sends a click to the component that this hit test finds: the card, even over the
    // emblem's middle and its edge.
    EXPECT_EQ (card.getComponentAt (70, 70), &card);
    EXPECT_EQ (card.getComponentAt (21, 21), &card);
}

/*
 * Paints a vector emblem scaled to the component: a faint filled circle with two rings, then a
 * triangle, a diamond and an eye-shaped lens stroked over one another, a dot in the centre and
 * eight dots on a ring. Shape sizes follow the shorter side of the component. Stroke widths and
 * the ring dots stay fixed in pixels, so at small sizes they look heavier.
 */
#include "ui/OmbrevaleLogoComponent.h"

#include "ui/QuillbeatLookAndFeel.h"

#include <algorithm>
#include <cmath>

OmbrevaleLogoComponent::OmbrevaleLogoComponent()
{
    setInterceptsMouseClicks (false, false);
}

void OmbrevaleLogoComponent::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced (7.0f);
    const auto cx = area.getCentreX();
    const auto cy = area.getCentreY();
    // The radius r is 0.43 of the shorter side after a 7-pixel margin: a 100 by 100 component
    // gives 86, so r is about 37 and the outer circle is about 74 pixels across.
    const auto r = 0.43f * std::min (area.getWidth(), area.getHeight());

    // Shapes are laid out in units of r around the centre, y growing downward.
    const auto at = [=] (float a, float b) { return juce::Point<float> (cx + a * r, cy + b * r); };
    const auto square = [=] (float halfSize)
    {
        return juce::Rectangle<float> (cx - halfSize * r, cy - halfSize * r, 2.0f * halfSize * r, 2.0f * halfSize * r);
    };

    g.setColour (accentTeal.withAlpha ((juce::uint8) 0x1a));
    g.fillEllipse (square (1.0f));

    g.setColour (accentTeal.withAlpha ((juce::uint8) 0x42));
    g.drawEllipse (square (1.0f), 1.0f);
    g.drawEllipse (square (0.72f), 0.8f);

    juce::Path triangle;
    // The triangle is larger than the outer circle: its apex sits 1.04 r up, and its base corners
    // lie about 1.18 r from the centre.
    triangle.startNewSubPath (at (0.0f, -1.04f));
    triangle.lineTo (at (-0.93f, 0.72f));
    triangle.lineTo (at (0.93f, 0.72f));
    triangle.closeSubPath();
    g.setColour (accentTeal.withAlpha ((juce::uint8) 0xc7));
    g.strokePath (triangle, juce::PathStrokeType (1.35f));

    juce::Path diamond;
    diamond.startNewSubPath (at (0.0f, -0.72f));
    diamond.lineTo (at (-0.58f, 0.0f));
    diamond.lineTo (at (0.0f, 0.72f));
    diamond.lineTo (at (0.58f, 0.0f));
    diamond.closeSubPath();
    g.setColour (accentMint.withAlpha ((juce::uint8) 0xe0));
    g.strokePath (diamond, juce::PathStrokeType (1.65f));

    juce::Path eye;
    eye.startNewSubPath (at (-0.55f, 0.0f));
    // Two mirrored cubics make a lens 1.1 r wide, with control points 0.3 r above and below the
    // axis.
    eye.cubicTo (at (-0.24f, -0.30f), at (0.24f, -0.30f), at (0.55f, 0.0f));
    eye.cubicTo (at (0.24f, 0.30f), at (-0.24f, 0.30f), at (-0.55f, 0.0f));
    eye.closeSubPath();
    g.setColour (accentViolet.withAlpha ((juce::uint8) 0xbd));
    g.strokePath (eye, juce::PathStrokeType (1.35f, juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));

    g.setColour (accentMint);
    g.fillEllipse (square (0.115f));

    g.setColour (backgroundDeep);
    g.fillEllipse (square (0.043f));

    // Eight dots on a ring, starting to the right of the centre and going clockwise, mint and
    // violet in turn.
    constexpr int numDots = 8;
    constexpr float dotSize = 3.0f;

    for (int i = 0; i < numDots; ++i)
    {
        // Each step is an eighth of a turn, 45 degrees. The ring radius of 0.87 r puts the dots
        // between the outer ring at r and the inner ring at 0.72 r.
        const float angle = (float) i * juce::MathConstants<float>::twoPi * 0.125f;
        const auto dotCentre = juce::Point<float> (cx + 0.87f * r * std::cos (angle),
                                                   cy + 0.87f * r * std::sin (angle));

        g.setColour ((i % 2 == 0 ? accentMint : accentViolet).withAlpha ((juce::uint8) 0xad));
        g.fillEllipse (juce::Rectangle<float> (dotSize, dotSize).withCentre (dotCentre));
    }
}

#pragma once

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

/** Passes when every channel, alpha included, differs by no more than the tolerance. */
inline ::testing::AssertionResult sameColour (juce::Colour actual, juce::Colour expected, int tolerance = 0)
{
    const int differences[] = { actual.getAlpha() - expected.getAlpha(), actual.getRed() - expected.getRed(),
                                actual.getGreen() - expected.getGreen(), actual.getBlue() - expected.getBlue() };

    for (const int d : differences)
        if (std::abs (d) > tolerance)
            return ::testing::AssertionFailure() << "0x" << actual.toDisplayString (true) << " is not 0x"
                                                 << expected.toDisplayString (true) << " (tolerance " << tolerance << ")";

    return ::testing::AssertionSuccess();
}

/** Passes when the red, green and blue of a pixel painted over an opaque ground are within 2 of
    the expected: the renderer's blending rounds a little differently from
    juce::Colour::overlaidWith. */
inline ::testing::AssertionResult nearColour (juce::Colour actual, juce::Colour expected)
{
    constexpr int tolerance = 2;

    for (const auto channel : { &juce::Colour::getRed, &juce::Colour::getGreen, &juce::Colour::getBlue })
        if (std::abs ((actual.*channel)() - (expected.*channel)()) > tolerance)
            return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not "
                                                 << expected.toDisplayString (true);

    return ::testing::AssertionSuccess();
}

#pragma once

#include <juce_graphics/juce_graphics.h>

/** Fills an area as a rounded panel with a diagonal gradient and outlines it faintly. */
void drawPanel (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize);

/** Draws the part of the banner picture that bannerSourceArea chooses, stretched over the
    destination. Does nothing for an invalid picture or an empty destination. */
void drawBannerImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> destination);

/** The part of a picture of the given size to show in the destination: 1800 of 2048 columns at
    the reference banner width of 1140 pixels, proportionally more or fewer at other widths, with
    the destination's aspect ratio, centred on the picture and kept inside it. Empty when the
    destination or the picture has no size. */
juce::Rectangle<float> bannerSourceArea (juce::Rectangle<float> destination, int imageWidth, int imageHeight);

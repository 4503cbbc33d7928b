#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <optional>

/** The editor's resize limits. */
namespace editorLimits
{
    constexpr int minimumWidth = 1040, maximumWidth = 1600;
    constexpr int minimumHeight = 620, maximumHeight = 1250;
    constexpr int defaultWidth = 1180, defaultHeight = 860;
}

/** The names the editor's size goes by, in the plug-in state and in the settings file. */
namespace editorSizeKeys
{
    inline const juce::Identifier width ("editorWidth");
    inline const juce::Identifier height ("editorHeight");
}

/** An editor size property as an int, the way juce::var converts it, except that a floating-point
    value outside the range of int saturates rather than being undefined, and NaN counts as absent
    and gives the fallback. */
int editorSizeFromProperty (const juce::var& value, int fallback);

/** The size a new editor opens at. A size property stored in the plug-in state (the parameter
    tree; empty where the tree has none) wins over the size from the settings file; the width is
    held within the resize limits, the height within them and below the primary display's
    user-area height less 70 pixels. No display height (no primary display) leaves only the
    resize limits. */
juce::Point<int> firstEditorSize (const std::optional<juce::var>& storedWidth,
                                  const std::optional<juce::var>& storedHeight,
                                  int settingsWidth, int settingsHeight,
                                  std::optional<int> userAreaHeight);

/** Holds a value within limits, testing the lower limit first: a value below the lower limit
    becomes the lower limit even when the upper limit is smaller, as on an area narrower than
    what is placed in it. */
constexpr int clampLowerFirst (int lower, int upper, int value)
{
    return value < lower ? lower : (value > upper ? upper : value);
}

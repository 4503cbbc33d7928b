#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

/** Where a new About window goes on the screen, in logical pixels. Its size follows the work
    area (the display's user area, or with no display the editor's bounds grown by 40 pixels) less
    60 pixels, held within 600..820 x 700..900; it is centred on the editor and then kept 20 pixels
    inside the work area, even where that makes it smaller than its own size limits. */
juce::Rectangle<int> aboutWindowBounds (juce::Rectangle<int> editorScreenBounds,
                                        std::optional<juce::Rectangle<int>> workArea);

/** A new About window content: the header, the given picture (which may be invalid) and the space
    text of today, with the buttons that step through the days. It sets no size of its own. */
std::unique_ptr<juce::Component> createAboutContent (juce::Image picture);

#pragma once

#include <juce_core/juce_core.h>

/** Every ASCII character but the zero, and characters of two, three and four bytes in UTF-8 up
    to the last code point: text that JUCE must write as references or pass through as it is.
    Characters in leaveOut are not included. */
inline juce::String everyAsciiCharacterAndBeyond (const juce::String& leaveOut = {})
{
    juce::String text;

    for (juce::juce_wchar c = 1; c < 128; ++c)
        if (! leaveOut.containsChar (c))
            text += juce::String::charToString (c);

    return text + juce::String::fromUTF8 ("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\x8c \xf4\x8f\xbf\xbf");
}

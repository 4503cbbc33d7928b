#pragma once

#include <cstddef>

/** The largest text, in bytes, that the gate passes: far more than any state or settings file
    this plug-in writes. */
constexpr std::size_t largestXmlText = 64 * 1024;

/** The most elements a text that the gate passes may open: far more than any state or settings
    file this plug-in writes. */
constexpr int mostXmlElements = 256;

/** Whether a text from outside the plug-in (a saved state, a settings file) may be handed to
    JUCE's XML parser. That parser trusts its input: on some malformed texts it reads past the end
    of what it was given, never returns, or goes deeper into the stack than a host thread has
    room for. Every such text passes here first; one that does not pass is treated as damaged and
    never parsed.

    The text is the bytes up to the first zero byte, or all of them when there is none, as the
    parser sees it. It passes when:
    - it is no longer than largestXmlText;
    - it opens no more than mostXmlElements elements;
    - it is well-formed UTF-8;
    - a processing instruction, if any, is the text's first markup, and the only one;
    - every "&" in it begins one complete reference: "&amp;", "&lt;", "&gt;", "&quot;", "&apos;",
      "&#" decimal digits ";", or "&#x" hexadecimal digits ";".

    Every text that JUCE itself writes for a value tree or a properties file within those bounds
    passes. Checks that need the parsed document (its root tag, attributes written twice) belong
    to its reader. */
bool isSafeForXmlParser (const char* text, std::size_t size) noexcept;

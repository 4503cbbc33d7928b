#pragma once

#include <cstddef>

/** Whether a text from outside the plug-in (a saved state, a settings file) may be handed to
    JUCE's XML parser. That parser trusts its input: on some malformed texts it reads past the end
    of what it was given, or never returns. Every such text passes here first; one that does not
    pass is treated as damaged and never parsed.

    The text is the bytes up to the first zero byte, or all of them when there is none, as the
    parser sees it. It passes when:
    - it is well-formed UTF-8;
    - a processing instruction, if any, is the text's first markup, and the only one;
    - every "&" in it begins one complete reference: "&amp;", "&lt;", "&gt;", "&quot;", "&apos;",
      "&#" decimal digits ";", or "&#x" hexadecimal digits ";".

    Every text that JUCE itself writes for a value tree or a properties file passes. Checks that
    need the parsed document (its root tag, attributes written twice) belong to its reader. */
bool isSafeForXmlParser (const char* text, std::size_t size) noexcept;

#include "core/XmlParserGate.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <initializer_list>

namespace
{
    using Byte = unsigned char;

    /** Well-formed UTF-8: no overlong form, no surrogate, nothing beyond U+10FFFF, no sequence cut
        short.

        JUCE's XML parser counts characters one way and steps over them another, by the lead byte
        alone, so a malformed sequence carries it past the end of the text. JUCE's own UTF-8 check
        lets overlong forms through, which the parser reads into names that a later save writes
        back as text that is not UTF-8: that text would then never load again. */
    bool isWellFormedUtf8 (const Byte* bytes, std::size_t length)
    {
        std::size_t i = 0;

        while (i < length)
        {
            const auto lead = bytes[i];

            if (lead < 0x80)
            {
                ++i;
                continue;
            }

            // The range the second byte must lie in depends on the lead byte; every byte after it
            // lies in 0x80..0xbf.
            std::size_t extra = 0;
            Byte secondLow = 0x80, secondHigh = 0xbf;

            if (lead >= 0xc2 && lead <= 0xdf)       extra = 1;
            else if (lead == 0xe0)                  { extra = 2; secondLow = 0xa0; }
            else if (lead >= 0xe1 && lead <= 0xec)  extra = 2;
            else if (lead == 0xed)                  { extra = 2; secondHigh = 0x9f; }
            else if (lead >= 0xee && lead <= 0xef)  extra = 2;
            else if (lead == 0xf0)                  { extra = 3; secondLow = 0x90; }
            else if (lead >= 0xf1 && lead <= 0xf3)  extra = 3;
            else if (lead == 0xf4)                  { extra = 3; secondHigh = 0x8f; }
            else                                    return false;

            if (extra > length - i - 1)
                return false;

            if (bytes[i + 1] < secondLow || bytes[i + 1] > secondHigh)
                return false;

            for (std::size_t k = 2; k <= extra; ++k)
                if (bytes[i + k] < 0x80 || bytes[i + k] > 0xbf)
                    return false;

            i += extra + 1;
        }

        return true;
    }

    /** No processing instruction but, at most, one as the first markup: the XML declaration.

        JUCE's XML parser never returns from a processing instruction followed by text inside an
        element: it skips the instruction, finds text, steps back to before the instruction to
        read the text from there, and begins again. */
    bool hasNoInstructionButAtTheStart (const Byte* bytes, std::size_t length)
    {
        std::size_t firstMarkup = 0;

        while (firstMarkup < length && juce::CharacterFunctions::isWhitespace ((char) bytes[firstMarkup]))
            ++firstMarkup;

        for (std::size_t i = 0; i + 1 < length; ++i)
            if (bytes[i] == '<' && bytes[i + 1] == '?' && i != firstMarkup)
                return false;

        return true;
    }

    /** No more than mostXmlElements elements opened.

        JUCE's XML parser reads a child element by calling itself, with no limit, and so do the
        functions that free what it built, make a value tree of it or walk that tree: deep enough
        nesting overflows the stack. Every "<" that is not followed by "/", "!" or "?" counts, even
        where the parser reads it as text, so that the count can only exceed the depth of nesting,
        never fall short of it, whatever the parser makes of the text around it. JUCE writes a "<"
        in text or in a value as "&lt;", so a text that JUCE wrote counts exactly its elements. */
    bool opensFewElements (const Byte* bytes, std::size_t length)
    {
        int elements = 0;

        for (std::size_t i = 0; i < length; ++i)
        {
            if (bytes[i] != '<')
                continue;

            const auto next = i + 1 < length ? bytes[i + 1] : Byte (0);

            if (next != '/' && next != '!' && next != '?' && ++elements > mostXmlElements)
                return false;
        }

        return true;
    }

    /** The length of the complete reference that starts with the "&" at the given index, or 0
        when none does. */
    std::size_t referenceLength (const Byte* bytes, std::size_t length, std::size_t ampersand)
    {
        const auto rest = length - ampersand;

        for (const auto* named : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
        {
            const auto namedLength = std::strlen (named);

            if (rest >= namedLength && std::memcmp (bytes + ampersand, named, namedLength) == 0)
                return namedLength;
        }

        if (rest < 2 || bytes[ampersand + 1] != '#')
            return 0;

        const auto hex = rest >= 3 && bytes[ampersand + 2] == 'x';
        const auto firstDigit = ampersand + (hex ? 3 : 2);
        auto end = firstDigit;

        while (end < length && (hex ? juce::CharacterFunctions::getHexDigitValue (bytes[end]) >= 0
                                    : juce::CharacterFunctions::isDigit ((char) bytes[end])))
            ++end;

        if (end == firstDigit || end == length || bytes[end] != ';')
            return 0;

        return end + 1 - ampersand;
    }

    /** Every "&" begins one of XML's own references, whole.

        JUCE's XML parser steps over the end of the text when a hexadecimal character reference
        runs into it. Any other "&" it takes as the start of an entity whose name runs up to the
        next ";". An entity that the document does not define expands to its own name, one that
        its document type defines to its definition; either, when it starts with "<", is then
        parsed as XML of its own, with its own end, where a cut reference reads past that end in
        turn. With only XML's own references, whole, no entity is ever expanded and no reference
        runs into an end. */
    bool hasOnlyCompleteReferences (const Byte* bytes, std::size_t length)
    {
        for (std::size_t i = 0; i < length; ++i)
        {
            if (bytes[i] != '&')
                continue;

            const auto reference = referenceLength (bytes, length, i);

            if (reference == 0)
                return false;

            i += reference - 1;
        }

        return true;
    }
}

bool isSafeForXmlParser (const char* text, std::size_t size) noexcept
{
    if (text == nullptr)
        return size == 0;

    const auto* bytes = reinterpret_cast<const Byte*> (text);
    const auto* zero = static_cast<const Byte*> (std::memchr (bytes, 0, size));
    const auto length = zero != nullptr ? (std::size_t) (zero - bytes) : size;

    // A text of a few megabytes can hold so many attribute names that JUCE's pool of shared
    // strings, which keeps every name in one sorted array, takes seconds to take them in.
    return length <= largestXmlText
        && opensFewElements (bytes, length)
        && isWellFormedUtf8 (bytes, length)
        && hasNoInstructionButAtTheStart (bytes, length)
        && hasOnlyCompleteReferences (bytes, length);
}

#include "ui/SettingsFileDamage.h"

#include "core/XmlParserGate.h"
#include "ui/EditorLayout.h"

#include <algorithm>
#include <cstring>

namespace
{
    // How much of a file JUCE's XML parser reads on its own first, to find the root tag before it
    // reads the whole file.
    constexpr size_t parsersFirstLook = 8192;

    bool bytesAreSafeForXmlParser (const juce::MemoryBlock& bytes, size_t count)
    {
        return isSafeForXmlParser (static_cast<const char*> (bytes.getData()), count);
    }

    /** JUCE's properties file also reads a binary form, which the editor never writes, and takes
        its bytes as text unchecked. */
    bool startsLikeJucesBinaryForm (const juce::MemoryBlock& bytes)
    {
        return bytes.getSize() >= 4
            && (std::memcmp (bytes.getData(), "PROP", 4) == 0 || std::memcmp (bytes.getData(), "CPRP", 4) == 0);
    }

    /** The characters of a name as JUCE's XML parser reads them, within ASCII. */
    bool isNameCharacter (char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == '-' || c == ':' || c == '.';
    }

    /** Whether the text, within its first count bytes, is an XML declaration or none, blanks,
        and a root start tag without attributes, such as "<PROPERTIES>": the form that JUCE
        writes. JUCE's first look at a file parses no further than the root's start tag, so it
        then ends within those bytes, wherever the rest of the file lies. */
    bool rootStartTagEndsWithin (const juce::MemoryBlock& bytes, size_t count)
    {
        const auto* text = static_cast<const char*> (bytes.getData());
        const auto end = std::min (count, bytes.getSize());
        size_t i = 0;

        const auto skipBlanks = [&] { while (i < end && juce::CharacterFunctions::isWhitespace (text[i])) ++i; };

        skipBlanks();

        if (end - i >= 5 && std::memcmp (text + i, "<?xml", 5) == 0)
        {
            static constexpr char instructionEnd[] = "?>";
            const auto* close = std::search (text + i, text + end, instructionEnd, instructionEnd + 2);

            if (close == text + end)
                return false;

            i = (size_t) (close - text) + 2;
            skipBlanks();
        }

        if (i >= end || text[i] != '<')
            return false;

        const auto nameStart = ++i;

        while (i < end && isNameCharacter (text[i]))
            ++i;

        if (i == nameStart)
            return false;

        skipBlanks();
        return i < end && text[i] == '>';
    }

    /** Whether JUCE's writer, writing the element on one line, would be asked for a line break.

        JUCE's properties file writes a value that is XML on one line as it loads it. Even then,
        JUCE's writer indents an element that follows text, and an indented element breaks a line
        before an element child that does not follow text, before its closing tag when its last
        child is an element, and between attributes once they are wider than a line; on one line
        the writer has no line break to write and hands a null text on, which ends the process.
        More than one attribute on an indented element counts, whatever their width, to stay on
        the safe side of JUCE's count of their escaped width. */
    bool breaksALineWrittenOnOneLine (const juce::XmlElement& element, bool indented)
    {
        if (indented && element.getNumAttributes() > 1)
            return true;

        auto lastWasText = false;
        auto hasChildren = false;

        for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        {
            hasChildren = true;

            if (child->isTextElement())
            {
                lastWasText = true;
                continue;
            }

            if ((indented && ! lastWasText) || breaksALineWrittenOnOneLine (*child, indented || lastWasText))
                return true;

            lastWasText = false;
        }

        return hasChildren && indented && ! lastWasText;
    }

    /** Whether loading the text would make JUCE's properties file write one of its values in a
        way that ends the process (see breaksALineWrittenOnOneLine).

        The text has passed the gate, so parsing it is safe; it is parsed as JUCE's file reader
        parses it, up to its first zero byte and past a byte order mark. JUCE checks the root's
        tag on its first look alone, where a name cut off there can match, so the values of any
        root count. */
    bool holdsValueThatCrashesLoading (const juce::MemoryBlock& bytes)
    {
        juce::MemoryBlock terminated (bytes);
        terminated.append ("", 1);
        juce::String text (juce::CharPointer_UTF8 (static_cast<const char*> (terminated.getData())));

        if (text.startsWithChar (0xfeff))
            text = text.substring (1);

        const auto document = juce::parseXML (text);

        if (document == nullptr)
            return false;

        for (auto* value : document->getChildWithTagNameIterator ("VALUE"))
            if (auto* xml = value->getFirstChildElement(); xml != nullptr && breaksALineWrittenOnOneLine (*xml, false))
                return true;

        return false;
    }

    /** The text that JUCE's properties file writes for the given properties: each one a VALUE
        element named after its key, holding its value as XML where the value parses as XML, else
        as the attribute "val", written in JUCE's default form. */
    juce::String writtenAsJucesPropertiesFile (const juce::StringPairArray& properties)
    {
        juce::XmlElement document ("PROPERTIES");

        for (int i = 0; i < properties.size(); ++i)
        {
            auto* element = document.createNewChildElement ("VALUE");
            element->setAttribute ("name", properties.getAllKeys()[i]);

            if (auto xml = juce::parseXML (properties.getAllValues()[i]))
                element->addChildElement (xml.release());
            else
                element->setAttribute ("val", properties.getAllValues()[i]);
        }

        return document.toString();
    }
}

bool isDamagedSettingsText (const juce::MemoryBlock& bytes)
{
    if (bytes.getSize() > largestXmlText)
        return true;

    if (startsLikeJucesBinaryForm (bytes) || ! bytesAreSafeForXmlParser (bytes, bytes.getSize()))
        return true;

    // The parser's first look, cut off where it is, must be as safe as the whole text where it
    // may run up to the cut, which can fall inside a character sequence or a reference.
    if (bytes.getSize() > parsersFirstLook
         && ! rootStartTagEndsWithin (bytes, parsersFirstLook)
         && ! bytesAreSafeForXmlParser (bytes, parsersFirstLook))
        return true;

    return holdsValueThatCrashesLoading (bytes);
}

bool savesAsDamagedSettings (juce::PropertiesFile& settings)
{
    auto properties = [&settings]
    {
        const juce::ScopedLock lock (settings.getLock());
        return settings.getAllProperties();
    }();

    // JUCE's save parses each value again, to keep a value that is XML as XML, and by then the
    // value's references have been decoded: "&lt;a&gt;" is "<a>". The parser reads no further
    // than the blanks of a text that holds no "<"; one that does must pass the gate.
    for (const auto& value : properties.getAllValues())
        if (value.containsChar ('<') && ! isSafeForXmlParser (value.toRawUTF8(), value.getNumBytesAsUTF8()))
            return true;

    // Every save follows the editor's storing of its size; the largest sizes have the most digits.
    properties.set (editorSizeKeys::width.toString(), juce::String (editorLimits::maximumWidth));
    properties.set (editorSizeKeys::height.toString(), juce::String (editorLimits::maximumHeight));

    const auto written = writtenAsJucesPropertiesFile (properties);
    return isDamagedSettingsText (juce::MemoryBlock (written.toRawUTF8(), written.getNumBytesAsUTF8()));
}

#include "ui/EditorSettingsFile.h"

#include "core/XmlParserGate.h"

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

    bool isBlank (char c)
    {
        return c == ' ' || (c >= '\t' && c <= '\r');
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

        const auto skipBlanks = [&] { while (i < end && isBlank (text[i])) ++i; };

        skipBlanks();

        if (end - i >= 5 && std::memcmp (text + i, "<?xml", 5) == 0)
        {
            const auto* close = std::search (text + i, text + end, "?>", "?>" + 2);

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
        before an element child, after its last child and, past a line's width, between its
        attributes; on one line the writer has no line break to write and hands a null text on,
        which ends the process. More than one attribute counts, whatever their width. */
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
        way that ends the process (see breaksALineWrittenOnOneLine). The text has passed the gate,
        so parsing it here is safe; JUCE's file reader skips a byte order mark, and so does this. */
    bool holdsValueThatCrashesLoading (const juce::MemoryBlock& bytes)
    {
        // Up to the first zero byte, as JUCE's reader takes it.
        juce::MemoryBlock terminated (bytes);
        terminated.append ("", 1);
        juce::String text (juce::CharPointer_UTF8 (static_cast<const char*> (terminated.getData())));

        if (text.startsWithChar (0xfeff))
            text = text.substring (1);

        const auto document = juce::parseXMLIfTagMatches (text, "PROPERTIES");

        if (document == nullptr)
            return false;

        for (auto* value : document->getChildWithTagNameIterator ("VALUE"))
            if (auto* xml = value->getFirstChildElement(); xml != nullptr && breaksALineWrittenOnOneLine (*xml, false))
                return true;

        return false;
    }

    /** Whether the file's bytes are not a text that JUCE's XML parser may be given. A missing or
        unreadable file is not damaged: JUCE reads nothing from it. */
    bool holdsDamagedText (const juce::File& file)
    {
        if (! file.existsAsFile())
            return false;

        juce::FileInputStream in (file);

        if (! in.openedOk())
            return false;

        juce::MemoryBlock bytes;

        // A settings file is small: one larger than any text the gate passes is damaged.
        if (in.readIntoMemoryBlock (bytes, (ssize_t) largestXmlText + 1) > largestXmlText)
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

    /** JUCE's properties file parses each value again when it saves, to keep a value that is XML
        as XML, and by then the value's references have been decoded: "&lt;a&gt;" is "<a>". The
        parser reads no further than the blanks of a text that holds no "<"; one that does must be
        as safe as the file. A value that is XML must also load again once written so. */
    bool holdsValueUnsafeOnSaving (juce::PropertiesFile& settings)
    {
        const juce::ScopedLock lock (settings.getLock());

        for (const auto& value : settings.getAllProperties().getAllValues())
        {
            if (! value.containsChar ('<'))
                continue;

            if (! isSafeForXmlParser (value.toRawUTF8(), value.getNumBytesAsUTF8()))
                return true;

            if (const auto xml = juce::parseXML (value); xml != nullptr && breaksALineWrittenOnOneLine (*xml, false))
                return true;
        }

        return false;
    }
}

juce::PropertiesFile::Options makeSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Quillbeat";
    options.filenameSuffix = "settings";
    options.folderName = "Ombrevale";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 500;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::File editorSettingsFileLocation (const juce::PropertiesFile::Options& options)
{
   #if JUCE_LINUX || JUCE_BSD
    // JUCE's default on Linux is a folder directly in the home folder; the application-data
    // folder is ~/.config.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
               .getChildFile (options.folderName)
               .getChildFile (options.applicationName + "." + options.filenameSuffix);
   #else
    return options.getDefaultFile();
   #endif
}

std::unique_ptr<juce::PropertiesFile> openEditorSettingsFile (const juce::File& location,
                                                              const juce::PropertiesFile::Options& options)
{
    if (! holdsDamagedText (location))
    {
        auto settings = std::make_unique<juce::PropertiesFile> (location, options);

        if (! holdsValueUnsafeOnSaving (*settings))
            return settings;

        // Loading changed nothing, so closing it writes nothing back.
    }

    if (location.moveFileTo (location.getSiblingFile (location.getFileName() + ".damaged")))
        return std::make_unique<juce::PropertiesFile> (location, options);

    // Settings with no file behind them: nothing read, nothing written.
    return std::make_unique<juce::PropertiesFile> (juce::File(), options);
}

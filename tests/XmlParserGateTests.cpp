#include <gtest/gtest.h>

#include "TextSamples.h"
#include "core/XmlParserGate.h"

#include <juce_data_structures/juce_data_structures.h>

#include <string>

namespace
{
    bool passes (const std::string& text)
    {
        return isSafeForXmlParser (text.data(), text.size());
    }

    std::string repeated (const std::string& text, int times)
    {
        std::string result;

        for (int i = 0; i < times; ++i)
            result += text;

        return result;
    }

    /** An element nested the given number of levels deep. */
    std::string nested (int levels)
    {
        return repeated ("<a>", levels) + repeated ("</a>", levels);
    }

    /** A document of exactly the given size, most of it a comment. */
    std::string documentOfSize (size_t size)
    {
        const std::string open = "<a><!--", close = "--></a>";
        return open + std::string (size - open.size() - close.size(), 'x') + close;
    }
}

TEST (XmlParserGate, PassesWhatJuceReadsSafelyAndNothingElse)
{
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

    const struct
    {
        const char* what;
        std::string text;
        bool passes;
    } cases[] =
    {
        { "a state as JUCE writes it", declaration + "<PARAMETERS><PARAM id=\"useHost\" value=\"1.0\"/></PARAMETERS>", true },
        { "no text at all", "", true },
        { "XML's own references, whole", "<a b=\"&amp;&lt;&gt;&quot;&apos;\">&#10;&#0;&#x1F30C;&#xabcDEF;</a>", true },
        { "a declaration after blanks", " \t\r\n<?xml version=\"1.0\"?><a/>", true },
        { "comments and character data", "<a><!-- x --><![CDATA[ <b> ]]></a>", true },
        { "whatever follows a zero byte", std::string ("<a/>\0&<?", 8), true },
        { "references longer than JUCE reads", "<a>&#x123456789;&#1234567890123;</a>", true },
        { "the most elements, nested", nested (mostXmlElements), true },
        { "the largest text", documentOfSize (largestXmlText), true },

        // JUCE's parser and what is built from its result go one level deeper into the stack for
        // each level of nesting, with no limit.
        { "one element more, nested", nested (mostXmlElements + 1), false },
        { "one byte more", documentOfSize (largestXmlText + 1), false },

        { "a lone ampersand", "<a>salt & pepper</a>", false },
        { "an undefined entity whose name is XML", "<a>&<b>&#x;</a>", false },
        { "an entity defined in the document type", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", false },
        // JUCE reads these two safely, but XML has no such references and JUCE never writes them.
        { "a named reference in capitals", "<a>&AMP;</a>", false },
        { "a named reference without its semicolon", "<a>&amp</a>", false },
        { "a named reference cut off", "<a b=\"&quo", false },
        { "a hexadecimal reference cut off", "<a>&#x4", false },
        { "a hexadecimal reference without digits", "<a>&#x;</a>", false },
        { "a hexadecimal reference with a capital X", "<a>&#X41;</a>", false },
        { "a hexadecimal reference with another letter", "<a>&#x4g;</a>", false },
        { "a decimal reference cut off", "<a>&#12", false },
        { "a decimal reference without digits", "<a>&#;</a>", false },
        { "an ampersand at the very end", "<a/>&", false },
        { "an ampersand just before a zero byte", std::string ("<a/>&\0amp;", 10), false },

        { "an instruction inside an element", declaration + "<a><?x?>b</a>", false },
        { "an instruction after the root", "<a/><?x?>", false },
        { "two instructions at the start", "<?xml?><?x?><a/>", false },

        { "a sequence cut off at the end", "<a b=\"caf\xc3", false },
        { "an overlong form", "<a\xc0\xae/>", false },
        { "a surrogate", "<a b=\"\xed\xa0\x80\"/>", false },
        { "a byte that begins nothing", "<a b=\"\xff\"/>", false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (passes (c.text), c.passes) << c.what;

        // What passes, JUCE's parser reads within the text (the sanitizer build checks it).
        if (c.passes)
            juce::parseXML (juce::String::fromUTF8 (c.text.data(), (int) c.text.size()));
    }

    EXPECT_TRUE (isSafeForXmlParser (nullptr, 0));
    EXPECT_FALSE (isSafeForXmlParser (nullptr, 1));
}

TEST (XmlParserGate, PassesWhateverJuceWritesForAValueTree)
{
    // Names as JUCE's parser reads them, and any text as a value or as an element's text, in both
    // of JUCE's forms: the saved state's single line and the indented form of a settings file.
    const auto text = everyAsciiCharacterAndBeyond();

    juce::ValueTree tree ("PARAMETERS");
    tree.setProperty ("editorWidth", 1180, nullptr);
    tree.setProperty ("note", text, nullptr);
    tree.appendChild (juce::ValueTree ("PARAM", { { "id", "manualBpm" }, { "value", 120.0 } }), nullptr);

    auto xml = tree.createXml();
    ASSERT_NE (xml, nullptr);
    xml->addTextElement (text);

    for (const auto& format : { juce::XmlElement::TextFormat().singleLine(), juce::XmlElement::TextFormat() })
    {
        const auto written = xml->toString (format);
        EXPECT_TRUE (isSafeForXmlParser (written.toRawUTF8(), written.getNumBytesAsUTF8())) << written;

        // ... and JUCE reads it back as it was.
        const auto read = juce::parseXML (written);
        ASSERT_NE (read, nullptr);
        EXPECT_EQ (read->getStringAttribute ("note"), text);
    }
}

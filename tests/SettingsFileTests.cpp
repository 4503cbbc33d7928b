#include "EditorTestSupport.h"
#include "TextSamples.h"

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

namespace
{
    /** What lies where the editor's settings file belongs when the editor opens, and what the
        editor makes of it. */
    struct SettingsCase
    {
        const char* name;
        std::function<void (const juce::File& settingsFile)> prepare;
        int openingWidth, openingHeight;
        bool writable;

        // Whether the editor finds the file damaged and moves it aside, whole, to
        // Quillbeat.settings.damaged, so that nothing is read from it and nothing is lost.
        bool setAside = false;
    };

    void PrintTo (const SettingsCase& settingsCase, std::ostream* stream)
    {
        *stream << settingsCase.name;
    }

    void writeText (const juce::File& file, const juce::String& text)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (text));
    }

    void writeBytes (const juce::File& file, const void* bytes, size_t size)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithData (bytes, size));
    }

    /** A settings file as the editor writes it, holding 1300 x 700, with the given text just
        before its closing tag, or cut off right after that text. The text is taken as bytes, so
        it need not be UTF-8. */
    void writeSizeFileWith (const juce::File& file, const std::string& text, bool cutOff = false)
    {
        const std::string whole = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                  "  <VALUE name=\"editorWidth\" val=\"1300\"/>\n"
                                  "  <VALUE name=\"editorHeight\" val=\"700\"/>\n"
                                + text + (cutOff ? "" : "</PROPERTIES>\n");
        writeBytes (file, whole.data(), whole.size());
    }

    /** A settings file of the right shape holding the given texts as the two sizes. */
    void writeSizeTexts (const juce::File& file, const juce::String& width, const juce::String& height)
    {
        juce::XmlElement properties ("PROPERTIES");

        for (const auto& [key, value] : { std::pair (juce::String ("editorWidth"), width),
                                          std::pair (juce::String ("editorHeight"), height) })
        {
            auto* element = properties.createNewChildElement ("VALUE");
            element->setAttribute ("name", key);
            element->setAttribute ("val", value);
        }

        writeText (file, properties.toString());
    }

    const SettingsCase settingsCases[] =
    {
        { "Missing", [] (const juce::File&) {}, 1180, 860, true },

        { "Empty", [] (const juce::File& f) { ASSERT_TRUE (f.create()); ASSERT_EQ (f.getSize(), 0); }, 1180, 860, true },

        { "GarbageText",
          [] (const juce::File& f) { writeText (f, "editorWidth=1300\n<<< not & a \"settings\" file\n"); },
          1180, 860, true, true },

        { "XmlWithAnotherRoot",
          [] (const juce::File& f)
          {
              writeText (f, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SETTINGS>\n"
                            "  <VALUE name=\"editorWidth\" val=\"1300\"/>\n"
                            "  <VALUE name=\"editorHeight\" val=\"700\"/>\n</SETTINGS>\n");
          },
          1180, 860, true },

        // Only named VALUE elements count; a value given as a child element is read as its XML
        // text, which is no number.
        { "XmlWithOtherElements",
          [] (const juce::File& f)
          {
              writeText (f, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                            "  <SIZE name=\"editorWidth\" val=\"1300\"/>\n"
                            "  <VALUE val=\"1300\"/>\n"
                            "  <VALUE name=\"editorHeight\"><SIZE val=\"700\"/></VALUE>\n</PROPERTIES>\n");
          },
          1180, 620, true },

        { "NonNumericValues", [] (const juce::File& f) { writeSizeTexts (f, "wide", "tall"); }, 1040, 620, true },

        // The leading digits count, up to the first character that is not one.
        { "NumbersWithTrailingText", [] (const juce::File& f) { writeSizeTexts (f, "1300px", " 700.9"); }, 1300, 700, true },

        // A number past the range of int keeps its low 32 bits: 99999999999 reads as 1215752191
        // and 1000000000000 as -727379968; the limits then apply.
        { "HugeValues",
          [] (const juce::File& f) { writeSizeTexts (f, "99999999999", "1000000000000"); },
          1600, 620, true },

        // The lowest int, and one past the highest, which wraps to the lowest.
        { "ValuesAtTheEdgeOfInt",
          [] (const juce::File& f) { writeSizeTexts (f, "-2147483648", "2147483648"); },
          1040, 620, true },

        { "RandomBytes",
          [] (const juce::File& f)
          {
              juce::MemoryBlock bytes (10 * 1024 * 1024);
              juce::Random (20240611).fillBitsRandomly (bytes.getData(), bytes.getSize());
              ASSERT_TRUE (f.getParentDirectory().createDirectory());
              ASSERT_TRUE (f.replaceWithData (bytes.getData(), bytes.getSize()));
          },
          1180, 860, true, true },

        // Damaged files: JUCE's XML parser would read past the end of its text in each of them,
        // so none of them reaches it.
        { "EntityHoldingACutCharacterReference",
          [] (const juce::File& f) { writeSizeFileWith (f, "&<a>&#x;"); },
          1180, 860, true, true },

        { "CutInsideAUtf8Sequence",
          [] (const juce::File& f) { writeSizeFileWith (f, "  <VALUE name=\"note\" val=\"caf\xc3", true); },
          1180, 860, true, true },

        { "CutInsideACharacterReference",
          [] (const juce::File& f) { writeSizeFileWith (f, "  <VALUE name=\"note\" val=\"&#x4", true); },
          1180, 860, true, true },

        // A value that reads as XML is parsed again when the file is saved, after its references
        // have been decoded: this one then holds an entity that never ends.
        { "ValueThatDecodesToACutCharacterReference",
          [] (const juce::File& f) { writeSizeFileWith (f, "  <VALUE name=\"note\" val=\"&lt;a&gt;&amp;#x\"/>\n"); },
          1180, 860, true, true },

        // ... and this one a processing instruction followed by text, from which JUCE's parser
        // never returns.
        { "ValueThatDecodesToAnEndlessParse",
          [] (const juce::File& f) { writeSizeFileWith (f, "  <VALUE name=\"note\" val=\"&lt;a&gt;&lt;?x?&gt;b&lt;/a&gt;\"/>\n"); },
          1180, 860, true, true },

        // JUCE's parser first reads the first 8 KiB alone, to find the root tag: here that cut
        // falls inside a two-byte sequence of the root's attribute.
        { "CutByTheParsersFirstLook",
          [] (const juce::File& f)
          {
              std::string text = "<PROPERTIES note=\"";
              text += std::string (8191 - text.size(), 'a') + "\xc3\xa9\">\n"
                      "  <VALUE name=\"editorWidth\" val=\"1300\"/>\n"
                      "  <VALUE name=\"editorHeight\" val=\"700\"/>\n</PROPERTIES>\n";
              writeBytes (f, text.data(), text.size());
          },
          1180, 860, true, true },

        // JUCE's binary form, which JUCE reads without checking its texts: these bytes hold
        // the two sizes and a key that is not UTF-8.
        { "JucesBinaryForm",
          [] (const juce::File& f)
          {
              juce::MemoryOutputStream out;
              out.write ("PROP", 4);
              out.writeInt (3);

              for (const auto* text : { "editorWidth", "1300", "editorHeight", "700", "\xc3", "" })
                  out.write (text, std::strlen (text) + 1); // as JUCE writes a text there, with its zero byte

              writeBytes (f, out.getData(), out.getDataSize());
          },
          1180, 860, true, true },

        // JUCE's parser goes one level deeper into the stack for each level of nesting.
        { "NestedTooDeep",
          [] (const juce::File& f) { writeSizeFileWith (f, juce::String::repeatedString ("<a>", 8000).toStdString()); },
          1180, 860, true, true },

        // A good file whose value JUCE writes back as references, four times as long, so that the
        // file it writes runs past the 8 KiB of JUCE's first look with a reference cut there. JUCE
        // writes its root tag first, which is all that the first look reads.
        { "ValueThatGrowsWhenWritten",
          [] (const juce::File& f) { writeSizeFileWith (f, "  <VALUE name=\"n\" val=\"" + std::string (2100, '>') + "\"/>\n"); },
          1300, 700, true },

        // JUCE writes a value that is XML on one line as it loads it, and its writer then asks
        // for a line break it does not have, which ends the process: for an element after text
        // that holds an element, or that has more than one attribute.
        { "ValueWithTextBeforeAnElementHoldingOne",
          [] (const juce::File& f) { writeSizeFileWith (f, "  <VALUE name=\"n\"><a>T<b><c/></b></a></VALUE>\n"); },
          1180, 860, true, true },

        { "ValueWithTextBeforeAnElementWithAttributes",
          [] (const juce::File& f)
          {
              writeSizeFileWith (f, "  <VALUE name=\"n\"><a>T<b x=\"" + std::string (70, 'x') + "\" y=\"1\"/></a></VALUE>\n");
          },
          1180, 860, true, true },

        // ... and this value, held as text, JUCE would save as such XML, which the next loading
        // would then write on one line.
        { "ValueThatSavesAsXmlThatCrashesLoading",
          [] (const juce::File& f) { writeSizeFileWith (f, "  <VALUE name=\"n\" val=\"&lt;a&gt;T&lt;b&gt;&lt;c/&gt;&lt;/b&gt;&lt;/a&gt;\"/>\n"); },
          1180, 860, true, true },

        // JUCE checks the root's tag on the first 8 KiB alone, where this name is cut off to
        // "PROPERTIES", and then loads the values of the whole root.
        { "RootNameCutByTheParsersFirstLook",
          [] (const juce::File& f)
          {
              const auto text = std::string (8181, ' ') + "<PROPERTIESX><VALUE name=\"editorWidth\" val=\"1300\"/>"
                                "<VALUE name=\"n\"><a>T<b><c/></b></a></VALUE></PROPERTIESX>";
              writeBytes (f, text.data(), text.size());
          },
          1180, 860, true, true },

        // Empty character data before <q> makes it follow text here; JUCE's save writes nothing
        // for it, so in the file it writes <q> follows no text, and the next loading would crash.
        { "ValueThatSavesWithoutItsEmptyCharacterData",
          [] (const juce::File& f)
          {
              writeSizeFileWith (f, "  <VALUE name=\"n\" val=\"&lt;a&gt;T&lt;p&gt;&lt;![CDATA[]]&gt;&lt;q/&gt;x&lt;/p&gt;&lt;/a&gt;\"/>\n");
          },
          1180, 860, true, true },

        // JUCE writes each ">" of this value as "&gt;", which takes the file it saves past 64 KiB.
        { "ValueThatGrowsPast64KiBWhenWritten",
          [] (const juce::File& f) { writeSizeFileWith (f, "  <VALUE name=\"n\" val=\"" + std::string (16400, '>') + "\"/>\n"); },
          1180, 860, true, true },

        // Text before an element is harmless where that element holds only text.
        { "ValueWithTextBeforeAnElementHoldingText",
          [] (const juce::File& f) { writeSizeFileWith (f, "  <VALUE name=\"n\"><a>T<b x=\"1\">U</b>V</a></VALUE>\n"); },
          1300, 700, true },

        { "LargerThan64KiB",
          [] (const juce::File& f) { writeSizeFileWith (f, "<!--" + std::string (64 * 1024, '-') + "-->"); },
          1180, 860, true, true },

        // With a folder holding a file where it would be moved to, the damaged file stays where
        // it is, untouched: nothing is read from it and nothing written over it.
        { "DamagedAndCannotBeMovedAside",
          [] (const juce::File& f)
          {
              writeSizeFileWith (f, "&<a>&#x;");
              ASSERT_TRUE (f.getSiblingFile ("Quillbeat.settings.damaged").getChildFile ("in the way").create());
          },
          1180, 860, false },

        { "FolderInPlaceOfTheFile",
          [] (const juce::File& f) { ASSERT_TRUE (f.createDirectory()); },
          1180, 860, false },

        // Running as root, permissions would not stop a write; a plain file where the maker's
        // folder belongs does, because the folder cannot be made.
        { "FolderCannotBeMade",
          [] (const juce::File& f) { writeText (f.getParentDirectory(), "not a folder"); },
          1180, 860, false },
    };

    class SettingsFile : public EditorFixture,
                         public ::testing::WithParamInterface<SettingsCase>
    {
    };
}

TEST_P (SettingsFile, EditorOpensResizesAndClosesWhateverLiesThere)
{
    const auto& settingsCase = GetParam();
    const auto file = home.getSettingsFile();
    const auto setAside = file.getSiblingFile ("Quillbeat.settings.damaged");
    settingsCase.prepare (file);
    ASSERT_FALSE (HasFatalFailure());

    juce::MemoryBlock prepared;
    file.loadFileAsData (prepared);

    makeEditor();
    EXPECT_EQ (editor->getWidth(), settingsCase.openingWidth);
    EXPECT_EQ (editor->getHeight(), settingsCase.openingHeight);

    // A size unlike any the cases open at, so that it can only come from this resize.
    constexpr int newWidth = 1234, newHeight = 777;

    putOnDesktop();
    editor->setSize (newWidth, newHeight);
    ASSERT_EQ (editor->getBounds().getWidth(), newWidth);
    ASSERT_EQ (editor->getBounds().getHeight(), newHeight);

    editor.reset();

    if (settingsCase.setAside)
    {
        juce::MemoryBlock keptBytes;
        EXPECT_TRUE (setAside.loadFileAsData (keptBytes));
        EXPECT_TRUE (keptBytes == prepared) << "the damaged file was not kept as it was";
    }
    else
    {
        EXPECT_FALSE (setAside.existsAsFile());
    }

    if (settingsCase.writable)
    {
        // A valid settings file with the new size, whatever lay there before, which the next
        // editor reads.
        ASSERT_NE (juce::parseXMLIfTagMatches (file, "PROPERTIES"), nullptr) << file.loadFileAsString().substring (0, 200);

        const auto reread = openEditorSettingsFile (file, makeSettingsOptions());
        EXPECT_EQ (reread->getIntValue ("editorWidth"), newWidth);
        EXPECT_EQ (reread->getIntValue ("editorHeight"), newHeight);
    }
    else if (file.existsAsFile())
    {
        juce::MemoryBlock kept;
        EXPECT_TRUE (file.loadFileAsData (kept));
        EXPECT_TRUE (kept == prepared) << "something was written over the file";
    }
    else
    {
        // Nothing was written, and what stood in the way is left as it was.
        const auto folder = file.getParentDirectory();

        if (folder.existsAsFile())
            EXPECT_EQ (folder.loadFileAsString(), "not a folder");
        else
            EXPECT_TRUE (file.isDirectory() && file.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0);
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, SettingsFile, ::testing::ValuesIn (settingsCases),
                          [] (const ::testing::TestParamInfo<SettingsCase>& param) { return std::string (param.param.name); });

TEST (EditorSettingsFile, WhatJuceWritesLoadsWhole)
{
    // A settings file that JUCE's properties file wrote is not taken for damaged: not for
    // characters it writes as references, text beyond ASCII, or a value that is XML, which JUCE
    // stores as an element. (A value holding a "<" that is not XML JUCE reads safely counts as
    // damage: JUCE parses such a value again whenever it saves the file.)
    const ScopedTemporaryHome home;
    const auto file = home.getSettingsFile();
    const auto options = makeSettingsOptions();

    const std::pair<const char*, juce::String> values[] =
    {
        { "editorWidth",  "1300" },
        { "editorHeight", "700" },
        { "text",         everyAsciiCharacterAndBeyond ("<") },
        { "references",   "&amp; &lt; &#x4; &#12 & ?> ]]> -->" },
        { "xml",          "<a b=\"&amp;#x\"><c>&lt;d&gt;</c>text &amp; more</a>" },
    };

    {
        juce::PropertiesFile written (file, options);

        for (const auto& [key, value] : values)
            written.setValue (key, value);

        ASSERT_TRUE (written.save());
    }

    const auto settings = openEditorSettingsFile (file, options);
    EXPECT_FALSE (file.getSiblingFile ("Quillbeat.settings.damaged").exists());

    for (const auto& [key, value] : values)
    {
        // JUCE keeps a value that is XML as it writes that XML again, in one line.
        const auto xml = juce::parseXML (value);
        const auto expected = xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) : value;
        EXPECT_EQ (settings->getValue (key), expected) << key;
    }
}

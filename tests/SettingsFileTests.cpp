#include "EditorTestSupport.h"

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
          1180, 860, true },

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
          1180, 860, true },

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
    settingsCase.prepare (file);
    ASSERT_FALSE (HasFatalFailure());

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

    if (settingsCase.writable)
    {
        // A valid settings file with the new size, whatever lay there before.
        ASSERT_NE (juce::parseXMLIfTagMatches (file, "PROPERTIES"), nullptr) << file.loadFileAsString().substring (0, 200);

        const auto options = makeSettingsOptions();
        const juce::PropertiesFile reread (file, options);
        EXPECT_EQ (reread.getIntValue ("editorWidth"), newWidth);
        EXPECT_EQ (reread.getIntValue ("editorHeight"), newHeight);
    }
    else
    {
        // Nothing was written, and what stood in the way is left as it was.
        EXPECT_FALSE (file.existsAsFile());
        const auto folder = file.getParentDirectory();

        if (folder.existsAsFile())
            EXPECT_EQ (folder.loadFileAsString(), "not a folder");
        else
            EXPECT_TRUE (file.isDirectory() && file.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0);
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, SettingsFile, ::testing::ValuesIn (settingsCases),
                          [] (const ::testing::TestParamInfo<SettingsCase>& param) { return std::string (param.param.name); });

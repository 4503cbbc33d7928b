#include <gtest/gtest.h>

#include "core/PluginProcessor.h"

#include "TextSamples.h"

#include <atomic>
#include <thread>
#include <vector>

namespace
{
    const juce::String declaration ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> ");

    /** A state blob framed as JUCE frames it around the given bytes of text, which need not be
        UTF-8. */
    juce::MemoryBlock blobFromBytes (const juce::MemoryBlock& text)
    {
        juce::MemoryBlock blob;
        juce::MemoryOutputStream out (blob, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getSize());
        out.write (text.getData(), text.getSize());
        out.writeByte (0);
        out.flush();
        return blob;
    }

    juce::MemoryBlock blobFromText (const juce::String& text)
    {
        return blobFromBytes (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }

    juce::String textOf (const juce::MemoryBlock& blob)
    {
        return juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);
    }

    void setLengthField (juce::MemoryBlock& blob, int length)
    {
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian ((juce::uint32) length);
        std::memcpy (static_cast<char*> (blob.getData()) + 4, &littleEndian, 4);
    }

    juce::uint32 lengthFieldOf (const juce::MemoryBlock& blob)
    {
        return juce::ByteOrder::littleEndianInt (static_cast<const char*> (blob.getData()) + 4);
    }

    /** A processor moved away from every default, so that a restore that wrongly does something
        shows. */
    class State : public ::testing::Test
    {
    protected:
        State()
        {
            set (processor, "useHost", 0.0f);
            set (processor, "manualBpm", 150.0f);
            processor.storeEditorSize (900, 700);
        }

        static void set (QuillbeatAudioProcessor& p, const char* id, float realValue)
        {
            auto* parameter = p.parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
        }

        float raw (const char* id) const { return processor.parameters.getRawParameterValue (id)->load(); }

        void expectUntouched (const char* what) const
        {
            EXPECT_EQ (raw ("useHost"), 0.0f) << what;
            EXPECT_EQ (raw ("manualBpm"), 150.0f) << what;
            EXPECT_EQ (processor.parameters.state.getType().toString(), "PARAMETERS") << what;
            EXPECT_EQ ((int) processor.parameters.state.getProperty ("editorWidth"), 900) << what;
            EXPECT_EQ ((int) processor.parameters.state.getProperty ("editorHeight"), 700) << what;
        }

        void restore (const juce::MemoryBlock& blob)
        {
            processor.setStateInformation (blob.getData(), (int) blob.getSize());
        }

        QuillbeatAudioProcessor processor;
    };
}

TEST (StateBlob, FreshProcessorWritesTheExpectedBytes)
{
    QuillbeatAudioProcessor processor;
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);

    const juce::String expectedText = declaration
        + "<PARAMETERS><PARAM id=\"manualBpm\" value=\"120.0\"/><PARAM id=\"useHost\" value=\"1.0\"/></PARAMETERS>";

    ASSERT_EQ (expectedText.getNumBytesAsUTF8(), 134u);
    ASSERT_EQ (blob.getSize(), 143u);

    const auto* bytes = static_cast<const unsigned char*> (blob.getData());
    EXPECT_EQ (bytes[0], 'V');
    EXPECT_EQ (bytes[1], 'C');
    EXPECT_EQ (bytes[2], '2');
    EXPECT_EQ (bytes[3], '!');
    EXPECT_EQ (lengthFieldOf (blob), 134u);
    EXPECT_EQ (textOf (blob), expectedText);
    EXPECT_EQ (bytes[142], 0);

    processor.storeEditorSize (1180, 860);
    processor.getStateInformation (blob);

    const juce::String expectedWithSize = declaration
        + "<PARAMETERS editorWidth=\"1180\" editorHeight=\"860\"><PARAM id=\"manualBpm\" value=\"120.0\"/>"
          "<PARAM id=\"useHost\" value=\"1.0\"/></PARAMETERS>";

    ASSERT_EQ (blob.getSize(), 181u);
    EXPECT_EQ (lengthFieldOf (blob), 172u);
    EXPECT_EQ (textOf (blob), expectedWithSize);
    EXPECT_EQ (static_cast<const char*> (blob.getData())[180], 0);
    EXPECT_EQ (juce::String (static_cast<const char*> (blob.getData()) + 8).length(), 172) << "no zero byte inside the text";
}

TEST_F (State, SaveThenRestoreBringsBackParametersAndSize)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    EXPECT_EQ (lengthFieldOf (blob), blob.getSize() - 9);

    QuillbeatAudioProcessor other;
    other.setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_EQ (other.parameters.getRawParameterValue ("useHost")->load(), 0.0f);
    EXPECT_EQ (other.parameters.getRawParameterValue ("manualBpm")->load(), 150.0f);
    EXPECT_EQ ((int) other.parameters.state.getProperty ("editorWidth"), 900);
    EXPECT_EQ ((int) other.parameters.state.getProperty ("editorHeight"), 700);
    EXPECT_FALSE (other.isUsingHostBpm());
    EXPECT_DOUBLE_EQ (other.getCurrentBpm(), 150.0);

    juce::MemoryBlock again;
    other.getStateInformation (again);
    EXPECT_EQ (again, blob);
}

TEST_F (State, StateSavedBeforeAnyEditorRemovesTheSize)
{
    juce::MemoryBlock blob;
    QuillbeatAudioProcessor().getStateInformation (blob);
    restore (blob);

    EXPECT_FALSE (processor.parameters.state.hasProperty ("editorWidth"));
    EXPECT_FALSE (processor.parameters.state.hasProperty ("editorHeight"));
    EXPECT_EQ (raw ("useHost"), 1.0f);
    EXPECT_EQ (raw ("manualBpm"), 120.0f);
}

TEST_F (State, UnusableBlobsChangeNothing)
{
    juce::MemoryBlock good;
    QuillbeatAudioProcessor().getStateInformation (good);

    auto withLength = [&] (int length)
    {
        auto blob = good;
        setLengthField (blob, length);
        return blob;
    };

    auto badMagic = good;
    static_cast<char*> (badMagic.getData())[3] = '?';

    auto truncatedText = good;
    truncatedText.setSize (good.getSize() - 40);

    auto notXml = blobFromText ("PARAMETERS manualBpm=40");
    auto otherRoot = blobFromText (declaration + "<STATE><PARAM id=\"manualBpm\" value=\"40.0\"/></STATE>");
    auto instructionInElement = blobFromText (declaration + "<PARAMETERS><?x?>a<PARAM id=\"manualBpm\" value=\"40.0\"/>"
                                                            "</PARAMETERS>");
    auto attributeTwice = blobFromText (declaration + "<PARAMETERS><PARAM id=\"manualBpm\" value=\"\" value=\"40.0\"/>"
                                                      "</PARAMETERS>");
    // A character reference cut off by the end of the text: JUCE's parser steps past the end
    // (the sanitizer build reports any such read).
    auto referenceCutInContent = blobFromText (declaration + "<PARAMETERS><PARAM id=\"manualBpm\" value=\"40.0\"/>&#x4");
    auto referenceCutInValue = blobFromText (declaration + "<PARAMETERS><PARAM id=\"manualBpm\" value=\"4&#X");
    // An ampersand that begins none of XML's references makes JUCE's parser read up to the next
    // ";" as the name of an entity. An entity the document does not define expands to its own
    // name, and one that starts with "<" is parsed as XML of its own, with its own end: a
    // character reference cut off there reads past it, as at the end of the whole text. An entity
    // defined in the document type does the same.
    auto undefinedEntity = blobFromText (declaration + "<PARAMETERS>&<a>&#x;</PARAMETERS>");
    auto definedEntity = blobFromText (declaration + "<!DOCTYPE PARAMETERS [<!ENTITY e \"<a>&#x\">]>"
                                                     "<PARAMETERS>&e;<PARAM id=\"manualBpm\" value=\"40.0\"/></PARAMETERS>");
    // JUCE's parser goes one level deeper into the stack for each level of nesting, with no limit;
    // within the largest text the plug-in reads, this overflows the sanitizer build's stack.
    const auto nestedDeep = blobFromText (declaration + "<PARAMETERS>" + juce::String::repeatedString ("<a>", 20000));
    const auto tooLarge = blobFromText (declaration + "<PARAMETERS><!--" + juce::String::repeatedString ("x", 64 * 1024)
                                        + "--><PARAM id=\"manualBpm\" value=\"40.0\"/></PARAMETERS>");
    auto firstEight = good;
    firstEight.setSize (8);

    // Lead bytes without their continuation bytes, which JUCE's XML parser would step over past
    // the end of the text (the sanitizer build reports any such read).
    juce::MemoryBlock leadBytes ("<?x", 3);
    leadBytes.append (std::vector<char> (100, (char) 0xf5).data(), 100);
    leadBytes.append ("?>", 2);
    const auto notUtf8 = blobFromBytes (leadBytes);

    const std::pair<const char*, juce::MemoryBlock> cases[] =
    {
        { "empty", juce::MemoryBlock() },
        { "only the header", firstEight },
        { "magic wrong", badMagic },
        { "length zero", withLength (0) },
        { "length negative", withLength (-5) },
        { "text cut short", truncatedText },
        { "not XML", notXml },
        { "other root tag", otherRoot },
        { "not UTF-8", notUtf8 },
        { "attribute written twice", attributeTwice },
        { "processing instruction inside an element", instructionInElement }, // JUCE's parser would never return
        { "character reference cut off in content", referenceCutInContent },
        { "character reference cut off in a value", referenceCutInValue },
        { "undefined entity holding a cut character reference", undefinedEntity },
        { "defined entity holding a cut character reference", definedEntity },
        { "elements nested too deep", nestedDeep },
        { "text larger than any state the plug-in writes", tooLarge },
    };

    for (const auto& [what, blob] : cases)
    {
        restore (blob);
        expectUntouched (what);
    }

    processor.setStateInformation (nullptr, 500);
    expectUntouched ("no data");
    processor.setStateInformation (good.getData(), -1);
    expectUntouched ("negative size");
}

TEST_F (State, AnyTextInTheTreeComesBackFromASave)
{
    // Whatever text the tree holds, the state JUCE writes for it is restored whole: markup
    // characters and control characters become references, which the restore reads back.
    const auto text = everyAsciiCharacterAndBeyond() + " &#x4 <?x?>";
    processor.parameters.state.setProperty ("note", text, nullptr);

    juce::MemoryBlock blob;
    processor.getStateInformation (blob);

    QuillbeatAudioProcessor other;
    other.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (other.parameters.state.getProperty ("note").toString(), text);
    EXPECT_EQ (other.parameters.getRawParameterValue ("manualBpm")->load(), 150.0f);
}

TEST_F (State, LengthFieldLargerThanTheDataParsesWhatIsThere)
{
    // A whole text with an overstated length still parses; the terminating zero ends it.
    auto blob = blobFromText (declaration + "<PARAMETERS><PARAM id=\"manualBpm\" value=\"61.0\"/></PARAMETERS>");
    setLengthField (blob, 100000);

    restore (blob);
    EXPECT_EQ (raw ("manualBpm"), 61.0f);
}

TEST_F (State, TextEndingInACutUtf8SequenceIsReadSafely)
{
    // The last bytes handed over start a four-byte sequence that the data cuts off.
    juce::MemoryBlock blob = blobFromText (declaration + "<PARAMETERS editorWidth=\"");
    blob.setSize (blob.getSize() - 1);
    const char lead[] = { (char) 0xF0 };
    blob.append (lead, sizeof (lead));
    setLengthField (blob, 10000);

    // Hand over a buffer that ends exactly at the lead byte, so any read past it is out of bounds
    // (the sanitizer build reports it).
    juce::HeapBlock<char> exact (blob.getSize());
    std::memcpy (exact.get(), blob.getData(), blob.getSize());
    processor.setStateInformation (exact.get(), (int) blob.getSize());

    // What JUCE's lenient parser makes of the cut text is its business; the parameters must stay
    // usable.
    EXPECT_EQ (raw ("useHost"), 0.0f);
    EXPECT_EQ (raw ("manualBpm"), 150.0f);
}

TEST_F (State, OnlyWellFormedUtf8IsRestored)
{
    // A state whose text holds the bytes in an attribute value or in a tag name. One that is taken
    // sets manualBpm to 40, and what is saved after it restores to the same; one that is refused
    // changes nothing. JUCE's parser reads an overlong form in a tag name into a name that a save
    // writes back as text that is not UTF-8, so a project saved after it would restore to nothing.
    enum Where { inValue, inTagName };

    struct Case
    {
        const char* what;
        Where where;
        std::vector<unsigned char> bytes;
        bool taken;
    };

    const Case cases[] = {
        { "two bytes, U+00E9",          inValue,   { 0xc3, 0xa9 },             true },
        { "three bytes, U+20AC",        inValue,   { 0xe2, 0x82, 0xac },       true },
        { "four bytes, U+1F30C",        inValue,   { 0xf0, 0x9f, 0x8c, 0x8c }, true },
        { "the last code point",        inValue,   { 0xf4, 0x8f, 0xbf, 0xbf }, true },
        { "overlong two bytes",         inValue,   { 0xc0, 0xb2 },             false },
        { "overlong in a tag name",     inTagName, { 0xc0, 0xb2 },             false },
        { "overlong three bytes",       inValue,   { 0xe0, 0x80, 0xaf },       false },
        { "overlong four bytes",        inValue,   { 0xf0, 0x80, 0x80, 0xaf }, false },
        { "surrogate",                  inValue,   { 0xed, 0xa0, 0x80 },       false },
        { "beyond U+10FFFF",            inValue,   { 0xf4, 0x90, 0x80, 0x80 }, false },
        { "lone continuation byte",     inValue,   { 0x80 },                   false },
        { "lead byte before a blank",   inValue,   { 0xc3, 0x20 },             false },
    };

    for (const auto& c : cases)
    {
        set (processor, "manualBpm", 150.0f); // a case taken before has set it to 40

        const juce::String head = declaration + "<PARAMETERS><PARAM id=\"manualBpm\" value=\"40.0\"/>"
                                + (c.where == inValue ? "<PARAM id=\"note\" text=\"a" : "<N");
        const juce::String tail = juce::String (c.where == inValue ? "b\"/>" : " id=\"note\"/>") + "</PARAMETERS>";

        juce::MemoryBlock text;
        text.append (head.toRawUTF8(), head.getNumBytesAsUTF8());
        text.append (c.bytes.data(), c.bytes.size());
        text.append (tail.toRawUTF8(), tail.getNumBytesAsUTF8());

        restore (blobFromBytes (text));
        EXPECT_EQ (raw ("manualBpm"), c.taken ? 40.0f : 150.0f) << c.what;

        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        QuillbeatAudioProcessor again;
        again.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (again.parameters.getRawParameterValue ("manualBpm")->load(), raw ("manualBpm"))
            << c.what << ": the state saved after it restores to something else";
    }
}

TEST_F (State, RootTagInAnotherCaseIsAcceptedAndKeptAsWritten)
{
    restore (blobFromText (declaration + "<parameters editorWidth=\"1000\"><PARAM id=\"manualBpm\" value=\"75.5\"/>"
                                         "<PARAM id=\"useHost\" value=\"1.0\"/></parameters>"));

    EXPECT_EQ (raw ("manualBpm"), 75.5f);
    EXPECT_EQ (raw ("useHost"), 1.0f);
    EXPECT_EQ ((int) processor.parameters.state.getProperty ("editorWidth"), 1000);
    EXPECT_FALSE (processor.parameters.state.hasProperty ("editorHeight"));

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    EXPECT_TRUE (textOf (saved).startsWith (declaration + "<parameters ")) << textOf (saved);
}

TEST_F (State, UnexpectedContentFollowsTheParameterTree)
{
    // "manualBpm" without a value takes its default, a missing "useHost" keeps its value, and an
    // unknown child is kept but ignored.
    restore (blobFromText (declaration + "<PARAMETERS><PARAM id=\"manualBpm\"/><PARAM id=\"volume\" value=\"3\"/>"
                                         "</PARAMETERS>"));

    EXPECT_EQ (raw ("manualBpm"), 120.0f);
    EXPECT_EQ (raw ("useHost"), 0.0f);
    EXPECT_TRUE (processor.parameters.state.getChildWithProperty ("id", "volume").isValid());
    EXPECT_TRUE (processor.parameters.state.getChildWithProperty ("id", "useHost").isValid());

    // Values outside the range are brought into it; a value that is not a number is not taken.
    restore (blobFromText (declaration + "<PARAMETERS><PARAM id=\"manualBpm\" value=\"5000\"/></PARAMETERS>"));
    EXPECT_EQ (raw ("manualBpm"), 300.0f);

    restore (blobFromText (declaration + "<PARAMETERS><PARAM id=\"manualBpm\" value=\"nan\"/>"
                                         "<PARAM id=\"useHost\" value=\"nan\"/></PARAMETERS>"));
    EXPECT_EQ (raw ("manualBpm"), 300.0f);
    EXPECT_EQ (raw ("useHost"), 0.0f);

    // A parameter mentioned twice takes the last child, and a NaN there is not taken either.
    restore (blobFromText (declaration + "<PARAMETERS><PARAM id=\"manualBpm\" value=\"80\"/>"
                                         "<PARAM id=\"manualBpm\" value=\"-nan\"/></PARAMETERS>"));
    EXPECT_EQ (raw ("manualBpm"), 300.0f);
}

TEST (StateThreads, EditorSizeWritesAndHostSavesDoNotTear)
{
    // The editor stores its size on the message thread while a host saves and restores on its own
    // threads. Every saved state must hold both size properties from one write, or neither.
    QuillbeatAudioProcessor processor;
    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 }, saves { 0 };

    juce::MemoryBlock restoreBlob;
    {
        QuillbeatAudioProcessor source;
        source.storeEditorSize (1500, 1501);
        source.getStateInformation (restoreBlob);
    }

    std::thread saver ([&]
    {
        juce::MemoryBlock blob;

        while (! done)
        {
            processor.getStateInformation (blob);
            const auto xml = juce::parseXML (textOf (blob));

            if (xml == nullptr)
            {
                ++torn;
                continue;
            }

            const bool hasWidth = xml->hasAttribute ("editorWidth");
            const bool hasHeight = xml->hasAttribute ("editorHeight");

            if (hasWidth != hasHeight
                 || (hasWidth && xml->getIntAttribute ("editorHeight") != xml->getIntAttribute ("editorWidth") + 1))
                ++torn;

            ++saves;
        }
    });

    std::thread restorer ([&]
    {
        while (! done)
            processor.setStateInformation (restoreBlob.getData(), (int) restoreBlob.getSize());
    });

    for (int i = 0; i < 20000 || saves < 200; ++i)
        processor.storeEditorSize (400 + i % 1000, 401 + i % 1000);

    done = true;
    saver.join();
    restorer.join();

    EXPECT_EQ (torn.load(), 0);
    EXPECT_GE (saves.load(), 200);
}

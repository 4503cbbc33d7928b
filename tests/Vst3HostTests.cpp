#include <gtest/gtest.h>

#include "MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The VST 3 SDK that JUCE carries, for a look at the factory itself.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/base/ipluginbase.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

// The built bundle, loaded the way a VST3 host loads it: through JUCE's own VST3 hosting, with
// nothing shared with the plug-in but the bundle on disk.

namespace
{
    using Parameter = juce::AudioPluginInstance::HostedParameter;

    const juce::File bundle { QUILLBEAT_VST3_BUNDLE };

    // The identifiers a host stores automation and project data under.
    const juce::String useHostId ("1999115215");
    const juce::String manualBpmId ("93503545");
    const juce::String bypassId ("1652125811"); // 'byps', added by JUCE's VST3 client

    constexpr float minimumBpm = 20.0f;
    constexpr float maximumBpm = 300.0f;

    float normalisedBpm (float bpm)        { return (bpm - minimumBpm) / (maximumBpm - minimumBpm); }
    float realBpm (float normalised)       { return minimumBpm + normalised * (maximumBpm - minimumBpm); }

    // The VST3 client's trailer after the plug-in's own blob: 8 zero bytes, the private value tree,
    // its 64-bit little-endian length and this identifier.
    const char trailerIdentifier[] = "JUCEPrivateData";
    constexpr size_t identifierSize = sizeof (trailerIdentifier) - 1;
    constexpr size_t lengthFieldSize = sizeof (juce::uint64);
    constexpr size_t trailerOverhead = lengthFieldSize + lengthFieldSize + identifierSize;

    juce::OwnedArray<juce::PluginDescription> describeBundle()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, bundle.getFullPathName());
        return types;
    }

    std::unique_ptr<juce::AudioPluginInstance> loadQuillbeat()
    {
        const auto types = describeBundle();

        if (types.size() != 1)
            return {};

        juce::VST3PluginFormat format;
        juce::String error;
        return format.createInstanceFromDescription (*types.getFirst(), 48000.0, 512, error);
    }

    Parameter* findParameter (const juce::AudioPluginInstance& instance, const juce::String& id)
    {
        for (int i = 0; i < instance.getParameters().size(); ++i)
            if (auto* parameter = instance.getHostedParameter (i); parameter->getParameterID() == id)
                return parameter;

        return nullptr;
    }

    juce::MemoryBlock saveState (juce::AudioProcessor& processor)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    void restoreState (juce::AudioProcessor& processor, const juce::MemoryBlock& state)
    {
        processor.setStateInformation (state.getData(), (int) state.getSize());
    }

    const char* bytesOf (const juce::MemoryBlock& block)   { return static_cast<const char*> (block.getData()); }

    /** What JUCE's VST3 host saves: its own XML with the plug-in's component state (the state our
        VST3 client writes) and the edit controller's state, each as base-64 text. */
    class HostState
    {
    public:
        explicit HostState (const juce::MemoryBlock& saved)
        {
            if (const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize()))
            {
                valid = xml->hasTagName ("VST3PluginState");

                if (auto* component = xml->getChildByName ("IComponent"))
                    valid = valid && componentState.fromBase64Encoding (component->getAllSubText());
                else
                    valid = false;

                if (auto* controller = xml->getChildByName ("IEditController"))
                    controllerText = controller->getAllSubText();
            }
        }

        bool isValid() const                                { return valid; }
        const juce::MemoryBlock& getComponentState() const  { return componentState; }

        /** The host's state with the component state replaced, as a host would hand it back. */
        juce::MemoryBlock withComponentState (const juce::MemoryBlock& component) const
        {
            juce::XmlElement xml ("VST3PluginState");
            xml.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());

            if (controllerText.isNotEmpty())
                xml.createNewChildElement ("IEditController")->addTextElement (controllerText);

            juce::MemoryBlock wrapped;
            juce::AudioProcessor::copyXmlToBinary (xml, wrapped);
            return wrapped;
        }

    private:
        juce::MemoryBlock componentState;
        juce::String controllerText;
        bool valid = false;
    };

    /** The plug-in's blob at the start of a component state: magic, text length N, N bytes of
        XML, a zero byte. */
    size_t blobSizeOf (const juce::MemoryBlock& component)
    {
        return component.getSize() < 8 ? 0 : juce::ByteOrder::littleEndianInt (bytesOf (component) + 4) + (size_t) 9;
    }

    std::unique_ptr<juce::XmlElement> blobXmlOf (const juce::MemoryBlock& component)
    {
        const auto size = blobSizeOf (component);

        if (size < 9 || size > component.getSize())
            return {};

        return juce::parseXML (juce::String::fromUTF8 (bytesOf (component) + 8, (int) size - 9));
    }

    juce::uint64 trailerLengthOf (const juce::MemoryBlock& component)
    {
        return (juce::uint64) juce::ByteOrder::littleEndianInt64 (bytesOf (component) + component.getSize()
                                                                      - identifierSize - lengthFieldSize);
    }

    juce::MemoryBlock withTrailerLength (juce::MemoryBlock component, juce::uint64 length)
    {
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian (length);
        component.copyFrom (&littleEndian, (int) (component.getSize() - identifierSize - lengthFieldSize), lengthFieldSize);
        return component;
    }

    juce::MemoryBlock cutTo (const juce::MemoryBlock& component, size_t size)
    {
        return { component.getData(), size };
    }

    /** Whatever comes first, then a trailer length and the identifier. */
    juce::MemoryBlock withTrailer (juce::MemoryBlock front, juce::uint64 length)
    {
        juce::MemoryOutputStream out (front, true);
        out.writeInt64 ((juce::int64) length);
        out.write (trailerIdentifier, identifierSize);
        out.flush();
        return front;
    }

    /** A blob and a trailer around the given private data. */
    juce::MemoryBlock withPrivateData (const juce::MemoryBlock& blob, const juce::MemoryBlock& privateData)
    {
        auto front = blob;
        front.append (juce::MemoryBlock (lengthFieldSize, true).getData(), lengthFieldSize);
        front.append (privateData.getData(), privateData.getSize());
        return withTrailer (front, privateData.getSize());
    }

    /** A blob with one "PARAM" child whose value text is given, as a crafted state would have. */
    juce::MemoryBlock blobWithValue (const juce::String& id, const juce::String& value)
    {
        juce::XmlElement xml ("PARAMETERS");
        auto* parameter = xml.createNewChildElement ("PARAM");
        parameter->setAttribute ("id", id);
        parameter->setAttribute ("value", value);

        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (xml, blob);
        return blob;
    }

    /** Everything the tests set and read through the host. */
    struct Settings
    {
        bool useHost;
        float manualBpm;
        bool bypassed;
    };

    const Settings defaults { true, 120.0f, false };
    const Settings moved { false, 187.5f, true };

    /** Fills a buffer with arbitrary bit patterns: denormals, infinities and NaNs included, so that
        any arithmetic on the way would show. */
    void fillWithRandomBits (juce::AudioBuffer<float>& buffer, juce::Random& random)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            auto* samples = buffer.getWritePointer (channel);

            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto bits = (juce::uint32) random.nextInt();
                std::memcpy (samples + i, &bits, sizeof (bits));
            }
        }
    }
}

//==============================================================================
TEST (Vst3Bundle, HostSeesOneEffectWithTheProductIdentity)
{
    const auto types = describeBundle();
    ASSERT_EQ (types.size(), 1) << bundle.getFullPathName();

    const auto& description = *types.getFirst();
    EXPECT_EQ (description.name, "Quillbeat");
    EXPECT_EQ (description.manufacturerName, "Ombrevale");
    EXPECT_EQ (description.version, "0.1.11");
    EXPECT_EQ (description.category, "Fx|Tools"); // JUCE puts the VST3 sub-categories here
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST (Vst3Bundle, FactoryHoldsTheComponentAndItsController)
{
    // The host loads and initialises the module first, as it would when scanning.
    ASSERT_EQ (describeBundle().size(), 1);

    juce::DynamicLibrary library;
    ASSERT_TRUE (library.open (bundle.getChildFile ("Contents/x86_64-linux/Quillbeat.so").getFullPathName()));

    using GetFactory = Steinberg::IPluginFactory* (PLUGIN_API*)();
    const auto getFactory = reinterpret_cast<GetFactory> (library.getFunction ("GetPluginFactory"));
    ASSERT_NE (getFactory, nullptr);

    auto* factory = getFactory();
    ASSERT_NE (factory, nullptr);

    Steinberg::PFactoryInfo factoryInfo;
    ASSERT_EQ (factory->getFactoryInfo (&factoryInfo), Steinberg::kResultOk);
    EXPECT_STREQ (factoryInfo.vendor, "Ombrevale");
    EXPECT_STREQ (factoryInfo.url, "");
    EXPECT_STREQ (factoryInfo.email, "");
    EXPECT_EQ (factoryInfo.flags, Steinberg::PFactoryInfo::kUnicode);

    Steinberg::IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ (factory->queryInterface (Steinberg::IPluginFactory2_iid, reinterpret_cast<void**> (&factory2)), Steinberg::kResultOk);

    // JUCE's fixed words for each class, then the manufacturer and plug-in codes 'Mvlq' 'Rzpt'.
    const Steinberg::TUID componentId  = INLINE_UID (0xABCDEF01, 0x9182FAEB, 0x4D766C71, 0x527A7074);
    const Steinberg::TUID controllerId = INLINE_UID (0xABCDEF01, 0x1234ABCD, 0x4D766C71, 0x527A7074);

    struct ExpectedClass { const char* category; const Steinberg::TUID& id; };
    const ExpectedClass expectedClasses[] { { "Audio Module Class", componentId },
                                            { "Component Controller Class", controllerId } };

    ASSERT_EQ (factory->countClasses(), 2);

    for (Steinberg::int32 index = 0; index < 2; ++index)
    {
        const auto& expected = expectedClasses[index];
        SCOPED_TRACE (expected.category);

        Steinberg::PClassInfo2 info;
        ASSERT_EQ (factory2->getClassInfo2 (index, &info), Steinberg::kResultOk);
        EXPECT_STREQ (info.category, expected.category);
        EXPECT_EQ (std::memcmp (info.cid, expected.id, sizeof (Steinberg::TUID)), 0);
        EXPECT_STREQ (info.name, "Quillbeat");
        EXPECT_STREQ (info.vendor, "Ombrevale");
        EXPECT_STREQ (info.version, "0.1.11");
        EXPECT_STREQ (info.subCategories, "Fx|Tools");
        EXPECT_EQ (info.cardinality, Steinberg::PClassInfo::kManyInstances);
        EXPECT_EQ (info.classFlags, 0u);
    }

    factory2->release();
    factory->release();
}

//==============================================================================
/** One hosted instance for the whole suite; each test sets what it relies on. */
class HostedQuillbeat : public ::testing::Test
{
protected:
    static void SetUpTestSuite()     { plugin = loadQuillbeat(); }
    static void TearDownTestSuite()  { plugin.reset(); }

    void SetUp() override
    {
        ASSERT_NE (plugin, nullptr) << "could not load " << bundle.getFullPathName();
        plugin->releaseResources();
        ASSERT_NE (findParameter (*plugin, useHostId), nullptr);
        ASSERT_NE (findParameter (*plugin, manualBpmId), nullptr);
        ASSERT_NE (plugin->getBypassParameter(), nullptr);
    }

    static void apply (juce::AudioPluginInstance& instance, const Settings& settings)
    {
        findParameter (instance, useHostId)->setValueNotifyingHost (settings.useHost ? 1.0f : 0.0f);
        findParameter (instance, manualBpmId)->setValueNotifyingHost (normalisedBpm (settings.manualBpm));
        instance.getBypassParameter()->setValueNotifyingHost (settings.bypassed ? 1.0f : 0.0f);
    }

    static void expectParameters (const juce::AudioPluginInstance& instance, bool useHost, float manualBpm)
    {
        EXPECT_EQ (findParameter (instance, useHostId)->getValue(), useHost ? 1.0f : 0.0f);
        EXPECT_NEAR (realBpm (findParameter (instance, manualBpmId)->getValue()), manualBpm, 1.0e-3f);
    }

    static void expectSettings (const juce::AudioPluginInstance& instance, const Settings& expected)
    {
        expectParameters (instance, expected.useHost, expected.manualBpm);
        EXPECT_EQ (instance.getBypassParameter()->getValue(), expected.bypassed ? 1.0f : 0.0f);
    }

    static void expectWithinRanges (const juce::AudioPluginInstance& instance)
    {
        for (auto* parameter : instance.getParameters())
        {
            const auto value = parameter->getValue();
            ASSERT_FALSE (std::isnan (value)) << parameter->getName (64);
            ASSERT_GE (value, 0.0f) << parameter->getName (64);
            ASSERT_LE (value, 1.0f) << parameter->getName (64);
        }
    }

    static juce::MemoryBlock saveWith (const Settings& settings)
    {
        apply (*plugin, settings);
        return saveState (*plugin);
    }

    static void processRandomBlocks (const juce::AudioChannelSet& channels)
    {
        auto& instance = *plugin;
        constexpr int blockSize = 256;

        instance.releaseResources();
        ASSERT_TRUE (instance.setBusesLayout ({ { channels }, { channels } }));
        ASSERT_EQ (instance.getTotalNumInputChannels(), channels.size());
        ASSERT_EQ (instance.getTotalNumOutputChannels(), channels.size());

        // A rate and size the instance was not created with, so that the prepare shows.
        instance.prepareToPlay (44100.0, blockSize);
        ASSERT_EQ (instance.getSampleRate(), 44100.0);
        ASSERT_EQ (instance.getBlockSize(), blockSize);

        juce::Random random (0x5eed + channels.size());
        juce::AudioBuffer<float> buffer (channels.size(), blockSize);
        juce::MidiBuffer midi;

        for (int block = 0; block < 8; ++block)
        {
            fillWithRandomBits (buffer, random);
            const juce::AudioBuffer<float> input (buffer);

            instance.processBlock (buffer, midi);

            for (int channel = 0; channel < channels.size(); ++channel)
                EXPECT_EQ (std::memcmp (buffer.getReadPointer (channel), input.getReadPointer (channel),
                                        sizeof (float) * (size_t) blockSize), 0)
                    << "block " << block << ", channel " << channel;
        }

        instance.releaseResources();
    }

    static inline std::unique_ptr<juce::AudioPluginInstance> plugin;
};

TEST_F (HostedQuillbeat, ParametersAsAHostSeesThem)
{
    struct ExpectedParameter { const juce::String& id; const char* name; float defaultValue; };
    const ExpectedParameter expected[] { { useHostId, "Use Host BPM", 1.0f },
                                         { manualBpmId, "Manual BPM", normalisedBpm (120.0f) },
                                         { bypassId, "Bypass", 0.0f } };

    ASSERT_EQ (plugin->getParameters().size(), 3);

    for (const auto& parameter : expected)
    {
        SCOPED_TRACE (parameter.name);
        auto* hosted = findParameter (*plugin, parameter.id);
        ASSERT_NE (hosted, nullptr);
        EXPECT_EQ (hosted->getName (64), parameter.name);
        EXPECT_NEAR (hosted->getDefaultValue(), parameter.defaultValue, 1.0e-6f);
        EXPECT_TRUE (hosted->isAutomatable());
    }

    EXPECT_EQ (plugin->getBypassParameter(), findParameter (*plugin, bypassId));
    EXPECT_EQ (findParameter (*plugin, useHostId)->getNumSteps(), 2);
    EXPECT_EQ (plugin->getBypassParameter()->getNumSteps(), 2);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
}

TEST_F (HostedQuillbeat, StereoAudioPassesBitExact)
{
    processRandomBlocks (juce::AudioChannelSet::stereo());
}

TEST_F (HostedQuillbeat, MonoAudioPassesBitExact)
{
    processRandomBlocks (juce::AudioChannelSet::mono());
}

TEST_F (HostedQuillbeat, OnlyMatchingMonoOrStereoLayoutsAreAccepted)
{
    using Set = juce::AudioChannelSet;
    struct Layout { const char* name; Set input, output; bool accepted; };
    const Layout layouts[] { { "stereo", Set::stereo(), Set::stereo(), true },
                             { "mono", Set::mono(), Set::mono(), true },
                             { "discrete two channels", Set::discreteChannels (2), Set::discreteChannels (2), false },
                             { "mono in, stereo out", Set::mono(), Set::stereo(), false },
                             { "5.1", Set::create5point1(), Set::create5point1(), false } };

    for (const auto& layout : layouts)
    {
        SCOPED_TRACE (layout.name);
        const juce::AudioProcessor::BusesLayout requested { { layout.input }, { layout.output } };

        ASSERT_TRUE (plugin->setBusesLayout ({ { Set::stereo() }, { Set::stereo() } }));
        EXPECT_EQ (plugin->checkBusesLayoutSupported (requested), layout.accepted);
        EXPECT_EQ (plugin->setBusesLayout (requested), layout.accepted);

        if (! layout.accepted)
        {
            EXPECT_EQ (plugin->getBusesLayout(), juce::AudioProcessor::BusesLayout ({ { Set::stereo() }, { Set::stereo() } }));
        }
    }
}

TEST_F (HostedQuillbeat, ParametersSetThroughTheHostShowInTheSavedState)
{
    const HostState saved (saveWith (moved));
    ASSERT_TRUE (saved.isValid());

    const auto& component = saved.getComponentState();
    const auto blobSize = blobSizeOf (component);
    ASSERT_GT (component.getSize(), blobSize + trailerOverhead);

    // The plug-in's blob with the values set through the host...
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (component.getData()), 0x21324356u);
    EXPECT_EQ (bytesOf (component)[blobSize - 1], 0);

    const auto xml = blobXmlOf (component);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");

    const auto* manualBpm = xml->getChildByAttribute ("id", "manualBpm");
    const auto* useHost = xml->getChildByAttribute ("id", "useHost");
    ASSERT_NE (manualBpm, nullptr);
    ASSERT_NE (useHost, nullptr);
    EXPECT_DOUBLE_EQ (manualBpm->getDoubleAttribute ("value"), 187.5);
    EXPECT_DOUBLE_EQ (useHost->getDoubleAttribute ("value"), 0.0);

    // ...then the client's trailer: zero padding, the private tree with the bypass state, its
    // length and the identifier at the very end.
    const auto privateLength = trailerLengthOf (component);
    ASSERT_EQ (component.getSize(), blobSize + trailerOverhead + privateLength);

    for (size_t i = 0; i < lengthFieldSize; ++i)
        EXPECT_EQ (bytesOf (component)[blobSize + i], 0) << "padding byte " << i;

    const auto privateTree = juce::ValueTree::readFromData (bytesOf (component) + blobSize + lengthFieldSize, (size_t) privateLength);
    EXPECT_EQ (privateTree.getType().toString(), "JUCEPrivateData");
    EXPECT_TRUE ((bool) privateTree.getProperty ("Bypass"));
    EXPECT_EQ (std::memcmp (bytesOf (component) + component.getSize() - identifierSize, trailerIdentifier, identifierSize), 0);
}

TEST_F (HostedQuillbeat, StateSavedFromOneInstanceRestoresInAnother)
{
    for (const auto& settings : { moved, Settings { true, 20.0f, false }, Settings { false, 300.0f, true } })
    {
        SCOPED_TRACE (settings.manualBpm);
        const auto state = saveWith (settings);

        const auto other = loadQuillbeat();
        ASSERT_NE (other, nullptr);
        expectSettings (*other, defaults);

        // The parameters travel in the plug-in's blob, the bypass state in the client's trailer.
        restoreState (*other, state);
        expectSettings (*other, settings);

        // The second instance saves what the first one did, byte for byte.
        EXPECT_EQ (HostState (saveState (*other)).getComponentState(), HostState (state).getComponentState());
    }
}

//==============================================================================
/** Damaged component states, restored through the host. The saved state and the instance differ
    in every setting, so each case shows whether the blob was taken and whether the trailer was. */
class DamagedHostState : public HostedQuillbeat
{
protected:
    void SetUp() override
    {
        HostedQuillbeat::SetUp();

        if (HasFatalFailure())
            return;

        goodState = saveWith (saved());
        envelope = std::make_unique<HostState> (goodState);
        ASSERT_TRUE (envelope->isValid());

        good = envelope->getComponentState();
        blobSize = blobSizeOf (good);
        ASSERT_GT (good.getSize(), blobSize + trailerOverhead);
        privateLength = trailerLengthOf (good);
        ASSERT_EQ (good.getSize(), blobSize + trailerOverhead + privateLength);
    }

    /** What the good state holds, and where the instance stands before each damaged one. */
    static Settings saved()     { return { moved.useHost, moved.manualBpm, false }; }
    static Settings before()    { return { defaults.useHost, defaults.manualBpm, true }; }

    void restoreComponentState (const juce::MemoryBlock& component)
    {
        restoreState (*plugin, envelope->withComponentState (component));
    }

    void expectGoodStateRestores()
    {
        apply (*plugin, before());
        restoreState (*plugin, goodState);
        expectSettings (*plugin, saved());
    }

    juce::MemoryBlock goodState, good;
    std::unique_ptr<HostState> envelope;
    size_t blobSize = 0;
    juce::uint64 privateLength = 0;
};

TEST_F (DamagedHostState, BadTrailersAndCutStatesNeverCrashAndRestoreWhatIsSound)
{
    const auto size = (juce::uint64) good.getSize();

    struct Case
    {
        const char* what;
        juce::MemoryBlock component;
        bool blobRestores;      // else the parameters stay as they were
        bool trailerIgnored;    // else the bypass state comes from (what is taken as) the trailer
    };

    const Case cases[] {
        // A trailer length that fits inside the data is used, whatever it points at.
        { "trailer length zero",                   withTrailerLength (good, 0),                     true,  true },
        { "trailer length one too large",          withTrailerLength (good, privateLength + 1),     true,  false },
        { "trailer length the largest that fits",  withTrailerLength (good, size - trailerOverhead), false, false },

        // A trailer length that does not fit is no trailer: the whole state goes to the plug-in,
        // whose blob still holds its own length.
        { "trailer length one past what fits",     withTrailerLength (good, size - trailerOverhead + 1), true, true },
        { "trailer length the whole size",         withTrailerLength (good, size),                  true,  true },
        { "trailer length with a high byte set",   withTrailerLength (good, privateLength + (1ull << 32)), true, true },
        { "trailer length 2^63",                   withTrailerLength (good, 1ull << 63),            true,  true },
        { "trailer length 2^63 plus the real one", withTrailerLength (good, (1ull << 63) + privateLength), true, true },
        { "trailer length 2^64 - 1",               withTrailerLength (good, ~0ull),                 true,  true },

        // Cut short: without the identifier at the end there is no trailer.
        { "cut after the blob header",             cutTo (good, 9),                                 false, true },
        { "cut in the middle of the XML",          cutTo (good, 8 + (blobSize - 9) / 2),            false, true },
        { "cut before the blob's zero byte",       cutTo (good, blobSize - 1),                      true,  true },
        { "cut right after the blob",              cutTo (good, blobSize),                          true,  true },
        { "cut inside the private tree",           cutTo (good, blobSize + lengthFieldSize + (size_t) privateLength / 2), true, true },
        { "cut by its last byte",                  cutTo (good, good.getSize() - 1),                true,  true },

        // Too short to hold both the padding and a length field.
        { "identifier and a zero length only",     withTrailer ({}, 0),                             false, true },
        { "30 bytes ending in the identifier",     withTrailer (juce::MemoryBlock (7, true), 7),    false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        apply (*plugin, before());
        restoreComponentState (c.component);

        const auto expectedBlob = c.blobRestores ? saved() : before();
        expectSettings (*plugin, { expectedBlob.useHost, expectedBlob.manualBpm, c.trailerIgnored });
        expectWithinRanges (*plugin);

        expectGoodStateRestores();
    }
}

TEST_F (DamagedHostState, RandomlyDamagedStatesNeverCrashOrLeaveParametersOutOfRange)
{
    juce::Random random (20240611);
    const auto trailerStart = (int) blobSize;

    for (int round = 0; round < 4000; ++round)
    {
        auto damaged = good;
        const auto size = (int) damaged.getSize();
        auto* bytes = static_cast<char*> (damaged.getData());

        switch (round % 5)
        {
            case 0: // a few bytes anywhere
                for (int i = 1 + random.nextInt (4); --i >= 0;)
                    bytes[random.nextInt (size)] = (char) random.nextInt (256);
                break;

            case 1: // a few bytes of the trailer, where the lengths are
                for (int i = 1 + random.nextInt (4); --i >= 0;)
                    bytes[trailerStart + random.nextInt (size - trailerStart)] = (char) random.nextInt (256);
                break;

            case 2: // the trailer's length field replaced outright
                damaged = withTrailerLength (damaged, (juce::uint64) random.nextInt64());
                break;

            case 3: // cut short
                damaged.setSize ((size_t) random.nextInt (size));
                break;

            default: // bytes inserted somewhere
            {
                juce::MemoryBlock inserted ((size_t) (1 + random.nextInt (16)));

                for (size_t i = 0; i < inserted.getSize(); ++i)
                    inserted[i] = (char) random.nextInt (256);

                damaged.insert (inserted.getData(), inserted.getSize(), (size_t) random.nextInt (size + 1));
                break;
            }
        }

        SCOPED_TRACE ("round " + juce::String (round));
        restoreComponentState (damaged);
        expectWithinRanges (*plugin);

        if (HasFatalFailure())
            return;

        expectGoodStateRestores();
    }
}

TEST_F (DamagedHostState, ValuesOutsideTheRangesAreHeldInRange)
{
    struct Crafted { const char* id; const char* value; float expected; };
    const Crafted cases[] { { "manualBpm", "5000", 1.0f },
                            { "manualBpm", "-5", 0.0f },
                            { "manualBpm", "inf", 1.0f },
                            { "manualBpm", "-1e39", 0.0f },
                            { "useHost", "2", 1.0f },
                            { "useHost", "-1", 0.0f },
                            { "useHost", "1e39", 1.0f } };

    for (const auto& crafted : cases)
    {
        SCOPED_TRACE (juce::String (crafted.id) + " = " + crafted.value);

        apply (*plugin, before());
        restoreComponentState (blobWithValue (crafted.id, crafted.value));
        expectWithinRanges (*plugin);

        const auto& id = juce::String (crafted.id) == "useHost" ? useHostId : manualBpmId;
        EXPECT_EQ (findParameter (*plugin, id)->getValue(), crafted.expected);
    }
}

// Range checks let a NaN through: taken as it stands, the host would see a NaN parameter and the
// next save would write it again.
TEST_F (DamagedHostState, ValueThatIsNotANumberIsNotTaken)
{
    for (const auto* id : { "manualBpm", "useHost" })
    {
        SCOPED_TRACE (id);

        apply (*plugin, before());
        restoreComponentState (blobWithValue (id, "nan"));
        expectWithinRanges (*plugin);
    }
}

// JUCE's ValueTree reader trusts the counts in the private data: it would loop over a claimed
// 2^31 properties (keeping the host busy for over a minute) or grow an array to a claimed 2^31
// elements (exhausting memory and crashing the host). The client must not parse them.
TEST_F (DamagedHostState, PrivateDataWithHugeCountsIsNotTrusted)
{
    const juce::MemoryBlock blob (good.getData(), blobSize);

    const auto privateData = [] (auto&& writeAfterType)
    {
        juce::MemoryBlock data;
        juce::MemoryOutputStream out (data, false);
        out.writeString (trailerIdentifier);
        writeAfterType (out);
        out.flush();
        return data;
    };

    const auto writeHugeCount = [] (juce::OutputStream& out)
    {
        out.writeByte (4); // a compressed int of four bytes
        out.writeInt (0x7fffffff);
    };

    const auto hugePropertyCount = privateData (writeHugeCount);

    const auto bypassAsHugeArray = privateData ([&] (juce::OutputStream& out)
    {
        out.writeCompressedInt (1);
        out.writeString ("Bypass");
        out.writeCompressedInt (6);
        out.writeByte (7); // array marker
        writeHugeCount (out);
    });

    for (const auto& data : { hugePropertyCount, bypassAsHugeArray })
    {
        apply (*plugin, before());

        restoreComponentState (withPrivateData (blob, data));

        expectParameters (*plugin, saved().useHost, saved().manualBpm);
        expectWithinRanges (*plugin);
    }
}

//==============================================================================
// The editor as a host opens it: asked of the hosted instance and shown in a window of the host's.

namespace
{
    /** Points HOME at a fresh folder for as long as it lives. The editor keeps its size in
        ~/.config/Ombrevale/Quillbeat.settings, and a test must never read or write the user's.
        (The host test shares no code with the plug-in, so the unit tests' helper is out of reach.) */
    class TemporaryHome
    {
    public:
        TemporaryHome()
        {
            home.createDirectory();
            setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        }

        ~TemporaryHome()
        {
            setenv ("HOME", previousHome.toRawUTF8(), 1);
            home.deleteRecursively();
        }

        juce::File getEditorSettingsFile() const
        {
            return home.getChildFile (".config/Ombrevale/Quillbeat.settings");
        }

    private:
        const juce::String previousHome { juce::SystemStats::getEnvironmentVariable ("HOME", {}) };
        const juce::File home { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getNonexistentChildFile ("quillbeat-host-home", {}, false) };
    };

    /** Lets the window events that the last change caused arrive and be handled. */
    void settle()
    {
        messageLoop::runFor (250);
    }
}

TEST (HostedEditor, OpensAtItsDefaultSizeResizesWithinItsLimitsAndClosesBeforeThePlugIn)
{
    const TemporaryHome home;

    auto instance = loadQuillbeat();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (instance->getActiveEditor(), editor.get());

    {
        juce::DocumentWindow window ("Quillbeat", juce::Colours::black, juce::DocumentWindow::closeButton);
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (60, 60);
        window.setVisible (true);

        // Shown, the host embeds the plug-in's own window in the editor; then a few of the plug-in
        // editor's refresh ticks run.
        ASSERT_TRUE (messageLoop::runUntil ([&] { return editor->isShowing() && editor->getNumChildComponents() > 0; },
                                          10000));
        messageLoop::runFor (200);

        // With no saved state and no settings file, the view has the default size.
        EXPECT_EQ (editor->getWidth(), 1180);
        EXPECT_EQ (editor->getHeight(), 860);

        // The host asks for sizes; the view holds each within its limits.
        struct Request { int width, height, expectedWidth, expectedHeight; };
        const Request requests[] { { 2400, 1800, 1600, 1250 },
                                   { 300, 200, 1040, 620 },
                                   { 1700, 500, 1600, 620 },
                                   { 1300, 900, 1300, 900 } };

        for (const auto& request : requests)
        {
            SCOPED_TRACE (juce::String (request.width) + " x " + juce::String (request.height));

            editor->setSize (request.width, request.height);
            settle();

            EXPECT_EQ (editor->getWidth(), request.expectedWidth);
            EXPECT_EQ (editor->getHeight(), request.expectedHeight);
        }

        // The host closes the view before it lets go of the plug-in. JUCE's embedding answers a
        // window event of the plug-in's window with an asynchronous call on the embedding
        // component, which must not outlive it: the host's message loop runs those calls first,
        // as a host's loop would between a resize and a close.
        window.setVisible (false);
        settle();
        window.clearContentComponent();
        editor.reset();
        EXPECT_EQ (instance->getActiveEditor(), nullptr);
    }

    settle();
    instance.reset();

    // The last size reached the plug-in's editor, which kept it in the settings file of this home.
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    const juce::PropertiesFile settings (home.getEditorSettingsFile(), options);
    EXPECT_EQ (settings.getIntValue ("editorWidth"), 1300);
    EXPECT_EQ (settings.getIntValue ("editorHeight"), 900);
}

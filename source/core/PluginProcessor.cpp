#include "core/PluginProcessor.h"

#include "core/XmlParserGate.h"
#include "ui/EditorLayout.h"
#include "ui/PluginEditor.h"

#include <algorithm>
#include <cmath>

namespace
{
    const juce::String useHostId ("useHost");
    const juce::String manualBpmId ("manualBpm");
    const juce::Identifier stateType ("PARAMETERS");

    double atLeastOne (double bpm)
    {
        return bpm > 1.0 ? bpm : 1.0; // NaN fails the comparison and becomes 1 too
    }

    /** XML forbids an attribute written twice in one element, but JUCE's parser keeps both, and a
        value tree made from them reads the first while a save writes the last. */
    bool hasRepeatedProperty (const juce::ValueTree& tree)
    {
        std::vector<juce::String> names;

        for (int i = 0; i < tree.getNumProperties(); ++i)
            names.push_back (tree.getPropertyName (i).toString());

        std::sort (names.begin(), names.end());

        if (std::adjacent_find (names.begin(), names.end()) != names.end())
            return true;

        for (const auto& child : tree)
            if (hasRepeatedProperty (child))
                return true;

        return false;
    }
}

QuillbeatAudioProcessor::QuillbeatAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, stateType, createParameterLayout())
{
}

QuillbeatAudioProcessor::~QuillbeatAudioProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout QuillbeatAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { useHostId, 0 },
                                                            "Use Host BPM", true));

    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { manualBpmId, 0 },
                                                             "Manual BPM",
                                                             juce::NormalisableRange<float> (20.0f, 300.0f, 0.01f, 1.0f, false),
                                                             120.0f));
    return layout;
}

const juce::String QuillbeatAudioProcessor::getName() const              { return "Quillbeat"; }
void QuillbeatAudioProcessor::prepareToPlay (double, int)                {}
void QuillbeatAudioProcessor::releaseResources()                         {}
double QuillbeatAudioProcessor::getTailLengthSeconds() const             { return 0.0; }
bool QuillbeatAudioProcessor::acceptsMidi() const                        { return false; }
bool QuillbeatAudioProcessor::producesMidi() const                       { return false; }
bool QuillbeatAudioProcessor::isMidiEffect() const                       { return false; }
bool QuillbeatAudioProcessor::hasEditor() const                          { return true; }
int QuillbeatAudioProcessor::getNumPrograms()                            { return 1; }
int QuillbeatAudioProcessor::getCurrentProgram()                         { return 0; }
void QuillbeatAudioProcessor::setCurrentProgram (int)                    {}
const juce::String QuillbeatAudioProcessor::getProgramName (int)         { return {}; }
void QuillbeatAudioProcessor::changeProgramName (int, const juce::String&) {}

juce::AudioProcessorEditor* QuillbeatAudioProcessor::createEditor()
{
    return new QuillbeatAudioProcessorEditor (*this);
}

void QuillbeatAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    if (auto* hostPlayHead = getPlayHead())
    {
        if (const auto position = hostPlayHead->getPosition())
        {
            if (const auto bpm = position->getBpm())
            {
                hostBpm.store (*bpm);
                hostBpmValid.store (true);
            }
        }
    }
}

bool QuillbeatAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();

    if (input != layouts.getMainOutputChannelSet())
        return false;

    return input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo();
}

bool QuillbeatAudioProcessor::isUsingHostBpm() const
{
    const auto* useHost = parameters.getRawParameterValue (useHostId);
    return useHost == nullptr || useHost->load() > 0.5f;
}

double QuillbeatAudioProcessor::getManualBpm() const
{
    const auto* manualBpm = parameters.getRawParameterValue (manualBpmId);
    return manualBpm != nullptr ? (double) manualBpm->load() : 120.0;
}

double QuillbeatAudioProcessor::getLastHostBpm() const
{
    return hostBpm.load();
}

double QuillbeatAudioProcessor::getCurrentBpm() const
{
    // The flag is read before the tempo: whoever sees the flag set also sees a stored tempo.
    if (isUsingHostBpm() && hostBpmValid.load())
        return atLeastOne (hostBpm.load());

    return atLeastOne (getManualBpm());
}

void QuillbeatAudioProcessor::storeEditorSize (int width, int height)
{
    const juce::ScopedLock lock (stateLock);
    parameters.state.setProperty (editorSizeKeys::width, width, nullptr);
    parameters.state.setProperty (editorSizeKeys::height, height, nullptr);
}

QuillbeatAudioProcessor::StoredEditorSize QuillbeatAudioProcessor::getStoredEditorSize() const
{
    const auto property = [this] (const juce::Identifier& id) -> std::optional<juce::var>
    {
        if (const auto* value = parameters.state.getPropertyPointer (id))
            return *value;

        return std::nullopt;
    };

    const juce::ScopedLock lock (stateLock);
    return { property (editorSizeKeys::width), property (editorSizeKeys::height) };
}

void QuillbeatAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree copy;

    {
        const juce::ScopedLock lock (stateLock);
        copy = parameters.copyState();
    }

    if (const auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);
}

void QuillbeatAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The framing JUCE's copyXmlToBinary writes: magic, text length, UTF-8 text, a zero byte.
    // JUCE's getXmlFromBinary would decode the text in place, and its UTF-8 decoder reads up to
    // three bytes past the end of a sequence cut off at the end of the data; a damaged state must
    // never make us read outside what the host handed us, so the text is decoded from a copy that
    // ends in a zero byte.
    constexpr juce::uint32 xmlMagic = 0x21324356;
    constexpr int headerSize = 8;

    if (data == nullptr || sizeInBytes <= headerSize)
        return;

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != xmlMagic)
        return;

    const auto textLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (textLength <= 0)
        return;

    const auto available = juce::jmin (sizeInBytes - headerSize, textLength);
    juce::MemoryBlock text (bytes + headerSize, (size_t) available);
    text.append ("", 1);

    // Damaged text never reaches JUCE's XML parser, which would read past its end or never return.
    const auto* utf8 = static_cast<const char*> (text.getData());

    if (! isSafeForXmlParser (utf8, (size_t) available))
        return;

    const auto xml = juce::parseXML (juce::String (juce::CharPointer_UTF8 (utf8), juce::CharPointer_UTF8 (utf8 + available)));

    // The tree's own type is not read here: a restore on another thread may be swapping it.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType.toString()))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);

    if (hasRepeatedProperty (restored))
        return;

    const juce::ScopedLock lock (stateLock);

    // A parameter that the restored tree does not mention keeps the value it has; the tree on its
    // own would reset it to its default.
    for (auto* parameter : getParameters())
    {
        if (auto* withId = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            const auto id = withId->getParameterID();
            const auto current = withId->convertFrom0to1 (withId->getValue());
            auto mentioned = false;

            // The parameter tree takes the last child with the parameter's id, so every such child
            // is looked at, not only the first.
            for (auto child : restored)
            {
                if (child.getProperty ("id").toString() != id)
                    continue;

                mentioned = true;

                if (child.hasProperty ("value") && std::isnan ((double) child.getProperty ("value")))
                    child.setProperty ("value", current, nullptr); // every range check lets a NaN through
            }

            if (! mentioned)
                restored.appendChild (juce::ValueTree ("PARAM", { { "id", id }, { "value", current } }), nullptr);
        }
    }

    parameters.replaceState (restored);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuillbeatAudioProcessor();
}

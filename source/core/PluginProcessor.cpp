#include "core/PluginProcessor.h"

#include "ui/EditorLayout.h"
#include "ui/PluginEditor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    const juce::String useHostId ("useHost");
    const juce::String manualBpmId ("manualBpm");
    const juce::Identifier stateType ("PARAMETERS");

    double atLeastOne (double bpm)
    {
        return bpm > 1.0 ? bpm : 1.0; // NaN fails the comparison and becomes 1 too
    }

    /** Whether the text, up to its first zero byte or its length, is well-formed UTF-8: no
        overlong form, no surrogate, nothing beyond U+10FFFF, no sequence cut short. */
    bool isWellFormedUtf8 (const char* text, int length)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*> (text);
        int i = 0;

        while (i < length && bytes[i] != 0)
        {
            const auto lead = bytes[i];

            if (lead < 0x80)
            {
                ++i;
                continue;
            }

            // The range the second byte must lie in depends on the lead byte; every byte after it
            // lies in 0x80..0xbf.
            int extra = 0;
            unsigned char secondLow = 0x80, secondHigh = 0xbf;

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

            for (int k = 2; k <= extra; ++k)
                if (bytes[i + k] < 0x80 || bytes[i + k] > 0xbf)
                    return false;

            i += extra + 1;
        }

        return true;
    }

    /** Whether the text, up to its first zero byte or its length, ends inside a hexadecimal
        character reference: "&#x" and hex digits, or none, with no ";" before the end. */
    bool endsInHexCharacterReference (const char* text, int length)
    {
        auto end = 0;

        while (end < length && text[end] != 0)
            ++end;

        auto start = end;

        while (start > 0 && juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) text[start - 1]) >= 0)
            --start;

        return start >= 3 && text[start - 3] == '&' && text[start - 2] == '#'
                 && (text[start - 1] == 'x' || text[start - 1] == 'X');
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

    // Text that is not UTF-8 is damaged. JUCE's XML parser counts characters one way and steps
    // over them another, by the lead byte alone, so a malformed sequence would carry it past the
    // end of the text. JUCE's own check lets overlong forms through, which the parser reads into
    // names that a later save writes back as text that is not UTF-8: that save would restore to
    // nothing.
    const auto* utf8 = static_cast<const char*> (text.getData());

    if (! isWellFormedUtf8 (utf8, available))
        return;

    // JUCE's XML parser never returns from a processing instruction followed by text inside an
    // element. A state as JUCE writes it has one only at its start, the XML declaration.
    if (const auto* instruction = std::strstr (utf8, "<?"))
    {
        auto* firstMarkup = utf8;

        while (juce::CharacterFunctions::isWhitespace (*firstMarkup))
            ++firstMarkup;

        if (instruction != firstMarkup || std::strstr (instruction + 2, "<?") != nullptr)
            return;
    }

    // JUCE's XML parser steps past the end of the text when a hexadecimal character reference
    // runs into it. A state as JUCE writes it ends with the closing tag.
    if (endsInHexCharacterReference (utf8, available))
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

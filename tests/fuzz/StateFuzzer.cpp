// A libFuzzer target for what a host or a damaged file can hand the plug-in: a saved state, the
// editor's settings file, and the editor size that reaches a new editor's first size through the
// state, the parameter tree and the settings file.
//
// Every input is used three times: whole, as a state blob given to setStateInformation; as the
// contents of the editor's settings file (the blob's text alone when the input is framed as a
// state blob, so that one input serves both readers); and decoded, into size properties (put on
// the parameter tree directly and written into a well-formed state blob, so that the XML path is
// reached too), settings values and a display height. After each step the parameters, the tempo
// in force and the first editor size must stay within their limits, a damaged settings file must
// be kept whole, and a settings file written after any input must load again; anything else
// stops the run as a crash.

#include "core/PluginProcessor.h"
#include "ui/EditorLayout.h"
#include "ui/EditorSettingsFile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

#include <unistd.h>

namespace
{
    void require (bool condition, const char* what, double value = 0.0)
    {
        if (! condition)
        {
            std::fprintf (stderr, "invariant broken: %s (%.17g)\n", what, value);
            __builtin_trap();
        }
    }

    float rawValue (const QuillbeatAudioProcessor& processor, const char* id)
    {
        const auto* value = processor.parameters.getRawParameterValue (id);
        require (value != nullptr, "parameter missing");
        return value->load();
    }

    void checkParameters (const QuillbeatAudioProcessor& processor)
    {
        const auto useHost = rawValue (processor, "useHost");
        require (useHost == 0.0f || useHost == 1.0f, "useHost is neither 0 nor 1", useHost);

        const auto manualBpm = rawValue (processor, "manualBpm");
        require (std::isfinite (manualBpm) && manualBpm >= 20.0f && manualBpm <= 300.0f, "manualBpm outside 20..300", manualBpm);

        for (auto* parameter : processor.getParameters())
        {
            const auto normalised = parameter->getValue();
            require (normalised >= 0.0f && normalised <= 1.0f, "normalised parameter value outside 0..1", normalised);
        }

        // No play head ever reported a tempo here, so this is the manual tempo or its fallback.
        const auto bpm = processor.getCurrentBpm();
        require (std::isfinite (bpm) && bpm >= 1.0, "tempo in force not finite or below 1", bpm);
    }

    void checkFirstSize (juce::Point<int> size)
    {
        require (size.x >= editorLimits::minimumWidth && size.x <= editorLimits::maximumWidth, "first width outside 1040..1600", size.x);
        require (size.y >= editorLimits::minimumHeight && size.y <= editorLimits::maximumHeight, "first height outside 620..1250", size.y);
    }

    /** A state saved after any restore must restore to the same parameters. */
    void checkSaveRestoresItself (QuillbeatAudioProcessor& processor)
    {
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);

        QuillbeatAudioProcessor other;
        other.setStateInformation (saved.getData(), (int) saved.getSize());
        checkParameters (other);

        for (const auto* id : { "useHost", "manualBpm" })
            require (rawValue (other, id) == rawValue (processor, id), "a saved state restores to other parameters");
    }

    /** Text that looks like a number often enough to reach every corner of number parsing. */
    juce::String numberishText (FuzzedDataProvider& in)
    {
        static constexpr char alphabet[] = "0123456789-+. eE\txinfa,";
        juce::String text;

        for (const auto byte : in.ConsumeBytes<std::uint8_t> (in.ConsumeIntegralInRange<size_t> (0, 24)))
            text += juce::String::charToString ((juce::juce_wchar) alphabet[byte % (sizeof (alphabet) - 1)]);

        return text;
    }

    double awkwardDouble (FuzzedDataProvider& in)
    {
        constexpr auto infinity = std::numeric_limits<double>::infinity();
        constexpr double values[] =
        {
            std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(), infinity, -infinity,
            1.0e300, -1.0e300, 2147483647.0, 2147483647.5, 2147483648.0, -2147483648.0, -2147483648.5, -2147483649.0,
            4294967296.0 + 1200.0, 1.0e19, -0.0, 0.5, 619.999, 1039.5, 1600.5, std::numeric_limits<double>::denorm_min()
        };

        return values[in.ConsumeIntegralInRange<size_t> (0, std::size (values) - 1)];
    }

    /** A size property as any kind of value a tree can hold; void means "not set". */
    juce::var sizeValue (FuzzedDataProvider& in)
    {
        switch (in.ConsumeIntegralInRange (0, 7))
        {
            case 0:  return {};
            case 1:  return in.ConsumeIntegral<int>();
            case 2:  return (juce::int64) in.ConsumeIntegral<std::int64_t>();
            case 3:  return in.ConsumeFloatingPoint<double>();
            case 4:  return awkwardDouble (in);
            case 5:
            {
                // Any bit pattern, NaNs with payloads included.
                const auto bits = in.ConsumeIntegral<std::uint64_t>();
                double value;
                std::memcpy (&value, &bits, sizeof (value));
                return value;
            }
            case 6:  return numberishText (in);
            default: return in.ConsumeBool();
        }
    }

    /** Attribute text for a state written as XML: a number as JUCE writes it, or number-like text. */
    juce::String attributeText (FuzzedDataProvider& in)
    {
        switch (in.ConsumeIntegralInRange (0, 3))
        {
            case 0:  return juce::String (in.ConsumeIntegral<int>());
            case 1:  return juce::String (awkwardDouble (in));
            case 2:  return juce::String (in.ConsumeFloatingPoint<double>());
            default: return numberishText (in);
        }
    }

    /** The editor's settings file holds text; the editor reads it as an int, or takes the
        default when the key is missing. */
    int settingsValue (FuzzedDataProvider& in, const char* key, int defaultValue)
    {
        juce::PropertySet settings;

        if (in.ConsumeBool())
            settings.setValue (key, in.ConsumeBool() ? juce::var (in.ConsumeIntegral<int>()) : juce::var (numberishText (in)));

        return settings.getIntValue (key, defaultValue);
    }

    /** Mostly heights a display could have, sometimes any int at all. */
    std::optional<int> displayHeight (FuzzedDataProvider& in)
    {
        if (in.ConsumeBool())
            return std::nullopt;

        return in.ConsumeBool() ? in.ConsumeIntegralInRange (-100000, 100000) : in.ConsumeIntegral<int>();
    }

    /** A size property as the parameter tree would hold it: none for a void value. */
    std::optional<juce::var> asStoredProperty (const juce::var& value)
    {
        if (value.isVoid())
            return std::nullopt;

        return value;
    }

    juce::Point<int> firstSizeFrom (const QuillbeatAudioProcessor& processor, int settingsWidth,
                                    int settingsHeight, std::optional<int> display)
    {
        const auto stored = processor.getStoredEditorSize();
        return firstEditorSize (stored.width, stored.height, settingsWidth, settingsHeight, display);
    }

    /** A folder of this process's own for the settings files, in memory where the system has
        such a folder, since every input writes and reads files there. */
    juce::File settingsFolder()
    {
        struct Folder
        {
            Folder()
            {
                const juce::File shm ("/dev/shm");
                const auto parent = shm.isDirectory() ? shm : juce::File::getSpecialLocation (juce::File::tempDirectory);
                file = parent.getChildFile ("quillbeat-fuzz-" + juce::String ((int) getpid()));
                file.createDirectory();
            }

            ~Folder() { file.deleteRecursively(); }

            juce::File file;
        };

        static const Folder folder;
        return folder.file;
    }

    /** The input as the editor's settings file: whatever it holds, opening it must not fail, a
        damaged file must be set aside whole, and what the editor then writes must load again. */
    void settingsFileFrom (const std::uint8_t* data, size_t size, std::optional<int> display)
    {
        // A state blob's text, without its framing, when the input is one.
        if (size > 8 && juce::ByteOrder::littleEndianInt (data) == 0x21324356)
        {
            data += 8;
            size -= 8;
        }

        const auto file = settingsFolder().getChildFile ("Quillbeat.settings");
        const auto setAside = file.getSiblingFile ("Quillbeat.settings.damaged");
        setAside.deleteFile();
        require (file.replaceWithData (data, size), "the settings file could not be written");

        const auto options = makeSettingsOptions();
        juce::Point<int> firstSize;

        {
            const auto settings = openEditorSettingsFile (file, options);

            if (setAside.exists())
            {
                juce::MemoryBlock kept;
                require (setAside.loadFileAsData (kept) && kept == juce::MemoryBlock (data, size),
                         "a damaged settings file was not kept whole");
                require (! file.exists() && settings->getAllProperties().size() == 0,
                         "something was read from a damaged settings file");
            }

            const auto width = settings->getIntValue ("editorWidth", editorLimits::defaultWidth);
            const auto height = settings->getIntValue ("editorHeight", editorLimits::defaultHeight);
            firstSize = firstEditorSize (std::nullopt, std::nullopt, width, height, display);
            checkFirstSize (firstSize);

            // What the editor does on a resize; saving parses every value again.
            settings->setValue ("editorWidth", firstSize.x);
            settings->setValue ("editorHeight", firstSize.y);
            require (settings->saveIfNeeded(), "the settings file could not be saved");
        }

        setAside.deleteFile();

        // Twice, since what one save writes is read back, normalised, before the next.
        for (const auto saved : { firstSize, juce::Point<int> (editorLimits::maximumWidth, editorLimits::minimumHeight) })
        {
            const auto reread = openEditorSettingsFile (file, options);
            require (! setAside.exists(), "a settings file the editor wrote was taken for damaged");
            require (reread->getIntValue ("editorWidth") == saved.x && reread->getIntValue ("editorHeight") == saved.y,
                     "a settings file the editor wrote reads back otherwise");

            reread->setValue ("editorWidth", editorLimits::maximumWidth);
            reread->setValue ("editorHeight", editorLimits::minimumHeight);
            require (reread->saveIfNeeded(), "the settings file could not be saved again");
        }
    }

    /** A state blob as a host would hand it back, from XML made of the input. */
    juce::MemoryBlock wellFormedState (FuzzedDataProvider& in)
    {
        static const char* const rootTags[] = { "PARAMETERS", "parameters", "Parameters", "STATE" };
        static const char* const ids[] = { "useHost", "manualBpm", "manualbpm", "volume" };

        juce::XmlElement root (rootTags[in.ConsumeIntegralInRange<size_t> (0, std::size (rootTags) - 1)]);

        for (const auto* key : { "editorWidth", "editorHeight" })
            if (in.ConsumeBool())
                root.setAttribute (key, attributeText (in));

        for (auto children = in.ConsumeIntegralInRange (0, 3); --children >= 0;)
        {
            auto* child = root.createNewChildElement ("PARAM");
            child->setAttribute ("id", ids[in.ConsumeIntegralInRange<size_t> (0, std::size (ids) - 1)]);

            if (in.ConsumeBool())
                child->setAttribute ("value", attributeText (in));
        }

        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (root, blob);
        return blob;
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // The parameter tree runs a timer, which needs JUCE's message manager.
    juce::initialiseJuce_GUI();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    FuzzedDataProvider in (data, size);

    const auto settingsWidth = settingsValue (in, "editorWidth", editorLimits::defaultWidth);
    const auto settingsHeight = settingsValue (in, "editorHeight", editorLimits::defaultHeight);
    const auto display = displayHeight (in);

    // The raw input as a saved state.
    {
        QuillbeatAudioProcessor processor;
        processor.setStateInformation (data, (int) size);
        checkParameters (processor);
        checkFirstSize (firstSizeFrom (processor, settingsWidth, settingsHeight, display));
        checkSaveRestoresItself (processor);
    }

    // The input as the editor's settings file.
    settingsFileFrom (data, size, display);

    // Size properties of any kind, as the parameter tree may hold them.
    {
        const auto width = sizeValue (in);
        const auto height = sizeValue (in);
        checkFirstSize (firstEditorSize (asStoredProperty (width), asStoredProperty (height),
                                         settingsWidth, settingsHeight, display));
    }

    // A well-formed state made of the input, through the XML path.
    {
        QuillbeatAudioProcessor processor;
        const auto blob = wellFormedState (in);
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        checkParameters (processor);
        checkFirstSize (firstSizeFrom (processor, settingsWidth, settingsHeight, display));
        checkSaveRestoresItself (processor);
    }

    return 0;
}

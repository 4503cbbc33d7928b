#include "ui/EditorSettingsFile.h"

#include "core/XmlParserGate.h"
#include "ui/SettingsFileDamage.h"

namespace
{
    /** Whether the file's bytes are damaged. A missing or unreadable file is not: JUCE reads
        nothing from it. */
    bool holdsDamagedText (const juce::File& file)
    {
        if (! file.existsAsFile())
            return false;

        juce::FileInputStream in (file);

        if (! in.openedOk())
            return false;

        // Past the largest text the gate passes, the rest is not read: the file is damaged.
        juce::MemoryBlock bytes;
        in.readIntoMemoryBlock (bytes, (ssize_t) largestXmlText + 1);
        return isDamagedSettingsText (bytes);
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

        if (! savesAsDamagedSettings (*settings))
            return settings;

        // Loading changed nothing, so closing it writes nothing back.
    }

    if (location.moveFileTo (location.getSiblingFile (location.getFileName() + ".damaged")))
        return std::make_unique<juce::PropertiesFile> (location, options);

    // Settings with no file behind them: nothing read, nothing written.
    return std::make_unique<juce::PropertiesFile> (juce::File(), options);
}

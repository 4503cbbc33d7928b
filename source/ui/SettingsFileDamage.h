#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Whether the bytes of the editor's settings file are damaged: JUCE's properties file could not
    load them safely. That is so when they are larger than 64 KiB; in JUCE's binary form, which the
    editor never writes and whose texts JUCE takes unchecked; not a text that JUCE's XML parser may
    be given (see isSafeForXmlParser), whole or in the first 8 KiB that the parser reads alone; or
    when loading them would make JUCE write one of their values in a way that ends the process. */
bool isDamagedSettingsText (const juce::MemoryBlock& bytes);

/** Whether the settings, as loaded, would be saved as a damaged file once the editor has stored
    its size in them: the file that JUCE's properties file would then write must load again. A value
    that JUCE's save parses as XML must be safe to parse, too. */
bool savesAsDamagedSettings (juce::PropertiesFile& settings);

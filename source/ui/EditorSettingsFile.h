#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** The options of the editor's own settings file, which remembers the last editor size. */
juce::PropertiesFile::Options makeSettingsOptions();

/** Where the editor's settings file lies: the maker's folder in the user's application-data
    folder, ~/.config/Ombrevale/Quillbeat.settings on Linux. */
juce::File editorSettingsFileLocation (const juce::PropertiesFile::Options& options);

/** Opens the editor's settings file at the given place and loads what it holds.

    A damaged file counts as no file: one that JUCE's properties file could not load safely, or
    whose settings it would save as such a file once the editor has stored its size in them (see
    SettingsFileDamage.h). Such a file is moved aside whole, next to it with ".damaged" added to
    its name (in place of any file that an earlier opening moved there), so that nothing is read
    from it; the next save writes a good file in its place. Where it cannot be moved aside, the
    settings start empty and are never written, so the damaged file stays as it was.

    A missing, unreadable or empty file opens empty, as JUCE opens it.

    The file is read here and then again by JUCE. Every file the editor writes replaces the old one
    whole, so only another program writing there in between could slip a damaged file past this
    check. */
std::unique_ptr<juce::PropertiesFile> openEditorSettingsFile (const juce::File& location,
                                                              const juce::PropertiesFile::Options& options);

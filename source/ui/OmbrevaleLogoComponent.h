#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The maker's emblem, drawn as vectors to fit the component. It paints no background and lets
    mouse clicks through to whatever lies beneath. */
class OmbrevaleLogoComponent : public juce::Component
{
public:
    OmbrevaleLogoComponent();

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OmbrevaleLogoComponent)
};

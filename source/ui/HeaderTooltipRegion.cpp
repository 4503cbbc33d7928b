/*
 * Forwards the mouse entering or moving over the region to onHover, and leaving it to onExit, each
 * only when set.
 */
#include "ui/HeaderTooltipRegion.h"

HeaderTooltipRegion::HeaderTooltipRegion()
{
    setInterceptsMouseClicks (true, false);
}

HeaderTooltipRegion::~HeaderTooltipRegion() = default;

void HeaderTooltipRegion::mouseMove (const juce::MouseEvent&)
{
    if (onHover)
        onHover (*this);
}

void HeaderTooltipRegion::mouseEnter (const juce::MouseEvent&)
{
    if (onHover)
        onHover (*this);
}

void HeaderTooltipRegion::mouseExit (const juce::MouseEvent&)
{
    if (onExit)
        onExit();
}

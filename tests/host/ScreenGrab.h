#pragma once

// What the display shows: the host tests look at the plug-in's window the way
// a user would, since its view is a separate window that the host's own
// component snapshot cannot see into.

#include <juce_graphics/juce_graphics.h>

namespace host
{
// The pixels of the given screen area, or a null image when the display cannot be read.
juce::Image grabScreen (juce::Rectangle<int> area);
} // namespace host

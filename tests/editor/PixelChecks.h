#pragma once

#include <juce_graphics/juce_graphics.h>

namespace PixelChecks
{
// Writes a PNG under $TARWEN_TEST_OUTPUT (or ./test-output), making folders.
void savePng (const juce::Image&, const juce::String& relativePath);

// Largest difference of the red, green and blue channels.
int colourDistance (juce::Colour a, juce::Colour b);

// A colour drawn with the given alpha byte over an opaque base, as a painter
// would blend it (exact to about one step per channel).
juce::Colour over (juce::Colour base, juce::Colour paint);

// Number of pixels in an area within a distance of a colour.
int countNear (const juce::Image&, juce::Rectangle<int> area, juce::Colour colour, int maxDistance);
// The largest distance of any pixel of an area from a colour.
int maxDistance (const juce::Image&, juce::Rectangle<int> area, juce::Colour colour);
} // namespace PixelChecks

#pragma once

#include <juce_graphics/juce_graphics.h>

// Colours the editor's painters share. Violet, cyan and steel are the theme's
// accents of those names (HalvaneTheme::Accent).
namespace EditorColours
{
inline const juce::Colour violet { 0xffa78bfa };
inline const juce::Colour cyan { 0xff36d6e7 };
inline const juce::Colour steel { 0xff4a6070 };
inline const juce::Colour captionGrey { 0xffc8c4cf };
inline const juce::Colour titleWhite { 0xffe8e8e8 };
inline const juce::Colour darkOutline { 0xff05070a };
inline const juce::Colour indicatorDotOff { 0xff243040 };
} // namespace EditorColours

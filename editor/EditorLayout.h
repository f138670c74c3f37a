#pragma once

#include <juce_graphics/juce_graphics.h>

// The window's fixed geometry, in editor coordinates. The same rectangles place
// the children, frame the painted artwork and decide the hover hints.
namespace EditorLayout
{
inline constexpr int width = 720;
inline constexpr int height = 440;

// Children.
inline const juce::Rectangle<int> warmthKnob { 42, 136, 150, 150 };
inline const juce::Rectangle<int> presenceKnob { 226, 136, 150, 150 };
inline const juce::Rectangle<int> controlKnob { 464, 120, 100, 100 };
inline const juce::Rectangle<int> noiseKnob { 464, 266, 100, 100 };
inline const juce::Rectangle<int> outputMeter { 642, 124, 48, 272 };
inline const juce::Rectangle<int> infoBar { 8, 48, 704, 30 };
inline const juce::Rectangle<int> autoButton { 36, 388, 150, 30 };
inline const juce::Rectangle<int> autoStatusLabel { 200, 390, 190, 26 };

// Section panels.
inline const juce::Rectangle<int> voicePanel { 12, 88, 392, 340 };
inline const juce::Rectangle<int> cleanPanel { 412, 88, 204, 340 };
inline const juce::Rectangle<int> outPanel { 624, 88, 84, 340 };

// Knob captions and the meter's label.
inline const juce::Rectangle<int> warmthCaption { 22, 292, 190, 38 };
inline const juce::Rectangle<int> presenceCaption { 206, 292, 190, 38 };
inline const juce::Rectangle<int> controlCaption { 444, 226, 140, 38 };
inline const juce::Rectangle<int> noiseCaption { 444, 362, 140, 38 };
inline const juce::Rectangle<int> meterLabel { 628, 402, 76, 20 };

// "PRO" tags.
inline const juce::Rectangle<int> cleanProTag { 570, 96, 34, 16 };
inline const juce::Rectangle<int> autoProTag { 194, 395, 34, 16 };

// The S-sound indicator, repainted alone when it flips.
inline const juce::Rectangle<int> deEssIndicatorArea { 252, 346, 158, 20 };
} // namespace EditorLayout

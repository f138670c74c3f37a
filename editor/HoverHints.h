#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Which hint the pointer's situation calls for: the component it is over
// (or a parent of it below the editor) when that has a known ID, otherwise
// the area of the window it is in. An empty key means the default text.
namespace HoverHints
{
// The key of a component ID; empty for IDs that have no hint.
juce::String keyForComponentId (const juce::String& componentId);

// The key of a point in editor coordinates; empty outside every hint area.
juce::String keyForPoint (juce::Point<int> point);

// Walks from the event's component up to (not including) the editor, then
// falls back to the point's area.
juce::String keyFor (const juce::Component* eventComponent, const juce::Component* editor,
                     juce::Point<int> point);
} // namespace HoverHints

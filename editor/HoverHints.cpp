#include "editor/HoverHints.h"

#include "editor/EditorLayout.h"
#include "editor/TarwenEditor.h"

#include <vector>

namespace HoverHints
{
namespace
{
struct IdRow
{
    const char* componentId;
    const char* key;
};

constexpr IdRow idRows[] {
    { "warmth", "warmth" },
    { "presence", "presence" },
    { "meterOut", "out" },
    { "autoButton", "proAuto" },
};

struct AreaRow
{
    std::vector<juce::Rectangle<int>> areas;
    const char* key;
};

// First matching row wins: the AUTO areas lie inside the VOICE panel, and
// the two knob captions overlap.
const AreaRow areaRows[] {
    { { EditorLayout::autoButton, EditorLayout::autoProTag }, "proAuto" },
    { { EditorLayout::cleanPanel }, "proClean" },
    { { EditorLayout::warmthKnob, EditorLayout::warmthCaption }, "warmth" },
    { { EditorLayout::presenceKnob, EditorLayout::presenceCaption }, "presence" },
    { { EditorLayout::outputMeter, EditorLayout::meterLabel }, "out" },
};
} // namespace

juce::String keyForComponentId (const juce::String& componentId)
{
    for (const auto& row : idRows)
        if (componentId == row.componentId)
            return row.key;

    return {};
}

juce::String keyForPoint (juce::Point<int> point)
{
    // Rectangle::contains takes the left and top edges and leaves out the right and bottom ones.
    for (const auto& row : areaRows)
        for (const auto& area : row.areas)
            if (area.contains (point))
                return row.key;

    return {};
}

juce::String keyFor (const juce::Component* eventComponent, const juce::Component* editor,
                     juce::Point<int> point)
{
    for (auto* c = eventComponent; c != nullptr && c != editor; c = c->getParentComponent())
        if (auto key = keyForComponentId (c->getComponentID()); key.isNotEmpty())
            return key;

    return keyForPoint (point);
}
} // namespace HoverHints

void TarwenEditor::updateHoverHint (juce::Point<int> point, const juce::Component* eventComponent)
{
    // The bar ignores a key equal to its current one, so moving within one
    // area refreshes and repaints nothing.
    infoBar.setKey (HoverHints::keyFor (eventComponent, this, point));
}

void TarwenEditor::mouseMove (const juce::MouseEvent& e)
{
    updateHoverHint (e.getEventRelativeTo (this).getPosition(), e.eventComponent);
}

void TarwenEditor::mouseEnter (const juce::MouseEvent& e)
{
    updateHoverHint (e.getEventRelativeTo (this).getPosition(), e.eventComponent);
}

void TarwenEditor::mouseExit (const juce::MouseEvent& e)
{
    // Passing between the editor and one of its children is not leaving.
    if (getLocalBounds().contains (e.getEventRelativeTo (this).getPosition()))
        return;

    infoBar.setKey ({});
}

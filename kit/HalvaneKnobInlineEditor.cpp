// The knob's inline value editor: a text field over the knob, opened by a
// double-click, committed by Return, focus loss or a click elsewhere.

#include "kit/HalvaneKnob.h"

#include "kit/HalvaneTheme.h"

#include <cmath>

void HalvaneKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    auto* parent = getParentComponent();
    if (textEditing || ! isEnabled() || parent == nullptr)
        return;

    textEditing = true;
    inlineEditor = new juce::TextEditor (juce::String(), 0);
    auto& field = *inlineEditor;

    field.setFont (HalvaneTheme::monoFontOrDefault (12.0f));
    field.setJustification (juce::Justification::centred);
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1e1e28));
    field.setColour (juce::TextEditor::textColourId, juce::Colour (0xe6ffffff));
    field.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff3a3a50));
    field.setColour (juce::TextEditor::focusedOutlineColourId, accentColour());
    field.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff3a3a50));

    // Always the bare number, whatever the knob shows, so it can be edited.
    field.setText (unitText (plain, getValue(), getMinimum(), getMaximum()), false);
    field.moveCaretToEnd();

    const auto b = getBoundsInParent();
    const auto width = std::max (b.getWidth(), 54);
    field.setBounds (b.getX() + b.getWidth() / 2 - width / 2, b.getY() + b.getHeight() / 2 - 10, width, 20);

    parent->addAndMakeVisible (field);
    field.grabKeyboardFocus();

    globalClickListener.owner = this;
    globalClickListener.editor = inlineEditor;
    juce::Desktop::getInstance().addGlobalMouseListener (&globalClickListener);

    // The field may outlive the knob until its posted deletion runs.
    juce::Component::SafePointer<HalvaneKnob> knob (this);
    field.onReturnKey = [knob] { if (knob != nullptr) knob->endTextEdit (true); };
    field.onEscapeKey = [knob] { if (knob != nullptr) knob->endTextEdit (false); };
    field.onFocusLost = [knob] { if (knob != nullptr) knob->endTextEdit (true); };
}

void HalvaneKnob::endTextEdit (bool commit)
{
    // The flag drops first, so the focus loss that follows a Return closes nothing twice.
    if (! textEditing)
        return;

    textEditing = false;
    juce::Desktop::getInstance().removeGlobalMouseListener (&globalClickListener);

    auto* field = inlineEditor;
    globalClickListener.owner = nullptr;
    globalClickListener.editor = nullptr;
    inlineEditor = nullptr;
    if (field == nullptr)
        return;

    field->onReturnKey = nullptr;
    field->onEscapeKey = nullptr;
    field->onFocusLost = nullptr;

    if (commit)
    {
        // A typed "nan" has no place in the range: it leaves the value as it was.
        const auto typed = field->getText().getDoubleValue();
        if (! std::isnan (typed))
        {
            const auto min = getMinimum();
            setValue (typed < min ? min : std::min (getMaximum(), typed), juce::sendNotificationAsync);
        }
    }

    if (auto* parent = field->getParentComponent())
        parent->removeChildComponent (field);

    // This runs inside the field's own callbacks, so it is deleted only later.
    juce::MessageManager::callAsync ([field] { delete field; });
}

void HalvaneKnob::GlobalClickListener::mouseDown (const juce::MouseEvent& e)
{
    if (owner == nullptr || editor == nullptr)
        return;

    for (auto* c = e.eventComponent; c != nullptr; c = c->getParentComponent())
        if (c == editor)
            return;

    owner->endTextEdit (true);
}

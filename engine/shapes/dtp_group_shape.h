#pragma once
// The container made when the user groups shapes: its children are the grouped shapes.
#include "engine/effects/dtp_effect_shape.h"

class TdtpGroupShape : public TdtpEffectShape {
public:
    static QString StaticClassName() { return QStringLiteral("TdtpGroupShape"); }
    QString ClassName() const override { return StaticClassName(); }

    // Moves the selected shapes of the document's current page into the group, keeping their
    // stacking order, fits the group to them and selects it.
    void AdoptSelection();
    // Puts every child back onto the current page right above the group, in order, in page
    // coordinates with the group's angle added, each selected. Only for a group in a document;
    // the caller deletes the empty group.
    void Ungroup();
};

#pragma once
// Inserting texts and taglines, and what only text shapes have: the text, automatic size, the
// outline of outlined text, the waves, the circle angle of curved text and the spacing of text on
// a path.
class IMainContext;

void BindTextTools(IMainContext& context);

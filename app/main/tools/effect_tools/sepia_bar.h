#pragma once
// The sepia bar.
class IMainContext;

void BindSepiaBar(IMainContext& context);

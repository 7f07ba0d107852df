#pragma once
// The Emboss Tools bar.
class IMainContext;

void BindEmbossBar(IMainContext& context);

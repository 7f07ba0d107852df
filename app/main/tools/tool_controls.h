#pragma once
// Binds every tool control of the ribbon and the docks to its operation.
class IMainContext;

void BindToolControls(IMainContext& context);

#pragma once
// The project, template, edit, page, layer and view commands of the main window, made and bound in
// one place so that the window only creates this and forwards the few calls that reach it from
// outside (the close query, the layer-name dialog, the start page).
#include "app/main/commands/project_open.h"

#include <memory>

class TToolSync;
class TWindowKeys;

namespace cmd {

class TEditCommands;
class TFileCommands;
class TLayerCommands;
class TPageCommands;
class TTemplateCommands;
class TViewCommands;

class TMainCommands {
public:
    // window names the window's routines; the commands bind their controls here.
    TMainCommands(TProjectWindow window, TToolSync& sync, TWindowKeys& keys,
                  std::function<void()> updateZoomCommands);
    ~TMainCommands();

    TFileCommands& Files() { return *FFiles; }
    TTemplateCommands& Templates() { return *FTemplates; }
    TEditCommands& Edit() { return *FEdit; }
    TPageCommands& Pages() { return *FPages; }
    TLayerCommands& Layers() { return *FLayers; }
    TViewCommands& View() { return *FView; }

    // A page the document read lazily: its unnamed shapes get names.
    void PageLoaded(TdtpPage& page);

private:
    std::unique_ptr<TFileCommands> FFiles;
    std::unique_ptr<TTemplateCommands> FTemplates;
    std::unique_ptr<TEditCommands> FEdit;
    std::unique_ptr<TPageCommands> FPages;
    std::unique_ptr<TLayerCommands> FLayers;
    std::unique_ptr<TViewCommands> FView;
};

} // namespace cmd

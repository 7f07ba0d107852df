#pragma once
// The edit, arrange and text-style commands on the selection of the current page, and the canvas's
// own keys: arrows move by 1 mm, Ctrl+arrows by the grid step, Shift+arrows resize by it.
#include <functional>

class IMainContext;
class TShapeNames;
class TdtpShape;

namespace cmd {

class TEditCommands {
public:
    TEditCommands(IMainContext& context, TShapeNames& names);

    void Bind();

    void Undo();
    void Redo();
    void Cut();
    void Copy();
    void Paste();
    void Delete();
    void Duplicate();
    void SelectAll();
    // Lock, hide and their "all" forms: on the selection, or on every shape of the page.
    void SetLocked(bool all, bool locked);
    void SetHidden(bool all, bool hidden);
    void Group();
    void Ungroup();
    void ResizeAll();
    // style 0 bold, 1 italic, 2 underline, 3 strike-out.
    void SetFontStyle(int style, bool on);
    void Histogram();

    // The canvas's key down and key up (key codes and shift bits of the platform layer).
    void CanvasKeyDown(int key, unsigned shift);
    void CanvasKeyUp(int key, unsigned shift);

    // One place towards the front or the back; the layers panel's buttons run these too.
    void BringCloser();
    void SendFarther();

    // After each command (the window's refreshes).
    std::function<void()> AfterChange;

private:
    void Arrange(const std::function<void()>& run);
    void ForShapes(bool all, const std::function<void(TdtpShape&)>& visit);
    void Nudge(int key, unsigned shift);
    void Refreshed();
    void KeysToPasted();

    IMainContext& FContext;
    TShapeNames& FNames;
};

} // namespace cmd

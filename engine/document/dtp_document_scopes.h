#pragma once
// Begin/end pairs of the document as scopes, so that every path out (an exception included) puts
// the counters, flags and cursor back.
#include "engine/document/dtp_document.h"
#include "engine/resource/dtp_resource_cache.h"

#include <exception>

// Undo recording suspended.
class TUndoSuspend {
public:
    explicit TUndoSuspend(TdtpDocument& document) : FDocument(document) { FDocument.DisableUndo(); }
    ~TUndoSuspend() { FDocument.EnableUndo(); }
    TUndoSuspend(const TUndoSuspend&) = delete;
    TUndoSuspend& operator=(const TUndoSuspend&) = delete;

private:
    TdtpDocument& FDocument;
};

// BeginUpdate/EndUpdate. EndUpdate may raise (a notice handler's error); while another error is on
// its way out it is swallowed so that the first one goes on.
class TUpdateScope {
public:
    explicit TUpdateScope(TdtpDocument& document)
        : FDocument(document), FExceptions(std::uncaught_exceptions())
    {
        FDocument.BeginUpdate();
    }
    ~TUpdateScope() noexcept(false)
    {
        if (std::uncaught_exceptions() > FExceptions) {
            try {
                FDocument.EndUpdate();
            } catch (...) {
            }
            return;
        }
        FDocument.EndUpdate();
    }
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;

private:
    TdtpDocument& FDocument;
    int FExceptions;
};

// A flag set for the scope and put back to what it was.
class TFlagScope {
public:
    TFlagScope(bool& flag, bool value) : FFlag(flag), FSaved(flag) { FFlag = value; }
    ~TFlagScope() { FFlag = FSaved; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
    bool FSaved;
};

// Holds the engine's resource lock, so that the cache thread unloads nothing while pages are read
// or written.
class TResourceLockScope {
public:
    TResourceLockScope() : FGuard(ResourceLock()) {}
    TResourceLockScope(const TResourceLockScope&) = delete;
    TResourceLockScope& operator=(const TResourceLockScope&) = delete;

private:
    TResourceLockGuard FGuard;
};

// A long operation: the busy count raised (the hourglass shown) and lowered however it ends.
class TBusyScope {
public:
    explicit TBusyScope(TdtpDocument& document) : FDocument(document)
    {
        FDocument.ShowCursor(Qt::WaitCursor);
        ++FDocument.FBusyCount;
    }
    ~TBusyScope()
    {
        if (--FDocument.FBusyCount == 0)
            FDocument.RestoreCursor();
    }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    TdtpDocument& FDocument;
};

// The application-start cursor while a page is read; the control's own cursor afterwards.
class TAppStartCursorScope {
public:
    explicit TAppStartCursorScope(TdtpDocument& document) : FDocument(document)
    {
        FDocument.ShowAppStartCursor();
    }
    ~TAppStartCursorScope() { FDocument.RestoreCursor(); }
    TAppStartCursorScope(const TAppStartCursorScope&) = delete;
    TAppStartCursorScope& operator=(const TAppStartCursorScope&) = delete;

private:
    TdtpDocument& FDocument;
};

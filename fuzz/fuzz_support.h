#pragma once
// Shared by the fuzz targets: a failed property check stops the run like a crash.

inline void FuzzCheck(bool ok)
{
    if (!ok)
        __builtin_trap();
}

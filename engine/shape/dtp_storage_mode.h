#pragma once
#include <cstdint>

// Where the bytes of a resource live permanently: nowhere, an outside file, a stream of the project
// container, or inside the XML.
enum TdtpStorageMode : std::uint8_t { smNone = 0, smExternal = 1, smArchive = 2, smEmbedded = 3 };

#pragma once
// One undo or redo step. Shapes make them when a property or their child list changes; the document
// keeps them in its undo and redo lists and hands them back to the shapes to replay.
#include "platform/stream.h"

#include <QString>
#include <cstdint>
#include <memory>

class TdtpCommand {
public:
    // Kinds of command.
    static constexpr std::uint8_t kPropertyChange = 0;
    static constexpr std::uint8_t kChildInserted = 1;
    static constexpr std::uint8_t kChildDeleted = 2;
    // The settings of a shape's whole effect list, in Data.
    static constexpr std::uint8_t kEffectsChanged = 3;

    TdtpCommand(std::uint8_t kind, std::int32_t shapeId, QString propertyName, QString value);
    // Takes the stream and rewinds it to its start.
    TdtpCommand(std::uint8_t kind, std::int32_t shapeId, QString propertyName, QString value,
                std::unique_ptr<plat::MemoryStream> data);

    std::uint8_t Kind = kPropertyChange;
    // The shape the command applies to; for child commands the parent. 0 names no shape.
    std::int32_t ShapeId = 0;
    // Continues the group of the command before it in its list.
    bool Group = false;
    QString PropertyName;
    // Child-deleted commands: int32 index, int32 shape id, int32 length and the shape's snapshot.
    // Effects commands, compressed: int32 count, then per effect an int32 length and its settings' XML.
    std::unique_ptr<plat::MemoryStream> Data;
    QString Value;

    // What the command counts for in the undo list's byte cap.
    std::int64_t Size() const;
};

/*
 * Builds one undo or redo step and works out its weight for the undo list's cap.
 */
#include "engine/shape/dtp_command.h"

TdtpCommand::TdtpCommand(std::uint8_t kind, std::int32_t shapeId, QString propertyName, QString value)
    : Kind(kind), ShapeId(shapeId), PropertyName(std::move(propertyName)), Value(std::move(value))
{
}

TdtpCommand::TdtpCommand(std::uint8_t kind, std::int32_t shapeId, QString propertyName, QString value,
                         std::unique_ptr<plat::MemoryStream> data)
    : Kind(kind), ShapeId(shapeId), PropertyName(std::move(propertyName)), Data(std::move(data)),
      Value(std::move(value))
{
    if (Data)
        Data->SetPosition(0);
}

std::int64_t TdtpCommand::Size() const
{
    // Texts count in characters, not bytes: "DocLeft" with "12.5" and no data gives 7 + 4 + 4 =
    // 15.
    return std::int64_t(PropertyName.size()) + Value.size() + 4 + (Data ? Data->Size() : 0);
}

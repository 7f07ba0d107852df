/*
 * Matches a shape's class name against a list by string comparison, so a null shape belongs to no
 * class.
 */
#include "app/main/sync/shape_classes.h"

#include "engine/shape/dtp_shape.h"

namespace shapes {

bool IsExactly(const TdtpShape* shape, std::initializer_list<const char*> classes)
{
    if (!shape)
        return false;
    const QString name = shape->ClassName();
    for (const char* cls : classes)
        if (name == QLatin1String(cls))
            return true;
    return false;
}

} // namespace shapes

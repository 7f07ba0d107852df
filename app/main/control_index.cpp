/*
 * Registers objects under their names and reports a lookup that fails.
 */
#include "app/main/control_index.h"

#include <QtGlobal>

void TControlIndex::Add(QObject* obj)
{
    assert(obj && !obj->objectName().isEmpty());
    assert(!FObjects.contains(obj->objectName()) && "two controls of one name");
    FObjects.insert(obj->objectName(), obj);
}

QObject* TControlIndex::Find(const QString& name) const
{
    // Also null once a registered object was deleted, as QPointer clears itself.
    QObject* obj = FObjects.value(name);
    if (!obj)
        qCritical("No control named %s", qPrintable(name));
    assert(obj && "no control of that name");
    return obj;
}

#pragma once
// The main window's controls and actions by their names. Every control built from the tables is
// registered once; a lookup of a name that was never registered, or of the wrong class, is a
// programming error and asserts.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cassert>

class TControlIndex {
public:
    // Registers obj under its objectName; a second object of the same name asserts.
    void Add(QObject* obj);
    bool Contains(const QString& name) const { return FObjects.contains(name); }
    QObject* Find(const QString& name) const;
    QStringList Names() const { return FObjects.keys(); }

    template <class T> T* Get(const QString& name) const
    {
        QObject* obj = Find(name);
        auto* typed = dynamic_cast<T*>(obj);
        assert(typed && "control of another class");
        return typed;
    }

private:
    QHash<QString, QPointer<QObject>> FObjects;
};

#pragma once
// Shared by the selection tests: a document whose current page holds named test rectangles, and
// helpers to select them by name and read the page's order.
#include "document_test_support.h"

#include <QStringList>

namespace doctest {

class SelectionTest : public DocumentTest {
protected:
    // A named 20 x 10 mm rectangle at (left, top) on the current page.
    TdtpShape* AddRect(const QString& name, float left, float top, float width = 20, float height = 10)
    {
        auto shape = MakeRect(left, top);
        shape->SetDocSize(width, height);
        shape->SetName(name);
        TdtpShape* raw = shape.get();
        Doc->AddShape(std::move(shape));
        return raw;
    }

    // Rectangles named A, B, C, ... side by side.
    void AddRects(int count)
    {
        for (int i = 0; i < count; ++i)
            AddRect(QString(QChar(u'A' + i)), float(10 + 30 * i), 20);
    }

    TdtpShape* Named(const QString& name, TdtpShape* parent = nullptr) const
    {
        TdtpShape* owner = parent ? parent : Doc->GetCurrentPage();
        for (int i = 0; i < owner->GetShapeCount(); ++i)
            if (owner->GetShapes(i)->Name() == name)
                return owner->GetShapes(i);
        return nullptr;
    }

    // Selects exactly the shapes whose names are listed.
    void Select(const QStringList& names)
    {
        Doc->DeselectAll();
        for (const QString& name : names)
            Named(name)->SetSelected(true);
    }

    // The names of the children in list order ("G" for an unnamed group).
    static QString Order(const TdtpShape& owner)
    {
        QString order;
        for (int i = 0; i < owner.GetShapeCount(); ++i) {
            const QString name = owner.GetShapes(i)->Name();
            order += name.isEmpty() ? QStringLiteral("G") : name;
        }
        return order;
    }
    QString Order() const { return Order(*Doc->GetCurrentPage()); }

    // The archive stream a test rectangle stands on (its "picture").
    static QString& ArchiveNameOf(TdtpShape* shape)
    {
        return static_cast<shapetest::TRectShape*>(shape)->ArchiveName;
    }

    QString SelectedNames() const
    {
        QString names;
        for (int i = 0; i < Doc->GetSelectionCount(); ++i)
            names += Doc->GetSelection(i)->Name();
        return names;
    }
};

} // namespace doctest

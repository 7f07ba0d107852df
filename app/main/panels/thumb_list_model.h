#pragma once
// The page thumbnails' list holds only a count; each item's caption and picture are asked for when
// it is drawn.
#include <QAbstractListModel>
#include <QPixmap>
#include <functional>

class TThumbListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    std::function<QString(int index)> Caption;
    std::function<QPixmap(int index)> Picture;
    // An item's caption edited in place; false keeps the old one.
    std::function<bool(int index, const QString& text)> Rename;

    // What a dragged thumbnail carries: its row.
    static QString PageMimeType() { return QStringLiteral("application/x-frescola-page"); }

    int Count() const { return FCount; }
    void SetCount(int count);
    // Everything drawn again.
    void Repaint();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : FCount;
    }
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QStringList mimeTypes() const override { return {PageMimeType()}; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

private:
    int FCount = 0;
};

/*
 * Serves a list of numbered rows from a bare count, passing each request for a caption, a picture
 * or a rename to the owner's callbacks.
 */
#include "app/main/panels/thumb_list_model.h"

#include <QMimeData>

void TThumbListModel::SetCount(int count)
{
    if (count == FCount)
        return;
    beginResetModel();
    // A negative count is stored as 0, so rowCount never goes below zero.
    FCount = std::max(count, 0);
    endResetModel();
}

void TThumbListModel::Repaint()
{
    // An empty list has no first or last row to report.
    if (FCount > 0)
        emit dataChanged(index(0), index(FCount - 1));
}

QVariant TThumbListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= FCount)
        return {};
    // A callback that was never set gives an empty value instead of a failing call.
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && Caption)
        return Caption(index.row());
    if (role == Qt::DecorationRole && Picture)
        return Picture(index.row());
    return {};
}

Qt::ItemFlags TThumbListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
           Qt::ItemIsDropEnabled;
}

bool TThumbListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Views are told of a change only after Rename has accepted it.
    if (!index.isValid() || role != Qt::EditRole || !Rename || !Rename(index.row(), value.toString()))
        return false;
    emit dataChanged(index, index);
    return true;
}

QMimeData* TThumbListModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    // Only the first dragged row is carried, as decimal text.
    data->setData(PageMimeType(), QByteArray::number(indexes.first().row()));
    return data;
}

#include "app/main/panels/thumb_list_model.h"

void TThumbListModel::SetCount(int count)
{
    if (count == FCount)
        return;
    beginResetModel();
    FCount = std::max(count, 0);
    endResetModel();
}

void TThumbListModel::Repaint()
{
    if (FCount > 0)
        emit dataChanged(index(0), index(FCount - 1));
}

QVariant TThumbListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= FCount)
        return {};
    if (role == Qt::DisplayRole && Caption)
        return Caption(index.row());
    if (role == Qt::DecorationRole && Picture)
        return Picture(index.row());
    return {};
}

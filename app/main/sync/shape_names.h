#pragma once
// Names of new shapes: the class's word and its running number ("Star1", "Star2", ...). The counters
// live for the run and start again with each project; loaded shapes do not advance them.
#include <QHash>
#include <QString>

class TdtpShape;

class TShapeNames {
public:
    // The word of the shape's exact class followed by the class's next number; empty for a class
    // without a word.
    QString DefaultShapeName(const TdtpShape& shape);
    // The word alone; empty for other classes.
    static QString ClassWord(const QString& className);
    void Clear() { FCounters.clear(); }

private:
    QHash<QString, int> FCounters;
};

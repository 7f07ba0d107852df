#pragma once
// Cursor numbers of the document control and the cursor images they stand for. Negative numbers
// below -29 are the control's own cursors, made once per control under their resource names; the
// others are the platform's standard shapes.
#include <QCursor>
#include <QString>
#include <map>

enum : int {
    crDefault = 0,
    crArrow = -2,
    crCross = -3,
    crIBeam = -4,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crHourGlass = -11,
    crAppStart = -19,
    crHandPoint = -21,
    crSizeAll = -22,
    crRotation = -30,
    crSizeCopy = -31,
    crDtpCross = -32,
    crDtpCrossLine = -33,
    crDtpCrossArrow = -34,
    crDtpCrossRectangle = -35,
    crDtpCrossEllipse = -36,
    crDtpCrossText = -37,
    crDtpCrossImage = -38,
};

class TdtpCursorTable {
public:
    // Loads the control's own cursors by name.
    TdtpCursorTable();
    // The cursor of a number; unknown numbers give the arrow.
    QCursor Cursor(int id) const;
    // The image of a named cursor resource ("ROTATION", "SIZECOPY", "CRDTPCROSS", ...); an arrow for
    // an unknown name.
    static QCursor LoadCursorResource(const QString& name);

private:
    std::map<int, QCursor> FOwn;
};

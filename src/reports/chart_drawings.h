#pragma once

// The chart pictures as libnurelle_print.so draws them with Qt Charts; the program calls
// them as reports::drawEnergyPie and reports::drawBmiBars (charts.h), through the library's
// table. Other names than those, so that the library's calls never land on the program's
// functions of the same name.

#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>

class QPainter;

namespace reports::chartlib {

void drawEnergyPie(QPainter& painter, const QRectF& target, const QList<QPair<QString, double>>& slices);
void drawBmiBars(QPainter& painter, const QRectF& target, const QList<double>& values, const QString& classWord);

} // namespace reports::chartlib

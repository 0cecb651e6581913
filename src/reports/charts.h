#pragma once

#include <QImage>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

namespace store {
class Database;
}

namespace reports {

// The energy split as a pie: one slice per sdrn row, labelled with its share, titled,
// on white, saved as a 257 x 153 Windows bitmap (replacing an earlier file).
void saveEnergyPie(store::Database& db, const QString& path = QStringLiteral("lsbmp1.bmp"));

// The body-mass index as bars: title "体质指数", axis 0 to 35 step 5 (further, to the
// next 5, for a higher index), one red bar per lstzpj row (field y) marked with its value
// and the class word, saved as a 209 x 169 Windows bitmap
// (replacing an earlier file).
void saveBmiBars(store::Database& db, const QString& classWord,
                 const QString& path = QStringLiteral("lsbmp.bmp"));

// The top of the index axis: 35, or the next multiple of 5 at or above the highest value.
double bmiAxisTop(const QList<double>& values);

inline constexpr QSize kEnergyPieSize{257, 153};
inline constexpr QSize kBmiBarsSize{209, 169};

// The pictures themselves, from values already read: (label, share) per slice in order;
// the bar heights. Used by the two savers above and by anyone drawing them elsewhere.
QImage energyPieImage(const QList<QPair<QString, double>>& slices);
QImage bmiBarsImage(const QList<double>& values, const QString& classWord);

// The same pictures drawn into `target` of any painter (vectors on a PDF or a printer).
void drawEnergyPie(QPainter& painter, const QRectF& target, const QList<QPair<QString, double>>& slices);
void drawBmiBars(QPainter& painter, const QRectF& target, const QList<double>& values,
                 const QString& classWord);

// How to draw again, at any size, the chart this process last saved to `path`; empty when
// it saved none there or the file changed since. Reports use it to print sharp charts.
std::function<void(QPainter&, const QRectF&)> chartDrawing(const QString& path);

} // namespace reports

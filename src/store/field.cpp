#include "store/field.h"

#include <cmath>

namespace store {

QString numberText(double value) {
    if (value == 0.0)
        return QStringLiteral("0"); // also folds -0
    // 15 significant digits drop the binary noise (21.29, not 21.289999999999999).
    return QString::number(value, 'g', 15);
}

QString Field::asString() const {
    if (isNull())
        return QString();
    switch (value_.typeId()) {
    case QMetaType::Double:
        return numberText(value_.toDouble());
    default:
        return value_.toString();
    }
}

double Field::asDouble() const {
    if (isNull())
        return 0.0;
    if (value_.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = value_.toString().trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    return value_.toDouble();
}

qint64 Field::asInt() const {
    if (isNull())
        return 0;
    if (value_.typeId() == QMetaType::LongLong)
        return value_.toLongLong();
    return static_cast<qint64>(std::trunc(asDouble()));
}

QDate Field::asDate() const {
    if (isNull())
        return QDate();
    if (value_.typeId() == QMetaType::QDate)
        return value_.toDate();
    const QString text = value_.toString().trimmed();
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

QDateTime Field::asDateTime() const {
    if (isNull())
        return QDateTime();
    const QString text = value_.toString().trimmed();
    for (const char* format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime moment = QDateTime::fromString(text, QString::fromLatin1(format));
        if (moment.isValid())
            return moment;
    }
    return QDateTime();
}

} // namespace store

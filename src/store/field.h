#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace store {

// One value of a row as the windows read it: a NULL reads as 0 or as empty text.
class Field {
public:
    Field() = default;
    explicit Field(QVariant value) : value_(std::move(value)) {}

    bool isNull() const { return value_.isNull() || !value_.isValid(); }
    const QVariant& variant() const { return value_; }

    // Numbers as the store holds them: 519 not "519.0", 21.29 not "21.2899999…".
    QString asString() const;
    double asDouble() const;
    // Whole number; a fraction is cut towards zero, as a text "12" reads as 12.
    qint64 asInt() const;
    // "yyyy-MM-dd" (or the date part of a moment); invalid when NULL or not a date.
    QDate asDate() const;
    QDateTime asDateTime() const;

private:
    QVariant value_;
};

// The text form of a number that every window and report prints.
QString numberText(double value);

} // namespace store

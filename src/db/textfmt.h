#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace pyt {

// A number that is not money (a generic column value, a setting) in its shortest decimal form:
// up to 15 significant digits, no trailing zeros. Money has its own type, Money in db/money.h.
QString numText(double value);

// The one way a date-time becomes text: "yyyy-MM-dd hh:mm:ss".
QString dateTimeText(const QDateTime &when);
QString dateText(const QDate &day);
// Parses the stored form back; invalid when the text is not a date-time.
QDateTime parseDateTime(const QString &text);

// The clock the program reads; tests may fix it.
QDateTime now();
void setFixedNow(const QDateTime &when); // invalid QDateTime returns to the real clock
QString nowText();

} // namespace pyt

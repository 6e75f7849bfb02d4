/*
 * Supplies the typing-time validators for money, rate and count boxes, and FormCheck, which checks
 * whole boxes when a form is submitted. The money and rate validators share decimalState, which
 * accepts a figure matching a digits-and-places pattern. It calls partial inputs such as empty,
 * '-' or '.' Intermediate, so typing can go on. Each FormCheck method runs the matching check…Text
 * function on the box text. Only the first failure shows a 提示： message and moves the focus; later
 * failures return nullopt without a message while ok() stays false.
 */
#include "ui/number_box.h"

#include "ui/msg.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace pyt {

namespace {

QValidator::State decimalState(const QString &input, bool allowNegative, int places,
                               int wholeDigits)
{
    const QString t = input.trimmed();
    // A lone '-' is Invalid when negatives are not allowed, so the box refuses that keystroke.
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("."))
        return (t == QLatin1String("-") && !allowNegative) ? QValidator::Invalid
                                                           : QValidator::Intermediate;
    // For money with negatives this builds ^-?\d{0,10}(\.\d{0,3})?$; since both digit runs may be
    // empty, inputs such as '12.' or '.5' match and are Acceptable.
    const QString pattern = QStringLiteral("^%1\\d{0,%2}(\\.\\d{0,%3})?$")
                                .arg(allowNegative ? QStringLiteral("-?") : QString())
                                .arg(wholeDigits)
                                .arg(places);
    // Patterns are compiled once per thread and looked up by their text, since every validate call
    // builds the pattern string anew.
    static thread_local QHash<QString, QRegularExpression> cache;
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.insert(pattern, QRegularExpression(pattern));
    return it->match(t).hasMatch() ? QValidator::Acceptable : QValidator::Invalid;
}

} // namespace

MoneyValidator::MoneyValidator(QObject *parent, bool allowNegative)
    : QValidator(parent), m_allowNegative(allowNegative)
{
}

QValidator::State MoneyValidator::validate(QString &input, int &) const
{
    // Three decimals may be typed; the amount is rounded to the fen when it is read.
    return decimalState(input, m_allowNegative, 3, 10);
}

RateValidator::RateValidator(QObject *parent, Rate max) : QValidator(parent), m_max(max) {}

QValidator::State RateValidator::validate(QString &input, int &) const
{
    // The whole-digit limit is the digit count of max's whole part: for a max with hundredths
    // 25000, 25000 / 100 = 250, so three whole digits may be typed.
    const int wholeDigits = int(QString::number(m_max.hundredths() / 100).size());
    const State s = decimalState(input, false, 2, wholeDigits);
    if (s != Acceptable)
        return s;
    const auto r = Rate::parse(input);
    // A pattern-valid figure over max, such as 300 against 250, is Invalid, as is text Rate::parse
    // rejects, so the keystroke is refused.
    return r && *r <= m_max ? Acceptable : Invalid;
}

CountValidator::CountValidator(QObject *parent, bool allowNegative)
    : QValidator(parent), m_allowNegative(allowNegative)
{
}

QValidator::State CountValidator::validate(QString &input, int &) const
{
    const QString t = input.trimmed();
    // With negatives allowed, a lone '-' may still become a count; without them it falls through
    // to the pattern and is Invalid.
    if (t.isEmpty() || (t == QLatin1String("-") && m_allowNegative))
        return Intermediate;
    // At most nine digits, so every accepted text fits a qint64 and stays within the default
    // FormCheck upper bound of 999'999'999.
    static const QRegularExpression plain(QStringLiteral("^\\d{1,9}$"));
    static const QRegularExpression signedCount(QStringLiteral("^-?\\d{1,9}$"));
    return (m_allowNegative ? signedCount : plain).match(t).hasMatch() ? Acceptable : Invalid;
}

void makeMoneyBox(QLineEdit *box, bool allowNegative)
{
    // The validator is parented to the box, so Qt deletes it together with the box.
    box->setValidator(new MoneyValidator(box, allowNegative));
}

void makeRateBox(QLineEdit *box)
{
    box->setValidator(new RateValidator(box));
}

void makePercentBox(QLineEdit *box, Rate max)
{
    box->setValidator(new RateValidator(box, max));
}

void makeCountBox(QLineEdit *box, bool allowNegative)
{
    box->setValidator(new CountValidator(box, allowNegative));
}

bool FormCheck::fail(QLineEdit *box, const QString &message)
{
    // Only the first failure shows a message and takes the focus; m_ok never goes back to true, so
    // one FormCheck serves one submit.
    if (m_ok) {
        m_ok = false;
        msg::info(m_parent, message);
        if (box)
            box->setFocus();
    }
    return false;
}

std::optional<Money> FormCheck::money(QLineEdit *box, const QString &field, MoneyRange range)
{
    const QString problem = checkMoneyText(box->text(), field, range);
    if (!problem.isEmpty()) {
        fail(box, problem);
        return std::nullopt;
    }
    return Money::parse(box->text());
}

std::optional<Rate> FormCheck::rate(QLineEdit *box, const QString &field)
{
    const QString problem = checkRateText(box->text(), field);
    if (!problem.isEmpty()) {
        fail(box, problem);
        return std::nullopt;
    }
    return Rate::parse(box->text());
}

std::optional<Rate> FormCheck::percent(QLineEdit *box, const QString &field, Rate max)
{
    const QString problem = checkPercentText(box->text(), field, max);
    if (!problem.isEmpty()) {
        fail(box, problem);
        return std::nullopt;
    }
    return Rate::parse(box->text());
}

std::optional<qint64> FormCheck::count(QLineEdit *box, const QString &field, qint64 min, qint64 max)
{
    const QString problem = checkCountText(box->text(), field, min, max);
    if (!problem.isEmpty()) {
        fail(box, problem);
        return std::nullopt;
    }
    return parseCount(box->text());
}

} // namespace pyt

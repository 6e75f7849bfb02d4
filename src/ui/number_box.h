#pragma once

#include "db/money.h"

#include <QValidator>

#include <optional>
#include <vector>

class QLineEdit;
class QWidget;

namespace pyt {

// While typing: lets through only what can still become a valid figure of its kind.
class MoneyValidator : public QValidator
{
public:
    explicit MoneyValidator(QObject *parent = nullptr, bool allowNegative = false);
    State validate(QString &input, int &pos) const override;

private:
    bool m_allowNegative;
};

class RateValidator : public QValidator
{
public:
    explicit RateValidator(QObject *parent = nullptr, Rate max = Rate::full());
    State validate(QString &input, int &pos) const override;

private:
    Rate m_max;
};

class CountValidator : public QValidator
{
public:
    explicit CountValidator(QObject *parent = nullptr, bool allowNegative = false);
    State validate(QString &input, int &pos) const override;

private:
    bool m_allowNegative;
};

// Puts the matching validator on a box.
void makeMoneyBox(QLineEdit *box, bool allowNegative = false);
void makeRateBox(QLineEdit *box);
// A percentage that may pass 100 (a markup), 0..max.
void makePercentBox(QLineEdit *box, Rate max);
void makeCountBox(QLineEdit *box, bool allowNegative = false);

// Checks the boxes of a form in order: the first wrong box gets a "提示：" message naming its
// field and the focus, and the check fails. Use it before writing anything.
class FormCheck
{
public:
    explicit FormCheck(QWidget *parent) : m_parent(parent) {}

    std::optional<Money> money(QLineEdit *box, const QString &field, MoneyRange range = {});
    std::optional<Rate> rate(QLineEdit *box, const QString &field);
    std::optional<Rate> percent(QLineEdit *box, const QString &field, Rate max);
    std::optional<qint64> count(QLineEdit *box, const QString &field, qint64 min = 0,
                                qint64 max = 999'999'999);
    bool ok() const { return m_ok; }

private:
    bool fail(QLineEdit *box, const QString &message);
    QWidget *m_parent;
    bool m_ok = true;
};

} // namespace pyt

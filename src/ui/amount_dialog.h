#pragma once

#include "db/money.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;

namespace pyt {

// The amount dialog "输入：": one money box, at first "0". 确定 closes only on a valid amount
// (the number-box rule: a wrong amount gets a message naming the field and the box keeps the
// focus); 取消 closes.
class myinputForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit myinputForm1(QWidget *parent = nullptr,
                          const QString &caption = QStringLiteral("已交金额："),
                          MoneyRange range = {Money::fromFen(1), Money::fromFen(Money::kMaxFen)});

    // The text as typed, blanks at either end dropped.
    QString text() const;
    // The amount after 确定; nothing before or when the text is not a valid amount.
    std::optional<Money> amount() const;

    QLabel *Label1;
    QLineEdit *Edit1;

public slots:
    void accept() override;

private:
    QString fieldName() const;
    MoneyRange m_range;
};

// What was typed into the amount dialog: the text and its amount.
struct TypedAmount
{
    QString text;
    Money amount;
};

// Opens the dialog modally; nothing when cancelled.
std::optional<TypedAmount> askAmount(QWidget *parent,
                                     const QString &caption = QStringLiteral("已交金额："));

} // namespace pyt

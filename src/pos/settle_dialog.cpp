/*
 * Collects the figures of one settlement at the till: the agreed amount, the due amount after a
 * member card's rate, the cash paid and the change, plus a customer name for credit or wholesale
 * sales. Edits to the agreed or paid field rerun recompute. Leaving the card field looks up the
 * card's rate through showCardRate, which then reruns recompute. An event filter makes Enter step
 * from the paid field to the change field and then press the settle button, whose accept checks
 * the amounts and the name before closing. Callers read agreed(), paid(), cardNumber() and
 * customerName() once the dialog was accepted.
 */
#include "pos/settle_dialog.h"

#include "pos/sale_basket.h"
#include "pos/till_lookups.h"
#include "ui/msg.h"
#include "ui/number_box.h"
#include "ui/suggest_list.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pyt {

// m_needName is fixed here: only credit or wholesale settlements show the name field and demand a
// name.
SettleDialog::SettleDialog(Database &db, std::vector<Tfeitype> &cardTypes, Mode mode,
                           bool wholesale, Money agreed, QWidget *parent)
    : QDialog(parent), m_db(db), m_cardTypes(cardTypes),
      m_needName(mode == Mode::Credit || wholesale)
{
    setWindowTitle(QStringLiteral("结账："));
    QFont big = font();
    big.setPointSize(16);

    yinhuEdit1 = new QLineEdit(agreed.toShortString(), this);
    dueEdit = new QLineEdit(agreed.toString(), this);
    dueEdit->setReadOnly(true);
    inputEdit2 = new QLineEdit(QStringLiteral("0"), this);
    buEdit3 = new QLineEdit(QStringLiteral("0"), this);
    // The change is worked out here, never typed.
    buEdit3->setReadOnly(true);
    makeMoneyBox(yinhuEdit1);
    makeMoneyBox(inputEdit2);
    feiEdit1 = new QLineEdit(this);
    feiLabel23 = new QLabel(QStringLiteral("100"), this);
    inNameEdit1 = new QComboBox(this);
    inNameEdit1->setEditable(true);
    inNameEdit1->addItems(partnerNames(db));
    // The list holds the partner names, but the edit text is cleared so that no name counts as
    // chosen until one is typed or picked.
    inNameEdit1->setCurrentText(QString());
    for (QLineEdit *w : {yinhuEdit1, dueEdit, inputEdit2, buEdit3})
        w->setFont(big);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("成交金额"), yinhuEdit1);
    form->addRow(QStringLiteral("应收金额"), dueEdit);
    form->addRow(QStringLiteral("已交金额"), inputEdit2);
    form->addRow(QStringLiteral("应补金额"), buEdit3);
    form->addRow(QStringLiteral("会员卡号"), feiEdit1);
    form->addRow(QStringLiteral("会员折扣率"), feiLabel23);
    auto *nameLabel = new QLabel(QStringLiteral("输入姓名或单位："), this);
    form->addRow(nameLabel, inNameEdit1);
    nameLabel->setVisible(m_needName);
    inNameEdit1->setVisible(m_needName);

    okButton = new QPushButton(QStringLiteral("结账(&Y)"), this);
    auto *cancel = new QPushButton(QStringLiteral("取消(&N)"), this);
    // Neither button is the default, so Enter in a field does not settle at once; eventFilter
    // decides what Enter does.
    okButton->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(okButton, &QPushButton::clicked, this, &SettleDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    m_cards = new SuggestList(feiEdit1);
    // Suggestions are the card numbers that match what is typed, and each entry is built from the
    // number twice.
    m_cards->setProvider([this](const QString &typed) {
        std::vector<SuggestList::Entry> out;
        for (const QString &c : cardNumbersLike(m_db, typed))
            out.emplace_back(c, c);
        return out;
    });
    // textEdited fires on user edits only, so the setText calls inside recompute do not trigger it
    // again.
    connect(yinhuEdit1, &QLineEdit::textEdited, this, &SettleDialog::recompute);
    connect(inputEdit2, &QLineEdit::textEdited, this, &SettleDialog::recompute);
    connect(feiEdit1, &QLineEdit::editingFinished, this, &SettleDialog::showCardRate);
    inputEdit2->installEventFilter(this);
    buEdit3->installEventFilter(this);

    // A credit sale starts at the name and a cash sale at the paid field; selecting the paid text
    // lets the first keystroke replace its 0.
    if (mode == Mode::Credit)
        inNameEdit1->setFocus();
    else
        inputEdit2->setFocus();
    inputEdit2->selectAll();
}

QString SettleDialog::cardNumber() const
{
    return feiEdit1->text().trimmed();
}
QString SettleDialog::customerName() const
{
    return inNameEdit1->currentText().trimmed();
}

void SettleDialog::recompute()
{
    const auto agreed = Money::parse(yinhuEdit1->text());
    const auto paid = Money::parse(inputEdit2->text());
    // Without a readable agreed amount nothing is updated. With an unreadable paid amount the due
    // is updated but the change keeps its last text.
    if (!agreed)
        return;
    // What is due and what comes back are whole fen: the customer can pay exactly that.
    const Money due = m_rate.apply(*agreed);
    dueEdit->setText(due.toString());
    // Example: 100.00 paid against a due of 92.50 gives 7.50 in the short form; a shortfall shows
    // as a negative change.
    if (paid)
        buEdit3->setText((*paid - due).toShortString());
}

void SettleDialog::showCardRate()
{
    const Tfeitype *type = cardLookup(m_db, m_cardTypes, cardNumber());
    // An unknown number gives no discount, so the label must not keep an earlier card's rate.
    m_rate = type ? type->feilu : Rate::full();
    feiLabel23->setText(m_rate.toShortString());
    recompute();
}

void SettleDialog::accept()
{
    // If either amount does not parse, the method returns and the dialog stays open.
    FormCheck check(this);
    const auto agreed = check.money(yinhuEdit1, QStringLiteral("成交金额"));
    const auto paid = check.money(inputEdit2, QStringLiteral("已交金额"));
    if (!check.ok())
        return;
    // The amounts are kept before the name check, but callers read them only after acceptance.
    m_agreed = *agreed;
    m_paid = *paid;
    if (m_needName && customerName().isEmpty()) {
        msg::info(this, QStringLiteral("必需要输入姓名或单位!!"));
        inNameEdit1->setFocus();
        return;
    }
    QDialog::accept();
}

bool SettleDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter in the paid field moves to the change field, and Enter there presses the settle
        // button, which runs accept; other keys and other widgets go to the base filter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == inputEdit2) {
                buEdit3->setFocus();
                return true;
            }
            if (watched == buEdit3) {
                okButton->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace pyt

#include "pos/settle_dialog.h"

#include "db/textfmt.h"
#include "pos/sale_basket.h"
#include "pos/till_lookups.h"
#include "ui/msg.h"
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
#include <cmath>

namespace pyt {

namespace {

// A money box's value; false when the text is not a finite number.
bool amountOf(const QLineEdit *edit, double &value)
{
    bool ok = false;
    value = edit->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

SettleDialog::SettleDialog(Database &db, std::vector<Tfeitype> &cardTypes, Mode mode,
                           bool wholesale, double agreed, QWidget *parent)
    : QDialog(parent), m_db(db), m_cardTypes(cardTypes),
      m_needName(mode == Mode::Credit || wholesale)
{
    setWindowTitle(QStringLiteral("结账："));
    QFont big = font();
    big.setPointSize(16);

    yinhuEdit1 = new QLineEdit(numText(roundCents(agreed)), this);
    inputEdit2 = new QLineEdit(QStringLiteral("0"), this);
    buEdit3 = new QLineEdit(QStringLiteral("0"), this);
    feiEdit1 = new QLineEdit(this);
    feiLabel23 = new QLabel(QStringLiteral("100"), this);
    inNameEdit1 = new QComboBox(this);
    inNameEdit1->setEditable(true);
    inNameEdit1->addItems(partnerNames(db));
    inNameEdit1->setCurrentText(QString());
    for (QWidget *w : {static_cast<QWidget *>(yinhuEdit1), static_cast<QWidget *>(inputEdit2),
                       static_cast<QWidget *>(buEdit3)})
        w->setFont(big);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("成交金额"), yinhuEdit1);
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
    m_cards->setProvider([this](const QString &typed) {
        std::vector<SuggestList::Entry> out;
        for (const QString &c : cardNumbersLike(m_db, typed))
            out.emplace_back(c, c);
        return out;
    });
    connect(yinhuEdit1, &QLineEdit::textEdited, this, [this] { recompute(false); });
    connect(inputEdit2, &QLineEdit::textEdited, this, [this] { recompute(true); });
    connect(feiEdit1, &QLineEdit::editingFinished, this, &SettleDialog::showCardRate);
    inputEdit2->installEventFilter(this);
    buEdit3->installEventFilter(this);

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

void SettleDialog::recompute(bool fromPaid)
{
    double agreed = 0;
    double paid = 0;
    if (!amountOf(yinhuEdit1, agreed) || !amountOf(inputEdit2, paid))
        return;
    const double change = fromPaid ? roundCents(paid - agreed) : paid - agreed;
    buEdit3->setText(numText(change));
}

void SettleDialog::showCardRate()
{
    const Tfeitype *type = cardLookup(m_db, m_cardTypes, cardNumber());
    // An unknown number gives no discount, so the label must not keep an earlier card's rate.
    feiLabel23->setText(type ? numText(type->feilu) : QStringLiteral("100"));
}

void SettleDialog::accept()
{
    if (!amountOf(yinhuEdit1, m_agreed) || !amountOf(inputEdit2, m_paid)) {
        msg::info(this, QStringLiteral("金额必须是数字！！"));
        inputEdit2->setFocus();
        return;
    }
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

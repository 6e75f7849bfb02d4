/*
 * Builds the form for adding a member card or changing one. Card types are loaded from CardTypes
 * into the type combo, and the chosen type fills the turnover, points and rate boxes. confirm
 * checks and reads the fields through readCard, then saves them with MemberCards add or change and
 * reports a duplicate or empty number. After a change the dialog closes; after an add it clears
 * the number and stays open for the next card. The "..." button opens the card type window and
 * then reloads the types, keeping the chosen type by its number.
 */
#include "people/member_card_dialog.h"

#include "app/app_context.h"
#include "db/textfmt.h"
#include "people/card_type_window.h"
#include "ui/msg.h"
#include "ui/number_box.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pyt {

namespace {

QWidget *withUnit(QWidget *parent, QWidget *field, QWidget *extra)
{
    // The field takes the spare width and the extra widget keeps its own size; zero margins keep
    // the row level with the plain rows of the form.
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field, 1);
    row->addWidget(extra);
    return box;
}

QLineEdit *dashEdit(QWidget *parent)
{
    // Starts with "-", the same text MemberCard uses for these fields when nothing is entered.
    return new QLineEdit(QStringLiteral("-"), parent);
}

} // namespace

TaddfeiForm1::TaddfeiForm1(AppContext &ctx, std::optional<MemberCard> card, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_card(std::move(card))
{
    const bool changing = m_card.has_value();
    setWindowTitle(changing ? QStringLiteral("修改：") : QStringLiteral("添加一个会员"));

    cahoEdit1 = new QLineEdit(this);
    cahoEdit1->setMaxLength(30);
    typeComboBox1 = new QComboBox(this);
    typeButton1 = new QPushButton(QStringLiteral("..."), this);
    typeButton1->setToolTip(QStringLiteral("察看和修改会员策略"));
    typeButton1->setAutoDefault(false);
    nameEdit2 = dashEdit(this);
    nameEdit2->setMaxLength(16);
    orgaEdit3 = dashEdit(this);
    teleEdit4 = dashEdit(this);
    addrEdit5 = dashEdit(this);
    certEdit6 = dashEdit(this);
    // A new card is issued today and expires one year later; when changing, valid stored dates
    // replace these below.
    const QDate today = now().date();
    rijiDateTimePicker1 = new QDateEdit(today, this);
    exitDateTimePicker2 = new QDateEdit(today.addYears(1), this);
    for (QDateEdit *d : {rijiDateTimePicker1, exitDateTimePicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    usfeiEdit7 = new QLineEdit(this);
    // Read-only because showType fills it from the chosen card type, and readCard takes the value
    // from the type, not from this box.
    usfeiEdit7->setReadOnly(true);
    cisuEdit8 = new QLineEdit(QStringLiteral("0"), this);
    feiluEdit9 = new QLineEdit(this);
    stateComboBox2 = new QComboBox(this);
    stateComboBox2->addItems(cardStateTexts());
    jinfenEdit10 = new QLineEdit(this);
    jinfenEdit10->setReadOnly(true);
    makeCountBox(cisuEdit8);
    makeRateBox(feiluEdit9);
    kindComboBox3 = new QComboBox(this);
    kindComboBox3->addItems(customerKindTexts());
    bazuEdit11 = new QLineEdit(this);
    bazuEdit11->setMaxLength(30);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("卡号："), cahoEdit1);
    form->addRow(QStringLiteral("卡类型："), withUnit(this, typeComboBox1, typeButton1));
    form->addRow(QStringLiteral("持卡人姓名：："), nameEdit2);
    form->addRow(QStringLiteral("单位："), orgaEdit3);
    form->addRow(QStringLiteral("联系电话："), teleEdit4);
    form->addRow(QStringLiteral("地址："), addrEdit5);
    form->addRow(QStringLiteral("证件号码："), certEdit6);
    form->addRow(QStringLiteral("发卡时间："), rijiDateTimePicker1);
    form->addRow(QStringLiteral("失效时间："), exitDateTimePicker2);
    form->addRow(QStringLiteral("初始消费："),
                 withUnit(this, usfeiEdit7, new QLabel(QStringLiteral("元"), this)));
    form->addRow(QStringLiteral("消费次数："), cisuEdit8);
    form->addRow(QStringLiteral("优惠率："),
                 withUnit(this, feiluEdit9, new QLabel(QStringLiteral("%"), this)));
    form->addRow(QStringLiteral("会员卡状态："), stateComboBox2);
    form->addRow(QStringLiteral("初始积分："),
                 withUnit(this, jinfenEdit10, new QLabel(QStringLiteral("分"), this)));
    form->addRow(QStringLiteral("往来单位："), kindComboBox3);
    form->addRow(QStringLiteral("备注："), bazuEdit11);

    okButton = new QPushButton(changing ? QStringLiteral("修改") : QStringLiteral("添加"), this);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    okButton->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(okButton, &QPushButton::clicked, this, &TaddfeiForm1::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(typeButton1, &QPushButton::clicked, this, &TaddfeiForm1::openTypeWindow);
    connect(typeComboBox1, &QComboBox::currentIndexChanged, this, &TaddfeiForm1::showType);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Types are loaded before the card's values are shown, so the combo has entries to match
    // c.catype against.
    loadTypes();
    if (changing) {
        const MemberCard &c = *m_card;
        cahoEdit1->setText(c.CAHO);
        // Picking the matching type fires currentIndexChanged, so showType refills turnover,
        // points and rate from that type. If no type matches, the first loaded type stays chosen.
        for (size_t i = 0; i < m_types.size(); ++i)
            if (m_types[i].ctype == c.catype)
                typeComboBox1->setCurrentIndex(int(i));
        nameEdit2->setText(c.cName);
        orgaEdit3->setText(c.szOrga);
        teleEdit4->setText(c.szTele);
        addrEdit5->setText(c.szAddr);
        certEdit6->setText(c.szCert);
        if (c.riji.isValid())
            rijiDateTimePicker1->setDate(c.riji);
        if (c.ExitDenluTime.isValid())
            exitDateTimePicker2->setDate(c.ExitDenluTime);
        cisuEdit8->setText(QString::number(c.cisu));
        // Out-of-range codes are clamped for display: yaofei 9 shows as the last state "作废" and -1
        // as the first. confirm then saves the clamped index.
        stateComboBox2->setCurrentIndex(qBound(0, c.yaofei, int(cardStateTexts().size()) - 1));
        kindComboBox3->setCurrentIndex(qBound(0, c.wandan, int(customerKindTexts().size()) - 1));
        bazuEdit11->setText(c.bazu);
    }
}

void TaddfeiForm1::loadTypes()
{
    const int previous = typeComboBox1->currentIndex();
    // The chosen type is remembered by its ctype number, not by its position, because the type
    // window may add, delete or reorder types. Example: index 2 held ctype 5; after the reload
    // ctype 5 is at index 1, so index 1 is chosen. If ctype 5 is gone, the first type is chosen,
    // or -1 when there are none.
    const int previousNumber =
        previous >= 0 && size_t(previous) < m_types.size() ? m_types[size_t(previous)].ctype : -1;
    m_types = CardTypes(m_ctx.db()).byNumber();
    // Signals are blocked so clearing and refilling the combo does not call showType for each
    // step; it is called once, directly, below.
    const QSignalBlocker block(typeComboBox1);
    typeComboBox1->clear();
    int chosen = m_types.empty() ? -1 : 0;
    for (size_t i = 0; i < m_types.size(); ++i) {
        typeComboBox1->addItem(m_types[i].CAHOtype);
        if (m_types[i].ctype == previousNumber)
            chosen = int(i);
    }
    typeComboBox1->setCurrentIndex(chosen);
    showType(chosen);
}

void TaddfeiForm1::showType(int index)
{
    // With no type chosen, turnover and points are cleared, but the rate keeps whatever was typed.
    if (index < 0 || size_t(index) >= m_types.size()) {
        usfeiEdit7->clear();
        jinfenEdit10->clear();
        return;
    }
    const CardType &t = m_types[size_t(index)];
    usfeiEdit7->setText(t.usfei.toShortString());
    jinfenEdit10->setText(QString::number(t.jinfen));
    feiluEdit9->setText(t.feilu.toShortString());
}

void TaddfeiForm1::openTypeWindow()
{
    TfeitypeForm1(m_ctx, this).exec();
    loadTypes();
}

bool TaddfeiForm1::readCard(MemberCard &card)
{
    // If either the count or the rate fails its check, false is returned before anything is
    // written into card.
    FormCheck check(this);
    const auto count = check.count(cisuEdit8, QStringLiteral("消费次数"));
    const auto rate = check.rate(feiluEdit9, QStringLiteral("优惠率"));
    if (!check.ok())
        return false;
    card.cisu = *count;
    card.feilu = *rate;
    const int index = typeComboBox1->currentIndex();
    // With no type chosen, catype, usfei and jinfen keep what card already had: the loaded values
    // or the MemberCard defaults.
    if (index >= 0 && size_t(index) < m_types.size()) {
        const CardType &t = m_types[size_t(index)];
        card.catype = t.ctype;
        card.usfei = t.usfei;
        card.jinfen = t.jinfen;
    }
    card.CAHO = cahoEdit1->text().trimmed();
    card.cName = nameEdit2->text();
    card.szOrga = orgaEdit3->text();
    card.szTele = teleEdit4->text();
    card.szAddr = addrEdit5->text();
    card.szCert = certEdit6->text();
    card.riji = rijiDateTimePicker1->date();
    card.ExitDenluTime = exitDateTimePicker2->date();
    card.yaofei = stateComboBox2->currentIndex();
    card.wandan = kindComboBox3->currentIndex();
    card.bazu = bazuEdit11->text();
    // The operator name is used, or the current user when it is empty. Only add writes wanID, so
    // this value lasts only for new cards.
    card.wanID = m_ctx.operatorName.isEmpty() ? m_ctx.currentUser : m_ctx.operatorName;
    return true;
}

void TaddfeiForm1::confirm()
{
    // For an add this is a blank card; for a change it is the loaded card, so its ID picks the row
    // to update.
    MemberCard card = m_card.value_or(MemberCard{});
    if (!readCard(card))
        return;
    MemberCards cards(m_ctx.db(), m_ctx.settings.shopName);
    MemberCards::Saved saved = MemberCards::Saved::Saved;
    try {
        saved = m_card ? cards.change(card) : cards.add(card);
    } catch (const DbError &e) {
        msg::error(this, e.message());
        return;
    }
    if (saved == MemberCards::Saved::Duplicate) {
        msg::info(this, QStringLiteral("该卡号已经有了!!"));
        return;
    }
    if (saved == MemberCards::Saved::NoNumber) {
        msg::info(this, QStringLiteral("卡号不能为空！"));
        cahoEdit1->setFocus();
        return;
    }
    if (m_card) {
        accept();
        return;
    }
    // Ready for the next card.
    cahoEdit1->clear();
    cahoEdit1->setFocus();
}

} // namespace pyt

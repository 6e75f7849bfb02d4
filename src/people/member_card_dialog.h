#pragma once

#include "people/card_type.h"
#include "people/member_card.h"

#include <QDialog>
#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace pyt {

struct AppContext;

// "添加一个会员" for new cards (stays open for the next one), "修改：" for the chosen card.
class TaddfeiForm1 : public QDialog
{
    Q_OBJECT
public:
    TaddfeiForm1(AppContext &ctx, std::optional<MemberCard> card, QWidget *parent = nullptr);

    QLineEdit *cahoEdit1;           // 卡号：
    QComboBox *typeComboBox1;       // 卡类型：
    QPushButton *typeButton1;       // "..."
    QLineEdit *nameEdit2;           // 持卡人姓名：：
    QLineEdit *orgaEdit3;           // 单位：
    QLineEdit *teleEdit4;           // 联系电话：
    QLineEdit *addrEdit5;           // 地址：
    QLineEdit *certEdit6;           // 证件号码：
    QDateEdit *rijiDateTimePicker1; // 发卡时间：
    QDateEdit *exitDateTimePicker2; // 失效时间：
    QLineEdit *usfeiEdit7;          // 初始消费：
    QLineEdit *cisuEdit8;           // 消费次数：
    QLineEdit *feiluEdit9;          // 优惠率：
    QComboBox *stateComboBox2;      // 会员卡状态：
    QLineEdit *jinfenEdit10;        // 初始积分：
    QComboBox *kindComboBox3;       // 往来单位：
    QLineEdit *bazuEdit11;          // 备注：
    QPushButton *okButton;          // 添加 / 修改

    void confirm();

private:
    void loadTypes();
    void showType(int index);
    void openTypeWindow();
    bool readCard(MemberCard &card);

    AppContext &m_ctx;
    std::optional<MemberCard> m_card;
    std::vector<CardType> m_types;
};

} // namespace pyt

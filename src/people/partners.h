#pragma once

#include "db/database.h"
#include "db/grid_column.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace pyt {

// The eleven fields of a partner the window edits, as typed.
struct Partner
{
    QString cbiho;      // 单位编号：
    QString cName;      // 单位全名：
    QString cjiName;    // 简称：
    QString cNainName;  // 联系人：
    QString cTilew;     // 电话：
    QString csaoTilew;  // 手机号码：
    QString cQQhao;     // QQ号：
    QString cAddr;      // 联系地址：
    QString cYinName;   // 开户姓名：
    QString cKaiYinzan; // 开户银行：
    QString cYinzan;    // 银行账号：
};

// A statement with its bound values.
struct PartnerQuery
{
    QString sql;
    QVariantList params;
};

// The shop's customers and suppliers (`Wandaiwei`).
class Partners
{
public:
    explicit Partners(Database &db) : m_db(db) {}

    static QString listSql() { return QStringLiteral("select * from Wandaiwei"); }

    // The captions the find dialog offers, in order.
    static const QStringList &searchCaptions();
    // The column behind a caption; nothing for a caption not in the list.
    static std::optional<QString> searchColumn(const QString &caption);
    // Exact equality on the caption's column; nothing for a caption not in the list.
    static std::optional<PartnerQuery> search(const QString &caption, const QString &text);

    enum class AddResult { Added, Duplicate };
    // Refuses a number that, trimmed, is already a partner's trimmed number; stores it untrimmed
    // with the operator, the shop name and the remark "新加".
    AddResult add(const Partner &p, const QString &operatorName, const QString &shop);
    // Writes the eleven fields into a row as typed.
    void modify(qint64 id, const Partner &p);
    void remove(qint64 id);
    std::optional<Partner> find(qint64 id);

    // The partner list's printout columns.
    static GridColumns printColumns();

private:
    Database &m_db;
};

} // namespace pyt

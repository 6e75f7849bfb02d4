#pragma once

#include "db/database.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <vector>

namespace pyt {

// What a record page's date tree is built from: one table, its date column and optionally a
// group column (customer, entry type, user) above the years, days below the months and bills
// below the last date level. Names come from code; `where` may hold "?" bound to `params`.
struct DateTreeSource
{
    QString table;
    QString dateColumn;
    QString groupColumn; // empty: no group level
    QString billColumn;  // empty: no bill level
    bool days = false;   // a day level between month and bill
    QString where;       // without the word "where", e.g. "sztype<?"
    QVariantList params;
    // Text of a group node; default: the value as text.
    std::function<QString(const QVariant &)> groupText;
};

// Which node of a date tree: the level and the values it stands for (those above it included).
struct DateTreeKey
{
    enum Level { Root, Group, Year, Month, Day, Bill };
    Level level = Root;
    QVariant group;
    int year = 0;
    int month = 0;
    int day = 0;
    QString bill;

    // strftime forms the pages compare with: "2024", "202403", "2024-03-05".
    QString yearText() const;
    QString yearMonthText() const;
    QString dateText() const;
};

struct DateTreeNode
{
    DateTreeKey key;
    QString text; // "2024", "3 月", "5 日", the bill number, the group's text
    std::vector<DateTreeNode> children;
};

// Builds the tree from one statement over the rows (group, date, bill). Years, months and days are
// read from the stored date as the period conditions read it, so every node lists rows. Nodes
// come in date order, as the bills were made.
class DateTreeQuery
{
public:
    DateTreeQuery(Database &db, DateTreeSource source);

    // The whole tree under a root with the given text. Database errors give the root alone.
    DateTreeNode build(const QString &rootText) const;

    // The condition selecting a node's rows in the source table ("" for the root), with its
    // values appended to `params`; joins the source's own where clause.
    QString condition(const DateTreeKey &key, QVariantList &params) const;

    // The statement build() reads: group, date and bill of every row, in group and date order
    // (an index on the date, after the where's equalities, gives that order without sorting).
    QString treeSql() const;

    const DateTreeSource &source() const { return m_source; }

private:
    Database &m_db;
    DateTreeSource m_source;
};

// "3 月" and "5 日": the number without leading zero, a blank, the word.
QString monthNodeText(int month);
QString dayNodeText(int day);

} // namespace pyt

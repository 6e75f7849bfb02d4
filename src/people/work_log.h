#pragma once

#include "db/database.h"
#include "db/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

namespace pyt {

// A node of the work-log tree: the root, a user, a year of that user, a month of that year.
struct WorkLogNode
{
    enum Level { Root, User, Year, Month };
    Level level = Root;
    QString text;
    QString user;
    int year = 0;
    int month = 0;
    std::vector<WorkLogNode> children;
};

// A statement with its bound values.
struct WorkLogQuery
{
    QString sql;
    QVariantList params;
};

// A row added by hand in the work-log window.
struct WorkLogEntry
{
    QString cbiho;          // 员工编号：
    QString ximu;           // 项目：
    Money danjain;          // 价格：
    Money liyun;            // 利润：
    QString bazu;           // 备注：
    bool yesso = false;     // 是我介绍来的
    bool yesdanwan = false; // 是否店外
};

// The employee work log (`yaingong`): by user, year and month, with each row's sold lines.
class WorkLog
{
public:
    explicit WorkLog(Database &db) : m_db(db) {}

    static constexpr const char *kRootText = "收银员列表";

    // Every user with rows; under each the given year and the one before, each with 1月 to 12月.
    WorkLogNode tree(int currentYear);
    // The rows of a year or month node; nothing for the root and the users.
    static std::optional<WorkLogQuery> rowsOf(const WorkLogNode &node);
    // From midnight of the first day to 23:59:59 of the last (a leap February ends on the 29th).
    static std::pair<QDateTime, QDateTime> period(int year, int month /* 0: whole year */);
    // A bound as the log compares it: the date alone at midnight, else the date and time.
    static QString boundText(const QDateTime &when);

    // The sold lines of a bill, and their cost.
    static WorkLogQuery billLines(const QString &bill);
    Money billCost(const QString &bill);
    // "毛利：40元".
    static QString grossProfitText(Money received, Money cost);

    // The find dialog's fields, in order.
    static const QStringList &searchFields();
    // Rows of an employee whose field equals the value; a date field finds its whole day.
    // Nothing for a field not in the list.
    static std::optional<WorkLogQuery> search(const QString &employee, const QString &field,
                                              const QString &text, const QDate &day);

    // Stores a row with "-" for its bill, now as its time and the user logged in.
    void add(const WorkLogEntry &entry, const QString &user, const QDateTime &when);
    void remove(qint64 id);

private:
    Database &m_db;
};

} // namespace pyt

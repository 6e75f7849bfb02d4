#pragma once

#include "db/database.h"

#include <QDate>
#include <QString>
#include <vector>

namespace pyt {

// One row of `Jibenxing` as the employee window edits it. The password never travels in it.
struct Employee
{
    qint64 id = 0;
    QString cbiho;
    QString cName;
    QString cjiName;
    QString cBumei;
    QString cTilew;
    QString csaoTilew;
    QString cQQhao;
    QDate cDate;
    QString bazu;
    QString denNAME;
    qint64 jiexian = 0;
    QString wanlin;
    QString YesDenLuMi;
};

// The employee table behind the employee window.
class Employees
{
public:
    explicit Employees(Database &db) : m_db(db) {}

    std::vector<Employee> all();
    // The row with that ID; id 0 when there is none.
    Employee find(qint64 id);
    // The rows the employee grid shows.
    static QString gridQuery();
    // Needs a trimmed employee number and login name; false when either is empty or on error.
    bool add(const Employee &e, const QString &password);
    // An empty password keeps the stored one; a typed one, spaces and all, replaces it with its
    // hash.
    bool modify(qint64 id, const Employee &e, const QString &password);
    bool remove(qint64 id);
    // The account then lets anyone in without a password.
    bool clearPassword(qint64 id);

    // Letters and digits of ASCII only, so the login card's Code 128 reads back as typed.
    static bool isValidLoginName(const QString &name);
    // The column's width in characters, 0 for a column without one.
    static int fieldWidth(const QString &column);

    // The closing rule: when no account holds every right, "Admin" is given them all.
    // True when that was needed (the window then tells the user).
    bool ensureFullRightsAccount();

    // The rows the table print window prints.
    static QString printQuery();

private:
    Database &m_db;
};

} // namespace pyt

/*
 * Test helpers that write sale bills, sold lines and credit records straight into the database.
 * Each add function binds its struct's fields, in order, to the `?` placeholders of one
 * parameterised insert. Fixed literals in the SQL fill the columns the structs do not carry. The
 * function returns `lastInsertId()`, so a caller can point a later row, such as a return line, at
 * the row just written.
 */
#pragma once

#include "db/database.h"

#include <QString>
#include <QVariant>

namespace pyt::testing {

// A sale bill as posting writes it (only the columns the sales pages read).
struct BillRow
{
    QString bill;
    QString when; // "yyyy-MM-dd hh:mm:ss"
    // QVariant lets a test pass either a number or decimal text such as "10.035" for the money
    // columns.
    QVariant cost = 0;
    QVariant receivable = 0;
    QVariant received = 0;
    QString address = QStringLiteral("-");
    QString receiver = QStringLiteral("-");
    // Written to cXiaotype.
    int type = 0;
};

// A sold line; `amount` is what the line was sold for (its danjain).
struct LineRow
{
    QString bill;
    QString when;
    QString name;
    QVariant purchase = 0;
    qint64 quantity = 1;
    QVariant cost = 0;
    // Bound to danjain, while `cost` goes to sabenjian and `purchase` to cinpujian.
    QVariant amount = 0;
    QString code = QStringLiteral("P1");
    QString barcode = QStringLiteral("6900000000001");
    QString model = QStringLiteral("-");
    QString place = QStringLiteral("-");
    QString manager = QStringLiteral("小王");
    QString unit = QStringLiteral("个");
    int type = 0;
};

inline qint64 addBill(Database &db, const BillRow &b)
{
    // Binds eight values; CAHO and bazu are always '-', and wanlin is fixed in the SQL rather than
    // taken from the struct.
    db.exec(QStringLiteral("insert into Outdan (outDanHo,cExOutdate,sabenjian,yujiaojain,sidanjain,"
                           "CAHO,wanlin,adder,ccName,cXiaotype,bazu) "
                           "values (?,?,?,?,?,'-','小王',?,?,?,'-')"),
            {b.bill, b.when, b.cost, b.receivable, b.received, b.address, b.receiver, b.type});
    return db.lastInsertId();
}

inline qint64 addLine(Database &db, const LineRow &l)
{
    // Fourteen values fill the placeholders in column order. DanHo is always 'SA1', CAHO '-', and
    // bianma the bare 'QJS', so every line added here sits under the same category code.
    db.exec(QStringLiteral("insert into OutSainbin (cbiho,barcode,cName,cxinho,DanHo,outDanHo,"
                           "CAHO,bianma,cinpujian,chensu,sabenjian,danjain,cExOutdate,wanlin,"
                           "danwei,candi,cXiaotype) "
                           "values (?,?,?,?,'SA1',?,'-','QJS',?,?,?,?,?,?,?,?,?)"),
            {l.code, l.barcode, l.name, l.model, l.bill, l.purchase, l.quantity, l.cost, l.amount,
             l.when, l.manager, l.unit, l.place, l.type});
    return db.lastInsertId();
}

// A credit record as the credit sale writes it.
struct CreditRow
{
    QString customer;
    QString bill;
    QString when;
    QVariant total = 0;
    QString goods = QStringLiteral("商品");
    QVariant repaid = 0;
    // Bound to bazu.
    QVariant history = QStringLiteral("-");
};

inline qint64 addCredit(Database &db, const CreditRow &c)
{
    // su is always 1 and wili 'Admin'; `total` goes to zigongjain and `repaid` to yesyiyao.
    db.exec(QStringLiteral("insert into jiandan (danNAME,sanNAME,su,zigongjain,yesyiyao,zaoDate,"
                           "wili,jianName,outDanHo,bazu) values (?,?,1,?,?,?,'Admin','-',?,?)"),
            {c.customer, c.goods, c.total, c.repaid, c.when, c.bill, c.history});
    return db.lastInsertId();
}

} // namespace pyt::testing

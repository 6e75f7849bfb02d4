#pragma once

// A shop with 30 days of sales up to 2024-03-15 (February of a leap year inside the period):
//   WQ010001 红笔  at its lower limit (5 of 5), two batches from two suppliers, 15 sold net
//   WQ010002 胶带  6 left, 60 sold: sells out in 3 days; its latest bill names no supplier
//   WQ010003 墨水  none left, below its lower limit, no sales
//   WQ010004 纸巾  below its lower limit, no stock-in bill names a supplier
//   WQ010005 电池  plenty (100 days)        WQ010006 鼠标  exactly 7 days left
// The last two are not listed.

#include "common/fixture.h"
#include "db/textfmt.h"

namespace pyt::testing {

inline const QDateTime kRestockNow(QDate(2024, 3, 15), QTime(19, 30, 0));

class RestockShop : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        setFixedNow(kRestockNow);
        db().exec("insert into Saincatype (bianma, cName) values ('QJS001', '文具'), "
                  "('QJS002', '日用')");
        db().exec("insert into Wandaiwei (cbiho,cName,cNainName,cTilew) values "
                  "('A01','乙公司','张三','5550123')");
        // code, name, category, stock, lower, upper, price, bill, purchase unit
        batch("WQ010001", "红笔", "QJS001", 3, 5, 40, "2.10", "SA20240101001", "支");
        batch("WQ010002", "胶带", "QJS001", 6, 1, 100, "99.99", "SA20240102001", "卷");
        batch("WQ010001", "红笔", "QJS001", 2, 5, 50, "2.345", "SA20240201001", "盒");
        batch("WQ010003", "墨水", "QJS001", 0, 2, 20, "12.35", "SA20240201001", "瓶");
        batch("WQ010004", "纸巾", "QJS002", 1, 3, 30, "4.5", "SA20240202001", "包");
        batch("WQ010005", "电池", "QJS002", 100, 5, 200, "1.99", "SA20240201001", "节");
        batch("WQ010006", "鼠标", "QJS001", 14, 1, 30, "25", "SA20240201001", "个");
        batch("WQ010002", "胶带", "QJS001", 0, 1, 100, "99.99", "SA20240203001", "卷");
        bill("SA20240101001", "甲公司");
        bill("SA20240102001", "甲公司");
        bill("SA20240201001", "乙公司");
        bill("SA20240202001", "-");
        bill("SA20240203001", "");

        // 红笔: 10 on the first day of the period, 8 today less 3 returned; a day before the
        // period and a day after today do not count.
        sold("WQ010001", 10, "2024-02-15 00:00:00");
        const qint64 returned = sold("WQ010001", 8, "2024-03-15 18:00:00");
        sold("WQ010001", 100, "2024-02-14 23:59:59");
        sold("WQ010001", 50, "2024-03-16 09:00:00");
        db().exec("insert into TuiSainbin (tuiDanHo,outDanHo,OutSainbinID,chensu) "
                  "values ('TA1','OA1',?,3)",
                  {returned});
        sold("WQ010002", 29, "2024-02-29 12:00:00");
        sold("WQ010002", 31, "2024-03-10 12:00:00");
        sold("WQ010005", 30, "2024-03-01 12:00:00");
        sold("WQ010006", 60, "2024-03-01 12:00:00");
    }

    void batch(const char *code, const char *name, const char *category, int stock, int lower,
               int upper, const char *price, const char *bill, const char *unit)
    {
        db().exec(QStringLiteral("insert into Sainbin (barcode,cbiho,cName,bianma,chensu,chenxai,"
                                 "chensan,cinpujian,DanHo,indanwei,danwei,cinputsu) "
                                 "values (?,?,?,?,?,?,?,?,?,?,'个',?)"),
                  {QStringLiteral("69") + QString::fromUtf8(code), QString::fromUtf8(code),
                   QString::fromUtf8(name), QString::fromUtf8(category), stock, lower, upper,
                   QString::fromUtf8(price).toDouble(), QString::fromUtf8(bill),
                   QString::fromUtf8(unit), stock});
    }
    void bill(const char *number, const char *supplier)
    {
        db().exec(QStringLiteral("insert into saozizhongtable (outDanHo,jioutDanHo,zizufei,"
                                 "sztype,gongdan) values ('-',?,1,7,?)"),
                  {QString::fromUtf8(number), QString::fromUtf8(supplier)});
    }
    qint64 sold(const char *code, int quantity, const char *when)
    {
        db().exec(QStringLiteral("insert into OutSainbin (cbiho,cName,DanHo,outDanHo,CAHO,bianma,"
                                 "chensu,cExOutdate) values (?,'-','-','OA1','-','QJS001',?,?)"),
                  {QString::fromUtf8(code), quantity, QString::fromUtf8(when)});
        return db().lastInsertId();
    }
};

} // namespace pyt::testing

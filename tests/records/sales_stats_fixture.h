/*
 * Seeds a small sales history for the statistics tests: a three-entry category tree, seven bills
 * with their lines, and one return. SetUp first runs `HomeFixture::SetUp` so the database exists,
 * then inserts categories, bills and lines. The return goes in last because its line needs the id
 * of the leap-day water line, which is kept in `waterOnLeapDay`. The `bill` and `line` helpers
 * take money as text, so each column holds exactly the decimal written in SetUp, including the
 * three-place values.
 */
#pragma once

#include "common/fixture.h"

namespace pyt::testing {

// Seven bills over two years: two on the leap day 2024-02-29 whose 实收 keep a third decimal,
// as an older file may hold; the same weekday a week before 2024-03-15; nothing in April 2024;
// one return made on 2024-03-15 of a line sold on the leap day (3 × 2.345 sold, one back).
class SalesStatsFixture : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // QJS001001 extends QJS001's code, which the category test expects to put 饮料 under 食品.
        // Lines filed under the bare 'QJS' match none of these rows.
        db().exec(QStringLiteral("insert into Saincatype (bianma, cName, paID) values "
                                 "('QJS001','食品',1), ('QJS002','文具',1), "
                                 "('QJS001001','饮料',2)"));
        // Arguments are bill number, time, seller, cost and received amount; 10.035 is
        // deliberately kept unrounded.
        bill("OA1", "2024-02-29 09:15:00", "小王", "5.10", "10.035");
        // 3 bottles at 2.345 stored as 7.035, cost 3.60; the id is kept so the return below can
        // reference this exact line.
        waterOnLeapDay =
            line("OA1", "2024-02-29 09:14:00", "P1", "矿泉水", "QJS001001", 3, "7.035", "3.60");
        line("OA1", "2024-02-29 09:14:30", "P2", "铅笔", "QJS002", 2, "3.00", "1.50");
        bill("OA2", "2024-02-29 14:40:00", "小李", "6.20", "12.345");
        line("OA2", "2024-02-29 14:39:00", "P1", "矿泉水", "QJS001001", 1, "2.35", "1.20");
        // Filed under the bare root code, so it counts as uncategorised.
        line("OA2", "2024-02-29 14:39:10", "P3", "杂物", "QJS", 1, "9.99", "5.00");
        bill("OA3", "2024-03-15 10:05:00", "小王", "7.50", "15.00");
        line("OA3", "2024-03-15 10:04:00", "P2", "铅笔", "QJS002", 10, "15.00", "7.50");
        bill("OA4", "2024-03-15 10:45:00", "小李", "4.80", "9.38");
        line("OA4", "2024-03-15 10:44:00", "P1", "矿泉水", "QJS001001", 4, "9.38", "4.80");
        bill("OA5", "2024-03-08 16:20:00", "小王", "10.00", "19.98");
        line("OA5", "2024-03-08 16:19:00", "P3", "杂物", "QJS", 2, "19.98", "10.00");
        bill("OA6", "2023-02-10 11:00:00", "小王", "0.75", "1.50");
        line("OA6", "2023-02-10 10:59:00", "P2", "铅笔", "QJS002", 1, "1.50", "0.75");
        bill("OA7", "2023-03-15 09:30:00", "小李", "2.40", "4.69");
        line("OA7", "2023-03-15 09:29:00", "P1", "矿泉水", "QJS001001", 2, "4.69", "2.40");

        // The return is dated 2024-03-15 17:30, not on the sale's day. Its −2.35 therefore lands
        // in March and in the 17:00 hour, while the leap day keeps its full sales.
        db().exec(QStringLiteral("insert into Tuidan (tuiDanHo,outDanHo,cExOutdate,tuifei,tuixian,"
                                 "tuiqian,sabenjian,chensu) values "
                                 "('TD1','OA1','2024-03-15 17:30:00',2.35,2.35,0,1.2,1)"));
        // OutSainbinID ties the returned unit to the leap-day water line, so product figures
        // subtract it from P1.
        db().exec(QStringLiteral("insert into TuiSainbin (tuiDanHo,outDanHo,OutSainbinID,cName,"
                                 "chensu,tuifei,sabenjian) values ('TD1','OA1',?,'矿泉水',1,2.35,"
                                 "1.2)"),
                  {waterOnLeapDay});
    }

    void bill(const char *number, const char *when, const char *seller, const char *cost,
              const char *received)
    {
        // The received amount is written to both yujiaojain and sidanjain; CAHO is always '-'.
        db().exec(QStringLiteral("insert into Outdan (outDanHo,cExOutdate,sabenjian,yujiaojain,"
                                 "sidanjain,CAHO,wanlin) values (?,?,?,?,?,'-',?)"),
                  {QString::fromUtf8(number), QString::fromUtf8(when), QString::fromUtf8(cost),
                   QString::fromUtf8(received), QString::fromUtf8(received),
                   QString::fromUtf8(seller)});
    }

    qint64 line(const char *number, const char *when, const char *code, const char *name,
                const char *category, int quantity, const char *amount, const char *cost)
    {
        // DanHo is always 'SA1' and wanlin is fixed in the SQL, whatever seller the bill was
        // given.
        db().exec(QStringLiteral("insert into OutSainbin (cbiho,cName,DanHo,outDanHo,CAHO,bianma,"
                                 "chensu,danjain,sabenjian,cExOutdate,wanlin) "
                                 "values (?,?,'SA1',?,'-',?,?,?,?,?,'小王')"),
                  {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(number),
                   QString::fromUtf8(category), quantity, QString::fromUtf8(amount),
                   QString::fromUtf8(cost), QString::fromUtf8(when)});
        // Returned so SetUp can remember a line's id.
        return db().lastInsertId();
    }

    // Zero until SetUp stores the leap-day water line's id.
    qint64 waterOnLeapDay = 0;
};

} // namespace pyt::testing

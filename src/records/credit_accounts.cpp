/*
 * Reads and changes the credit records in jiandan: a date tree of customers, years, months and
 * bills, the record and goods queries of a tree node, repayments, deletions and the printed
 * statement. Every node query is built by recordCondition, which appends the node's values to the
 * caller's parameter list in placeholder order, so records, goods, describeDeletion and
 * deleteRecords select the same rows for the same key. Node queries come back as SQL plus
 * parameters, not as results, so the page's grids can run them and statement and describeDeletion
 * can wrap them as subqueries. repay reads and writes one record inside one transaction.
 */
#include "records/credit_accounts.h"

#include "db/textfmt.h"

namespace pyt {

namespace {

// Marks a record without a bill, which goods leaves out. It also marks a history with no repayment
// yet: recordOf turns a null bazu into it, and repay replaces it with the first repayment line.
const QString kNoBill = QStringLiteral("-");
const QString kHistoryGap = QStringLiteral("       ");
// The field name used in the repayment check's message and in the refusal when a repayment would
// overflow the column.
const QString kAmountField = QStringLiteral("已交金额");

// The condition on jiandan for a node, with its values; empty for the root.
QString recordCondition(const DateTreeKey &key, QVariantList &params)
{
    // Values are appended, never replacing what params already holds, so a caller can add its own
    // placeholders after the condition, as goods does. A Day node uses its month's condition and
    // so selects the same rows as that Month node. strftime turns zaoDate into text, a four-digit
    // year or a six-digit year and month, which is compared with the key's text.
    switch (key.level) {
    case DateTreeKey::Group:
        params << key.group;
        return QStringLiteral("danNAME=?");
    case DateTreeKey::Year:
        params << key.group << key.yearText();
        return QStringLiteral("danNAME=? and strftime('%Y', zaoDate)=?");
    case DateTreeKey::Month:
    case DateTreeKey::Day:
        params << key.group << key.yearMonthText();
        return QStringLiteral("danNAME=? and strftime('%Y%m', zaoDate)=?");
    case DateTreeKey::Bill:
        params << key.bill;
        return QStringLiteral("outDanHo=?");
    // The root adds no value and gives an empty condition. records reads that as no filter, and
    // deleteRecords refuses the root.
    case DateTreeKey::Root:
        break;
    }
    return {};
}

// Reads columns by position, so it needs record()'s select order: ID, danNAME, sanNAME,
// zigongjain, yesyiyao, bazu, outDanHo.
CreditRecord recordOf(Statement &st)
{
    CreditRecord r;
    r.id = st.integer(0);
    r.customer = st.text(1);
    r.goods = st.text(2);
    r.total = Money::fromStored(st.value(3));
    r.repaid = Money::fromStored(st.value(4));
    r.history = st.isNull(5) ? kNoBill : st.text(5);
    r.bill = st.text(6);
    return r;
}

// A note line splits at ";": one inside a name would lose the whole line.
QString noteField(const QString &text)
{
    // For example, the name "A;B" becomes "A；B", so the joined line keeps its five fields.
    return QString(text).replace(QLatin1Char(';'), QStringLiteral("；"));
}

} // namespace

QString CreditDeletion::question() const
{
    return QStringLiteral("将删除%1共%2条，尚欠%3元；销售单和收支记录不会删除。\n")
               .arg(what)
               .arg(records)
               .arg(stillOwed.toShortString()) +
           QStringLiteral("删除后将不能恢复，真的决定要删除吗？");
}

DateTreeSource CreditAccounts::treeSource()
{
    DateTreeSource s;
    s.table = QStringLiteral("jiandan");
    s.dateColumn = QStringLiteral("zaoDate");
    s.groupColumn = QStringLiteral("danNAME");
    s.billColumn = QStringLiteral("outDanHo");
    return s;
}

DateTreeNode CreditAccounts::tree() const
{
    return DateTreeQuery(m_db, treeSource()).build(rootText());
}

RecordQuery CreditAccounts::records(const DateTreeKey &key)
{
    RecordQuery q;
    q.sql = QStringLiteral("select * from jiandan");
    const QString condition = recordCondition(key, q.params);
    if (!condition.isEmpty())
        q.sql += QStringLiteral(" where ") + condition;
    return q;
}

std::optional<RecordQuery> CreditAccounts::goods(const DateTreeKey &key)
{
    if (key.level == DateTreeKey::Root)
        return std::nullopt;
    if (key.level == DateTreeKey::Bill)
        return billGoods(key.bill);
    RecordQuery q;
    const QString condition = recordCondition(key, q.params);
    // Lists the goods of every bill among the node's records, leaving out records marked "-". The
    // condition's values come first and the "-" for outDanHo<>? last, matching the order of the
    // placeholders.
    q.sql = QStringLiteral("select * from OutSainbin where outDanHo in (select outDanHo from "
                           "jiandan where %1 and outDanHo<>?)")
                .arg(condition);
    q.params << kNoBill;
    return q;
}

RecordQuery CreditAccounts::billGoods(const QString &bill)
{
    return {QStringLiteral("select * from OutSainbin where outDanHo=?"), {bill}};
}

std::optional<CreditRecord> CreditAccounts::record(qint64 id) const
{
    Statement st(m_db, QStringLiteral("select ID, danNAME, sanNAME, zigongjain, yesyiyao, bazu, "
                                      "outDanHo from jiandan where ID=?"));
    st.bind(1, id);
    if (!st.step())
        return std::nullopt;
    return recordOf(st);
}

std::optional<BillAddress> CreditAccounts::address(const QString &bill) const
{
    Statement st(m_db, QStringLiteral("select adder, ccName from Outdan where outDanHo=?"));
    st.bind(1, bill);
    if (!st.step())
        return std::nullopt;
    return BillAddress{st.text(0), st.text(1)};
}

QString CreditAccounts::checkRepayment(const QString &typed)
{
    // Accepts amounts from one fen up to Money::kMaxFen; any other text yields the message.
    return checkMoneyText(typed, kAmountField, {Money::fromFen(1), Money::fromFen(Money::kMaxFen)});
}

QString CreditAccounts::repaymentLine(const QString &typed, const QDateTime &when)
{
    return typed.trimmed() + kHistoryGap + dateTimeText(when);
}

RepayResult CreditAccounts::repay(qint64 id, const QString &typed, const QDateTime &when)
{
    RepayResult result;
    result.refusal = checkRepayment(typed);
    if (!result.refusal.isEmpty())
        return result;
    // Dereferenced without a check because checkRepayment has just accepted the text.
    const Money amount = *Money::parse(typed);
    // The transaction is opened before the record is read, so the read and the update below belong
    // to it; the refusals return before commit.
    Transaction tx(m_db);
    const auto current = record(id);
    if (!current) {
        result.refusal = QStringLiteral("这条赊账记录已不存在。");
        return result;
    }
    CreditRecord r = *current;
    const Money repaid = r.repaid + amount;
    // The new repaid total must still fit the column. The refusal names kMaxFen minus what is
    // already repaid, the most this record can still take.
    if (!repaid.fitsColumn()) {
        result.refusal =
            QStringLiteral("%1不能大于%2。")
                .arg(kAmountField, (Money::fromFen(Money::kMaxFen) - r.repaid).toString());
        return result;
    }
    const QString line = repaymentLine(typed, when);
    // A blank or "-" history is replaced by the first line. Later lines go after a newline, so the
    // history holds one repayment per line, oldest first.
    const bool first = r.history.trimmed().isEmpty() || r.history == kNoBill;
    r.history = first ? line : r.history + QLatin1Char('\n') + line;
    r.repaid = repaid;
    // Writes the repaid total, the grown history and the repayment time. The returned record
    // carries the same new values.
    m_db.exec(QStringLiteral("update jiandan set yesyiyao=?, bazu=?, yeszaoDate=? where ID=?"),
              {r.repaid.toSql(), r.history, dateTimeText(when), id});
    tx.commit();
    result.booked = true;
    result.record = r;
    return result;
}

CreditDeletion CreditAccounts::describeDeletion(const DateTreeKey &key) const
{
    CreditDeletion d;
    const QString customer = QStringLiteral("顾客“%1”").arg(key.group.toString());
    switch (key.level) {
    case DateTreeKey::Group:
        d.what = customer + QStringLiteral("的全部赊账记录");
        break;
    case DateTreeKey::Year:
        d.what = customer + QStringLiteral("%1年的赊账记录").arg(key.year);
        break;
    case DateTreeKey::Month:
    case DateTreeKey::Day:
        d.what = customer + QStringLiteral("%1年%2月的赊账记录").arg(key.year).arg(key.month);
        break;
    case DateTreeKey::Bill:
        d.what = QStringLiteral("赊账单“%1”的赊账记录").arg(key.bill);
        break;
    // The root gets an empty description with 0 records; deleteRecords refuses the root too.
    case DateTreeKey::Root:
        return d;
    }
    const RecordQuery q = records(key);
    // Wraps the node's records query as a subquery, so the count and the sum see exactly the rows
    // deleteRecords removes. For example, records of 100 total/30 repaid and 50/50 give 2 records
    // and 70 still owed.
    Statement st(m_db, QStringLiteral("select zigongjain, yesyiyao from (%1)").arg(q.sql));
    st.bindAll(q.params);
    while (st.step()) {
        ++d.records;
        d.stillOwed += Money::fromStored(st.value(0)) - Money::fromStored(st.value(1));
    }
    return d;
}

qint64 CreditAccounts::deleteRecords(const DateTreeKey &key)
{
    QVariantList params;
    const QString condition = recordCondition(key, params);
    if (condition.isEmpty())
        return 0; // the root is never a deletion of everything
    m_db.exec(QStringLiteral("delete from jiandan where ") + condition, params);
    // The row count the database reports for the delete just run.
    return m_db.changes();
}

CreditStatement CreditAccounts::statement(const RecordQuery &goods) const
{
    CreditStatement s;
    QStringList bills;
    Statement st(m_db, QStringLiteral("select cName, danwei, chensu, danjain, cXiaotype, outDanHo "
                                      "from (%1)")
                           .arg(goods.sql));
    st.bindAll(goods.params);
    while (st.step()) {
        const qint64 quantity = st.integer(2);
        const Money price = Money::fromStored(st.value(3));
        s.lines << QStringList{noteField(st.text(0)), noteField(st.text(1).trimmed()),
                               QString::number(quantity), price.toShortString(),
                               (price * quantity).toShortString()}
                       .join(QLatin1Char(';'));
        s.total += price;
        // Overwritten on each row, so the last row's customer type is the one kept.
        s.customerType = int(st.integer(4));
        // Each bill is kept once, in the order first seen: rows of bills A, B, A give billNumber
        // "A,B".
        if (!bills.contains(st.text(5)))
            bills << st.text(5);
    }
    s.billNumber = bills.join(QLatin1Char(','));
    return s;
}

GridColumns CreditAccounts::recordColumns()
{
    return {
        GridColumn(QStringLiteral("序号"), QStringLiteral("ID"), 60).footer(QStringLiteral("小计")),
        GridColumn(QStringLiteral("顾客姓名"), QStringLiteral("danNAME"), 90),
        GridColumn(QStringLiteral("商品名称"), QStringLiteral("sanNAME"), 120),
        GridColumn(QStringLiteral("单价"), QStringLiteral("danjain"), 60),
        GridColumn(QStringLiteral("数量"), QStringLiteral("su"), 50).sum(),
        GridColumn(QStringLiteral("总价格"), QStringLiteral("zigongjain"), 80).sum(),
        GridColumn(QStringLiteral("赊账日期"), QStringLiteral("zaoDate"), 140),
        GridColumn(QStringLiteral("已交"), QStringLiteral("yesyiyao"), 80).sum(),
        GridColumn(QStringLiteral("已交日期"), QStringLiteral("yeszaoDate"), 140),
        GridColumn(QStringLiteral("店名"), QStringLiteral("YesDenLuMi"), 70),
        GridColumn(QStringLiteral("操作员"), QStringLiteral("wili"), 60),
    };
}

GridColumns CreditAccounts::goodsColumns()
{
    return {
        GridColumn(QStringLiteral("序号"), QStringLiteral("ID"), 60).footer(QStringLiteral("小计")),
        GridColumn(QStringLiteral("商品编号"), QStringLiteral("cbiho"), 90),
        GridColumn(QStringLiteral("商品名称"), QStringLiteral("cName"), 120),
        GridColumn(QStringLiteral("进货价"), QStringLiteral("cinpujian"), 70).sum(),
        GridColumn(QStringLiteral("售出数量"), QStringLiteral("chensu"), 60).sum(),
        GridColumn(QStringLiteral("成本金额"), QStringLiteral("sabenjian"), 80).sum(),
        GridColumn(QStringLiteral("零售价"), QStringLiteral("danjain"), 80).sum(),
        GridColumn(QStringLiteral("单位"), QStringLiteral("danwei"), 40),
        GridColumn(QStringLiteral("产地"), QStringLiteral("candi"), 80),
        GridColumn(QStringLiteral("售出时间"), QStringLiteral("cExOutdate"), 140),
        GridColumn(QStringLiteral("管理员"), QStringLiteral("wanlin"), 60),
        GridColumn(QStringLiteral("备注"), QStringLiteral("bazu"), 80),
        GridColumn(QStringLiteral("条形码"), QStringLiteral("barcode"), 110),
        GridColumn(QStringLiteral("批发价"), QStringLiteral("bifajian"), 60),
        GridColumn(QStringLiteral("最低价"), QStringLiteral("mindanjain"), 60),
        GridColumn(QStringLiteral("最高价"), QStringLiteral("mandanjain"), 60),
        GridColumn(QStringLiteral("单价"), QStringLiteral("danjain"), 60),
    };
}

GridColumns CreditAccounts::goodsPrintColumns()
{
    return {
        GridColumn(QStringLiteral("序号"), QStringLiteral("ID"), 43).footer(QStringLiteral("小计")),
        GridColumn(QStringLiteral("商品编号"), QStringLiteral("cbiho"), 80),
        GridColumn(QStringLiteral("商品名称"), QStringLiteral("cName")),
        GridColumn(QStringLiteral("进货价"), QStringLiteral("cinpujian")).sum(),
        GridColumn(QStringLiteral("售出数量"), QStringLiteral("chensu")).sum(),
        GridColumn(QStringLiteral("成本金额"), QStringLiteral("sabenjian")).sum(),
        GridColumn(QStringLiteral("VIP价"), QStringLiteral("bifajian")).sum(),
        GridColumn(QStringLiteral("零售价"), QStringLiteral("danjain"), 80).sum(),
        GridColumn(QStringLiteral("单位"), QStringLiteral("danwei"), 43),
        GridColumn(QStringLiteral("售出时间"), QStringLiteral("cExOutdate"), 140),
        GridColumn(QStringLiteral("管理员"), QStringLiteral("wanlin"), 60),
    };
}

} // namespace pyt

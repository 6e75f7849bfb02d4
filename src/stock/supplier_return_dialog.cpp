/*
 * Shows the lines of one stock-in bill with how much of each may still go back, lets the user type
 * a return quantity per row, and posts them through SupplierReturns. Table rows follow the order
 * of m_lines.lines, and post relies on that order to map a row back to its Sainbin id. After a
 * successful post the result is kept, the return note is printed and the dialog accepts.
 */
#include "stock/supplier_return_dialog.h"

#include "app/app_context.h"
#include "db/textfmt.h"
#include "print/mwprint_object.h"
#include "print/table_print.h"
#include "ui/msg.h"
#include "ui/print_output.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pyt {

namespace {
// Column order also drives alignment, because every column from Price on is right-aligned.
enum Column { Code, Name, Unit, Price, TakenIn, Sold, Returned, Left, Quantity, ColumnCount };
}

// The bill number is trimmed once here and reused for loading, posting and the header.
TtuigongForm1::TtuigongForm1(AppContext &ctx, const QString &stockInBill, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_bill(stockInBill.trimmed())
{
    setWindowTitle(QStringLiteral("退货给供应商："));
    resize(900, 420);
    m_header = new QLabel(this);
    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
         QStringLiteral("进货单价"), QStringLiteral("进货数量"), QStringLiteral("已售数量"),
         QStringLiteral("已退数量"), QStringLiteral("可退数量"), QStringLiteral("退货数量")});
    m_table->verticalHeader()->hide();
    const int widths[] = {100, 180, 50, 80, 70, 70, 70, 70, 80};
    for (int c = 0; c < ColumnCount; ++c)
        m_table->setColumnWidth(c, widths[c]);
    m_remark = new QLineEdit(this);
    auto *ok = new QPushButton(QStringLiteral("退货并打印退货单"), this);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("退货原因："), this));
    bottom->addWidget(m_remark, 1);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto *box = new QVBoxLayout(this);
    box->addWidget(m_header);
    box->addWidget(m_table, 1);
    box->addWidget(new QLabel(
        QStringLiteral("在「退货数量」一栏填写每种商品退几件（不超过可退数量）。"), this));
    box->addLayout(bottom);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (post())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter ends the typing of a quantity; it never posts the return by itself.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    load();
}

// On a database error the table stays empty, so post finds no rows.
void TtuigongForm1::load()
{
    try {
        m_lines =
            SupplierReturns(m_ctx.db(), m_ctx.settings.shopName, m_ctx.currentUser).load(m_bill);
    } catch (const DbError &e) {
        msg::error(this, QStringLiteral("错误：") + e.message());
        return;
    }
    m_header->setText(
        QStringLiteral("入库单号：%1    供货单位：%2")
            .arg(m_bill, m_lines.supplier.isEmpty() ? QStringLiteral("-") : m_lines.supplier));
    m_table->setRowCount(int(m_lines.lines.size()));
    for (int r = 0; r < int(m_lines.lines.size()); ++r) {
        const StockInReturnLine &l = m_lines.lines[r];
        // Editable cells get a light tint so the one column to fill stands out.
        const auto put = [&](int c, const QString &text, bool editable = false) {
            auto *item = new QTableWidgetItem(text);
            if (!editable)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            else
                item->setBackground(QColor(0xff, 0xff, 0xe0));
            if (c >= Price)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(r, c, item);
        };
        put(Code, l.cbiho);
        put(Name, l.cName);
        put(Unit, l.danwei);
        put(Price, l.price.toString());
        put(TakenIn, QString::number(l.takenIn));
        put(Sold, QString::number(l.sold));
        put(Returned, QString::number(l.returned));
        put(Left, QString::number(l.returnable()));
        // Only rows with something left to return get an editable quantity cell.
        put(Quantity, QString(), l.returnable() > 0);
    }
}

// Builds picks from the typed cells: empty cells are skipped, text that is not a whole number of
// at least 0 stops with that cell made current, and zero is dropped. Quantities above returnable
// are left to SupplierReturns::post, which checks them against fresh figures.
bool TtuigongForm1::post()
{
    std::vector<SupplierReturns::Pick> picks;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const QString text = m_table->item(r, Quantity)->text().trimmed();
        if (text.isEmpty())
            continue;
        bool ok = false;
        const qint64 q = text.toLongLong(&ok);
        if (!ok || q < 0) {
            msg::info(this,
                      QStringLiteral("退货数量必须是正整数：") + m_table->item(r, Name)->text());
            m_table->setCurrentCell(r, Quantity);
            return false;
        }
        if (q > 0)
            picks.push_back({m_lines.lines[r].sainbinId, q});
    }
    // When no row has a quantity, picks is empty and post returns its own message.
    const SupplierReturns::Result r =
        SupplierReturns(m_ctx.db(), m_ctx.settings.shopName, m_ctx.currentUser)
            .post(m_bill, picks, now(), m_remark->text());
    if (!r.ok) {
        // The quantities typed stay, so only the wrong one needs mending.
        msg::info(this, r.error);
        return false;
    }
    // The accepted result is kept in m_result before the note is printed.
    m_result = r;
    msg::info(this, QStringLiteral("退货单 %1 已记账：退货金额 ￥%2，入库单 %3 的进货支出已减少。")
                        .arg(r.number, r.total.toString(), r.stockInBill));
    printNote(m_ctx, r, this);
    return true;
}

// Prints a return note from a posted result; the lines are read again from the database by the
// return number.
void TtuigongForm1::printNote(AppContext &ctx, const SupplierReturns::Result &r, QWidget *parent)
{
    TablePrintJob job;
    job.title = QStringLiteral("退货单");
    job.columns = SupplierReturns::noteColumns();
    // Landscape: the bill numbers left, the title in the middle and the supplier right fit
    // across without touching.
    job.landscape = true;
    job.headerLeft = QStringLiteral("退货单号：%1    入库单号：%2").arg(r.number, r.stockInBill);
    job.headerCenter = QStringLiteral("退货单");
    // Only the first ten characters of the when text are shown as the return date.
    job.headerRight =
        QStringLiteral("供货单位：%1    退货日期：%2")
            .arg(r.supplier.isEmpty() ? QStringLiteral("-") : r.supplier, r.when.left(10));
    job.headerPoints = 11;
    job.headerBold = true;
    // The footer carries the return total and two signature blanks ahead of the page placeholders.
    job.footerRight = QStringLiteral("退货金额：￥%1    供货单位签名：______________    "
                                     "经手人签名：______________    第 &[Page] 页 共 &[Pages] 页")
                          .arg(r.total.toString());
    const BoundQuery q = SupplierReturns::noteQuery(r.number);
    const TablePrintRows rows{&ctx.db(), q.sql, q.params};
    previewTable(parent, job, rows);
}

} // namespace pyt

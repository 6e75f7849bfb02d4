/*
 * A dialog showing one product's stock history. The constructor builds the bold title, a read-only
 * 8-column table, a state label and a close button, then loads at once. load fetches through
 * StockHistories, fills one table row per movement, scrolls to the latest, and colours the state
 * green when the final balance equals the stock and red otherwise.
 */
#include "stock/stock_history_window.h"

#include "app/app_context.h"
#include "stock/stock_history.h"
#include "ui/msg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pyt {

TliushuiForm1::TliushuiForm1(AppContext &ctx, const QString &cbiho, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_cbiho(cbiho.trimmed())
{
    setWindowTitle(QStringLiteral("库存流水："));
    resize(860, 520);
    m_title = new QLabel(this);
    QFont f = m_title->font();
    f.setBold(true);
    m_title->setFont(f);
    m_state = new QLabel(this);
    m_table = new QTableWidget(0, 8, this);
    m_table->setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("类别"),
                                        QStringLiteral("单号"), QStringLiteral("入库数量"),
                                        QStringLiteral("出库数量"), QStringLiteral("结存"),
                                        QStringLiteral("备注"), QStringLiteral("经手人")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    // Must hold one width for each of the 8 columns created above.
    const int widths[] = {140, 70, 130, 70, 70, 70, 120, 80};
    for (int c = 0; c < 8; ++c)
        m_table->setColumnWidth(c, widths[c]);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_state, 1);
    bottom->addWidget(close);
    auto *box = new QVBoxLayout(this);
    box->addWidget(m_title);
    box->addWidget(m_table, 1);
    box->addLayout(bottom);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    load();
}

// On a DbError, an error message is shown and the title and table stay empty.
void TliushuiForm1::load()
{
    StockHistory h;
    try {
        h = StockHistories(m_ctx.db()).of(m_cbiho);
    } catch (const DbError &e) {
        msg::error(this, QStringLiteral("错误：") + e.message());
        return;
    }
    // The two-argument arg fills %1 and %2, then the chained arg puts the stock into %3.
    m_title->setText(QStringLiteral("商品编号：%1    商品名称：%2    现有库存：%3")
                         .arg(h.cbiho, h.cName)
                         .arg(h.stock));
    m_table->setRowCount(int(h.rows.size()));
    const auto put = [this](int r, int c, const QString &text, bool right = false) {
        auto *item = new QTableWidgetItem(text);
        if (right)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(r, c, item);
    };
    for (int r = 0; r < int(h.rows.size()); ++r) {
        const HistoryRow &row = h.rows[r];
        put(r, 0, row.when);
        put(r, 1, row.kindText);
        put(r, 2, row.bill);
        // A zero is shown blank, so each row shows only the direction it moved.
        put(r, 3, row.in ? QString::number(row.in) : QString(), true);
        put(r, 4, row.out ? QString::number(row.out) : QString(), true);
        put(r, 5, QString::number(row.balance), true);
        // StockMoves::record stores "-" for an empty remark; it is shown blank here, and the same
        // check is applied to the user.
        put(r, 6, row.remark == QLatin1String("-") ? QString() : row.remark);
        put(r, 7, row.user == QLatin1String("-") ? QString() : row.user);
    }
    if (!h.rows.empty())
        m_table->scrollToBottom();
    if (h.addsUp()) {
        m_state->setText(QStringLiteral("流水结存 %1 与库存相符。").arg(h.end()));
        m_state->setStyleSheet(QStringLiteral("color: #007000;"));
    } else {
        // The difference is stock minus final balance. For example, a balance of 7 against a stock
        // of 9 shows 相差 2.
        m_state->setText(QStringLiteral("流水结存 %1，库存 %2：流水与库存不符，相差 %3！")
                             .arg(h.end())
                             .arg(h.stock)
                             .arg(h.stock - h.end()));
        m_state->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    }
}

} // namespace pyt

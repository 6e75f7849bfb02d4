#pragma once

#include "pos/shift_count.h"

#include <QDialog>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace pyt {

struct AppContext;
class TprintForm1;

// "交班结算：": what the drawer should hold at the end of the shift, the cash counted, the
// difference; confirming stores the count, prints the shift slip and takes the next float.
class ShiftCountWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ShiftCountWindow(AppContext &ctx, QWidget *parent = nullptr);

    // The value shown beside a figure's caption ("现金销售", "应有现金", ...).
    QString figureText(const QString &caption) const;
    const ShiftFigures &figures() const { return m_figures; }

    QRadioButton *byPieces;
    QRadioButton *bySum;
    QTableWidget *piecesTable; // 面额, 张数, 金额
    std::array<QLineEdit *, 8> pieceEdits{};
    QLineEdit *sumEdit;
    QLabel *countedLabel;
    QLabel *differenceLabel;
    QLineEdit *noteEdit;
    QPushButton *confirmButton;
    QPushButton *historyButton;

    // The next shift's opening float; nothing when the cashier cancels. Tests replace it.
    std::function<std::optional<Money>()> askNextFloat;

    // "确认交班": false when a box is wrong, the float was not given or the store failed.
    bool confirm();
    // The ID of the stored count, 0 before.
    qint64 storedId() const { return m_storedId; }
    // The table print window over the history of counts, ready to show.
    std::unique_ptr<TprintForm1> historyForm();

private:
    QWidget *buildFigures();
    QWidget *buildCount();
    void updateCount();
    // The cash as typed; nothing when a box does not hold a figure.
    std::optional<CashCount> typedCount() const;

    AppContext &m_ctx;
    ShiftFigures m_figures;
    std::map<QString, QLabel *> m_values;
    qint64 m_storedId = 0;
};

// F7 at the till and "交班结算" on the management page.
void tillShiftCount(QWidget &parent, AppContext &ctx);

} // namespace pyt

#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <vector>

namespace pyt {

// One column of a grid or a printed table: title, field of the query, width in pixels, display
// format and footer cell. Built in a line: GridColumn("金额", "je", 80).format("0.00").sum().
struct GridColumn
{
    enum class Footer { None, Text, Sum };

    GridColumn() = default;
    GridColumn(QString title, QString field, int width = 0)
        : title(std::move(title)), field(std::move(field)), width(width)
    {
    }

    GridColumn &format(QString f)
    {
        displayFormat = std::move(f);
        return *this;
    }
    GridColumn &sum()
    {
        footerKind = Footer::Sum;
        return *this;
    }
    GridColumn &footer(QString text)
    {
        footerKind = Footer::Text;
        footerText = std::move(text);
        return *this;
    }
    // Code columns: a value-to-text function or map (other values show `otherwise`).
    GridColumn &text(std::function<QString(const QVariant &)> fn)
    {
        toText = std::move(fn);
        return *this;
    }
    GridColumn &map(const std::map<qint64, QString> &names, const QString &otherwise = QString());

    // The text a cell of this column shows for a value.
    QString cellText(const QVariant &value) const;

    QString title;
    QString field;
    int width = 0; // pixels; 0: the view's default
    QString displayFormat;
    Footer footerKind = Footer::None;
    QString footerText;
    std::function<QString(const QVariant &)> toText;
};

using GridColumns = std::vector<GridColumn>;

// Writes a value with a display format: "0.00", "￥0.00", "0", "0.##", "#,##0.00"; formats with
// y/M/d/h/m/s letters are date-time formats ("yyyy-mm-dd"). An empty format writes the value as
// stored (numbers in their shortest decimal form). Null values write nothing.
QString formatValue(const QVariant &value, const QString &format);

// The text a footer cell shows for a column: its fixed text, or its sum in the column's format
// (rounded to the fen when the column has none).
QString footerCellText(const GridColumn &column, double sum);

// Sale type cXiaotype: 0 "零售", 1 "批发", 2 "最低价", anything else "不明".
QString saleTypeText(const QVariant &value);

} // namespace pyt

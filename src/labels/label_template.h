#pragma once

#include "db/database.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace pyt {

// One of the eight label fields a template switches on or off, in their fixed order.
struct LabelField
{
    QString key;     // `Labeldemo` column, and the product column a label prints
    QString box;     // the editor's check box
    QString caption; // what the editor stores when the field is on
};
const std::vector<LabelField> &labelFields();

// A template in memory: eight lines "key=caption", a caption "-" (or a bare "-") for a field that
// is not printed. The last line is the unit price, printed apart from the others.
namespace label_lines {
// The text after "=", or "-" for a line without one.
QString caption(const QString &line);
// The text before "=", empty for a line without one.
QString key(const QString &line);
// What the editor builds from its eight switches.
QStringList fromSwitches(const std::vector<bool> &on);
// Which fields a template prints, as the editor's switches.
std::vector<bool> switches(const QStringList &lines);
// The value a field's column stores: its caption, or "-" when not printed.
QString storedValue(const QStringList &lines, int field);
} // namespace label_lines

struct LabelTemplate
{
    qint64 id = 0;
    QString category; // `bintype`
    QString name;     // `demoName`
    QStringList lines;
};

// The template table `Labeldemo`, grouped in categories. A category exists only through its
// templates.
class LabelTemplates
{
public:
    explicit LabelTemplates(Database &db) : m_db(db) {}

    QStringList categories();
    std::vector<LabelTemplate> templates(const QString &category);
    // Stores a template built by the editor; returns its ID.
    qint64 add(const QString &category, const QString &name, const QStringList &lines);
    void update(const LabelTemplate &t);
    // Re-files every template of the category under the new name.
    void renameCategory(const QString &from, const QString &to);
    void removeCategory(const QString &category);
    void remove(qint64 id);

private:
    Database &m_db;
};

// The label format of the settings file: true for "标签格式一".
bool readLabelFormatOne(const QString &iniPath);
void writeLabelFormatOne(const QString &iniPath, bool formatOne);

} // namespace pyt

/*
 * Keeps a whole INI-style settings file in memory as ordered sections of ordered key/value
 * entries. The constructor parses the file once, and reads and writes then only touch the
 * in-memory copy through find() and sectionFor(). updateFile() writes everything back as
 * little-endian UTF-16 with CRLF line ends. Lookups ignore case, and the first spelling of a
 * section or key is the one written back.
 */
#include "app/myinifile.h"

#include <QFile>
#include <QSaveFile>

namespace pyt {

namespace {

// Decodes little-endian UTF-16 by hand and skips a leading FF FE mark when present. Input without
// the mark is still read as little-endian. A trailing odd byte is dropped because units rounds
// down: 7 bytes with a mark give 2 characters.
QString decodeUtf16(const QByteArray &bytes)
{
    int start = 0;
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE)
        start = 2;
    const qsizetype units = (bytes.size() - start) / 2;
    QString text(units, Qt::Uninitialized);
    for (qsizetype i = 0; i < units; ++i) {
        const uchar lo = uchar(bytes[start + 2 * i]);
        const uchar hi = uchar(bytes[start + 2 * i + 1]);
        text[i] = QChar(char16_t(lo | (hi << 8)));
    }
    return text;
}

} // namespace

TMyIniFile::TMyIniFile(const QString &path) : m_path(path)
{
    QFile file(path);
    // A missing or unreadable file leaves no sections, so every read returns its default, and the
    // write on release then creates the file.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = decodeUtf16(file.readAll());
    Section *current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        // Blank lines and lines starting with ';' are discarded, so they are lost on write-back.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // A repeated section header resumes the earlier section, so the two sections' entries
            // merge.
            current = &sectionFor(trimmed.mid(1, trimmed.size() - 2).trimmed());
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines with no '=', with '=' in the first position, or lines before any section header
        // are skipped.
        if (eq <= 0 || !current)
            continue;
        const QString key = line.left(eq).trimmed();
        // Only the key is trimmed; spaces after '=' stay part of the value.
        const QString value = line.mid(eq + 1);
        // A key repeated within a section keeps its first position but takes the last value.
        bool replaced = false;
        for (Entry &e : current->entries) {
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
                e.value = value;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            current->entries.push_back({key, value});
    }
}

TMyIniFile::~TMyIniFile()
{
    updateFile();
}

bool TMyIniFile::updateFile()
{
    QString text;
    for (const Section &s : m_sections) {
        // Every section ends with a blank line, and sections and entries come out in the order
        // they were first read or written.
        text += QLatin1Char('[') + s.name + QStringLiteral("]\r\n");
        for (const Entry &e : s.entries)
            text += e.key + QLatin1Char('=') + e.value + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    QByteArray bytes;
    bytes.reserve(2 + text.size() * 2);
    // Each 16-bit code is written low byte first after the FF FE mark, the layout decodeUtf16
    // reads back.
    bytes.append(char(0xFF)).append(char(0xFE));
    for (QChar c : text) {
        const char16_t u = c.unicode();
        bytes.append(char(u & 0xFF)).append(char(u >> 8));
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

const TMyIniFile::Entry *TMyIniFile::find(const QString &section, const QString &key) const
{
    for (const Section &s : m_sections) {
        // Linear scan: returns the first entry with a matching key inside a section with a
        // matching name, or null when there is none.
        if (s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        for (const Entry &e : s.entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return &e;
    }
    return nullptr;
}

TMyIniFile::Section &TMyIniFile::sectionFor(const QString &section)
{
    for (Section &s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return s;
    // The new section goes to the end. The returned reference stays valid only until the next
    // push_back into m_sections.
    m_sections.push_back({section, {}});
    return m_sections.back();
}

QString TMyIniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Entry *e = find(section, key);
    return e ? e->value : def;
}

int TMyIniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const Entry *e = find(section, key);
    if (!e)
        return def;
    bool ok = false;
    QString v = e->value.trimmed();
    int n = 0;
    // Hex is accepted as 0x1F or $1F (both give 31). Any text that does not parse, including
    // trailing characters, falls back to def.
    if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) || v.startsWith(QLatin1Char('$')))
        n = v.mid(v.startsWith(QLatin1Char('$')) ? 1 : 2).toInt(&ok, 16);
    else
        n = v.toInt(&ok);
    return ok ? n : def;
}

bool TMyIniFile::readBool(const QString &section, const QString &key, bool def) const
{
    // Any non-zero integer reads as true, and a value that is not a number yields def itself.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

double TMyIniFile::readFloat(const QString &section, const QString &key, double def) const
{
    const Entry *e = find(section, key);
    if (!e)
        return def;
    bool ok = false;
    const double d = e->value.trimmed().toDouble(&ok);
    return ok ? d : def;
}

QDate TMyIniFile::readDate(const QString &section, const QString &key, const QDate &def) const
{
    const Entry *e = find(section, key);
    if (!e)
        return def;
    // Only the dashed four-digit-year, month, day form that writeDate produces parses; any other
    // form gives def.
    const QDate d = QDate::fromString(e->value.trimmed(), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d : def;
}

void TMyIniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    Section &s = sectionFor(section);
    for (Entry &e : s.entries) {
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = value;
            return;
        }
    }
    // A new key is appended to the end of its section, and sectionFor has already created the
    // section if it was unknown.
    s.entries.push_back({key, value});
}

void TMyIniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void TMyIniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TMyIniFile::writeFloat(const QString &section, const QString &key, double value)
{
    // Fifteen significant digits in the shortest form, so 0.1 is stored as 0.1 rather than as a
    // long binary expansion.
    writeString(section, key, QString::number(value, 'g', 15));
}

void TMyIniFile::writeDate(const QString &section, const QString &key, const QDate &value)
{
    writeString(section, key, value.toString(QStringLiteral("yyyy-MM-dd")));
}

bool TMyIniFile::valueExists(const QString &section, const QString &key) const
{
    return find(section, key) != nullptr;
}

QStringList TMyIniFile::sections() const
{
    QStringList out;
    for (const Section &s : m_sections)
        out << s.name;
    return out;
}

QStringList TMyIniFile::keys(const QString &section) const
{
    QStringList out;
    // Keys come back in file order, and an unknown section gives an empty list.
    for (const Section &s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            for (const Entry &e : s.entries)
                out << e.key;
    return out;
}

} // namespace pyt

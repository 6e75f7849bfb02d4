#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace pyt {

// The settings file: UTF-16 little-endian with a byte-order mark, held whole in memory,
// section and key names matched without regard to case, written back when released.
class TMyIniFile
{
public:
    explicit TMyIniFile(const QString &path);
    ~TMyIniFile(); // writes the whole copy back, also when only reads took place
    TMyIniFile(const TMyIniFile &) = delete;
    TMyIniFile &operator=(const TMyIniFile &) = delete;

    QString readString(const QString &section, const QString &key, const QString &def) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;
    double readFloat(const QString &section, const QString &key, double def) const;
    QDate readDate(const QString &section, const QString &key, const QDate &def) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    void writeFloat(const QString &section, const QString &key, double value);
    void writeDate(const QString &section, const QString &key, const QDate &value);

    bool valueExists(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    // Writes the copy now; true when the file was written.
    bool updateFile();
    QString path() const { return m_path; }

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        std::vector<Entry> entries;
    };
    const Entry *find(const QString &section, const QString &key) const;
    Section &sectionFor(const QString &section);

    QString m_path;
    std::vector<Section> m_sections;
};

} // namespace pyt

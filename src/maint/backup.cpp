#include "maint/backup.h"

#include "db/database.h"
#include "db/error_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace pyt {

namespace {

const QString kListName = QStringLiteral("feibak.txt");

QString withSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    return path;
}

QString failureText(const QString &file, const QString &folder)
{
    const qsizetype colon = folder.indexOf(QLatin1Char(':'));
    const QString drive = colon >= 0 ? folder.left(colon + 1) : QString();
    return QStringLiteral("备份文件出错:") + file +
           QStringLiteral("请在设置系统中检查备份目录是否正确！或者") + drive +
           QStringLiteral("盘没有空间了！！") + QStringLiteral("或者根本就没有") + drive +
           QStringLiteral("盘?");
}

// Copies through a temporary file that is flushed before it takes the final name, so a copy
// cut short never looks like a backup.
bool copyFlushed(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            *error = in.errorString();
            out.cancelWriting();
            return false;
        }
        if (out.write(chunk) != chunk.size()) {
            *error = out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit()) {
        *error = out.errorString();
        return false;
    }
    if (QFileInfo(target).size() != in.size()) {
        *error = QStringLiteral("size differs");
        return false;
    }
    return true;
}

} // namespace

QString backupFolderFor(const QString &backupRoot)
{
    const QString root = withSlash(backupRoot);
    if (root.contains(QLatin1String("datbak")))
        return root;
    return root + QStringLiteral("datbak/");
}

QString backupFileName(const QString &backupFolder, const QDateTime &when)
{
    return withSlash(backupFolder) + when.toString(QStringLiteral("yyyyMMdd_hh")) +
           QStringLiteral("FIdb.bak");
}

BackupOutcome backupDatabase(const QString &backupRoot, const QString &sourceFile,
                             const QDateTime &when, Database *db, const QString &errorLogPath)
{
    BackupOutcome out;
    const QString folder = backupFolderFor(backupRoot);
    out.backupFile = backupFileName(folder, when);

    if (!QDir().mkpath(folder)) {
        out.message = failureText(out.backupFile, folder);
        return out;
    }
    if (QFileInfo::exists(out.backupFile)) {
        out.kind = BackupOutcome::Kind::AlreadyThisHour;
        return out;
    }
    if (db && db->inTransaction()) {
        appendErrorLog(errorLogPath, QStringLiteral("备份跳过：数据库正在写入 ") + out.backupFile);
        return out;
    }

    const QString listPath = folder + kListName;
    QStringList names;
    QFile listFile(listPath);
    if (listFile.exists()) {
        if (!listFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
            out.message = failureText(out.backupFile, folder);
            return out;
        }
        const QString text = QString::fromUtf8(listFile.readAll());
        listFile.close();
        for (const QString &line : text.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                names << line.trimmed();
    }
    names << out.backupFile;
    while (names.size() >= 5) {
        QFile::remove(names.first()); // a copy that cannot be deleted is only forgotten
        names.removeFirst();
    }
    QSaveFile save(listPath);
    if (!save.open(QIODevice::WriteOnly | QIODevice::Text)) {
        out.message = failureText(out.backupFile, folder);
        return out;
    }
    save.write((names.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    if (!save.commit()) {
        out.message = failureText(out.backupFile, folder);
        return out;
    }

    QString error;
    if (!copyFlushed(sourceFile, out.backupFile, &error)) {
        appendErrorLog(errorLogPath, QStringLiteral("备份文件复制失败:") + out.backupFile +
                                         QStringLiteral(" ") + error);
        return out;
    }
    out.kind = BackupOutcome::Kind::Copied;
    return out;
}

} // namespace pyt

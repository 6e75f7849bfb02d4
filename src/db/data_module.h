#pragma once

#include "db/database.h"
#include "db/money.h"
#include "db/upgrade_run.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

namespace pyt {

class QueryModel;
class TMyIniFile;

// One member-card type as loaded at start, in table order.
struct Tfeitype
{
    QString CAHOtype;      // type name
    Money usfei;           // spending threshold
    int jinfen = 0;        // points threshold
    Rate feilu;            // discount rate, 100 % by default
    int ctype = 0;         // type code
    bool xiaotype = false; // true: spending card, false: points card
    QString bazu;
    // Working fields of a card lookup.
    QString caho;
    Money Oldusfei;
    int Oldjinfen = 0;
    int Oldctype = 0;
};

// Owns the one connection and the program-wide values: program folder, database path and the
// card-type list.
class TDataModule1
{
public:
    // Foreign: the file opens but lacks the program's tables; it is left as it is.
    enum class StartState { NotStarted, Ready, Unreadable, CannotOpen, Foreign };

    explicit TDataModule1(const QString &programDir);
    ~TDataModule1();
    TDataModule1(const TDataModule1 &) = delete;
    TDataModule1 &operator=(const TDataModule1 &) = delete;

    // Runs the start-up: settings, pending key change, first-run creation, upgrades, card types.
    StartState start();
    StartState state() const { return m_state; }
    // A sentence for the user when start() did not reach Ready; names the file.
    QString startError() const { return m_startError; }
    // Set when a pending key change could not be applied at this start.
    bool keyChangeFailed() const { return m_keyChangeFailed; }
    bool createdDatabase() const { return m_created; }
    // Why nothing can be written to the database (read-only, full, locked); empty when it can.
    // The program says so at start, before anything is sold.
    QString writeProblem() const { return m_writeProblem; }
    // Shown the upgrade of an older file at start; it may stop the upgrade, which leaves the
    // file untouched and start() not Ready (upgradeCancelled() then true).
    void setUpgradeProgress(schema::UpgradeProgress progress) { m_upgradeProgress = progress; }
    bool upgradeCancelled() const { return m_upgradeCancelled; }

    Database &db() { return m_db; }
    QString programDir() const { return m_programDir; }
    QString databasePath() const { return m_databasePath; }
    QString iniPath() const;
    QString errorLogPath() const;

    std::vector<Tfeitype> &cardTypes() { return m_cardTypes; }
    void loadCardTypes();

    // Changes the key of the open file; false (and "修改失败!" for the caller) on failure.
    bool changeKey(const QString &newKey);
    void logError(const QString &message) const;

    // The password store: one row per name in `pass`; the password is kept as a salted hash.
    void savePassword(const QString &name, const QString &password, int number, qint64 rights);

    // The named queries several windows share ("saoliQuery1", "wagaiQuery1"...): made on first
    // use; a grid showing one follows every statement a window runs on it.
    QueryModel &sharedQuery(const QString &name);

private:
    // Stores a password in `pass`; throws DbError.
    static void storePassword(Database &db, const QString &name, const QString &password,
                              int number, qint64 rights);
    // Adds the super-administrator employee when missing; throws DbError.
    static void seedSuperAdministrator(Database &db, const QString &passwordHash);
    // The first run: schema, seed rows, first account and super-administrator in one step.
    void createDatabase(const QByteArray &key);
    // The key the file opens with after any pending change; updates the settings file.
    QString settleKey(TMyIniFile &ini, QString key, const QString &pending);

    QString m_programDir;
    QString m_databasePath;
    Database m_db;
    std::vector<Tfeitype> m_cardTypes;
    StartState m_state = StartState::NotStarted;
    QString m_startError;
    bool m_keyChangeFailed = false;
    bool m_created = false;
    QString m_writeProblem;
    schema::UpgradeProgress m_upgradeProgress;
    bool m_upgradeCancelled = false;
    std::map<QString, std::unique_ptr<QueryModel>> m_sharedQueries;
};

} // namespace pyt

#pragma once

// What the server's SQL writes differently from the local file's, in one place. The program's
// statements are written for the local file; on the server each one passes through toServer.

#include <QString>

namespace pyt::dialect {

// "?" placeholders become "$1".."$n"; quoted strings, quoted names and comments are kept.
QString numberedPlaceholders(const QString &sql);
// The local LIKE ignores the case of Latin letters; the server's ILIKE does the same.
QString caseBlindLike(const QString &sql);
// A CREATE TABLE or a column definition with the server's types: integers 64-bit, the row id
// an identity column, texts unbounded (the local file never checked their lengths), DateTime
// a timestamp.
QString serverTypes(const QString &definition);
// The table a plain "insert into <table>" writes, empty for anything else (or when the
// statement already says what it returns).
QString insertTable(const QString &sql);
// The insert with the new row's ID handed back.
QString withReturningId(const QString &sql);
// True for begin, commit, rollback, savepoint and release: statements about the transaction.
bool controlsTransaction(const QString &sql);
// Every rewrite a statement of the program needs before it goes to the server.
QString toServer(const QString &sql);

// Column probe and add-column on the server (names come from the program, never from a user).
QString serverColumnProbe();  // $1 table, $2 column; counts matching columns
QString serverTableProbe();   // $1 table; counts matching tables
QString serverIndexProbe();   // $1 index; counts matching indexes
QString addColumnSql(const QString &table, const QString &definition, bool server);

// The number of tables of the database, for either side.
QString tableCountSql(bool server);

} // namespace pyt::dialect

// The table texts, written exactly as the file format has them: type names, defaults and
// constraints as in its tables, `ID INTEGER NOT NULL PRIMARY KEY` first. The unused second SQL
// dialect for a database server is not built.

#include "db/schema_tables.h"

#include <cstring>
#include <iterator>

namespace pyt::schema::detail {
namespace {

// Each table text is a raw string literal holding one CREATE TABLE statement. The whole set sits
// in an unnamed namespace, so it is reached only through tables() and findTable(). In Sainbin only
// ID, barcode, cbiho, cName and bianma are NOT NULL; any other column left out of an INSERT takes
// its default or NULL. Text columns such as binbai default to '-' instead of NULL. chensan
// defaults to 1000, while every other integer column with a default starts at 0. Numeric(12,2)
// holds up to ten digits before the point, e.g. 9999999999.99.
const char kSainbinSql[] = R"(CREATE TABLE Sainbin (
    ID          INTEGER NOT NULL PRIMARY KEY,
    barcode     char(20) NOT NULL,
    cbiho       CHAR(20) NOT NULL,
    cName       varCHAR(32) NOT NULL,
    cxinho      varCHAR(20),
    candi       varCHAR(15),
    danjain     Numeric(12,2) default 0,
    DanHo       CHAR(16),
    cjiName     varCHAR(15),
    cweige      varCHAR(15),
    binbai      varCHAR(20) default '-',
    cima        varCHAR(20) default '-',
    bincolor    varCHAR(20) default '-',
    jinfen      integer default 0,
    gunzhi      varCHAR(20) default '-',
    maosu       varCHAR(20) default '-',
    memohelp    varCHAR(20) default '-',
    rexiao      integer default 0,
    newbin      integer default 0,
    sjpgpath    varCHAR(150),
    sjpgNetpath varCHAR(150),
    catypeid    integer,
    catypepaid  integer,
    cinputsu    integer default 0,
    indanwei    varCHAR(16),
    cinpujian   Numeric(12,2) default 0,
    zhoncinpu   Numeric(12,2) default 0,
    cuilu       Numeric(12,2) default 0,
    bianma      varCHAR(20) NOT NULL,
    danwei      varCHAR(16),
    bifajian    Numeric(12,2) default 0,
    mindanjain  Numeric(12,2) default 0,
    mandanjain  Numeric(12,2) default 0,
    chensan     integer default 1000,
    chenxai     integer default 0,
    chensu      integer default 0,
    chenmery    Numeric(12,2) default 0,
    cinputdate  DateTime,
    cExOutdate  DateTime,
    YesDenLuMi  varCHAR(30),
    sucantime   DateTime,
    siyaoqitime DateTime,
    baoxiao     integer,
    wanlin      varchar(15),
    yesprn      integer default 0,
    dainho      char(20),
    kudanho     integer default 0,
    gongdan     varCHAR(32),
    bazu        varCHAR(30)
))";
// Index lists end with nullptr because TableDef carries no length: code that walks indexes stops
// at the first null, so dropping the terminator would read past the array. Every index name begins
// with its table name, since index names share one namespace across the database. Here DanHo is
// indexed alone and again as the leading column of (DanHo,catypepaid).
const char *const kSainbinIndexes[] = {
    "CREATE INDEX Sainbin_IDX1 ON Sainbin (cName)",
    "CREATE INDEX Sainbin_IDX2 ON Sainbin (cbiho)",
    "CREATE INDEX Sainbin_barcode ON Sainbin (barcode)",
    "CREATE INDEX Sainbin_catypeid ON Sainbin (catypeid)",
    "CREATE INDEX Sainbin_catypeparid ON Sainbin (catypepaid)",
    "CREATE INDEX Sainbin_catypepaid ON Sainbin (catypeid,catypepaid)",
    "CREATE INDEX Sainbin_DanHo ON Sainbin (DanHo)",
    "CREATE INDEX Sainbin_catypepaidDanHo ON Sainbin (DanHo,catypepaid)",
    "CREATE INDEX Sainbin_chensuIDX1 ON Sainbin (chensu)",
    nullptr};

// Sainbin_ID is a plain integer with default 0, not a declared foreign key. The schema therefore
// does not tie it to Sainbin.ID, and deleting a Sainbin row leaves these rows in place.
const char kSainbin_JPGSql[] = R"(CREATE TABLE Sainbin_JPG (
    ID         INTEGER NOT NULL PRIMARY KEY,
    Sainbin_ID integer default 0,
    cName      varCHAR(32) NOT NULL,
    sjpgpath   varCHAR(150),
    bazu       varchar(30)
))";
// A list holding only the terminator means the table gets no CREATE INDEX statements. The array is
// still given, so no entry in kTables has a null indexes pointer.
const char *const kSainbin_JPGIndexes[] = {nullptr};

// feilu is Numeric(6,2) with default 100, so it holds values up to 9999.99, and a row inserted
// without it stores 100.
const char kFEICAtypeSql[] = R"(CREATE TABLE FEICAtype (
    ID       INTEGER NOT NULL PRIMARY KEY,
    CAHOtype varCHAR(30) NOT NULL,
    usfei    Numeric(12,2) default 0,
    jinfen   INTEGER default 0,
    feilu    Numeric(6,2) default 100,
    ctype    integer default 0,
    xiaotype integer default 0,
    bazu     varchar(30)
))";
const char *const kFEICAtypeIndexes[] = {nullptr};

// JIANXIAN is NOT NULL with a default: an INSERT that omits it stores 0, while an explicit NULL is
// rejected. MIMA has no constraint and may be NULL.
const char kPASSSql[] = R"(CREATE TABLE PASS (
    ID         INTEGER NOT NULL PRIMARY KEY,
    NAME       varCHAR(16) NOT NULL,
    MIMA       varCHAR(16),
    YesDenLuMi varCHAR(30) default '-',
    jiexian    integer default 0,
    JIANXIAN   INTEGER NOT NULL default 0
))";
const char *const kPASSIndexes[] = {nullptr};

// Only ID, cbiho and cName are required. cDate is declared date rather than DateTime, as are most
// time columns, and YesDenLuMi falls back to '-'.
const char kJibenxingSql[] = R"(CREATE TABLE Jibenxing (
    ID         INTEGER NOT NULL PRIMARY KEY,
    cbiho      CHAR(20) NOT NULL,
    cName      varCHAR(16) NOT NULL,
    cjiName    varCHAR(8),
    cBumei     varCHAR(30),
    cTilew     varCHAR(25),
    csaoTilew  CHAR(25),
    cQQhao     CHAR(16),
    cDate      date,
    wanlin     varchar(15),
    YesDenLuMi varCHAR(30) default '-',
    denNAME    varCHAR(16),
    MIMA       CHAR(16),
    jiexian    integer default 0,
    bazu       varCHAR(30)
))";
const char *const kJibenxingIndexes[] = {nullptr};

// Rows here repeat column names from Sainbin and OutSainbin but carry their own ID plus a required
// IDD. SainbinID defaults to 0 and is not a declared key. Seven columns besides ID are NOT NULL:
// IDD, cbiho, DanHo, outDanHo, cName, CAHO and bianma. cName is varCHAR(50) here but varCHAR(32)
// in Sainbin.
const char kLinSainbinSql[] = R"(CREATE TABLE LinSainbin (
    ID           INTEGER NOT NULL PRIMARY KEY,
    IDD          INTEGER NOT NULL,
    SainbinID    integer default 0,
    catypeid     integer default 0,
    catypepaid   integer default 0,
    cbiho        CHAR(20) NOT NULL,
    barcode      char(20),
    DanHo        CHAR(16) NOT NULL,
    outDanHo     CHAR(16) NOT NULL,
    cName        varCHAR(50) NOT NULL,
    feilu        Numeric(6,2) default 100,
    CAHO         CHAR(30) NOT NULL,
    cxinho       varCHAR(20),
    danwei       varCHAR(16),
    bifajian     Numeric(12,2) default 0,
    mindanjain   Numeric(12,2) default 0,
    danjain      Numeric(12,2) default 0,
    mandanjain   Numeric(12,2) default 0,
    sijindanjain Numeric(12,2) default 0,
    sidanjain    Numeric(12,2) default 0,
    chensu       integer,
    chensu1      integer,
    saofei       Numeric(12,2) default 0,
    candi        varCHAR(15),
    cinpujian    Numeric(12,2) default 0,
    gongdan      varCHAR(50),
    cinputdate   DateTime,
    cExOutdate   DateTime,
    dainho       char(20),
    bianma       varCHAR(20) NOT NULL,
    cXiaotype    integer default 0,
    wanlin       varchar(15)
))";
const char *const kLinSainbinIndexes[] = {nullptr};

// NOT NULL here are IDD, cbiho, cName, DanHo, outDanHo, CAHO and bianma, so an insert must supply
// all seven. guadantime appears in no other table.
const char kwaidanSainbinSql[] = R"(CREATE TABLE waidanSainbin (
    ID           INTEGER NOT NULL PRIMARY KEY,
    IDD          INTEGER NOT NULL,
    SainbinID    integer default 0,
    cbiho        CHAR(20) NOT NULL,
    barcode      char(20),
    cName        varCHAR(32) NOT NULL,
    DanHo        CHAR(16) NOT NULL,
    outDanHo     CHAR(16) NOT NULL,
    cxinho       varCHAR(20),
    catypeid     integer,
    catypepaid   integer,
    cinputsu     integer default 0,
    indanwei     varCHAR(16),
    cinpujian    Numeric(12,2) default 0,
    zhoncinpu    Numeric(12,2) default 0,
    feilu        Numeric(6,2) default 100,
    CAHO         CHAR(30) NOT NULL,
    bianma       varCHAR(20) NOT NULL,
    danwei       varCHAR(16),
    bifajian     Numeric(12,2) default 0,
    danjain      Numeric(12,2) default 0,
    mindanjain   Numeric(12,2) default 0,
    mandanjain   Numeric(12,2) default 0,
    sijindanjain Numeric(12,2) default 0,
    cuilu        Numeric(12,2) default 0,
    candi        varCHAR(15),
    chensu       integer,
    chenmery     Numeric(12,2) default 0,
    cinputdate   DateTime,
    cExOutdate   DateTime,
    YesDenLuMi   varCHAR(30) default '-',
    wanlin       varchar(15),
    guadantime   DateTime,
    saofei       Numeric(12,2) default 0,
    gongdan      varCHAR(32),
    adder        varchar(50),
    ccName       varchar(20),
    cXiaotype    integer default 0,
    bazu         varCHAR(30)
))";
// Lookups by cName, cbiho and barcode are indexed; DanHo, outDanHo and the catype columns are not.
const char *const kwaidanSainbinIndexes[] = {
    "CREATE INDEX waidanSainbin_IDX1 ON waidanSainbin (cName)",
    "CREATE INDEX waidanSainbin_IDX2 ON waidanSainbin (cbiho)",
    "CREATE INDEX waidanSainbin_barcode ON waidanSainbin (barcode)", nullptr};

// outDanHo and CAHO are required. yujiaojain, sidanjain and sabenjian default to 0, and feilu
// defaults to 100.
const char kOutSainbinoutDanHoSql[] = R"(CREATE TABLE OutSainbinoutDanHo (
    ID         INTEGER NOT NULL PRIMARY KEY,
    outDanHo   CHAR(16) NOT NULL,
    yujiaojain Numeric(12,2) default 0,
    sidanjain  Numeric(12,2) default 0,
    sabenjian  Numeric(12,2) default 0,
    CAHO       CHAR(30) NOT NULL,
    feilu      Numeric(6,2) default 100,
    YesDenLuMi varCHAR(30) default '-',
    wanlin     varchar(15),
    bazu       varCHAR(30)
))";
// outDanHo is indexed but not UNIQUE, so more than one row may share a value.
const char *const kOutSainbinoutDanHoIndexes[] = {
    "CREATE INDEX OutSainbinoutDanHo_outDanHo ON OutSainbinoutDanHo (outDanHo)", nullptr};

// Required columns are cbiho, cName, DanHo, outDanHo, CAHO and bianma. The catype columns default
// to 0 here, while Sainbin leaves them NULL when omitted.
const char kOutSainbinSql[] = R"(CREATE TABLE OutSainbin (
    ID           INTEGER NOT NULL PRIMARY KEY,
    cbiho        CHAR(20) NOT NULL,
    barcode      char(20),
    cName        varCHAR(32) NOT NULL,
    DanHo        CHAR(16) NOT NULL,
    outDanHo     CHAR(16) NOT NULL,
    cjiName      varCHAR(15),
    cxinho       varcHAR(20),
    cweige       varCHAR(15),
    SainbinID    integer default 0,
    catypeid     integer default 0,
    catypepaid   integer default 0,
    cinputsu     integer default 0,
    indanwei     varCHAR(16),
    cinpujian    Numeric(12,2) default 0,
    zhoncinpu    Numeric(12,2) default 0,
    sabenjian    Numeric(12,2) default 0,
    feilu        Numeric(6,2) default 100,
    CAHO         CHAR(30) NOT NULL,
    danwei       varCHAR(16),
    bifajian     Numeric(12,2) default 0,
    mindanjain   Numeric(12,2) default 0,
    danjain      Numeric(12,2) default 0,
    sijindanjain Numeric(12,2) default 0,
    mandanjain   Numeric(12,2) default 0,
    bianma       varCHAR(20) NOT NULL,
    cuilu        Numeric(12,2) default 0,
    candi        varCHAR(15),
    gongdan      varCHAR(32),
    chensu       integer,
    chenmery     Numeric(12,2) default 0,
    cinputdate   DateTime,
    cExOutdate   DateTime,
    yujiaojain   Numeric(12,2) default 0,
    sidanjain    Numeric(12,2) default 0,
    YesDenLuMi   varCHAR(30) default '-',
    wanlin       varchar(15),
    cXiaotype    integer default 0,
    bazu         varCHAR(30)
))";
// There are five indexes: cName, cbiho, barcode, catypeid, and the pair (catypeid,catypepaid).
// Unlike Sainbin, there is none on DanHo or on catypepaid alone.
const char *const kOutSainbinIndexes[] = {
    "CREATE INDEX OutSainbin_IDX1 ON OutSainbin (cName)",
    "CREATE INDEX OutSainbin_IDX2 ON OutSainbin (cbiho)",
    "CREATE INDEX OutSainbin_barcode ON OutSainbin (barcode)",
    "CREATE INDEX OutSainbin_catypeid ON OutSainbin (catypeid)",
    "CREATE INDEX OutSainbin_catypepaid ON OutSainbin (catypeid,catypepaid)",
    nullptr};

// Both outDanHo and jioutDanHo are required, and each is indexed on its own. danwei here is
// varchar(50) defaulting to '-', wider than the varCHAR(16) danwei of the Sainbin-style tables.
// wanlin is varchar(16) rather than 15.
const char ksaozizhongtableSql[] = R"(CREATE TABLE saozizhongtable (
    ID          INTEGER NOT NULL PRIMARY KEY,
    outDanHo    CHAR(16) NOT NULL,
    jioutDanHo  CHAR(16) NOT NULL,
    saorufei    Numeric(12,2) default 0,
    zizufei     Numeric(12,2) default 0,
    cExOutdate  DateTime,
    saoziOption varchar(50) default '-',
    sztype      integer default 0,
    YesDenLuMi  varCHAR(30) default '-',
    wanlin      varchar(16),
    danwei      varchar(50) default '-',
    gongdan     varCHAR(32),
    gongdanHao  CHAR(32),
    feigauhao   CHAR(32),
    feigauDate  DateTime,
    adder       varchar(50),
    ccName      varchar(20),
    cXiaotype   integer default 0,
    bazu        varCHAR(30)
))";
// The third index covers sztype, an integer defaulting to 0, so filtering by it avoids a full
// scan.
const char *const ksaozizhongtableIndexes[] = {
    "CREATE INDEX saozizhongtable_IDX1 ON saozizhongtable (outDanHo)",
    "CREATE INDEX saozizhongtable_IDX2 ON saozizhongtable (jioutDanHo)",
    "CREATE INDEX saozizhongtable_IDX3 ON saozizhongtable (sztype)", nullptr};

// Only ZanMuName is required besides ID; zutype has no default and may be NULL.
const char kOutZanMutypeSql[] = R"(CREATE TABLE OutZanMutype (
    ID        INTEGER NOT NULL PRIMARY KEY,
    ZanMuName varCHAR(32) NOT NULL,
    zutype    integer,
    wanlin    varchar(15),
    bazu      varCHAR(30)
))";
const char *const kOutZanMutypeIndexes[] = {nullptr};

// duaAdd, duaic, duaiyang, binNAME and wili must all be given. su and the two amounts default to
// 0, and JIANXIAN defaults to 0 with an explicit NULL rejected.
const char kduahaoSql[] = R"(CREATE TABLE duahao (
    ID         INTEGER NOT NULL PRIMARY KEY,
    duaAdd     varCHAR(50) NOT NULL,
    duaic      varCHAR(50) NOT NULL,
    duaiyang   varCHAR(50) NOT NULL,
    binNAME    varCHAR(32) NOT NULL,
    danjain    Numeric(12,2) default 0,
    su         integer default 0,
    zhongjain  Numeric(12,2) default 0,
    cinID      integer,
    YesDenLuMi varCHAR(30) default '-',
    jeiDate    DateTime,
    wili       varCHAR(16) NOT NULL,
    JIANXIAN   INTEGER NOT NULL default 0
))";
const char *const kduahaoIndexes[] = {nullptr};

// cbiho is varCHAR(20) here, not CHAR(20) as elsewhere, and outDanHo is varCHAR(16). ximu allows
// up to 100 characters.
const char kyaingongSql[] = R"(CREATE TABLE yaingong (
    ID         INTEGER NOT NULL PRIMARY KEY,
    cbiho      varCHAR(20) NOT NULL,
    ximu       varCHAR(100) NOT NULL,
    benjain    Numeric(12,2) default 0,
    danjain    Numeric(12,2) default 0,
    yesso      integer default 0,
    yesdanwan  integer default 0,
    yujiaojain Numeric(12,2) default 0,
    sidanjain  Numeric(12,2) default 0,
    liyun      Numeric(12,2) default 0,
    outDanHo   varCHAR(16) NOT NULL,
    bazu       varCHAR(50),
    jeiDate    DateTime,
    wili       varCHAR(16) NOT NULL
))";
const char *const kyaingongIndexes[] = {nullptr};

// barcode is CHAR(50) NOT NULL here, longer than the char(20) barcode of the Sainbin-style tables.
// xiaogui takes up to 250 characters.
const char kxaoliSql[] = R"(CREATE TABLE xaoli (
    ID         INTEGER NOT NULL PRIMARY KEY,
    NAME       varCHAR(16) NOT NULL,
    sanName    varCHAR(50) NOT NULL,
    zaoDate    DateTime,
    songAdd    varCHAR(50) NOT NULL,
    xiaogui    varCHAR(250),
    xiaojina   Numeric(12,2) default 0,
    barcode    CHAR(50) NOT NULL,
    jeiDate    DateTime,
    YesDenLuMi varCHAR(30) default '-',
    wili       varCHAR(16) NOT NULL,
    JIANXIAN   INTEGER NOT NULL default 0
))";
const char *const kxaoliIndexes[] = {nullptr};

// su is NOT NULL with default 0, so it can be omitted but not set to NULL.
const char kdanweifuSql[] = R"(CREATE TABLE danweifu (
    ID         INTEGER NOT NULL PRIMARY KEY,
    danNAME    varCHAR(32) NOT NULL,
    sanNAME    varCHAR(32) NOT NULL,
    danjain    Numeric(12,2) default 0,
    su         INTEGER NOT NULL default 0,
    zigongjain Numeric(12,2) default 0,
    zaoDate    DateTime,
    wili       varCHAR(16) NOT NULL,
    jianName   varCHAR(16) NOT NULL,
    YesDenLuMi varCHAR(30) default '-',
    JIANXIAN   INTEGER NOT NULL default 0
))";
const char *const kdanweifuIndexes[] = {nullptr};

// bazu allows 254 characters with default '-', longer than the varCHAR(30) bazu of most tables.
// yeszaoDate and zaoDate are separate nullable DateTime columns.
const char kjiandanSql[] = R"(CREATE TABLE jiandan (
    ID         INTEGER NOT NULL PRIMARY KEY,
    danNAME    varCHAR(32) NOT NULL,
    sanNAME    varCHAR(32) NOT NULL,
    su         INTEGER NOT NULL default 0,
    zigongjain Numeric(12,2) default 0,
    yesyiyao   Numeric(12,2) default 0,
    yeszaoDate DateTime,
    zaoDate    DateTime,
    wili       varCHAR(16) NOT NULL,
    jianName   varCHAR(16) NOT NULL,
    outDanHo   CHAR(16) NOT NULL,
    bazu       varchar(254) default '-',
    YesDenLuMi varCHAR(30) default '-',
    JIANXIAN   INTEGER NOT NULL default 0
))";
const char *const kjiandanIndexes[] = {nullptr};

// No column besides ID is NOT NULL here, so even cbiho and cName may be NULL, unlike in Jibenxing.
const char kWandaiweiSql[] = R"(CREATE TABLE Wandaiwei (
    ID         INTEGER NOT NULL PRIMARY KEY,
    cbiho      CHAR(20),
    cName      varCHAR(16),
    cjiName    varCHAR(8),
    cNainName  varCHAR(16),
    cTilew     varCHAR(25),
    csaoTilew  CHAR(25),
    cQQhao     CHAR(16),
    cAddr      varCHAR(50),
    cKaiYinzan varCHAR(50),
    cYinzan    CHAR(35),
    cYinName   varCHAR(16),
    danjain    Numeric(12,2) default 0,
    YesDenLuMi varCHAR(30) default '-',
    wanlin     varchar(15),
    bazu       varCHAR(30)
))";
const char *const kWandaiweiIndexes[] = {nullptr};

const char kZaoriziSql[] = R"(CREATE TABLE Zaorizi (
    ID         INTEGER NOT NULL PRIMARY KEY,
    zaoxmu     varCHAR(30) NOT NULL,
    zaoDate    DateTime,
    YesDenLuMi varCHAR(30) default '-',
    zutype     integer,
    wanlin     varchar(15)
))";
const char *const kZaoriziIndexes[] = {nullptr};

// DanHo is CHAR(32) here and in OutZanMu, against CHAR(16) in the Sainbin-style tables. DanHo,
// ZanMuName and xianmu are required.
const char kInZanMuSql[] = R"(CREATE TABLE InZanMu (
    ID         INTEGER NOT NULL PRIMARY KEY,
    DanHo      CHAR(32) NOT NULL,
    ZanMuName  varCHAR(32) NOT NULL,
    xianmu     varCHAR(50) NOT NULL,
    zizu       Numeric(12,2) default 0,
    zuDate     DateTime,
    zutype     integer,
    YesDenLuMi varCHAR(30) default '-',
    wanlin     varchar(15),
    bazu       varCHAR(30)
))";
const char *const kInZanMuIndexes[] = {nullptr};

// Shares Sainbin's core columns but lacks binbai through sjpgNetpath, dainho and kudanho. It adds
// cKaiYinzan, cYinzan, cYinName, gongdanHao, feigauhao and feigauDate. bianma also sits near the
// end, so column positions differ from Sainbin.
const char kjinSainbinSql[] = R"(CREATE TABLE jinSainbin (
    ID          INTEGER NOT NULL PRIMARY KEY,
    barcode     char(20) NOT NULL,
    cbiho       CHAR(20) NOT NULL,
    cName       varCHAR(32) NOT NULL,
    cxinho      varCHAR(20),
    candi       varCHAR(15),
    danjain     Numeric(12,2) default 0,
    DanHo       CHAR(16),
    cjiName     varCHAR(15),
    cweige      varCHAR(15),
    catypeid    integer,
    catypepaid  integer,
    cinputsu    integer default 0,
    indanwei    varCHAR(16),
    cinpujian   Numeric(12,2) default 0,
    zhoncinpu   Numeric(12,2) default 0,
    cuilu       Numeric(12,2) default 0,
    danwei      varCHAR(16),
    bifajian    Numeric(12,2) default 0,
    mindanjain  Numeric(12,2) default 0,
    mandanjain  Numeric(12,2) default 0,
    chensan     integer default 1000,
    chenxai     integer default 0,
    chensu      integer default 0,
    chenmery    Numeric(12,2) default 0,
    cinputdate  DateTime,
    cExOutdate  DateTime,
    YesDenLuMi  varCHAR(30),
    sucantime   DateTime,
    siyaoqitime DateTime,
    baoxiao     integer,
    wanlin      varchar(15),
    yesprn      integer default 0,
    gongdan     varCHAR(32),
    cKaiYinzan  CHAR(50),
    cYinzan     CHAR(35),
    cYinName    varCHAR(16),
    gongdanHao  CHAR(32),
    feigauhao   CHAR(32),
    feigauDate  DateTime,
    bianma      varCHAR(20) NOT NULL,
    bazu        varCHAR(30)
))";
// The same nine indexes as Sainbin over the same columns, prefixed jinSainbin so the names do not
// clash.
const char *const kjinSainbinIndexes[] = {
    "CREATE INDEX jinSainbin_IDX1 ON jinSainbin (cName)",
    "CREATE INDEX jinSainbin_IDX2 ON jinSainbin (cbiho)",
    "CREATE INDEX jinSainbin_barcode ON jinSainbin (barcode)",
    "CREATE INDEX jinSainbin_catypeid ON jinSainbin (catypeid)",
    "CREATE INDEX jinSainbin_catypeparid ON jinSainbin (catypepaid)",
    "CREATE INDEX jinSainbin_catypepaid ON jinSainbin (catypeid,catypepaid)",
    "CREATE INDEX jinSainbin_DanHo ON jinSainbin (DanHo)",
    "CREATE INDEX jinSainbin_catypepaidDanHo ON jinSainbin (DanHo,catypepaid)",
    "CREATE INDEX jinSainbin_chensuIDX1 ON jinSainbin (chensu)",
    nullptr};

// CAHO and cName are required and indexed. lagtaozi is Numeric(6,2) like feilu but defaults to 0.
// The text columns szOrga, szTele, szAddr and szCert default to '-'.
const char kFEICASql[] = R"(CREATE TABLE FEICA (
    ID            INTEGER NOT NULL PRIMARY KEY,
    CAHO          CHAR(30) NOT NULL,
    catype        INTEGER default 0,
    cName         varchar(16) NOT NULL,
    szOrga        varCHAR(50) default '-',
    szTele        varCHAR(30) default '-',
    szAddr        varCHAR(50) default '-',
    szCert        CHAR(30) default '-',
    riji          Date,
    ExitDenluTime DateTime,
    usfei         Numeric(12,2) default 0,
    cisu          INTEGER default 0,
    feilu         Numeric(6,2) default 100,
    ICCaSa        INTEGER default 0,
    yaofei        INTEGER default 0,
    wanID         varchar(16),
    jinfen        INTEGER default 0,
    lagtaozi      Numeric(6,2) default 0,
    wandan        INTEGER default 0,
    bazu          varchar(30),
    YesDenLuMi    varCHAR(30) default '-'
))";
const char *const kFEICAIndexes[] = {"CREATE INDEX FEICA_CAHO ON FEICA (CAHO)",
                                     "CREATE INDEX FEICA_cName ON FEICA (cName)", nullptr};

const char kcankuSql[] = R"(CREATE TABLE canku (
    ID         INTEGER NOT NULL PRIMARY KEY,
    ZanMuName  varCHAR(32) NOT NULL,
    caiwali    varCHAR(16),
    zuDate     DateTime,
    YesDenLuMi varCHAR(30) default '-'
))";
const char *const kcankuIndexes[] = {nullptr};

// ZanMuName is varCHAR(16) here but varCHAR(32) in canku, InZanMu, OutZanMu and OutZanMutype.
const char ksandanSql[] = R"(CREATE TABLE sandan (
    ID        INTEGER NOT NULL PRIMARY KEY,
    ZanMuName varCHAR(16) NOT NULL
))";
const char *const ksandanIndexes[] = {nullptr};

const char kOutdanSql[] = R"(CREATE TABLE Outdan (
    ID         INTEGER NOT NULL PRIMARY KEY,
    outDanHo   CHAR(16) NOT NULL,
    cExOutdate DateTime,
    sabenjian  Numeric(12,2) default 0,
    yujiaojain Numeric(12,2) default 0,
    sidanjain  Numeric(12,2) default 0,
    cuilu      Numeric(12,2) default 0,
    feilu      Numeric(6,2) default 100,
    CAHO       CHAR(30) NOT NULL,
    wanlin     varchar(16),
    YesDenLuMi varCHAR(30) default '-',
    adder      varchar(50),
    ccName     varchar(20),
    cXiaotype  integer default 0,
    bazu       varCHAR(30)
))";
// outDanHo is indexed but not unique, as in OutSainbinoutDanHo.
const char *const kOutdanIndexes[] = {"CREATE INDEX Outdan_IDX1 ON Outdan (outDanHo)", nullptr};

// The UNIQUE constraint rejects any insert or update that would give two rows the same DanHo. It
// is the only UNIQUE column in the schema.
const char kzibiaoDanHoSql[] = R"(CREATE TABLE zibiaoDanHo (
    ID    INTEGER NOT NULL PRIMARY KEY,
    DanHo CHAR(16) UNIQUE NOT NULL
))";
const char *const kzibiaoDanHoIndexes[] = {nullptr};

// Saincatype and Saintype have identical columns. paID is a plain nullable integer, not a declared
// key.
const char kSaincatypeSql[] = R"(CREATE TABLE Saincatype (
    ID     INTEGER NOT NULL PRIMARY KEY,
    bianma varCHAR(20),
    cName  varCHAR(50) NOT NULL,
    binyin CHAR(15),
    paID   integer
))";
const char *const kSaincatypeIndexes[] = {nullptr};

// Every column except ID, bintype, barcode and wanlin defaults to '-'. danjain is varchar(50)
// here, whereas the other tables store danjain as Numeric(12,2).
const char kLabeldemoSql[] = R"(CREATE TABLE Labeldemo (
    ID       INTEGER NOT NULL PRIMARY KEY,
    bintype  varchar(50) NOT NULL,
    labdi    varchar(50) default '-',
    barcode  CHAR(50),
    cbiho    varchar(50) default '-',
    cName    varchar(50) default '-',
    cxinho   varchar(50) default '-',
    danwei   varchar(50) default '-',
    candi    varchar(50) default '-',
    danjain  varchar(50) default '-',
    dainho   char(20) default '-',
    demoName varchar(50) default '-',
    wanlin   varchar(15)
))";
const char *const kLabeldemoIndexes[] = {nullptr};

// Like InZanMu, plus jinsao and inDate.
const char kOutZanMuSql[] = R"(CREATE TABLE OutZanMu (
    ID         INTEGER NOT NULL PRIMARY KEY,
    DanHo      CHAR(32) NOT NULL,
    ZanMuName  varCHAR(32) NOT NULL,
    xianmu     varCHAR(50) NOT NULL,
    jinsao     varCHAR(16),
    zizu       Numeric(12,2) default 0,
    zuDate     DateTime,
    inDate     DateTime,
    zutype     integer,
    YesDenLuMi varCHAR(30) default '-',
    wanlin     varchar(15),
    bazu       varCHAR(30)
))";
const char *const kOutZanMuIndexes[] = {nullptr};

// xinghao holds up to 80 characters and must be given, as must danNAME and outDanHo.
const char kdanlaobeizidanSql[] = R"(CREATE TABLE danlaobeizidan (
    ID       INTEGER NOT NULL PRIMARY KEY,
    danNAME  varCHAR(32) NOT NULL,
    baodin   varCHAR(32),
    xinghao  varCHAR(80) NOT NULL,
    danjain  Numeric(12,2) default 0,
    bifajain Numeric(12,2) default 0,
    outDanHo CHAR(16) NOT NULL,
    zaoDate  DateTime,
    JIANXIAN INTEGER NOT NULL default 0
))";
const char *const kdanlaobeizidanIndexes[] = {nullptr};

const char kSaintypeSql[] = R"(CREATE TABLE Saintype (
    ID     INTEGER NOT NULL PRIMARY KEY,
    bianma varCHAR(20),
    cName  varCHAR(50) NOT NULL,
    binyin CHAR(15),
    paID   integer
))";
const char *const kSaintypeIndexes[] = {nullptr};

// Order is creation order, the order the header promises. Each name must match the table name
// inside its createSql, because findTable compares only the name field. The list can be constexpr
// because every pointer names a static array with a fixed address.
constexpr TableDef kTables[] = {
    {"Sainbin", kSainbinSql, kSainbinIndexes},
    {"Sainbin_JPG", kSainbin_JPGSql, kSainbin_JPGIndexes},
    {"FEICAtype", kFEICAtypeSql, kFEICAtypeIndexes},
    {"PASS", kPASSSql, kPASSIndexes},
    {"Jibenxing", kJibenxingSql, kJibenxingIndexes},
    {"LinSainbin", kLinSainbinSql, kLinSainbinIndexes},
    {"waidanSainbin", kwaidanSainbinSql, kwaidanSainbinIndexes},
    {"OutSainbinoutDanHo", kOutSainbinoutDanHoSql, kOutSainbinoutDanHoIndexes},
    {"OutSainbin", kOutSainbinSql, kOutSainbinIndexes},
    {"saozizhongtable", ksaozizhongtableSql, ksaozizhongtableIndexes},
    {"OutZanMutype", kOutZanMutypeSql, kOutZanMutypeIndexes},
    {"duahao", kduahaoSql, kduahaoIndexes},
    {"yaingong", kyaingongSql, kyaingongIndexes},
    {"xaoli", kxaoliSql, kxaoliIndexes},
    {"danweifu", kdanweifuSql, kdanweifuIndexes},
    {"jiandan", kjiandanSql, kjiandanIndexes},
    {"Wandaiwei", kWandaiweiSql, kWandaiweiIndexes},
    {"Zaorizi", kZaoriziSql, kZaoriziIndexes},
    {"InZanMu", kInZanMuSql, kInZanMuIndexes},
    {"jinSainbin", kjinSainbinSql, kjinSainbinIndexes},
    {"FEICA", kFEICASql, kFEICAIndexes},
    {"canku", kcankuSql, kcankuIndexes},
    {"sandan", ksandanSql, ksandanIndexes},
    {"Outdan", kOutdanSql, kOutdanIndexes},
    {"zibiaoDanHo", kzibiaoDanHoSql, kzibiaoDanHoIndexes},
    {"Saincatype", kSaincatypeSql, kSaincatypeIndexes},
    {"Labeldemo", kLabeldemoSql, kLabeldemoIndexes},
    {"OutZanMu", kOutZanMuSql, kOutZanMuIndexes},
    {"danlaobeizidan", kdanlaobeizidanSql, kdanlaobeizidanIndexes},
    {"Saintype", kSaintypeSql, kSaintypeIndexes},
};
// Keeps the count in step with the header's 30 tables; adding or removing a row fails to compile
// until this number changes.
static_assert(std::size(kTables) == 30);

} // namespace

// count may be null when only the pointer is wanted. The returned array has static storage and
// stays valid for the life of the program.
const TableDef *tables(int *count)
{
    if (count)
        *count = int(std::size(kTables));
    return kTables;
}

// Linear search over the 30 entries with strcmp, so matching is exact and case-sensitive:
// "sainbin" does not find "Sainbin". name must not be null.
const TableDef *findTable(const char *name)
{
    for (const TableDef &t : kTables) {
        if (std::strcmp(t.name, name) == 0)
            return &t;
    }
    return nullptr;
}

} // namespace pyt::schema::detail

#include <cstdlib>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include "await.h"
#include "data_test_support.h"

namespace zorbel {
namespace {

using testing::await;

QByteArray golden(const char* name) {
    return testing::readFile(QStringLiteral(ZORBEL_SOURCE_DIR "/tests/data_management/golden/") + QLatin1String(name));
}

class DataExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_STREQ(std::getenv("TZ"), "Europe/Paris");
        _stack.open();
    }

    testing::DataStack _stack;
};

// The fixture holds every case of the formats: quoting and escaping of project names (comma,
// quote, line feed, lone carriage return, control characters, emoji, lone surrogates), an archived
// and a deleted project, a session without project or end, seconds truncated, milliseconds kept,
// both daylight-saving changes, the epoch, and sessions before the epoch and two days ahead.
TEST_F(DataExportTest, FixtureExportsExactlyTheGoldenBytes) {
    testing::execFixture(_stack.dir.path(), QStringLiteral("export_fixture.sql"));
    EXPECT_EQ(await(_stack.exporter.exportCsv()), golden("sessions.csv"));
    EXPECT_EQ(await(_stack.exporter.exportJson()), golden("sessions.json"));
}

// Read back by Python's csv module, an RFC 4180 reader, the CSV gives one record per session with
// the names the JSON export holds, a carriage return inside a name included.
TEST_F(DataExportTest, CsvReadsBackAsOneRecordPerSession) {
    testing::execFixture(_stack.dir.path(), QStringLiteral("export_fixture.sql"));
    const QString csvPath = _stack.dir.path() + QStringLiteral(".csv");
    testing::writeFile(csvPath, await(_stack.exporter.exportCsv()));
    const QJsonArray sessions = QJsonDocument::fromJson(await(_stack.exporter.exportJson())).array();

    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                 "    print(json.dumps([row[:2] for row in csv.reader(f)]))\n"),
                  csvPath});
    ASSERT_TRUE(reader.waitForFinished(30'000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    const QJsonArray records = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();

    ASSERT_EQ(records.size(), sessions.size() + 1);
    EXPECT_EQ(records[0].toArray()[1].toString(), QStringLiteral("project"));
    for (qsizetype i = 0; i < sessions.size(); ++i) {
        const QJsonObject session = sessions[i].toObject();
        const QJsonArray record = records[i + 1].toArray();
        EXPECT_EQ(record[0].toString(), QString::number(session[u"id"].toInteger()));
        // UTF-8 has no form for a lone surrogate: the CSV holds U+FFFD where JSON escapes one.
        QString name = session[u"project"].toString();
        for (qsizetype at = 0; at < name.size(); ++at) {
            if (name[at].isHighSurrogate() && at + 1 < name.size() && name[at + 1].isLowSurrogate())
                ++at;
            else if (name[at].isSurrogate())
                name[at] = QChar::ReplacementCharacter;
        }
        EXPECT_EQ(record[1].toString(), name) << "session " << i;
    }
    EXPECT_TRUE(records.contains(QJsonArray{QStringLiteral("5"), QStringLiteral("Carriage\rReturn")}));
}

TEST_F(DataExportTest, EmptyDatabaseExportsHeaderAndEmptyArray) {
    EXPECT_EQ(await(_stack.exporter.exportCsv()),
              QByteArray("id,project,started_at,ended_at,active_seconds,idle_seconds\n"));
    EXPECT_EQ(await(_stack.exporter.exportJson()), QByteArray("[]"));
}

TEST_F(DataExportTest, ProjectNameRulesCaseByCase) {
    const QString lone = QStringLiteral("a") + QChar(0xDC00) + QStringLiteral("b");
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case {
        QString name;
        QByteArray csv;
        QByteArray json;
    };
    const Case cases[] = {
        {QStringLiteral("plain"), "plain", "\"plain\""},
        {QStringLiteral("a,b"), "\"a,b\"", "\"a,b\""},
        {QStringLiteral("a\"b"), "\"a\"\"b\"", "\"a\\\"b\""},
        {QStringLiteral("a\nb"), "\"a\nb\"", "\"a\\nb\""},
        {QStringLiteral("a\rb"), "\"a\rb\"", "\"a\\rb\""},
        {QStringLiteral("a\r\nb"), "\"a\r\nb\"", "\"a\\r\\nb\""},
        {QString(QChar(0x1F)) + QChar(0x7F), "\x1F\x7F", "\"\\u001f\x7F\""},
        {QStringLiteral("\\/"), "\\/", "\"\\\\/\""},
        {QString::fromUtf8("é€"), "\xC3\xA9\xE2\x82\xAC", "\"\xC3\xA9\xE2\x82\xAC\""},
        {pair, "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
        {lone,
         "a\xEF\xBF\xBD"
         "b",
         "\"a\\udc00b\""},
        {QString(QChar(0xD83D)), "\xEF\xBF\xBD", "\"\\ud83d\""},
        {QString(), "", "\"\""},
        // What a spreadsheet would evaluate is kept as text; JSON has no formulas.
        {QStringLiteral("=HYPERLINK(\"http://x.example\",\"y\")"),
         "\"'=HYPERLINK(\"\"http://x.example\"\",\"\"y\"\")\"", "\"=HYPERLINK(\\\"http://x.example\\\",\\\"y\\\")\""},
        {QStringLiteral("+33 call"), "'+33 call", "\"+33 call\""},
        {QStringLiteral("-2 admin"), "'-2 admin", "\"-2 admin\""},
        {QStringLiteral("@SUM(A1)"), "'@SUM(A1)", "\"@SUM(A1)\""},
        {QStringLiteral("\tindented"), "'\tindented", "\"\\tindented\""},
        {QStringLiteral("\rx"), "\"'\rx\"", "\"\\rx\""},
        {QStringLiteral("a=b-c"), "a=b-c", "\"a=b-c\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DataExportService::_csv(c.name), c.csv) << c.name.toStdString();
        EXPECT_EQ(DataExportService::_jsonString(c.name), c.json) << c.name.toStdString();
    }
}

}  // namespace
}  // namespace zorbel

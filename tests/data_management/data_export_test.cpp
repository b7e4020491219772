#include <cstdlib>

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include "await.h"
#include "core/platform/preferences_store.h"
#include "core/platform/unfinished_writes.h"
#include "data_test_support.h"
#include "features/data_management/presentation/data_management_controller.h"
#include "no_room_folder.h"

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

// Six thousand sessions over eight years, two at each start, of the fixture's awkward names (one
// archived, one deleted), one in seven without a project and one in eleven without an end: more
// than one chunk of either format.
void generateSessions(const QString& path) {
    testing::execFixture(path, QStringLiteral("export_fixture.sql"));
    testing::execDirect(
        path, {QStringLiteral("DELETE FROM work_sessions;"),
               QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < 5999) "
                              "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, "
                              "task_id, created_at) "
                              "SELECT 1420070400000 + (i / 2) * 84123457, "
                              "CASE WHEN i % 11 = 4 THEN NULL ELSE 1420070400000 + (i / 2) * 84123457 + 3599999 END, "
                              "(i * 7919) % 3600000, (i * 104729) % 600000, "
                              "CASE WHEN i % 7 = 2 THEN NULL ELSE 1 + i % 10 END, NULL, 0 FROM k;")});
}

QByteArray sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Written to files through the data actions, chunk by chunk on the database worker, the export
// holds the very bytes the whole-text writer it replaced gave for the same sessions (their SHA-256
// and sizes, taken from that writer's output before it went), and so does the text in memory.
TEST_F(DataExportTest, StreamedFilesOfGeneratedSessionsHoldTheWholeTextsBytes) {
    generateSessions(_stack.dir.path());
    testing::FakeFileDialogs dialogs;
    DataManagementController controller(DataExportService(_stack.sessions, _stack.projects, _stack.clock),
                                        BackupService(_stack.database), dialogs);
    const QString csv = _stack.dir.path() + QStringLiteral(".csv");
    const QString json = _stack.dir.path() + QStringLiteral(".json");
    dialogs.answers = {csv, json};
    ASSERT_EQ(await(controller.exportCsv()), DataOpResult::success);
    ASSERT_EQ(await(controller.exportJson()), DataOpResult::success);
    struct Expected {
        QString file;
        QByteArray inMemory;
        QByteArray sha256;
        qsizetype size;
    };
    for (const Expected& e : {Expected{csv, await(_stack.exporter.exportCsv()),
                                       "e7e6a5dca374a3840ca5e5ed44d3fe92ab890b30a6ebfef0956bffe6921497ee", 412834},
                              Expected{json, await(_stack.exporter.exportJson()),
                                       "9b5819bf72dfcaf8f084cbae3ca75c885e811f06bcb43c4bab7a016b93c9072a", 1248906}}) {
        const QByteArray written = testing::readFile(e.file);
        EXPECT_EQ(written.size(), e.size) << e.file.toStdString();
        EXPECT_EQ(sha256(written), e.sha256) << e.file.toStdString();
        EXPECT_EQ(e.inMemory, written);
    }
}

// Counts what reaches it, and asks the export to stop once the first chunk has.
class StoppingSink final : public ExportSink {
public:
    explicit StoppingSink(std::shared_ptr<ExportProgress> progress) : _progress(std::move(progress)) {}
    void write(QByteArrayView chunk) override {
        ++chunks;
        bytes += chunk.size();
        _progress->cancel();
    }
    void finish() override { finished = true; }
    void abandon() override { abandoned = true; }

    int chunks = 0;
    qsizetype bytes = 0;
    bool finished = false;
    bool abandoned = false;

private:
    std::shared_ptr<ExportProgress> _progress;
};

// A cancel is seen at the next chunk: the export stops there, a few hundred kilobytes into more
// than a megabyte, abandons what it wrote and fails as cancelled.
TEST_F(DataExportTest, ACancelStopsTheExportAtTheNextChunk) {
    generateSessions(_stack.dir.path());
    auto progress = std::make_shared<ExportProgress>();
    StoppingSink sink(progress);
    EXPECT_THROW(await(_stack.exporter.exportTo(ExportFormat::json, sink, progress)), ExportCancelled);
    EXPECT_EQ(sink.chunks, 1);
    EXPECT_LT(sink.bytes, await(_stack.exporter.exportJson()).size() / 3);
    EXPECT_TRUE(sink.abandoned);
    EXPECT_FALSE(sink.finished);
    EXPECT_GT(progress->percent(), 0);
    EXPECT_LT(progress->percent(), 50);
}

// An export of several chunks into a folder with no room left fails with the system's reason as
// its chunks are written, and leaves only the older file; its temporary file is remembered for the
// next start while it exists, and forgotten once removed.
TEST_F(DataExportTest, AStreamedExportToAFullDiskFailsAndLeavesTheOlderFileAlone) {
    generateSessions(_stack.dir.path());
    PreferencesStore preferences(_stack.dir.path() + QStringLiteral(".ini"));
    UnfinishedWrites unfinished(preferences);
    testing::FakeFileDialogs dialogs;
    DataManagementController controller(DataExportService(_stack.sessions, _stack.projects, _stack.clock),
                                        BackupService(_stack.database), dialogs, nullptr, &unfinished);
    testing::NoRoomFolder full(_stack.dir.path() + QStringLiteral("-full"));
    const QString json = _stack.dir.path() + QStringLiteral("-full/zorbel-export.json");
    testing::writeFile(json, "an older export");
    full.fill();
    QStringList remembered;
    QObject::connect(&controller, &DataManagementController::exportStarted, [&] {
        remembered << preferences.getString(QLatin1String(UnfinishedWrites::kKey)).value_or(QString());
    });
    dialogs.answers = {json};
    EXPECT_EQ(await(controller.exportJson()), DataOpResult::error);
    EXPECT_TRUE(controller.lastError().contains(full.isFullFileSystem() ? QStringLiteral("No space left on device")
                                                                        : QStringLiteral("File too large")))
        << controller.lastError().toStdString();
    EXPECT_EQ(testing::readFile(json), "an older export");
    EXPECT_EQ(full.entries(), QStringList{QStringLiteral("zorbel-export.json")});
    ASSERT_EQ(remembered.size(), 1);
    EXPECT_TRUE(remembered[0].contains(QStringLiteral("zorbel-export.json."))) << remembered[0].toStdString();
    EXPECT_FALSE(preferences.contains(QLatin1String(UnfinishedWrites::kKey)));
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

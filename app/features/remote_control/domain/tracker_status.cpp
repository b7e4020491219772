#include "features/remote_control/domain/tracker_status.h"

#include <chrono>

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "core/utils/format_hms.h"

namespace zorbel {
namespace {

QJsonValue nameOrNull(const QString& name) { return name.isEmpty() ? QJsonValue() : QJsonValue(name); }

QString hms(qint64 seconds) { return formatHms(std::chrono::seconds(seconds)); }

// A line break (or any control character) in a name would split the line a status bar shows.
QString onOneLine(QString name) {
    for (QChar& c : name)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph)
            c = u' ';
    return name;
}

}  // namespace

QByteArray TrackerStatus::toJson() const {
    const QJsonObject object{
        {QStringLiteral("running"), running},
        {QStringLiteral("answering"), answering},
        {QStringLiteral("tracking"), tracking},
        {QStringLiteral("paused"), paused},
        {QStringLiteral("project"), nameOrNull(project)},
        {QStringLiteral("task"), nameOrNull(task)},
        {QStringLiteral("elapsed_seconds"), elapsedSeconds},
        {QStringLiteral("today_seconds"), todaySeconds},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<TrackerStatus> TrackerStatus::fromJson(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    for (const char* key : {"running", "tracking", "paused"})
        if (!object.value(QLatin1String(key)).isBool()) return std::nullopt;
    for (const char* key : {"elapsed_seconds", "today_seconds"})
        if (!object.value(QLatin1String(key)).isDouble()) return std::nullopt;
    TrackerStatus status;
    status.running = object.value(QStringLiteral("running")).toBool();
    // An older instance does not say; that it answered at all is the answer.
    status.answering = object.value(QStringLiteral("answering")).toBool(true);
    status.tracking = object.value(QStringLiteral("tracking")).toBool();
    status.paused = object.value(QStringLiteral("paused")).toBool();
    status.project = object.value(QStringLiteral("project")).toString();
    status.task = object.value(QStringLiteral("task")).toString();
    status.elapsedSeconds = object.value(QStringLiteral("elapsed_seconds")).toInteger();
    status.todaySeconds = object.value(QStringLiteral("today_seconds")).toInteger();
    return status;
}

QString TrackerStatus::humanLine() const {
    if (!running) return QStringLiteral("Zorbel is not running");
    if (!answering) return QStringLiteral("Zorbel is running but not answering");
    const QString today = QStringLiteral("today ") + hms(todaySeconds);
    if (!tracking) return QStringLiteral("Not tracking (%1)").arg(today);
    QString target = onOneLine(project);
    if (!task.isEmpty()) target += QStringLiteral(" · ") + onOneLine(task);
    QString line = QStringLiteral("Tracking ");
    if (!target.isEmpty()) line += target + u' ';
    line += QStringLiteral("— ") + hms(elapsedSeconds);
    return line + (paused ? QStringLiteral(" (paused; %1)").arg(today) : QStringLiteral(" (%1)").arg(today));
}

TrackerStatus TrackerStatus::notAnswering() {
    TrackerStatus status;
    status.running = true;
    return status;
}

}  // namespace zorbel

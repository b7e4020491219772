/*
 * Keeps one centred label for each session in the engine's running list. The constructor, a status
 * change and the timer all lead to the same redraw, which reads the engine's current list, matches
 * the number of labels to it and rewrites each text. The timer runs only while the list has
 * entries.
 */
#include "features/sync/presentation/remote_sessions_line.h"

#include <algorithm>

#include <QVBoxLayout>

#include "core/l10n/app_localizations.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "core/widgets/tabular_label.h"
#include "features/sync/application/sync_engine.h"

namespace zorbel {
namespace {

// Whole minutes, rounded down, and hours that do not wrap at a day: 5,025,000 ms is 83 minutes, so
// "01:23"; 100 hours give "100:00".
QString hoursAndMinutes(std::int64_t ms) {
    // A start ahead of this computer's clock gives a negative time, shown as 00:00.
    const std::int64_t minutes = std::max<std::int64_t>(ms, 0) / 60000;
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

RemoteSessionsLine::RemoteSessionsLine(const AppLocalizations& l10n, SyncEngine& engine, const Clock& clock,
                                       QWidget* parent)
    : QWidget(parent), _l10n(l10n), _engine(engine), _clock(clock), _lines(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("remoteSessions"));
    _lines->setContentsMargins(0, 0, 0, 0);
    _lines->setSpacing(2);
    _refresh.setInterval(kRefreshMs);
    connect(&_refresh, &QTimer::timeout, this, &RemoteSessionsLine::_show);
    connect(&_engine, &SyncEngine::statusChanged, this, &RemoteSessionsLine::_show);
    _show();
}

void RemoteSessionsLine::_show() {
    const std::vector<RemoteRunningSession>& running = _engine.status().running;
    // One line per running session, the digits in fixed cells so the minutes move in place.
    while (_labels.size() > running.size()) {
        // Deleting the widget also takes it out of the layout.
        delete _labels.back();
        _labels.pop_back();
    }
    while (_labels.size() < running.size()) {
        auto* label = new TabularLabel(this);
        label->setObjectName(QStringLiteral("remoteSession"));
        label->setTextFont(AppTheme::font(TextRole::bodyMedium));
        label->setTextColor(QColor::fromRgba(AppTheme::Color::caption));
        _lines->addWidget(label, 0, Qt::AlignHCenter);
        _labels.push_back(label);
    }
    if (running.empty()) {
        _refresh.stop();
        hide();
        return;
    }
    // Read once, so all lines are measured against the same instant.
    const std::int64_t now = _clock.now().millisSinceEpochFloor();
    for (std::size_t i = 0; i < running.size(); ++i) {
        const RemoteRunningSession& session = running[i];
        const QString target = session.taskName.isEmpty()
                                   ? session.projectName
                                   : QStringLiteral("%1 / %2").arg(session.projectName, session.taskName);
        _labels[i]->setText(
            _l10n.alsoTrackingOn(session.computerName, target, hoursAndMinutes(now - session.runningSince)));
    }
    show();
    // Starting an active QTimer begins its interval anew, so frequent status changes would keep
    // postponing the next refresh.
    if (!_refresh.isActive()) _refresh.start();
}

}  // namespace zorbel

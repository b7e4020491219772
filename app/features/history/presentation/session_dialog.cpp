#include "features/history/presentation/session_dialog.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

#include "core/l10n/app_localizations.h"
#include "core/theme/app_theme.h"
#include "features/history/domain/session_correction.h"
#include "features/history/presentation/history_controller.h"

namespace zorbel {
namespace {

const QString kTimeFormat = QStringLiteral("HH:mm");

QLineEdit* field(const QString& text, const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setAccessibleName(name);
    return edit;
}

}  // namespace

SessionDialog::SessionDialog(const AppLocalizations& l10n, const HistoryController& history, WorkSession session,
                             QWidget* parent)
    : QDialog(parent), _l10n(l10n), _history(history), _session(std::move(session)), _locale(l10n.languageName()) {
    setObjectName(QStringLiteral("sessionDialog"));
    setWindowTitle(_session.id ? l10n.editSession() : l10n.addSession());
    setAccessibleName(windowTitle());
    setMinimumWidth(360);

    _project = new QComboBox(this);
    _project->setAccessibleName(l10n.projectLabel());
    _project->addItem(l10n.noProject(), QVariant());
    for (const Project& p : history.projects()) _project->addItem(p.name, QVariant::fromValue<qint64>(*p.id));
    if (const int at = _session.projectId ? _project->findData(QVariant::fromValue<qint64>(*_session.projectId)) : 0;
        at >= 0)
        _project->setCurrentIndex(at);
    _task = new QComboBox(this);
    _task->setAccessibleName(l10n.taskLabel());
    _fillTasks();
    connect(_project, &QComboBox::currentIndexChanged, this, [this] { _fillTasks(); });

    const DateTime end = _session.endedAt.value_or(_session.startedAt);
    const QString dateFormat = _locale.dateFormat(QLocale::ShortFormat);
    const auto local = [](DateTime t) { return QDateTime::fromMSecsSinceEpoch(t.millisSinceEpochFloor()); };
    _startDate = field(local(_session.startedAt).date().toString(dateFormat), l10n.startDateLabel(), this);
    _startTime = field(local(_session.startedAt).time().toString(kTimeFormat), l10n.startTimeLabel(), this);
    _endDate = field(local(end).date().toString(dateFormat), l10n.endDateLabel(), this);
    _endTime = field(local(end).time().toString(kTimeFormat), l10n.endTimeLabel(), this);

    _error = new QLabel(this);
    _error->setObjectName(QStringLiteral("dialogError"));
    _error->setWordWrap(true);
    _error->setStyleSheet(QStringLiteral("color: #FF453A"));
    _error->hide();

    auto* form = new QFormLayout;
    form->addRow(l10n.projectLabel(), _project);
    form->addRow(l10n.taskLabel(), _task);
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(_startDate, 2);
    startRow->addWidget(_startTime, 1);
    form->addRow(l10n.startLabel(), startRow);
    auto* endRow = new QHBoxLayout;
    endRow->addWidget(_endDate, 2);
    endRow->addWidget(_endTime, 1);
    form->addRow(l10n.endLabel(), endRow);

    auto* cancel = new QPushButton(l10n.cancel(), this);
    auto* save = new QPushButton(l10n.saveAction(), this);
    save->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, [this] { _accept(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(save);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(_error);
    layout->addLayout(buttons);
}

void SessionDialog::_fillTasks() {
    const QVariant project = _project->currentData();
    _task->clear();
    _task->addItem(_l10n.noTask(), QVariant());
    if (!project.isValid()) return;
    for (const Task& t : _history.tasks())
        if (t.projectId == project.toLongLong()) _task->addItem(t.name, QVariant::fromValue<qint64>(*t.id));
    if (_session.taskId) {
        const int at = _task->findData(QVariant::fromValue<qint64>(*_session.taskId));
        if (at >= 0) _task->setCurrentIndex(at);
    }
}

std::optional<DateTime> SessionDialog::_readMoment(QLineEdit* date, QLineEdit* time) const {
    const QDate day = _locale.toDate(date->text().trimmed(), QLocale::ShortFormat);
    // Two-digit years read as 1900s by Qt; a short format's year means this century.
    const QDate read = day.isValid() && day.year() < 1970 ? day.addYears(100) : day;
    const QStringList hm = time->text().trimmed().split(u':');
    if (!read.isValid() || hm.size() != 2) return std::nullopt;
    bool okHour = false, okMinute = false;
    const int hour = hm[0].toInt(&okHour);
    const int minute = hm[1].toInt(&okMinute);
    if (!okHour || !okMinute) return std::nullopt;
    return SessionCorrection::localDateTime(read.year(), read.month(), read.day(), hour, minute);
}

void SessionDialog::_accept() {
    const auto start = _readMoment(_startDate, _startTime);
    const auto end = _readMoment(_endDate, _endTime);
    QString problem;
    if (!start || !end) {
        problem = _l10n.noSuchMoment();
    } else {
        switch (SessionCorrection::checkSpan(*start, *end, _history.now())) {
        case SessionCorrection::SpanProblem::endNotAfterStart: problem = _l10n.endNotAfterStart(); break;
        case SessionCorrection::SpanProblem::endInFuture: problem = _l10n.endInFuture(); break;
        case SessionCorrection::SpanProblem::none: break;
        }
    }
    if (!problem.isEmpty()) {
        _error->setText(problem);
        _error->setAccessibleName(problem);
        _error->show();
        return;
    }
    _session.startedAt = *start;
    _session.endedAt = *end;
    const auto fitted = SessionCorrection::fitToSpan({_session.activeDuration, _session.idleDuration}, *end - *start);
    _session.activeDuration = fitted.active;
    _session.idleDuration = fitted.idle;
    const QVariant project = _project->currentData();
    const QVariant task = _task->currentData();
    _session.projectId = project.isValid() ? std::optional<std::int64_t>(project.toLongLong()) : std::nullopt;
    _session.taskId = task.isValid() ? std::optional<std::int64_t>(task.toLongLong()) : std::nullopt;
    accept();
}

}  // namespace zorbel

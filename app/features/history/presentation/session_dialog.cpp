/*
 * Fills a form from a work session and turns the form back into that session when the user saves.
 * The constructor builds the project and task boxes and two matching groups of date, time and pass
 * fields, and from then on signals drive it: a new project refills the tasks, and a new date or
 * time decides again whether the pass button is shown. Saving resolves both moments, checks the
 * span between them, and only then writes to the dialog's own copy of the session. The caller
 * reads that copy after the dialog was accepted; nothing here writes to the store.
 */
#include "features/history/presentation/session_dialog.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "core/l10n/app_localizations.h"
#include "core/theme/app_theme.h"
#include "core/widgets/dialog_style.h"
#include "features/history/domain/session_correction.h"
#include "features/history/presentation/history_controller.h"

namespace zorbel {
namespace {

const QString kTimeFormat = QStringLiteral("HH:mm");

// The language's short date with the whole year: "12/14/2026", "14/12/2026".
QString fourDigitYear(QString format) {
    // "M/d/yy" becomes "M/d/yyyy". A format that already has four letters must be left alone,
    // since each "yy" in it would be doubled and give eight.
    if (!format.contains(QStringLiteral("yyyy"))) format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

QDateEdit* dateField(const QDate& date, const QLocale& locale, const QString& name, QWidget* parent) {
    auto* edit = new QDateEdit(date, parent);
    edit->setLocale(locale);
    edit->setDisplayFormat(fourDigitYear(locale.dateFormat(QLocale::ShortFormat)));
    edit->setCalendarPopup(true);
    edit->setAccessibleName(name);
    return edit;
}

// "UTC+02:00", "UTC-03:30".
QString utcOffsetText(std::int64_t seconds) {
    // The sign is dropped before dividing, so that hours and minutes both come out positive:
    // -12600 seconds give 210 minutes, then 3 and 30, shown as "UTC-03:30".
    const std::int64_t minutes = (seconds < 0 ? -seconds : seconds) / 60;
    return QStringLiteral("UTC%1%2:%3")
        .arg(QChar(seconds < 0 ? u'-' : u'+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QTimeEdit* timeField(const QTime& time, const QString& name, QWidget* parent) {
    auto* edit = new QTimeEdit(time, parent);
    edit->setDisplayFormat(kTimeFormat);
    // Spun with the arrow keys or the wheel once focused; no tiny buttons beside the digits.
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setAccessibleName(name);
    return edit;
}

}  // namespace

// The body reads `_session` throughout, because `session` has been moved from by then. The project
// box is filled and set before the first `_fillTasks()`, which reads the chosen project from it.
SessionDialog::SessionDialog(const AppLocalizations& l10n, const HistoryController& history, WorkSession session,
                             QWidget* parent)
    : QDialog(parent), _l10n(l10n), _history(history), _session(std::move(session)), _locale(l10n.languageName()) {
    setObjectName(QStringLiteral("sessionDialog"));
    setWindowTitle(_session.id ? l10n.editSession() : l10n.addSession());
    setAccessibleName(windowTitle());
    setMinimumWidth(360);

    _project = new QComboBox(this);
    _project->setAccessibleName(l10n.projectLabel());
    // An invalid QVariant stands for no project. `_accept()` turns it back into an empty id.
    _project->addItem(l10n.noProject(), QVariant());
    // The session's own project stays on offer even when archived or deleted, so saving without
    // touching it keeps it.
    for (const Project& p : history.projects()) {
        if (!p.archived)
            _project->addItem(p.name, QVariant::fromValue<qint64>(*p.id));
        else if (p.id == _session.projectId)
            _project->addItem(l10n.archivedProject(p.name), QVariant::fromValue<qint64>(*p.id));
    }
    // The controller no longer knows this project, so the loop could not offer it. The entry
    // carries the old id, which keeps the session's link when it is saved unchanged.
    if (_session.projectId && !history.project(_session.projectId))
        _project->addItem(l10n.deletedProject(), QVariant::fromValue<qint64>(*_session.projectId));
    if (_session.projectId)
        _project->setCurrentIndex(_project->findData(QVariant::fromValue<qint64>(*_session.projectId)));
    _task = new QComboBox(this);
    _task->setAccessibleName(l10n.taskLabel());
    // A long name is elided in the closed box and shown whole in its list, so the dialog keeps
    // to a narrow window instead of growing with the longest name.
    for (QComboBox* box : {_project, _task}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(12);
    }
    _fillTasks();
    // Connected only after the project was preselected: a signal from that selection would have
    // reached `_fillTasks()` before `_task` existed.
    connect(_project, &QComboBox::currentIndexChanged, this, [this] { _fillTasks(); });

    _start = _momentFields(_session.startedAt, l10n.startDateLabel(), l10n.startTimeLabel(), "startPass");
    // A session without an end opens with the end equal to the start, so one of the two has to be
    // moved before it can be saved.
    _end = _momentFields(_session.endedAt.value_or(_session.startedAt), l10n.endDateLabel(), l10n.endTimeLabel(),
                         "endPass");

    _error = new QLabel(this);
    _error->setObjectName(QStringLiteral("dialogError"));
    _error->setWordWrap(true);
    _error->setStyleSheet(AppTheme::sheet(u"color: {error}"));
    _error->hide();

    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->addRow(l10n.projectLabel(), _project);
    form->addRow(l10n.taskLabel(), _task);
    // Where the session was recorded: read only, since it stays that computer's session.
    if (const QString computer = history.computerOf(_session, l10n); !computer.isEmpty()) {
        auto* field = new QLineEdit(computer, this);
        field->setObjectName(QStringLiteral("sessionComputer"));
        field->setReadOnly(true);
        field->setAccessibleName(l10n.computer());
        form->addRow(l10n.computer(), field);
    }
    // `fields` points at the members `_start` and `_end`, and the lambdas copy that pointer, so
    // they go on working on the dialog's own state after the loop has ended.
    for (auto [fields, label] : {std::pair{&_start, l10n.startLabel()}, std::pair{&_end, l10n.endLabel()}}) {
        auto* row = new QHBoxLayout;
        row->addWidget(fields->date, 2);
        row->addWidget(fields->time, 1);
        form->addRow(label, row);
        // The cast picks the overload that takes a label widget; a null one leaves the label
        // column empty and puts the button under its date and time.
        form->addRow(static_cast<QWidget*>(nullptr), fields->pass);
        connect(fields->date, &QDateEdit::dateChanged, this, [this, fields] { _showPass(*fields); });
        connect(fields->time, &QTimeEdit::timeChanged, this, [this, fields] { _showPass(*fields); });
        connect(fields->pass, &QPushButton::clicked, this, [this, fields] {
            fields->occurrence = 1 - fields->occurrence;
            _showPass(*fields);
        });
        // The signals fire on later changes only, so the button's first state is set by hand.
        _showPass(*fields);
    }

    auto* cancel = new QPushButton(l10n.cancel(), this);
    auto* save = new QPushButton(l10n.saveAction(), this);
    save->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Save does not go straight to `accept()`: the dialog closes only if `_accept()` finds nothing
    // to refuse.
    connect(save, &QPushButton::clicked, this, [this] { _accept(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(save);

    styleDialog(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);
    layout->addWidget(dialogHeading(windowTitle(), *this));
    layout->addLayout(form);
    layout->addWidget(_error);
    layout->addLayout(buttons);
}

// Rebuilds the task box for the chosen project, at construction and after every project change. A
// task picked earlier is not kept: the box falls back to "no task" unless the session's own task
// belongs to this project.
void SessionDialog::_fillTasks() {
    const QVariant project = _project->currentData();
    _task->clear();
    _task->addItem(_l10n.noTask(), QVariant());
    // Without a project only "no task" is on offer, so this dialog cannot save a task that has no
    // project.
    if (!project.isValid()) return;
    for (const Task& t : _history.tasks()) {
        if (t.projectId != project.toLongLong()) continue;
        if (!t.archived)
            _task->addItem(t.name, QVariant::fromValue<qint64>(*t.id));
        else if (t.id == _session.taskId)
            _task->addItem(_l10n.archivedTask(t.name), QVariant::fromValue<qint64>(*t.id));
    }
    // Like the project, the session's own task is kept while its project is the one chosen.
    if (!_session.taskId || project.toLongLong() != _session.projectId) return;
    if (!_history.task(_session.taskId))
        _task->addItem(_l10n.deletedTask(), QVariant::fromValue<qint64>(*_session.taskId));
    // The task can be missing from the list, for example when it now belongs to another project
    // and the loop passed it over. The box then stays on "no task".
    if (const int at = _task->findData(QVariant::fromValue<qint64>(*_session.taskId)); at >= 0)
        _task->setCurrentIndex(at);
}

// Creates one group of fields as children of the dialog, which owns them; the returned struct only
// points at them. A moment in a repeated hour opens on its own pass.
SessionDialog::MomentFields SessionDialog::_momentFields(DateTime stored, const QString& dateName,
                                                         const QString& timeName, const char* passName) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(stored.millisSinceEpochFloor());
    MomentFields fields;
    fields.date = dateField(local.date(), _locale, dateName, this);
    fields.time = timeField(local.time(), timeName, this);
    fields.pass = new QPushButton(this);
    fields.pass->setObjectName(QLatin1String(passName));
    fields.pass->setFlat(true);
    // Buttons in a dialog react to Enter by default. Turned off here, so Enter on this button goes
    // to Save instead of switching the pass.
    fields.pass->setAutoDefault(false);
    fields.pass->setToolTip(_l10n.repeatedTimeHint());
    fields.pass->setAccessibleDescription(_l10n.repeatedTimeHint());
    fields.stored = stored;
    // Read back from the widgets, not from `local`, so a field nobody touched compares equal later
    // even if the widget adjusted the value it was given.
    fields.shown = {fields.date->date(), fields.time->time()};
    fields.shownOccurrence = fields.occurrence = stored.localOccurrence();
    return fields;
}

// Shows the pass button only while the chosen local minute happens twice that day. `occurrence` is
// left alone when the time moves elsewhere, so coming back to the repeated hour finds the pass
// last chosen.
void SessionDialog::_showPass(MomentFields& fields) {
    const QDate day = fields.date->date();
    const QTime time = fields.time->time();
    const bool repeated = SessionCorrection::occurrencesOf(day.year(), day.month(), day.day(), time.hour(),
                                                           time.minute()) == 2;
    fields.pass->setVisible(repeated);
    if (!repeated) return;
    // `moment` is dereferenced without a test because the minute was just found to occur twice, so
    // either pass has a moment.
    const auto moment = SessionCorrection::localDateTime(day.year(), day.month(), day.day(), time.hour(), time.minute(),
                                                         fields.occurrence);
    const QString offset = utcOffsetText(moment->utcOffsetSeconds());
    const QString text = fields.occurrence == 0 ? _l10n.firstOfRepeatedTime(offset)
                                                : _l10n.secondOfRepeatedTime(offset);
    fields.pass->setText(text);
    // Start and end each have such a button, so the time field's name goes in front to tell a
    // screen reader's user which one this is.
    fields.pass->setAccessibleName(fields.time->accessibleName() + QStringLiteral(": ") + text);
}

std::optional<DateTime> SessionDialog::_momentOrStored(const MomentFields& fields) {
    // The fields show whole minutes: a moment the user left as shown keeps its stored seconds.
    const QDate day = fields.date->date();
    const QTime time = fields.time->time();
    // A start stored as 09:15:42 is shown as 09:15 and saved as 09:15:42 if left alone; set to
    // 09:16, it is built from the hour and minute only. Switching the pass counts as a change too,
    // though date and time look the same.
    if (day == fields.shown.first && time == fields.shown.second && fields.occurrence == fields.shownOccurrence)
        return fields.stored;
    return SessionCorrection::localDateTime(day.year(), day.month(), day.day(), time.hour(), time.minute(),
                                            fields.occurrence);
}

// Everything is checked before `_session` is touched, so a refused save leaves it as it was and
// the user can correct the fields and try again.
void SessionDialog::_accept() {
    const auto start = _momentOrStored(_start);
    const auto end = _momentOrStored(_end);
    QString problem;
    // Either moment is empty when the clock skipped that local time. This has to come first, since
    // the span check dereferences both.
    if (!start || !end) {
        problem = _l10n.noSuchMoment();
    } else {
        // The current time is asked for at each save, so a dialog left open is judged by the
        // moment of saving, not of opening.
        switch (SessionCorrection::checkSpan(*start, *end, _history.now())) {
        case SessionCorrection::SpanProblem::endNotAfterStart: problem = _l10n.endNotAfterStart(); break;
        case SessionCorrection::SpanProblem::endInFuture: problem = _l10n.endInFuture(); break;
        case SessionCorrection::SpanProblem::none: break;
        }
    }
    // An empty `problem` means the save may go on, so each refusal needs a text that is not empty.
    if (!problem.isEmpty()) {
        _error->setText(problem);
        _error->setAccessibleName(problem);
        _error->show();
        return;
    }
    _session.startedAt = *start;
    _session.endedAt = *end;
    // The durations were recorded for the old span, so they are fitted to the new length before
    // they are stored.
    const auto fitted = SessionCorrection::fitToSpan({_session.activeDuration, _session.idleDuration}, *end - *start);
    _session.activeDuration = fitted.active;
    _session.idleDuration = fitted.idle;
    const QVariant project = _project->currentData();
    const QVariant task = _task->currentData();
    // Validity is tested first because an invalid QVariant converts to 0, which would be stored as
    // if it were an id.
    _session.projectId = project.isValid() ? std::optional<std::int64_t>(project.toLongLong()) : std::nullopt;
    _session.taskId = task.isValid() ? std::optional<std::int64_t>(task.toLongLong()) : std::nullopt;
    accept();
}

}  // namespace zorbel

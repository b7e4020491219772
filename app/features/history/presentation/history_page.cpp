#include "features/history/presentation/history_page.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/di/service_registry.h"
#include "core/l10n/app_localizations.h"
#include "core/theme/app_theme.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/format_hms.h"
#include "core/utils/scheduler.h"
#include "core/widgets/load_error_view.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/navigator.h"
#include "core/widgets/page_header.h"
#include "core/widgets/zorbel_app.h"
#include "features/history/presentation/history_controller.h"
#include "features/history/presentation/session_dialog.h"
#include "features/projects/domain/project_repository.h"
#include "features/projects/domain/task_repository.h"
#include "features/statistics/presentation/date_labels.h"
#include "features/time_tracking/domain/session_repository.h"
#include "features/data_management/presentation/refused_change.h"

namespace zorbel {
namespace {

const QString kHistoryPageKind = QStringLiteral("history");
constexpr int kUndoMs = 5000;
constexpr int kMaxWidth = 520;

QLabel* text(const QString& value, TextRole role, QWidget* parent, const QColor& color) {
    auto* label = new QLabel(value, parent);
    label->setFont(AppTheme::font(role));
    label->setStyleSheet(QStringLiteral("color: %1").arg(color.name(QColor::HexArgb)));
    return label;
}

QString clock(DateTime t) { return QDateTime::fromMSecsSinceEpoch(t.millisSinceEpochFloor()).toString(QStringLiteral("HH:mm")); }

}  // namespace

HistoryPage::HistoryPage(const AppLocalizations& l10n, std::unique_ptr<HistoryController> history,
                         std::function<void()> back, QWidget* parent)
    : QWidget(parent), _l10n(l10n), _history(std::move(history)) {
    setObjectName(QStringLiteral("historyPage"));

    auto* add = materialIconButton(MaterialIcon::add, l10n.addSession(), QStringLiteral("addSessionButton"), nullptr);
    connect(add, &QToolButton::clicked, this, [this] {
        const DateTime now = _history->now();
        // An hour ending now, to be corrected to the time actually worked.
        _edit(WorkSession{std::nullopt, now - std::chrono::hours(1), now, std::chrono::hours(1), {}, {}, {}});
    });
    QWidget* bar = pageHeader(l10n.back(), l10n.sessionHistory(), std::move(back), add);

    auto* content = new QWidget;
    _list = new QVBoxLayout(content);
    _list->setContentsMargins(0, 0, 0, 0);
    _list->setSpacing(6);
    auto* scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));

    _undoBar = new QWidget;
    _undoBar->setObjectName(QStringLiteral("undoBar"));
    _undoBar->setStyleSheet(QStringLiteral("#undoBar { background: #2C2C30; border-radius: 12px; }"));
    auto* undoRow = new QHBoxLayout(_undoBar);
    auto* undoText = text(l10n.sessionDeleted(), TextRole::bodyMedium, _undoBar, QColor::fromRgba(AppTheme::kOnSurface));
    undoText->setAccessibleName(l10n.sessionDeleted());
    auto* undo = new QPushButton(l10n.undo(), _undoBar);
    undo->setObjectName(QStringLiteral("undoButton"));
    undo->setFlat(true);
    undo->setCursor(Qt::PointingHandCursor);
    undoRow->addWidget(undoText, 1);
    undoRow->addWidget(undo);
    _undoBar->hide();
    _undoTimer = new QTimer(this);
    _undoTimer->setSingleShot(true);
    _undoTimer->setInterval(kUndoMs);
    connect(_undoTimer, &QTimer::timeout, this, [this] {
        _undoBar->hide();
        _removed.reset();
    });
    connect(undo, &QPushButton::clicked, this, [this] {
        _undoTimer->stop();
        _undoBar->hide();
        if (!_removed) return;
        const WorkSession session = *_removed;
        _removed.reset();
        startChange(*this, _l10n, _history->undoRemove(session), "putting a session back");
    });

    auto* column = new QWidget;
    column->setMaximumWidth(kMaxWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(bar);
    layout->addWidget(scroll, 1);
    layout->addWidget(_undoBar);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addWidget(column, 1);

    connect(_history.get(), &HistoryController::changed, this, &HistoryPage::_rebuild);
    connect(_history.get(), &HistoryController::loadErrorChanged, this, &HistoryPage::_rebuild);
    _rebuild();
    startDetached(_history->load(), "loading the session history");
}

HistoryPage::~HistoryPage() = default;

void HistoryPage::_rebuild() {
    while (QLayoutItem* item = _list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QLocale locale(_l10n.languageName());
    const QColor caption = QColor::fromRgba(AppTheme::kCaption);
    if (!_history->loadError().isEmpty()) {
        auto* failed = new LoadErrorView(_l10n.couldNotReadSessions(), _l10n.retry(), [this] {
            startDetached(_history->load(), "loading the session history");
        });
        failed->setReason(_history->loadError());
        _list->addWidget(failed);
        return;
    }
    if (_history->sessions().empty()) {
        auto* empty = text(_l10n.noSessionsInPeriod(), TextRole::bodyMedium, nullptr, caption);
        empty->setObjectName(QStringLiteral("emptyHistory"));
        empty->setAlignment(Qt::AlignCenter);
        _list->addWidget(empty);
    }
    std::optional<LocalDate> day;
    QLabel* dayTotalLabel = nullptr;
    Duration dayTotal{0};
    for (const WorkSession& session : _history->sessions()) {
        const LocalDate date = session.startedAt.localDate();
        if (!day || *day != date) {
            day = date;
            dayTotal = Duration::zero();
            auto* header = new QWidget;
            auto* row = new QHBoxLayout(header);
            row->setContentsMargins(4, 12, 4, 2);
            auto* name = text(DateLabels::weekdayDayMonth(date, locale), TextRole::labelLarge, header,
                              AppTheme::color(TextRole::labelLarge));
            dayTotalLabel = text(QString(), TextRole::labelLarge, header, AppTheme::color(TextRole::labelLarge));
            dayTotalLabel->setObjectName(QStringLiteral("dayTotal"));
            row->addWidget(name, 1);
            row->addWidget(dayTotalLabel);
            _list->addWidget(header);
        }
        dayTotal += session.activeDuration;
        dayTotalLabel->setText(formatHms(dayTotal));
        dayTotalLabel->setAccessibleName(dayTotalLabel->text());
        _list->addWidget(_row(session));
    }
    _list->addStretch(1);
}

QWidget* HistoryPage::_row(const WorkSession& session) {
    const QLocale locale(_l10n.languageName());
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("sessionRow"));
    row->setStyleSheet(QStringLiteral("#sessionRow { background: #1C1C1F; border-radius: 12px; }"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 4, 8);

    const DateTime end = session.endedAt.value_or(session.startedAt);
    QString span = clock(session.startedAt) + QStringLiteral("–");
    if (end.localDate() != session.startedAt.localDate()) span += DateLabels::monthDay(end.localDate(), locale) + u' ';
    span += clock(end);
    QString names = _history->projectName(session.projectId);
    if (names.isEmpty()) names = _l10n.noProject();
    if (const QString task = _history->taskName(session.taskId); !task.isEmpty()) names += QStringLiteral(" · ") + task;

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* spanLabel = text(span, TextRole::bodyMedium, row, QColor::fromRgba(AppTheme::kOnSurface));
    spanLabel->setObjectName(QStringLiteral("sessionSpan"));
    auto* namesLabel = text(names, TextRole::labelSmall, row, QColor::fromRgba(AppTheme::kCaption));
    namesLabel->setObjectName(QStringLiteral("sessionNames"));
    namesLabel->setToolTip(names);
    texts->addWidget(spanLabel);
    texts->addWidget(namesLabel);
    layout->addLayout(texts, 1);

    if (session.id && _history->overlapping().contains(*session.id)) {
        auto* mark = new QLabel(row);
        mark->setObjectName(QStringLiteral("overlapMark"));
        mark->setPixmap(materialIcon(MaterialIcon::errorOutline, QColor::fromRgba(0xFFFF9F0A), 18).pixmap(18, 18));
        mark->setToolTip(_l10n.overlapsAnother());
        mark->setAccessibleName(_l10n.overlapsAnother());
        layout->addWidget(mark);
    }
    auto* times = new QVBoxLayout;
    times->setSpacing(2);
    auto* active = text(formatHms(session.activeDuration), TextRole::bodyMedium, row,
                        QColor::fromRgba(AppTheme::kOnSurface));
    active->setObjectName(QStringLiteral("sessionActive"));
    active->setAlignment(Qt::AlignRight);
    auto* idle = text(formatHms(session.idleDuration) + u' ' + _l10n.idleWord(), TextRole::labelSmall, row,
                      QColor::fromRgba(AppTheme::kCaption));
    idle->setAlignment(Qt::AlignRight);
    times->addWidget(active);
    times->addWidget(idle);
    layout->addLayout(times);

    auto* more = materialIconButton(MaterialIcon::moreVert, _l10n.moreActions(), QStringLiteral("sessionMenu"), row);
    more->setAccessibleName(_l10n.moreActions() + QStringLiteral(" ") + span);
    auto* menu = new QMenu(more);
    menu->setObjectName(QStringLiteral("sessionMenuPopup"));
    QAction* edit = menu->addAction(_l10n.editItem());
    QAction* remove = menu->addAction(_l10n.deleteItem());
    // Opened without a nested event loop, so a screen reader's press returns at once; the open
    // menu then has the keyboard, as menus do.
    connect(more, &QToolButton::clicked, menu, [more, menu] { menu->popup(more->mapToGlobal(QPoint(0, more->height()))); });
    connect(edit, &QAction::triggered, this, [this, session] {
        // After the menu has closed: the dialog runs its own loop.
        QMetaObject::invokeMethod(this, [this, session] { _edit(session); }, Qt::QueuedConnection);
    });
    connect(remove, &QAction::triggered, this, [this, session] {
        QMetaObject::invokeMethod(this, [this, session] { _delete(session); }, Qt::QueuedConnection);
    });
    layout->addWidget(more);
    row->setAccessibleName(span + QStringLiteral(", ") + names);
    return row;
}

void HistoryPage::_edit(const WorkSession& session) {
    // Opened, not run: no nested event loop, so whoever pressed the button (a screen reader
    // too) gets its answer at once.
    auto* dialog = new SessionDialog(_l10n, *_history, session, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        startChange(*this, _l10n, _history->save(dialog->session()), "saving a corrected session");
    });
    dialog->open();
}

void HistoryPage::_delete(const WorkSession& session) {
    _removed = session;
    _undoBar->show();
    _undoTimer->start();
    startChange(
        *this, _l10n,
        [](QPointer<HistoryPage> self, WorkSession s) -> QCoro::Task<void> {
            auto job = self->_history->remove(s);
            co_await job;
        }(this, session),
        "deleting a session",
        // Nothing was deleted: there is nothing to undo.
        [self = QPointer<HistoryPage>(this)] {
            if (!self) return;
            self->_undoTimer->stop();
            self->_undoBar->hide();
            self->_removed.reset();
        });
}

void openHistoryPage(QWidget& origin, DateTime from, DateTime to, std::optional<std::int64_t> projectFilter) {
    Navigator* navigator = nullptr;
    for (QWidget* w = &origin; w && !navigator; w = w->parentWidget()) navigator = qobject_cast<Navigator*>(w);
    if (!navigator) return;
    navigator->push(kHistoryPageKind, [from, to, projectFilter](Navigator& nav) -> QWidget* {
        ServiceRegistry& registry = nav.registry();
        auto history = std::make_unique<HistoryController>(registry.find<SessionRepository>(),
                                                           registry.find<ProjectRepository>(),
                                                           registry.find<TaskRepository>(), registry.find<Clock>(),
                                                           registry.find<Scheduler>(), from, to, projectFilter);
        return new HistoryPage(ZorbelApp::localizationsOf(&nav), std::move(history), [&nav] {
            QMetaObject::invokeMethod(
                &nav,
                [&nav] {
                    if (nav.topKind() == kHistoryPageKind) nav.back();
                },
                Qt::QueuedConnection);
        });
    });
}

}  // namespace zorbel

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

#include "core/l10n/app_localizations.h"
#include "core/l10n/date_labels.h"
#include "core/theme/app_theme.h"
#include "core/utils/async.h"
#include "core/utils/format_hms.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/load_error_view.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/modal_dialog.h"
#include "core/widgets/page_header.h"
#include "core/widgets/popup_menu.h"
#include "core/widgets/refused_change.h"
#include "core/widgets/widget_style.h"
#include "features/history/presentation/history_controller.h"
#include "features/history/presentation/session_dialog.h"

namespace zorbel {
namespace {

constexpr int kUndoMs = 5000;
constexpr int kMaxWidth = 520;

QLabel* text(const QString& value, TextRole role, QWidget* parent, const QColor& color) {
    auto* label = new QLabel(value, parent);
    label->setFont(AppTheme::font(role));
    label->setStyleSheet(QStringLiteral("color: %1").arg(color.name(QColor::HexArgb)));
    return label;
}

QString clock(DateTime t) {
    return QDateTime::fromMSecsSinceEpoch(t.millisSinceEpochFloor()).toString(QStringLiteral("HH:mm"));
}

}  // namespace

HistoryPage::HistoryPage(const AppLocalizations& l10n, HistoryController& history, std::function<void()> back,
                         QWidget* parent)
    : QWidget(parent), _l10n(l10n), _history(&history) {
    setObjectName(QStringLiteral("historyPage"));

    auto* add = materialIconButton(MaterialIcon::add, l10n.addSession(), QStringLiteral("addSessionButton"), nullptr);
    connect(add, &QToolButton::clicked, this, [this] {
        const DateTime now = _history->now();
        // An hour ending now, to be corrected to the time actually worked, on the project the
        // list is filtered to.
        _edit(WorkSession{
            std::nullopt, now - std::chrono::hours(1), now, std::chrono::hours(1), {}, _history->projectFilter(), {}});
    });
    QWidget* bar = pageHeader(l10n.back(), QString(), std::move(back), add);
    _title = bar->findChild<ElidedLabel*>(QStringLiteral("title"));

    auto* content = new QWidget;
    _list = new QVBoxLayout(content);
    _list->setContentsMargins(0, 0, 0, 0);
    _list->setSpacing(6);
    auto* scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    makeTransparent(*scroll);

    _undoBars = new QVBoxLayout;
    _undoBars->setSpacing(6);

    auto* column = new QWidget;
    column->setMaximumWidth(kMaxWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(bar);
    layout->addWidget(scroll, 1);
    layout->addLayout(_undoBars);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addWidget(column, 1);

    connect(_history, &HistoryController::changed, this, &HistoryPage::_rebuild);
    connect(_history, &HistoryController::loadErrorChanged, this, &HistoryPage::_rebuild);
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
    _title->setFullText(_titleText(locale));
    const QColor caption = QColor::fromRgba(AppTheme::Color::caption);
    if (!_history->loadError().isEmpty()) {
        auto* failed = new LoadErrorView(_l10n.couldNotReadSessions(), _l10n.retry(),
                                         [this] { startDetached(_history->load(), "loading the session history"); });
        failed->setReason(_history->loadError());
        _list->addWidget(failed);
        return;
    }
    if (_history->sessions().empty()) {
        // Until the first load answers, an empty list says nothing about the period.
        auto* empty = text(_history->loaded() ? _l10n.noSessionsInPeriod() : _l10n.loading(), TextRole::bodyMedium,
                           nullptr, caption);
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
    row->setStyleSheet(AppTheme::sheet(u"#sessionRow { background: {raisedSurface}; border-radius: {radius.card}; }"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 4, 8);

    const DateTime end = session.endedAt.value_or(session.startedAt);
    QString span = clock(session.startedAt) + QStringLiteral("–");
    if (end.localDate() != session.startedAt.localDate()) span += DateLabels::monthDay(end.localDate(), locale) + u' ';
    span += clock(end);
    QString names = _l10n.noProject();
    if (session.projectId) {
        const Project* project = _history->project(session.projectId);
        names = project ? project->name : _l10n.deletedProject();
    }
    if (session.taskId) {
        const Task* task = _history->task(session.taskId);
        names += QStringLiteral(" · ") + (task ? task->name : _l10n.deletedTask());
    }

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* spanLabel = text(span, TextRole::bodyMedium, row, QColor::fromRgba(AppTheme::Color::onSurface));
    spanLabel->setObjectName(QStringLiteral("sessionSpan"));
    // A long name is cut, never widening the row past the times and the menu button.
    auto* namesLabel = new ElidedLabel(names, row);
    namesLabel->setFont(AppTheme::font(TextRole::labelSmall));
    setTextColor(*namesLabel, AppTheme::Color::caption);
    namesLabel->setObjectName(QStringLiteral("sessionNames"));
    namesLabel->setAccessibleDescription(names);
    texts->addWidget(spanLabel);
    texts->addWidget(namesLabel);
    layout->addLayout(texts, 1);

    if (session.id && _history->overlapping().contains(*session.id)) {
        auto* mark = new QLabel(row);
        mark->setObjectName(QStringLiteral("overlapMark"));
        mark->setPixmap(
            materialIcon(MaterialIcon::errorOutline, QColor::fromRgba(AppTheme::Color::warning), 18).pixmap(18, 18));
        mark->setToolTip(_l10n.overlapsAnother());
        mark->setAccessibleName(_l10n.overlapsAnother());
        layout->addWidget(mark);
    }
    auto* times = new QVBoxLayout;
    times->setSpacing(2);
    auto* active = text(formatHms(session.activeDuration), TextRole::bodyMedium, row,
                        QColor::fromRgba(AppTheme::Color::onSurface));
    active->setObjectName(QStringLiteral("sessionActive"));
    active->setAlignment(Qt::AlignRight);
    auto* idle = text(formatHms(session.idleDuration) + u' ' + _l10n.idleWord(), TextRole::labelSmall, row,
                      QColor::fromRgba(AppTheme::Color::caption));
    idle->setAlignment(Qt::AlignRight);
    times->addWidget(active);
    times->addWidget(idle);
    layout->addLayout(times);

    auto* more = materialIconButton(MaterialIcon::moreVert, _l10n.moreActions(), QStringLiteral("sessionMenu"), row);
    more->setAccessibleName(_l10n.moreActionsFor(span + QStringLiteral(", ") + names));
    auto* menu = new QMenu(more);
    menu->setObjectName(QStringLiteral("sessionMenuPopup"));
    QAction* edit = menu->addAction(_l10n.editItem());
    QAction* remove = menu->addAction(_l10n.deleteItem());
    // Opened without a nested event loop, so a screen reader's press returns at once; the open
    // menu then has the keyboard, as menus do.
    connect(more, &QToolButton::clicked, menu, [more, menu] { popUpUnder(*menu, *more); });
    connect(edit, &QAction::triggered, this, [this, session] {
        // After the menu has closed, so that the dialog takes the focus from it.
        QMetaObject::invokeMethod(
            this, [this, session] { _edit(session); }, Qt::QueuedConnection);
    });
    connect(remove, &QAction::triggered, this, [this, session] {
        QMetaObject::invokeMethod(
            this, [this, session] { _delete(session); }, Qt::QueuedConnection);
    });
    layout->addWidget(more);
    row->setAccessibleName(span + QStringLiteral(", ") + names);
    return row;
}

void HistoryPage::_edit(const WorkSession& session) {
    auto editing = [](QPointer<HistoryPage> page, QPointer<SessionDialog> dialog) -> QCoro::Task<> {
        auto closing = awaitDialog(*dialog);
        const std::optional<int> result = co_await closing;
        // The page, and its controller with it, go with the window when the program quits.
        if (!page || !dialog) co_return;
        dialog->deleteLater();
        if (result != QDialog::Accepted) co_return;
        startChange(*page, page->_l10n, page->_history->save(dialog->session()), "saving a corrected session");
    };
    startDetached(editing(this, new SessionDialog(_l10n, *_history, session, this)), "editing a session");
}

QString HistoryPage::_titleText(const QLocale& locale) const {
    const LocalDate first = _history->from().localDate();
    // The period ends at a midnight, which belongs to the next day.
    const LocalDate last = (_history->to() - std::chrono::microseconds(1)).localDate();
    QString title = _l10n.sessionHistory() + QStringLiteral(" · ") + DateLabels::monthDay(first, locale);
    if (last != first) title += QStringLiteral(" – ") + DateLabels::monthDay(last, locale);
    if (const auto filter = _history->projectFilter()) {
        const Project* project = _history->project(filter);
        if (project)
            title += QStringLiteral(" · ") + project->name;
        else if (_history->loaded())
            title += QStringLiteral(" · ") + _l10n.deletedProject();
    }
    return title;
}

QWidget* HistoryPage::_offerUndo(const WorkSession& session) {
    // One bar per deletion, each with its own five seconds, so a second deletion does not take
    // away the first one's undo.
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("undoBar"));
    bar->setStyleSheet(AppTheme::sheet(u"#undoBar { background: {toastSurface}; border-radius: {radius.card}; }"));
    auto* row = new QHBoxLayout(bar);
    auto* message = text(_l10n.sessionDeleted(), TextRole::bodyMedium, bar,
                         QColor::fromRgba(AppTheme::Color::onSurface));
    message->setAccessibleName(_l10n.sessionDeleted());
    auto* undo = new QPushButton(_l10n.undo(), bar);
    undo->setObjectName(QStringLiteral("undoButton"));
    undo->setFlat(true);
    undo->setCursor(Qt::PointingHandCursor);
    row->addWidget(message, 1);
    row->addWidget(undo);
    _undoBars->addWidget(bar);
    QTimer::singleShot(kUndoMs, bar, &QObject::deleteLater);
    connect(undo, &QPushButton::clicked, this, [this, bar, session] {
        bar->hide();
        bar->deleteLater();
        startChange(*this, _l10n, _history->undoRemove(session), "putting a session back");
    });
    return bar;
}

void HistoryPage::_delete(const WorkSession& session) {
    QPointer<QWidget> undoBar = _offerUndo(session);
    startChange(
        *this, _l10n,
        [](QPointer<HistoryPage> self, WorkSession s) -> QCoro::Task<void> {
            auto job = self->_history->remove(s);
            co_await job;
        }(this, session),
        "deleting a session",
        // Nothing was deleted: there is nothing to undo.
        [undoBar] {
            if (!undoBar) return;
            undoBar->hide();
            undoBar->deleteLater();
        });
}

}  // namespace zorbel

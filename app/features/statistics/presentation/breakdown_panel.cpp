/*
 * Shows how the period's active time is split and lets the user copy that split or save it as CSV.
 * Each statsChanged from the controller runs _show, which reads the controller again and hands a
 * fresh set of lines to the list, so the panel keeps no figures of its own. Choosing a line goes
 * the other way: it sets the controller's project filter, and the panel follows at the next
 * statsChanged. Copy and export read the controller when they are called and report through one
 * status label.
 */
#include "features/statistics/presentation/breakdown_panel.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/l10n/app_localizations.h"
#include "core/platform/file_dialog_service.h"
#include "core/platform/private_files.h"
#include "core/theme/app_theme.h"
#include "core/utils/async.h"
#include "core/utils/retry_once.h"
#include "features/statistics/presentation/breakdown_list.h"
#include "features/statistics/presentation/breakdown_summary.h"
#include "features/statistics/presentation/range_label.h"
#include "features/statistics/presentation/stats_controller.h"

namespace zorbel {
namespace {

QPushButton* actionButton(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(text);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(AppTheme::font(TextRole::labelSmall));
    button->setStyleSheet(
        AppTheme::sheet(u"QPushButton { color: {secondaryText}; background: {faintFill}; border: none;"
                        " border-radius: {radius.chip}; padding: 4px 10px; }"
                        "QPushButton:hover { background: {faintFillHover}; }"
                        "QPushButton:focus { background: {faintFillFocus}; }"));
    return button;
}

}  // namespace

BreakdownPanel::BreakdownPanel(const AppLocalizations& l10n, StatsController& stats, FileDialogService& dialogs,
                               UnfinishedWrites* unfinished, QWidget* parent)
    : QWidget(parent),
      _l10n(l10n),
      _stats(stats),
      _dialogs(dialogs),
      _unfinished(unfinished),
      _locale(l10n.languageName()) {
    setObjectName(QStringLiteral("breakdownPanel"));
    _title = new QLabel(this);
    _title->setObjectName(QStringLiteral("breakdownTitle"));
    _title->setFont(AppTheme::font(TextRole::labelSmall));
    _title->setStyleSheet(QStringLiteral("color: %1").arg(AppTheme::color(TextRole::labelSmall).name(QColor::HexArgb)));
    _copy = actionButton(l10n.copySummary(), "copySummaryButton", this);
    _export = actionButton(l10n.exportSummary(), "exportSummaryButton", this);
    connect(_copy, &QPushButton::clicked, this, &BreakdownPanel::copySummary);
    // The click handler cannot wait for a coroutine, so the task is handed to startDetached with a
    // description of the work.
    connect(_export, &QPushButton::clicked, this, [this] { startDetached(exportSummary(), "exporting the summary"); });

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    // The title takes all the spare width, which pushes the two buttons to the far edge.
    header->addWidget(_title, 1);
    header->addWidget(_copy);
    header->addWidget(_export);

    _status = new QLabel(this);
    _status->setObjectName(QStringLiteral("breakdownStatus"));
    _status->setFont(AppTheme::font(TextRole::labelSmall));
    _status->setWordWrap(true);
    _status->hide();

    _rows = new BreakdownList(this);
    // Only the filter is set here. The heading and lines change when the controller emits
    // statsChanged.
    connect(_rows, &BreakdownList::projectChosen, this, [this](std::int64_t id) { _stats.setProjectFilter(id); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addLayout(header);
    layout->addWidget(_rows);
    layout->addWidget(_status);

    // The signal reports later changes only, so the first fill is made by hand.
    _show();
    connect(&stats, &StatsController::statsChanged, this, &BreakdownPanel::_show);
}

void BreakdownPanel::_show() {
    const bool byTask = _stats.projectFilter().has_value();
    _title->setText((byTask ? _l10n.byTask() : _l10n.byProject()).toUpper());
    setAccessibleName(byTask ? _l10n.byTask() : _l10n.byProject());
    _rows->setAccessibleName(accessibleName());
    const std::optional<PeriodBreakdown>& breakdown = _stats.breakdown();
    // A missing breakdown and one without projects both leave nothing to copy or export.
    const bool any = breakdown && !breakdown->projects.empty();
    _copy->setEnabled(any);
    _export->setEnabled(any);
    std::vector<BreakdownLine> lines;
    if (breakdown) {
        for (const ProjectShare& project : breakdown->projects) {
            if (!byTask) {
                // No filter stands for the sessions without a project, so that line leads nowhere.
                lines.push_back({breakdown_summary::projectName(project, _l10n), project.active, project.projectId});
                continue;
            }
            // The tasks of the projects in the breakdown go into one flat list. They carry no id,
            // because the filter takes projects only.
            for (const TaskShare& task : project.tasks)
                lines.push_back({breakdown_summary::taskName(task, _l10n), task.active, std::nullopt});
        }
    }
    // Without a breakdown this passes no lines and a zero total, which replaces whatever was
    // listed before.
    _rows->setLines(std::move(lines), breakdown ? breakdown->total : Duration::zero());
}

// Empty until the controller has figures; the copied summary then gets an empty heading.
QString BreakdownPanel::_heading() const {
    const auto& figures = _stats.stats();
    return figures ? rangeLabel(*figures, _locale) : QString();
}

void BreakdownPanel::copySummary() {
    const auto& breakdown = _stats.breakdown();
    // The method is public, so it cannot count on the disabled button to keep it from running
    // without a breakdown.
    if (!breakdown) return;
    QApplication::clipboard()->setText(breakdown_summary::text(*breakdown, _heading(), _l10n));
    _setStatus(_l10n.summaryCopied(), false);
}

QCoro::Task<void> BreakdownPanel::exportSummary() {
    const auto& shown = _stats.breakdown();
    // Both the content and the suggested name are worked out before the await, and `shown` is not
    // read after it.
    if (!shown) co_return;
    // What is on screen when the user asks is what gets written, whatever loads meanwhile.
    const QByteArray content = breakdown_summary::csv(*shown, _l10n);
    // Named after the first day of the period: one starting on 1 March 2024 suggests
    // "zorbel-summary-2024-03-01.csv".
    const QString suggested = QStringLiteral("zorbel-summary-%1.csv").arg(shown->start.localDate().toIsoString());
    // The panel may be destroyed while the dialog is open. The pointer then turns null, so it must
    // be checked after the await before a member is touched.
    QPointer<BreakdownPanel> self(this);
    try {
        auto dialog = _dialogs.saveFile(suggested);
        const std::optional<QString> path = co_await dialog;
        // No path means no file was chosen: the export ends quietly and the status keeps its
        // earlier text.
        if (!self || !path) co_return;
        writePrivateFile(*path, content, _unfinished);
        _setStatus(_l10n.summaryExported(), false);
    } catch (...) {
        // Failures of the dialog and of the write both end here instead of leaving the coroutine.
        // The log gets the reason even when the panel is gone; the label is touched only while it
        // exists.
        const QString reason = failureReason(std::current_exception());
        qWarning("zorbel: exporting the summary failed: %s", qPrintable(reason));
        if (self) _setStatus(_l10n.summaryNotExported() + QStringLiteral(": ") + reason, true);
    }
}

// Replaces the previous message, so only the latest result shows. An empty text hides the label.
void BreakdownPanel::_setStatus(const QString& text, bool failure) {
    _status->setText(text);
    _status->setAccessibleName(text);
    _status->setStyleSheet(QStringLiteral("color: %1")
                               .arg(failure ? QColor::fromRgba(AppTheme::Color::error).name(QColor::HexArgb)
                                            : AppTheme::sheetColor(AppTheme::Color::secondaryText)));
    _status->setVisible(!text.isEmpty());
}

}  // namespace zorbel

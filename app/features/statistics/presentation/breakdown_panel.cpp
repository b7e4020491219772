#include "features/statistics/presentation/breakdown_panel.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/l10n/app_localizations.h"
#include "core/platform/file_dialog_service.h"
#include "core/platform/private_files.h"
#include "core/theme/app_theme.h"
#include "core/utils/async.h"
#include "core/utils/format_hms.h"
#include "core/utils/retry_once.h"
#include "features/statistics/presentation/breakdown_summary.h"
#include "features/statistics/presentation/range_label.h"
#include "features/statistics/presentation/stats_controller.h"

namespace zorbel {
namespace {

constexpr int kRowHeight = 34;
constexpr int kBarHeight = 3;
constexpr int kFiguresWidth = 118;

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

BreakdownRow::BreakdownRow(const QString& name, Duration active, Duration total, QWidget* parent)
    : QAbstractButton(parent),
      _name(name),
      _time(formatHms(active)),
      _share(breakdown_summary::sharePercent(active, total)) {
    setObjectName(QStringLiteral("breakdownRow"));
    setText(name);
    setToolTip(name);
    setAccessibleName(name);
    // Read with the name, so the time needs no look at the screen.
    setAccessibleDescription(breakdown_summary::timeAndShare(active, total));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize BreakdownRow::sizeHint() const { return {240, kRowHeight}; }

void BreakdownRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isEnabled() && (underMouse() || hasFocus())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(AppTheme::Color::hoverFill));
        painter.drawRoundedRect(rect(), AppTheme::Radius::chip, AppTheme::Radius::chip);
    }
    const QRect inner = rect().adjusted(8, 0, -8, 0);
    const QRect figures(inner.right() - kFiguresWidth, inner.top(), kFiguresWidth, inner.height() - kBarHeight - 2);
    const QRect nameRect(inner.left(), inner.top(), inner.width() - kFiguresWidth - 8, figures.height());

    painter.setFont(AppTheme::font(TextRole::bodyMedium));
    painter.setPen(QColor::fromRgba(AppTheme::Color::onSurface));
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(_name, Qt::ElideRight, nameRect.width()));
    painter.setFont(AppTheme::font(TextRole::labelSmall));
    painter.setPen(QColor::fromRgba(AppTheme::Color::secondaryText));
    painter.drawText(figures, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1  %2 %").arg(_time).arg(_share));

    const QRectF track(inner.left(), inner.bottom() - kBarHeight - 1, inner.width(), kBarHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(AppTheme::Color::faintFill));
    painter.drawRoundedRect(track, AppTheme::Radius::shareBar, AppTheme::Radius::shareBar);
    painter.setBrush(QColor::fromRgba(AppTheme::Color::shareBar));
    painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * _share / 100.0, track.height())),
                            AppTheme::Radius::shareBar, AppTheme::Radius::shareBar);
}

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
    connect(_export, &QPushButton::clicked, this, [this] { startDetached(exportSummary(), "exporting the summary"); });

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    header->addWidget(_title, 1);
    header->addWidget(_copy);
    header->addWidget(_export);

    _status = new QLabel(this);
    _status->setObjectName(QStringLiteral("breakdownStatus"));
    _status->setFont(AppTheme::font(TextRole::labelSmall));
    _status->setWordWrap(true);
    _status->hide();

    _rows = new QVBoxLayout;
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addLayout(header);
    layout->addLayout(_rows);
    layout->addWidget(_status);

    _show();
    connect(&stats, &StatsController::statsChanged, this, &BreakdownPanel::_show);
}

void BreakdownPanel::_show() {
    while (QLayoutItem* item = _rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool byTask = _stats.projectFilter().has_value();
    _title->setText((byTask ? _l10n.byTask() : _l10n.byProject()).toUpper());
    setAccessibleName(byTask ? _l10n.byTask() : _l10n.byProject());
    const std::optional<PeriodBreakdown>& breakdown = _stats.breakdown();
    const bool any = breakdown && !breakdown->projects.empty();
    _copy->setEnabled(any);
    _export->setEnabled(any);
    if (!breakdown) return;
    for (const ProjectShare& project : breakdown->projects) {
        if (byTask) {
            for (const TaskShare& task : project.tasks) {
                auto* row = new BreakdownRow(breakdown_summary::taskName(task, _l10n), task.active, breakdown->total);
                row->setEnabled(false);
                _rows->addWidget(row);
            }
            continue;
        }
        auto* row = new BreakdownRow(breakdown_summary::projectName(project, _l10n), project.active, breakdown->total);
        if (project.projectId) {
            connect(row, &BreakdownRow::clicked, this,
                    [this, id = *project.projectId] { _stats.setProjectFilter(id); });
            row->setCursor(Qt::PointingHandCursor);
        } else {
            // No filter stands for the sessions without a project.
            row->setEnabled(false);
        }
        _rows->addWidget(row);
    }
}

QString BreakdownPanel::_heading() const {
    const auto& figures = _stats.stats();
    return figures ? rangeLabel(*figures, _locale) : QString();
}

void BreakdownPanel::copySummary() {
    const auto& breakdown = _stats.breakdown();
    if (!breakdown) return;
    QApplication::clipboard()->setText(breakdown_summary::text(*breakdown, _heading(), _l10n));
    _setStatus(_l10n.summaryCopied(), false);
}

QCoro::Task<void> BreakdownPanel::exportSummary() {
    const auto& shown = _stats.breakdown();
    if (!shown) co_return;
    // What is on screen when the user asks is what gets written, whatever loads meanwhile.
    const QByteArray content = breakdown_summary::csv(*shown, _l10n);
    const QString suggested = QStringLiteral("zorbel-summary-%1.csv").arg(shown->start.localDate().toIsoString());
    QPointer<BreakdownPanel> self(this);
    try {
        auto dialog = _dialogs.saveFile(suggested);
        const std::optional<QString> path = co_await dialog;
        if (!self || !path) co_return;
        writePrivateFile(*path, content, _unfinished);
        _setStatus(_l10n.summaryExported(), false);
    } catch (...) {
        const QString reason = failureReason(std::current_exception());
        qWarning("zorbel: exporting the summary failed: %s", qPrintable(reason));
        if (self) _setStatus(_l10n.summaryNotExported() + QStringLiteral(": ") + reason, true);
    }
}

void BreakdownPanel::_setStatus(const QString& text, bool failure) {
    _status->setText(text);
    _status->setAccessibleName(text);
    _status->setStyleSheet(QStringLiteral("color: %1")
                               .arg(failure ? QColor::fromRgba(AppTheme::Color::error).name(QColor::HexArgb)
                                            : AppTheme::sheetColor(AppTheme::Color::secondaryText)));
    _status->setVisible(!text.isEmpty());
}

}  // namespace zorbel

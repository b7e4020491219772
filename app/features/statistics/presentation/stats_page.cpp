/*
 * Builds the statistics screen in one constructor and ties its widgets to the controller. User
 * input goes one way, from a button, filter or selector into a controller call; what is shown
 * comes back the other way, when a controller signal runs one of four local lambdas that read the
 * controller again. Those lambdas run once by hand before they are connected, so the first paint
 * needs no signal. The page keeps no copy of the figures, and its lambdas hold the controller and
 * the localizations by reference, so both must outlive it.
 */
#include "features/statistics/presentation/stats_page.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/l10n/app_localizations.h"
#include "core/l10n/date_labels.h"
#include "core/theme/app_theme.h"
#include "core/utils/async.h"
#include "core/utils/format_hms.h"
#include "core/widgets/computer_filter_box.h"
#include "core/widgets/glass_panel.h"
#include "core/widgets/load_error_view.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/page_header.h"
#include "core/widgets/widget_style.h"
#include "features/projects/application/projects_controller.h"
#include "features/statistics/presentation/breakdown_panel.h"
#include "features/statistics/presentation/busy_spinner.h"
#include "features/statistics/presentation/heatmap_card.h"
#include "features/statistics/presentation/period_nav.h"
#include "features/statistics/presentation/period_selector.h"
#include "features/statistics/presentation/project_filter.h"
#include "features/statistics/presentation/range_label.h"
#include "features/statistics/presentation/stats_body.h"
#include "features/statistics/presentation/stats_controller.h"

namespace zorbel {
namespace {

constexpr int kMaxWidth = 620;
// The heatmap's scroll area is fixed to this height and has no vertical bar, so a taller card, or
// a horizontal bar that takes more room, would be cut.
constexpr int kHeatmapHeight = 111;

// Gives screen readers the heatmap in words, in a single pass that sums the time and keeps the
// busiest day. Days of 0, 30, 50 and 50 minutes total 130 minutes and name the third day: the
// comparison is strict, so the earlier of two equal days wins. With no active day, or an empty
// list, a dash stands for the date.
QString heatmapSummary(const std::vector<DayActivity>& days, const QLocale& locale, const AppLocalizations& l10n) {
    Duration total{0};
    const DayActivity* busiest = nullptr;
    for (const DayActivity& day : days) {
        total += day.active;
        // Zero days are skipped first, so an idle period leaves the pointer null instead of naming
        // its first day. The pointer aims into the caller's vector, which is not changed here.
        if (day.active > Duration::zero() && (!busiest || day.active > busiest->active)) busiest = &day;
    }
    // One call with all four texts fills the places in one pass, so a percent sign inside a
    // translated text is not taken for a place.
    return QStringLiteral("%1 %2, %3 %4")
        .arg(l10n.statBusiest(),
             busiest ? DateLabels::monthDay(busiest->date.localDate(), locale) : QStringLiteral("—"),
             l10n.statTotal().toLower(), formatHms(total));
}

}  // namespace

// Many widgets below are made without a parent. They get one when a layout, stack or scroll area
// takes them in, and the last link is the outer layout, which puts the column under this page; a
// widget left out of that chain would not be deleted with it.
StatsPage::StatsPage(const AppLocalizations& l10n, StatsController& stats, ProjectsController& projects,
                     FileDialogService& dialogs, std::function<void()> back, UnfinishedWrites* unfinished,
                     QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("statsPage"));
    const QLocale locale(l10n.languageName());

    auto* filter = new ProjectFilter(stats, projects, l10n);
    // The stored sessions of the period shown, with the same filter, to correct them.
    auto* trailing = new QWidget;
    auto* trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(4);
    auto* sessionsButton = new QToolButton(trailing);
    sessionsButton->setObjectName(QStringLiteral("sessionsButton"));
    sessionsButton->setIcon(materialIcon(MaterialIcon::list, QColor::fromRgba(AppTheme::Color::icon), 20));
    // An icon alone, so the screen's title keeps its room.
    sessionsButton->setIconSize(QSize(20, 20));
    sessionsButton->setAutoRaise(true);
    sessionsButton->setCursor(Qt::PointingHandCursor);
    sessionsButton->setToolTip(l10n.sessionHistory());
    sessionsButton->setAccessibleName(l10n.sessionHistory());
    // The figures are read at the click, not when the button is made, so the span is that of the
    // period loaded by then. Before any figures are loaded there is no span to send, and the click
    // does nothing.
    connect(sessionsButton, &QToolButton::clicked, this, [this, &stats] {
        const auto& figures = stats.stats();
        if (figures)
            Q_EMIT historyRequested(figures->start, figures->end, stats.projectFilter(), stats.computerFilter());
    });
    trailingRow->addWidget(sessionsButton);
    auto* computers = new ComputerFilterBox(l10n, trailing);
    connect(&stats, &StatsController::computersChanged, computers,
            [computers, &stats] { computers->setComputers(stats.otherComputers(), stats.computerFilter().key()); });
    // The box speaks in string keys and the controller in filters, so the key is turned into a
    // filter here and back into a key in the connection above.
    connect(computers, &ComputerFilterBox::chosen, &stats,
            [&stats](const QString& key) { stats.setComputerFilter(ComputerFilter::fromKey(key)); });
    trailingRow->addWidget(computers);
    trailingRow->addWidget(filter);
    // The selector only asks for a period; which one it marks as chosen is set by showPeriod, from
    // the controller's value.
    auto* selector = new PeriodSelector(l10n, [&stats](StatsPeriod p) { stats.setPeriod(p); });
    auto* nav = new PeriodNav(
        l10n, [&stats] { stats.previous(); }, [&stats] { stats.next(); });

    auto* bodyStack = new QStackedWidget;
    bodyStack->setObjectName(QStringLiteral("bodyStack"));
    auto* spinnerPage = new QWidget;
    auto* spinnerLayout = new QVBoxLayout(spinnerPage);
    auto* spinner = new BusySpinner(spinnerPage);
    spinner->setObjectName(QStringLiteral("spinner"));
    spinner->setAccessibleName(l10n.loading());
    spinnerLayout->addStretch(1);
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    // Under the spinner while another program holds the data: the wait is not a hang.
    auto* busyNotice = new QLabel(l10n.dataBusyRetrying(), spinnerPage);
    busyNotice->setObjectName(QStringLiteral("busyNotice"));
    busyNotice->setAlignment(Qt::AlignCenter);
    busyNotice->setWordWrap(true);
    busyNotice->setFont(AppTheme::font(TextRole::bodyMedium));
    setTextColor(*busyNotice, AppTheme::Color::onSurface);
    busyNotice->hide();
    spinnerLayout->addWidget(busyNotice);
    spinnerLayout->addStretch(1);
    auto* body = new StatsBody(l10n);
    auto* failed = new LoadErrorView(l10n.couldNotReadSessions(), l10n.retry(),
                                     [&stats] { startDetached(stats.load(), "loading the statistics"); });
    // The pages are later chosen by pointer, not by index, so their order here carries no meaning.
    bodyStack->addWidget(spinnerPage);
    bodyStack->addWidget(body);
    bodyStack->addWidget(failed);

    auto* heatmap = new HeatmapCard;
    heatmap->setAccessibleName(l10n.activityHeatmap());
    auto* heatmapScroll = new QScrollArea;
    heatmapScroll->setObjectName(QStringLiteral("heatmapScroll"));
    heatmapScroll->setWidget(heatmap);
    // The card keeps its own width instead of being squeezed into the view, which is what gives
    // the horizontal bar something to scroll.
    heatmapScroll->setWidgetResizable(false);
    heatmapScroll->setFrameShape(QFrame::NoFrame);
    heatmapScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    heatmapScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    heatmapScroll->setFixedHeight(kHeatmapHeight);
    heatmapScroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    heatmapScroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }") +
        AppTheme::scrollBarSheet(Qt::Horizontal));
    heatmapScroll->setAccessibleName(l10n.activityHeatmap());

    auto* column = new QWidget;
    column->setMaximumWidth(kMaxWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // The callback is moved away here, so nothing after this line may call or pass it on.
    layout->addWidget(pageHeader(l10n.back(), l10n.statistics(), std::move(back), trailing));
    layout->addWidget(selector);
    layout->addWidget(nav);

    // Below the navigation the screen scrolls when the window is too short for the chart, the
    // split by project and the heatmap together.
    auto* breakdown = new BreakdownPanel(l10n, stats, dialogs, unfinished);
    auto* breakdownCard = new GlassPanel(breakdown, 16, AppTheme::Radius::glassPanel, 24);
    breakdownCard->setObjectName(QStringLiteral("breakdownCard"));
    auto* scrolled = new QWidget;
    auto* scrolledLayout = new QVBoxLayout(scrolled);
    scrolledLayout->setContentsMargins(0, 0, 0, 0);
    scrolledLayout->setSpacing(16);
    // The stretch gives spare height to the chart's stack, while the two panels below keep the
    // height they ask for.
    scrolledLayout->addWidget(bodyStack, 1);
    scrolledLayout->addWidget(breakdownCard);
    scrolledLayout->addWidget(new GlassPanel(heatmapScroll, 12, AppTheme::Radius::heatmapPanel, 24, scrolled));
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("statsScroll"));
    scroll->setWidget(scrolled);
    scroll->setWidgetResizable(true);
    makeTransparent(*scroll);
    // Room for the scroll bar only while there is one, so the panels never run under it.
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, scrolled,
            [scrolledLayout](int, int maximum) { scrolledLayout->setContentsMargins(0, 0, maximum > 0 ? 10 : 0, 0); });
    layout->addWidget(scroll, 1);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    // The column takes the width up to its maximum and the two stretches share the rest, which
    // centers it. In a page 1000 wide, the margins leave 952, the column takes 620 and 332 goes to
    // the sides.
    outer->addStretch(0);
    outer->addWidget(column, 1);
    outer->addStretch(0);

    const auto showPeriod = [selector, &stats] { selector->setPeriod(stats.period()); };
    // Without figures the label is emptied but the body keeps its last content, which does no harm
    // because showBodyOrSpinner then turns to another page. The locale is captured by copy, since
    // the constructor's local is gone when the signals arrive.
    const auto showFigures = [nav, body, &stats, locale] {
        const auto& figures = stats.stats();
        nav->setLabel(figures ? rangeLabel(*figures, locale) : QString());
        nav->setNextEnabled(stats.canGoNext());
        if (figures) body->setStats(*figures, locale);
    };
    // Picks one of three pages, in this order: an error text wins, even during a load; then the
    // spinner, when there are no figures or a load is running; then the body. A reload therefore
    // hides figures that are already there until it ends.
    const auto showBodyOrSpinner = [bodyStack, spinnerPage, spinner, busyNotice, body, failed, breakdownCard, &stats,
                                    &l10n] {
        if (stats.loadErrorBusy())
            failed->setBusyReason(l10n.dataBusy(), stats.loadError());
        else
            failed->setReason(stats.loadError());
        busyNotice->setVisible(stats.busy());
        spinner->setAccessibleName(stats.busy() ? l10n.dataBusyRetrying() : l10n.loading());
        if (!stats.loadError().isEmpty())
            bodyStack->setCurrentWidget(failed);
        else
            bodyStack->setCurrentWidget(!stats.stats() || stats.loading() ? spinnerPage : static_cast<QWidget*>(body));
        // The split goes with the figures it divides.
        breakdownCard->setVisible(bodyStack->currentWidget() == body);
    };
    const auto showHeatmap = [heatmap, heatmapScroll, &stats, locale, &l10n] {
        heatmap->setDays(stats.heatmap());
        heatmap->setAccessibleDescription(heatmapSummary(stats.heatmap(), locale, l10n));
        heatmapScroll->setAccessibleDescription(heatmap->accessibleDescription());
        // The newest weeks in view, once the scroll area knows the new width.
        QTimer::singleShot(0, heatmapScroll, [heatmapScroll] {
            // The maximum is read when the timer fires; read earlier, it could still belong to the
            // old width. The scroll area is the timer's context, so nothing runs if it is deleted
            // first.
            heatmapScroll->horizontalScrollBar()->setValue(heatmapScroll->horizontalScrollBar()->maximum());
        });
    };
    showPeriod();
    // Fills the body before the next call may bring it to the front.
    showFigures();
    showBodyOrSpinner();
    showHeatmap();
    connect(&stats, &StatsController::periodChanged, selector, showPeriod);
    // Slots run in the order they were connected, so on new figures the body is filled first and
    // shown second.
    connect(&stats, &StatsController::statsChanged, nav, showFigures);
    connect(&stats, &StatsController::statsChanged, bodyStack, showBodyOrSpinner);
    // Four signals share this lambda because the choice of page depends on all their values
    // together; it reads each one afresh, so their order does not matter.
    connect(&stats, &StatsController::loadingChanged, bodyStack, showBodyOrSpinner);
    connect(&stats, &StatsController::loadErrorChanged, bodyStack, showBodyOrSpinner);
    connect(&stats, &StatsController::busyChanged, bodyStack, showBodyOrSpinner);
    connect(&stats, &StatsController::heatmapChanged, heatmap, showHeatmap);
}

}  // namespace zorbel

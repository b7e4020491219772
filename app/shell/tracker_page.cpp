/*
 * Builds the home screen in its constructor: a panel with the running time, status, today's total,
 * goal and warnings, and the project board below it in one scrolling column. Small display
 * functions fill each region once from the TrackingController and are then connected to its
 * signals, so a tick only changes labels and never the structure. The track button merely asks the
 * controller to toggle, and the new state comes back through statusChanged. Painting copies from a
 * cached background picture.
 */
#include "shell/tracker_page.h"

#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/l10n/app_localizations.h"
#include "core/platform/update_checker.h"
#include "core/theme/app_theme.h"
#include "core/utils/async.h"
#include "core/utils/format_hms.h"
#include "core/widgets/glass_panel.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/page_header.h"
#include "core/widgets/tabular_label.h"
#include "core/widgets/widget_style.h"
#include "features/break_reminder/domain/reminder_status.h"
#include "features/data_management/presentation/restart_banner.h"
#include "features/goals/presentation/goal_bar.h"
#include "features/projects/presentation/project_board_list.h"
#include "features/projects/presentation/project_board_page.h"
#include "features/time_tracking/application/tracking_controller.h"
#include "features/time_tracking/presentation/status_pill.h"
#include "features/time_tracking/presentation/time_away_bar.h"

namespace zorbel {
namespace {

constexpr int kColumnWidth = 460;
// Serves both as the column's margins and as the space between blocks. With 32 on each side, a
// column at its full 460 leaves 396 for its content.
constexpr int kGap = 32;

// The label points to a string literal, so copies of this struct need no care about ownership.
struct StatusLook {
    const char* label;  // the same in every language
    QRgb color;
};

// The switch has no default, which lets the compiler warn about a status added later. Stopped
// leaves the switch and takes the final return.
StatusLook lookOf(TrackingStatus status) {
    switch (status) {
    case TrackingStatus::running: return {"REC", AppTheme::Color::tracked};
    case TrackingStatus::paused: return {"PAUSE", AppTheme::Color::warning};
    case TrackingStatus::stopped: break;
    }
    return {"IDLE", AppTheme::Color::caption};
}

// A `color` of 0 means the role's own colour, so fully transparent black cannot be asked for.
// HexArgb keeps the alpha in the style sheet: 0x80FFFFFF becomes "#80ffffff".
QLabel* makeLabel(const QString& text, TextRole role, const char* name, QWidget* parent, QRgb color = 0) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(AppTheme::font(role));
    const QColor shown = color ? QColor::fromRgba(color) : AppTheme::color(role);
    label->setStyleSheet(QStringLiteral("color: %1").arg(shown.name(QColor::HexArgb)));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The label starts without text; the constructor's display functions fill it before the page is
// first shown.
TabularLabel* makeTime(TextRole role, const char* name, QWidget* parent) {
    auto* label = new TabularLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFont(AppTheme::font(role));
    label->setTextColor(AppTheme::color(role));
    // Over the page's background and the glass panel, which change only with the layout.
    label->setKeepsBackground(true);
    return label;
}

// The button has no text, so the tooltip also serves as the name a screen reader speaks.
QToolButton* iconButton(MaterialIcon icon, const QString& tip, const char* name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(materialIcon(icon, QColor::fromRgba(AppTheme::Color::icon)));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    return button;
}

// A look-away countdown goes before the pomodoro phase. With 12 seconds left the line ends in
// "12s"; at 0, or with no countdown, the phase decides. No phase gives an empty text, which makes
// showText hide the line.
QString reminderText(const ReminderStatus& reminders, const AppLocalizations& l10n) {
    const std::optional<int> countdown = reminders.lookAwaySecondsLeft();
    if (countdown && *countdown >= 1)
        return l10n.lookAway() + QStringLiteral(" · ") + QString::number(*countdown) + QStringLiteral("s");
    switch (reminders.phase()) {
    case PomodoroPhase::work: return l10n.focusPhase();
    case PomodoroPhase::breakTime: return l10n.breakPhase();
    case PomodoroPhase::none: break;
    }
    return {};
}

// Shows a label only while it has text, and reads its text to a screen reader.
void showText(QLabel* label, const QString& text) {
    label->setText(text);
    label->setAccessibleName(text);
    // A hidden label takes neither height nor spacing in its layout, so the lines below it close
    // up.
    label->setVisible(!text.isEmpty());
}

}  // namespace

// `reminders` and `restart` may be null: the reminder line then stays hidden and no banner is
// added. The other arguments, the translations included, are kept by reference in the handlers
// below and must outlive the page.
TrackerPage::TrackerPage(const AppLocalizations& l10n, TrackingController& tracking, ProjectBoardController& board,
                         UpdateChecker& updates, ReminderStatus* reminders, PendingRestart* restart, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("trackerPage"));
    // paintEvent covers every pixel with the background, so a tick's repaint starts here
    // instead of at the window's root.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Waits for the event loop, so the check does not hold up building the page. With `this` as
    // context it is dropped if the page goes first.
    QTimer::singleShot(0, this, [&updates] { updates.check(); });

    // The panel: every region below is filled and followed at the end.
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("panelBody"));
    auto* panel = new QVBoxLayout(body);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(8);
    auto* title = makeLabel(l10n.appTitle(), TextRole::headlineMedium, "title", body);
    auto* running = makeTime(TextRole::displayLarge, "runningTime", body);
    auto* pill = new StatusPill(body);
    pill->setObjectName(QStringLiteral("statusPill"));
    auto* reminder = makeLabel(QString(), TextRole::labelSmall, "reminderLine", body, AppTheme::Color::onSurfaceBright);
    auto* todayCaption = makeLabel(l10n.today().toUpper(), TextRole::labelSmall, "todayCaption", body);
    auto* todayTotal = makeTime(TextRole::titleMedium, "todayTotal", body);
    // The label's text is only a time; the description tells a screen reader which time it is.
    todayTotal->setAccessibleDescription(l10n.today());
    auto* unreadable = makeLabel(QString(), TextRole::labelSmall, "unreadableToday", body, AppTheme::Color::warning);
    unreadable->setWordWrap(true);
    auto* autoPause = makeLabel(QString(), TextRole::labelSmall, "autoPauseLine", body, AppTheme::Color::warning);
    auto* goal = new QWidget(body);
    goal->setObjectName(QStringLiteral("goal"));
    auto* goalLayout = new QVBoxLayout(goal);
    goalLayout->setContentsMargins(0, 0, 0, 0);
    goalLayout->setSpacing(8);
    auto* goalBar = new GoalBar(goal);
    auto* goalText = makeLabel(QString(), TextRole::labelSmall, "goalText", goal);
    goalLayout->addWidget(goalBar);
    goalLayout->addWidget(goalText);
    // Stands in for the goal block when no goal is set. showGoal shows exactly one of the two, so
    // the total and the button keep their distance.
    auto* noGoal = new QWidget(body);
    noGoal->setObjectName(QStringLiteral("noGoalGap"));
    noGoal->setFixedHeight(kGap);
    auto* button = new QPushButton(body);
    button->setObjectName(QStringLiteral("trackButton"));
    button->setFont(AppTheme::font(TextRole::labelLarge));
    button->setMinimumHeight(52);
    button->setCursor(Qt::PointingHandCursor);
    // Said plainly and kept until it no longer holds: a session that could not be saved, or
    // one that a crash would lose.
    auto* storageWarning = makeLabel(QString(), TextRole::labelSmall, "storageWarning", body, AppTheme::Color::warning);
    storageWarning->setWordWrap(true);

    panel->addWidget(title);
    panel->addWidget(running, 0, Qt::AlignHCenter);
    panel->addWidget(pill, 0, Qt::AlignHCenter);
    panel->addWidget(reminder);
    // Kept for addPanelLine, which finds its place in the panel by the reminder line.
    _panel = panel;
    _reminderLine = reminder;
    // The layout's own spacing of 8 still applies between the widgets on either side, so 24 more
    // makes the full gap of 32.
    panel->addSpacing(kGap - panel->spacing());
    panel->addWidget(todayCaption);
    panel->addWidget(todayTotal, 0, Qt::AlignHCenter);
    panel->addWidget(unreadable);
    panel->addWidget(autoPause);
    panel->addWidget(goal);
    panel->addWidget(noGoal);
    panel->addSpacing(kGap - panel->spacing());
    panel->addWidget(button);
    panel->addWidget(storageWarning);
    if (restart) panel->addWidget(new RestartBanner(l10n, *restart, body));

    // The board section under the panel.
    auto* boardHeader = new QWidget;
    auto* boardRow = new QHBoxLayout(boardHeader);
    boardRow->setContentsMargins(0, 0, 0, 0);
    auto* boardTitle = makeLabel(l10n.projectsAndTasks(), TextRole::titleMedium, "boardTitle", boardHeader);
    boardTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* addProject = iconButton(MaterialIcon::add, l10n.projectName(), "addProjectButton", boardHeader);
    boardRow->addWidget(boardTitle, 1);
    boardRow->addWidget(addProject);
    connect(addProject, &QToolButton::clicked, this, [this, &l10n, &board] { askForNewProject(*this, l10n, board); });

    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("column"));
    column->setMaximumWidth(kColumnWidth);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(kGap, kGap, kGap, kGap);
    columnLayout->setSpacing(0);
    columnLayout->addWidget(new GlassPanel(body, kGap, AppTheme::Radius::glassPanel, 24, column));
    columnLayout->addWidget(new TimeAwayBar(l10n, tracking, column));
    columnLayout->addSpacing(kGap);
    columnLayout->addWidget(boardHeader);
    columnLayout->addSpacing(8);
    columnLayout->addWidget(new ProjectBoardList(true, l10n, board, tracking, column));
    // Takes up the spare height of a tall window, which keeps the panel and the board at the top.
    columnLayout->addStretch(1);

    auto* content = new QWidget;
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(0, 0, 0, 0);
    // The side stretches have factor 0, so the column takes the width first, up to its maximum.
    // Only the rest goes to the sides: in a view 1000 wide the column gets 460 and each side 270.
    centring->addStretch(0);
    centring->addWidget(column, 1);
    centring->addStretch(0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("trackerScroll"));
    scroll->setWidget(content);
    // The content follows the width of the view; without this it would keep its own size and the
    // centring above would have no spare width to share out.
    scroll->setWidgetResizable(true);
    // Transparent all the way down, so the panel blurs the background behind it.
    makeTransparent(*scroll);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(16, 12, 16, 0);
    top->setSpacing(4);
    top->addStretch(1);
    auto* projectsButton = iconButton(MaterialIcon::expand, l10n.projectsAndTasks(), "projectsButton", this);
    auto* settingsButton = iconButton(MaterialIcon::tune, l10n.settings(), "settingsButton", this);
    auto* statsButton = iconButton(MaterialIcon::barChart, l10n.statistics(), "statsButton", this);
    top->addWidget(projectsButton);
    top->addWidget(settingsButton);
    top->addWidget(statsButton);
    // Clicks are passed on as the page's own signals, so the page needs no navigator and does not
    // know which screen answers.
    connect(projectsButton, &QToolButton::clicked, this, &TrackerPage::projectBoardRequested);
    connect(settingsButton, &QToolButton::clicked, this, &TrackerPage::settingsRequested);
    connect(statsButton, &QToolButton::clicked, this, &TrackerPage::statisticsRequested);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(scroll, 1);

    // Each region and the values it follows.
    const auto showActive = [running](Duration d) { running->setText(formatHms(d)); };
    const auto showToday = [todayTotal](Duration d) { todayTotal->setText(formatHms(d)); };
    const auto showStatus = [pill, button, &l10n](TrackingStatus status) {
        const StatusLook look = lookOf(status);
        pill->setStatus(QLatin1String(look.label), QColor::fromRgba(look.color));
        pill->setAccessibleName(QLatin1String(look.label));
        // Paused counts as tracking here, so the button still offers to stop during a pause.
        const bool tracking = status != TrackingStatus::stopped;
        button->setText(tracking ? l10n.stop() : l10n.startTracking());
        // Dark while tracking, white with dark text while stopped.
        button->setStyleSheet(
            tracking ? AppTheme::sheet(u"QPushButton { background: {stopButtonSurface}; color: {onSurface}; "
                                       "border: none; border-radius: {radius.button}; }")
                     : AppTheme::sheet(u"QPushButton { background: {primary}; color: {onPrimary}; "
                                       "border: none; border-radius: {radius.button}; }"));
    };
    // An idle time of zero means there is no pause to report, and the empty text hides the line.
    const auto showAutoPause = [autoPause, &l10n](Duration idle) {
        showText(autoPause,
                 idle == Duration::zero() ? QString() : l10n.autoPaused() + QStringLiteral(" · ") + formatHms(idle));
    };
    // This function is copied into two connections as well as called directly. The shared pointer
    // gives the copies one remembered percentage, and -1 lies below a share of zero, so the first
    // call with a goal writes the text.
    const auto showGoal = [goal, noGoal, goalBar, goalText, &tracking, &l10n,
                           shownPercent = std::make_shared<long>(-1)] {
        const bool hasGoal = tracking.dailyGoal() != Duration::zero();
        goal->setVisible(hasGoal);
        noGoal->setVisible(!hasGoal);
        // The remembered percentage may stay as it is: the hidden labels keep the text that
        // belongs to it, so it still matches when a goal is set again.
        if (!hasGoal) return;
        const double progress = tracking.goalProgress();
        goalBar->setFraction(progress);
        // Halves away from zero. The share moves on about every five minutes of an eight-hour
        // goal: the seconds between only move the bar.
        const long percent = std::lround(progress * 100);
        // A progress of 0.125 rounds from 12.5 to 13, and the text then stays untouched until
        // about 0.135. This also spares a screen reader a change of name on each tick.
        if (percent == *shownPercent) return;
        *shownPercent = percent;
        // The second percent sign is followed by a space, so arg() leaves it as it is: 13 gives
        // "13%" and then the goal wording.
        const QString text = QStringLiteral("%1% %2").arg(percent).arg(l10n.ofDailyGoal());
        goalText->setText(text);
        goalText->setAccessibleName(text);
        goalBar->setAccessibleName(text);
    };
    const auto showUnreadable = [unreadable, &l10n](int count) {
        showText(unreadable, count > 0 ? l10n.unreadableSessions(count) : QString());
    };
    // Several of these can hold at once, so every call rebuilds the whole text from the
    // controller, one line for each in this fixed order. No line can outlast its cause, provided
    // the signal for each condition is connected below; a condition added here needs its own
    // connection too.
    const auto showStorage = [storageWarning, &tracking, &l10n] {
        QStringList lines;
        if (tracking.saveFailed()) lines << l10n.sessionNotSaved();
        if (tracking.stoppedWaiting()) lines << l10n.sessionWaitsForDatabase();
        if (tracking.keptUntilRestart()) lines << l10n.sessionKeptUntilRestart();
        if (!tracking.checkpointProblem().isEmpty()) lines << l10n.sessionNotProtected(tracking.checkpointProblem());
        if (!tracking.recoveryProblem().isEmpty()) lines << l10n.recoveredSessionSetAside(tracking.recoveryProblem());
        if (!tracking.unreadableDatabase().isEmpty()) lines << l10n.databaseUnreadable(tracking.unreadableDatabase());
        showText(storageWarning, lines.join(u'\n'));
    };
    // The signals report changes only, and the page may be built while a session is already
    // running, so each region is first filled by hand.
    showActive(tracking.activeElapsed());
    showToday(tracking.todayTotal());
    showStatus(tracking.status());
    showAutoPause(tracking.idleElapsed());
    showGoal();
    showStorage();
    showUnreadable(tracking.unreadableToday());
    showText(reminder, reminders ? reminderText(*reminders, l10n) : QString());
    // The receiver is a widget of the panel, not the page, so each connection ends with the widget
    // it is made for.
    connect(&tracking, &TrackingController::activeElapsedChanged, running, showActive);
    connect(&tracking, &TrackingController::todayTotalChanged, todayTotal, showToday);
    connect(&tracking, &TrackingController::statusChanged, button, showStatus);
    connect(&tracking, &TrackingController::idleElapsedChanged, autoPause, showAutoPause);
    // The share depends on both today's total and the goal, so either change runs showGoal, which
    // reads both afresh and ignores the signal's argument.
    connect(&tracking, &TrackingController::todayTotalChanged, goal, showGoal);
    connect(&tracking, &TrackingController::dailyGoalChanged, goal, showGoal);
    connect(&tracking, &TrackingController::saveFailedChanged, storageWarning, showStorage);
    connect(&tracking, &TrackingController::stoppedWaitingChanged, storageWarning, showStorage);
    connect(&tracking, &TrackingController::checkpointProblemChanged, storageWarning, showStorage);
    connect(&tracking, &TrackingController::recoveryProblemChanged, storageWarning, showStorage);
    connect(&tracking, &TrackingController::keptUntilRestartChanged, storageWarning, showStorage);
    connect(&tracking, &TrackingController::unreadableTodayChanged, unreadable, showUnreadable);
    connect(&tracking, &TrackingController::unreadableDatabaseChanged, storageWarning, showStorage);
    if (reminders) {
        connect(reminders, &ReminderStatus::changed, reminder,
                [reminder, reminders, &l10n] { showText(reminder, reminderText(*reminders, l10n)); });
    }
    // toggle() is started without waiting for its result. Nothing on the button changes here; its
    // text and colours follow when the status does.
    connect(button, &QPushButton::clicked, &tracking,
            [&tracking] { startDetached(tracking.toggle(), "toggling tracking"); });
}

// Puts a line straight under the reminder line and makes the panel's body its owner. Later lines
// go above earlier ones: adding A and then B shows the reminder, B, A. `line` must not be null.
void TrackerPage::addPanelLine(QWidget* line) {
    line->setParent(_reminderLine->parentWidget());
    _panel->insertWidget(_panel->indexOf(_reminderLine) + 1, line);
}

void TrackerPage::paintEvent(QPaintEvent* event) {
    // Static: drawn once per size, and the panel blurs a copy of it, never per tick.
    const qreal ratio = devicePixelRatioF();
    // The picture is measured in device pixels: a page of 500 by 400 at ratio 1.5 needs 750 by
    // 600. A resize or a move to a screen with another ratio therefore redraws it, and so does the
    // first paint, when the pixmap is still empty.
    if (_background.size() != size() * ratio) {
        _background = QPixmap(size() * ratio);
        // Lets the painter below work in the page's own coordinates, so rect() covers the whole
        // picture at any ratio.
        _background.setDevicePixelRatio(ratio);
        QPainter painter(&_background);
        // The glow starts in the top left corner and reaches 90% of the longer side: 900 for a
        // page of 1000 by 600. Beyond that the plain background colour continues.
        QRadialGradient glow(QPointF(0, 0), std::max(width(), height()) * 0.9);
        glow.setColorAt(0, QColor::fromRgba(AppTheme::Color::backgroundGlow));
        glow.setColorAt(1, QColor::fromRgba(AppTheme::Color::background));
        painter.fillRect(rect(), glow);
    }
    QPainter painter(this);
    const QRect r = event->rect();
    // The target is in page coordinates but the source in the picture's device pixels. At ratio 2,
    // an area of 100 by 40 at (10, 20) is read as 200 by 80 at (20, 40). The whole exposed area
    // has to be drawn, because an opaque widget is not cleared beforehand.
    painter.drawPixmap(r, _background, QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
}

}  // namespace zorbel

/*
 * Builds the home screen once, in the constructor, and leaves later updates to the controller's
 * signals. The widgets are filled from the controller's current values first, then small lambdas
 * connected to its signals rewrite the time, the total, the status or the storage warning. The
 * page keeps no state of its own: a click on the track button goes to the controller, and the
 * screen changes when the controller reports back.
 */
#include "features/time_tracking/presentation/tracker_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/l10n/app_localizations.h"
#include "core/platform/update_checker.h"
#include "core/theme/app_theme.h"
#include "core/utils/async.h"
#include "core/utils/format_hms.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/tabular_label.h"
#include "features/settings/presentation/settings_page.h"
#include "features/statistics/presentation/stats_page.h"
#include "features/time_tracking/presentation/status_pill.h"
#include "features/time_tracking/presentation/tracking_controller.h"

namespace zorbel {
namespace {

struct StatusLook {
    const char* label;  // the same in every language
    QRgb color;
};

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// status added later. Stopped leaves the switch and takes the idle look below it, which also
// covers a value outside the enum.
StatusLook lookOf(TrackingStatus status) {
    switch (status) {
    case TrackingStatus::running: return {"REC", 0xFF32D74B};
    case TrackingStatus::paused: return {"PAUSE", 0xFFFF9F0A};
    case TrackingStatus::stopped: break;
    }
    return {"IDLE", AppTheme::kCaption};
}

// The colour goes through a style sheet in #AARRGGBB form, because the plain name of a QColor
// would drop the alpha of a translucent text colour.
QLabel* makeLabel(const QString& text, TextRole role, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(AppTheme::font(role));
    label->setStyleSheet(QStringLiteral("color: %1").arg(AppTheme::color(role).name(QColor::HexArgb)));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

TabularLabel* makeTime(TextRole role, const char* name, QWidget* parent) {
    auto* label = new TabularLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFont(AppTheme::font(role));
    label->setTextColor(AppTheme::color(role));
    return label;
}

}  // namespace

TrackerPage::TrackerPage(const AppLocalizations& l10n, TrackingController& tracking, UpdateChecker& updates,
                         QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("trackerPage"));
    // Handed over on every build, so the notification follows a language change at once.
    tracking.setGoalMessages(l10n.goalReachedTitle(), l10n.goalReachedBody());
    // Runs from the event loop, after the constructor has returned, so the check does not hold up
    // building the page. With the page as context, the call is dropped if the page is destroyed
    // first.
    QTimer::singleShot(0, this, [&updates] { updates.check(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 64, 32, 32);
    layout->setSpacing(12);

    auto* statsButton =
        materialIconButton(MaterialIcon::barChart, l10n.statistics(), QStringLiteral("statsButton"), this);
    connect(statsButton, &QToolButton::clicked, this, [this] { openStatsPage(*this); });
    auto* settingsButton =
        materialIconButton(MaterialIcon::settings, l10n.settings(), QStringLiteral("settingsButton"), this);
    connect(settingsButton, &QToolButton::clicked, this, [this] { openSettingsPage(*this); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(statsButton);
    buttons->addWidget(settingsButton);
    layout->addLayout(buttons);
    auto* title = makeLabel(l10n.appTitle(), TextRole::headlineMedium, "title", this);
    auto* running = makeTime(TextRole::displayLarge, "runningTime", this);
    auto* pill = new StatusPill(this);
    pill->setObjectName(QStringLiteral("statusPill"));
    auto* todayCaption = makeLabel(l10n.today().toUpper(), TextRole::labelSmall, "todayCaption", this);
    auto* todayTotal = makeTime(TextRole::titleMedium, "todayTotal", this);
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("trackButton"));
    button->setFont(AppTheme::font(TextRole::labelLarge));
    button->setMinimumHeight(52);
    button->setCursor(Qt::PointingHandCursor);

    layout->addWidget(title);
    layout->addWidget(running, 0, Qt::AlignHCenter);
    layout->addWidget(pill, 0, Qt::AlignHCenter);
    layout->addSpacing(32);
    layout->addWidget(todayCaption);
    layout->addWidget(todayTotal, 0, Qt::AlignHCenter);
    layout->addSpacing(32);
    layout->addWidget(button);
    // Said plainly and kept until it no longer holds: a session that could not be saved, or
    // one that a crash would lose.
    auto* storageWarning = makeLabel(QString(), TextRole::labelSmall, "storageWarning", this);
    storageWarning->setWordWrap(true);
    // Replaces the whole sheet makeLabel set, so the role's colour no longer applies here.
    storageWarning->setStyleSheet(QStringLiteral("color: #FF9F0A"));
    layout->addWidget(storageWarning);
    layout->addStretch(1);

    const auto showActive = [running](Duration d) { running->setText(formatHms(d)); };
    const auto showToday = [todayTotal](Duration d) { todayTotal->setText(formatHms(d)); };
    // Paused still counts as tracking: the pill reads PAUSE while the button keeps its dark look
    // and its stop text. The lambda holds l10n by reference, so the catalogue must live as long as
    // the connection made with it below.
    const auto showStatus = [pill, button, &l10n](TrackingStatus status) {
        const StatusLook look = lookOf(status);
        pill->setStatus(QLatin1String(look.label), QColor::fromRgba(look.color));
        const bool tracking = status != TrackingStatus::stopped;
        button->setText(tracking ? l10n.stop() : l10n.startTracking());
        // Dark while tracking, white with dark text while stopped.
        button->setStyleSheet(tracking ? QStringLiteral("QPushButton { background: #1E1E22; color: #F5F5F7; "
                                                        "border: none; border-radius: 16px; }")
                                       : QStringLiteral("QPushButton { background: #FFFFFF; color: #0B0B0D; "
                                                        "border: none; border-radius: 16px; }"));
    };
    // Reads both problems afresh whichever signal came, because they can hold at the same time:
    // two give two lines, none hides the label so that it takes no room in the layout.
    const auto showStorage = [storageWarning, &tracking, &l10n] {
        QStringList lines;
        if (tracking.saveFailed()) lines << l10n.sessionNotSaved();
        if (!tracking.checkpointProblem().isEmpty()) lines << l10n.sessionNotProtected(tracking.checkpointProblem());
        storageWarning->setText(lines.join(u'\n'));
        storageWarning->setAccessibleName(storageWarning->text());
        storageWarning->setVisible(!lines.isEmpty());
    };
    // The signals tell of changes alone, so a page built in the middle of a session has to read
    // the present state itself, here and for the times and status below.
    showStorage();
    connect(&tracking, &TrackingController::saveFailedChanged, storageWarning, showStorage);
    connect(&tracking, &TrackingController::checkpointProblemChanged, storageWarning, showStorage);
    showActive(tracking.activeElapsed());
    showToday(tracking.todayTotal());
    showStatus(tracking.status());
    // The receiving widget is the context of each connection, so these end with the page while the
    // controller lives on.
    connect(&tracking, &TrackingController::activeElapsedChanged, running, showActive);
    connect(&tracking, &TrackingController::todayTotalChanged, todayTotal, showToday);
    connect(&tracking, &TrackingController::statusChanged, button, showStatus);
    // The controller is the context here and the task runs detached, so a stop that is still
    // saving does not depend on this page. What a click does is settled when its turn comes, not
    // when it is pressed: two quick clicks while stopped start a session and then stop it.
    connect(button, &QPushButton::clicked, &tracking, [&tracking] { startDetached(tracking.toggle(), "toggling tracking"); });
}

}  // namespace zorbel

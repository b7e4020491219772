/*
 * Shows the controller's current offer of time away and turns the two buttons into calls on the
 * controller. The bar keeps no copy of the offer: `_follow` runs once at construction and again on
 * each `timeAwayChanged`, reading `timeAway()` to set the texts, the visibility and the undo
 * timer. The click and timeout handlers read it afresh before they act. The offer's `counted` flag
 * picks between the question and the confirmation, and with it what the primary button does.
 */
#include "features/time_tracking/presentation/time_away_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/l10n/app_localizations.h"
#include "core/theme/app_theme.h"
#include "features/time_tracking/application/tracking_controller.h"
#include "features/time_tracking/presentation/time_away_text.h"

namespace zorbel {
namespace {

QPushButton* barButton(const QString& objectName, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setFont(AppTheme::font(TextRole::labelLarge));
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(32);
    return button;
}

// An accessible name, once set, takes the place of the button's text for assistive tools, so the
// two have to change together: `setText` alone would leave the old name being read out.
void setButtonText(QPushButton* button, const QString& text) {
    button->setText(text);
    button->setAccessibleName(text);
}

}  // namespace

TimeAwayBar::TimeAwayBar(const AppLocalizations& l10n, TrackingController& tracking, QWidget* parent,
                         Duration undoWindow)
    : QWidget(parent),
      _l10n(l10n),
      _tracking(tracking),
      _text(new QLabel(this)),
      _primary(barButton(QStringLiteral("timeAwayPrimary"), this)),
      _dismiss(barButton(QStringLiteral("timeAwayDismiss"), this)),
      _undoTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("timeAwayBar"));
    _text->setObjectName(QStringLiteral("timeAwayText"));
    _text->setFont(AppTheme::font(TextRole::labelLarge));
    _text->setStyleSheet(AppTheme::sheet(u"color: {onSurfaceBright}"));
    _text->setWordWrap(true);
    _primary->setStyleSheet(AppTheme::sheet(
        u"QPushButton { background: {primary}; color: {onPrimary}; border: none; border-radius: {radius.button}; "
        "padding: 0 16px; }"
        "QPushButton:focus { border: 2px solid {focusRingAccent}; }"));
    _dismiss->setStyleSheet(AppTheme::sheet(
        u"QPushButton { background: transparent; color: {onSurfaceBright}; border: 1px solid {outlineBright}; "
        "border-radius: {radius.button}; padding: 0 16px; }"
        "QPushButton:focus { border: 2px solid {focusRingAccent}; }"));
    // This label is the same for each offer, so it is set once; the primary button gets its text
    // in `_follow`.
    setButtonText(_dismiss, l10n.dismissAway());
    // The text on a line of its own: the French labels leave no room beside the buttons.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    buttons->addWidget(_primary);
    buttons->addWidget(_dismiss);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(_text);
    layout->addLayout(buttons);

    _undoTimer->setSingleShot(true);
    // The timer takes whole milliseconds, so any finer part of the window is cut off; the default
    // of 5 s becomes 5000.
    _undoTimer->setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(undoWindow));
    connect(_undoTimer, &QTimer::timeout, this, [this] {
        if (const auto& away = _tracking.timeAway(); away && away->counted) _tracking.dismissTimeAway(*away);
    });
    connect(_primary, &QPushButton::clicked, this, [this] {
        // A copy, so the stretch passed on stays as it was even if the controller replaces or
        // clears its offer during the call.
        const std::optional<TimeAway> away = _tracking.timeAway();
        if (!away) return;
        if (away->counted)
            _tracking.undoCountAway(*away);
        else
            _tracking.countAwayAsActive(*away);
    });
    connect(_dismiss, &QPushButton::clicked, this, [this] {
        if (const std::optional<TimeAway> away = _tracking.timeAway()) _tracking.dismissTimeAway(*away);
    });
    connect(&_tracking, &TrackingController::timeAwayChanged, this, &TimeAwayBar::_follow);
    // An offer made before the bar existed sends no further signal, so the first state is fetched
    // by hand; without an offer this hides the bar.
    _follow();
}

void TimeAwayBar::_follow() {
    const std::optional<TimeAway>& away = _tracking.timeAway();
    setVisible(away.has_value());
    if (!away) {
        _undoTimer->stop();
        return;
    }
    // Rounded to the nearest minute, with a minimum of one: 90 s of idle time reads as 2 minutes,
    // 20 s as 1.
    const QString text = away->counted ? _l10n.countedAsWork() : _l10n.awayFor(minutesAway(away->idle));
    _text->setText(text);
    _text->setAccessibleName(text);
    setButtonText(_primary, away->counted ? _l10n.undo() : _l10n.countAsWork());
    _dismiss->setVisible(!away->counted);
    // Starting a running timer begins the window again, so a change 3 s into a 5 s window leaves
    // another 5 s to undo. Back in the uncounted state the timer must stop, as that offer waits
    // for the user.
    if (away->counted)
        _undoTimer->start();
    else
        _undoTimer->stop();
}

}  // namespace zorbel

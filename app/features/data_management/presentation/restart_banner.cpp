/*
 * Builds a row with a message and a button, wired to a shared PendingRestart. A click goes
 * straight to its restartNow, and each neededChanged signal makes the banner read isNeeded again
 * and show or hide itself. The banner keeps no state of its own about the restart.
 */
#include "features/data_management/presentation/restart_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "core/l10n/app_localizations.h"
#include "core/platform/pending_restart.h"
#include "core/theme/app_theme.h"

namespace zorbel {

RestartBanner::RestartBanner(const AppLocalizations& l10n, PendingRestart& restart, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("restartBanner"));
    auto* text = new QLabel(l10n.restartToFinishRestore(), this);
    text->setObjectName(QStringLiteral("restartText"));
    text->setAccessibleName(l10n.restartToFinishRestore());
    text->setFont(AppTheme::font(TextRole::labelLarge));
    text->setStyleSheet(AppTheme::sheet(u"color: {warning}"));
    text->setWordWrap(true);
    auto* button = new QPushButton(l10n.restartNow(), this);
    button->setObjectName(QStringLiteral("restartNowButton"));
    button->setAccessibleName(l10n.restartNow());
    button->setFont(AppTheme::font(TextRole::labelLarge));
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(36);
    button->setStyleSheet(AppTheme::sheet(
        u"QPushButton { background: {primary}; color: {onPrimary}; border: none; border-radius: {radius.bannerButton}; "
        "padding: 0 20px; }"
        "QPushButton:focus { border: 2px solid {warning}; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // The stretch of 1 gives the message the spare width, so the wrapped text grows while the
    // button stays at its hinted size.
    layout->addWidget(text, 1);
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, &restart, &PendingRestart::restartNow);
    // Called once by hand for the starting state, since the connection below reacts only to
    // signals emitted after it is made.
    const auto follow = [this, &restart] { setVisible(restart.isNeeded()); };
    follow();
    connect(&restart, &PendingRestart::neededChanged, this, follow);
}

}  // namespace zorbel

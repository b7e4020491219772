/*
 * Builds the view that takes the place of data that failed to load, its parts centred between two
 * stretches. Both setters go through _show, which rewrites the message, the reason, the tooltip
 * and the accessible texts together, so going from a busy failure to another kind leaves nothing
 * of the former behind. A press of the button queues the retry callback on this view, so it is
 * dropped if the view is destroyed first.
 */
#include "core/widgets/load_error_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/widget_style.h"

namespace zorbel {

// `message` is also kept apart from its label, so that setReason can bring it back after
// setBusyReason has put another text there.
LoadErrorView::LoadErrorView(const QString& message, const QString& retryLabel, std::function<void()> retry,
                             QWidget* parent)
    : QWidget(parent),
      _normalMessage(message),
      _message(new QLabel(message, this)),
      _reason(new QLabel(this)),
      _retry(new QPushButton(retryLabel, this)) {
    setObjectName(QStringLiteral("loadError"));
    setAccessibleName(message);

    auto* icon = new QLabel(this);
    icon->setPixmap(
        materialIcon(MaterialIcon::errorOutline, QColor::fromRgba(AppTheme::Color::warning), 28).pixmap(28, 28));
    icon->setAlignment(Qt::AlignCenter);

    _message->setObjectName(QStringLiteral("loadErrorMessage"));
    _message->setAccessibleName(message);
    _message->setAlignment(Qt::AlignCenter);
    _message->setWordWrap(true);
    _message->setFont(AppTheme::font(TextRole::bodyMedium));
    setTextColor(*_message, AppTheme::Color::onSurface);

    // SQLite's reasons name files and can be long: wrapped, never widening the screen.
    _reason->setObjectName(QStringLiteral("loadErrorReason"));
    _reason->setAlignment(Qt::AlignCenter);
    _reason->setWordWrap(true);
    _reason->setFont(AppTheme::font(TextRole::labelSmall));
    _reason->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _reason->setMinimumWidth(0);
    setTextColor(*_reason, AppTheme::Color::caption);

    _retry->setObjectName(QStringLiteral("retryButton"));
    _retry->setAccessibleName(retryLabel);
    makeOutlinedButton(*_retry);
    // After the press has returned: the load that starts may rebuild the screen, this view too.
    connect(_retry, &QPushButton::clicked, this,
            [this, retry = std::move(retry)] { QMetaObject::invokeMethod(this, retry, Qt::QueuedConnection); });

    auto* button = new QHBoxLayout;
    button->addStretch(1);
    button->addWidget(_retry);
    button->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    layout->addStretch(1);
    layout->addWidget(icon);
    layout->addWidget(_message);
    layout->addWidget(_reason);
    layout->addSpacing(4);
    layout->addLayout(button);
    layout->addStretch(1);
    // Nothing to show yet: _show decides from the first failure on.
    _reason->hide();
}

void LoadErrorView::setReason(const QString& reason) { _show(_normalMessage, reason, true); }

void LoadErrorView::setBusyReason(const QString& busyMessage, const QString& reason) {
    _show(busyMessage, reason, false);
}

void LoadErrorView::_show(const QString& message, const QString& reason, bool reasonBeneath) {
    _message->setText(message);
    _message->setAccessibleName(message);
    setAccessibleName(message);
    _reason->setText(reason);
    _reason->setAccessibleName(reason);
    // An empty reason hides the label even when it is wanted beneath, so the layout keeps no blank
    // line for it.
    _reason->setVisible(reasonBeneath && !reason.isEmpty());
    _message->setToolTip(reason);
    setAccessibleDescription(reason);
}

// Read from the label, which keeps its text while hidden, so a busy failure's reason is answered
// too.
QString LoadErrorView::reason() const { return _reason->text(); }

}  // namespace zorbel

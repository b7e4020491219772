/*
 * Builds the header row of a pushed screen and the step back behind its arrow. A screen can find
 * its navigator with navigatorOf(), turn it into a callback with backFrom() and hand that to
 * pageHeader(), which runs it on each click.
 */
#include "core/widgets/page_header.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "core/theme/app_theme.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/navigator.h"

namespace zorbel {

QWidget* pageHeader(const QString& backLabel, const QString& title, std::function<void()> back, QWidget* trailing) {
    // Has no parent yet: the caller must put it in a layout or give it one.
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* arrow = new QToolButton(bar);
    arrow->setObjectName(QStringLiteral("backButton"));
    arrow->setIcon(materialIcon(MaterialIcon::arrowBack, QColor::fromRgba(AppTheme::Color::icon), 24));
    arrow->setIconSize(QSize(24, 24));
    arrow->setAutoRaise(true);
    arrow->setCursor(Qt::PointingHandCursor);
    arrow->setToolTip(backLabel);
    arrow->setAccessibleName(backLabel);
    QObject::connect(arrow, &QToolButton::clicked, bar, [back = std::move(back)] { back(); });
    auto* heading = new ElidedLabel(title, bar);
    heading->setObjectName(QStringLiteral("title"));
    heading->setFont(AppTheme::font(TextRole::headlineMedium));
    heading->setStyleSheet(
        QStringLiteral("color: %1").arg(AppTheme::color(TextRole::headlineMedium).name(QColor::HexArgb)));
    row->addWidget(arrow);
    row->addWidget(heading, 1);
    if (trailing) row->addWidget(trailing);
    return bar;
}

Navigator* navigatorOf(QWidget& widget) {
    // Starts at the widget itself, so a navigator passed in is its own answer.
    for (QWidget* w = &widget; w; w = w->parentWidget())
        if (auto* navigator = qobject_cast<Navigator*>(w)) return navigator;
    return nullptr;
}

// Holds the navigator by reference, so the function must not be called after the navigator is
// gone.
std::function<void()> backFrom(Navigator& navigator, QString kind) {
    return [&navigator, kind = std::move(kind)] {
        QMetaObject::invokeMethod(
            &navigator,
            [&navigator, kind] {
                // Checked when the queued call runs: of two quick clicks, the first removes the
                // screen and the second finds another kind on top.
                if (navigator.topKind() == kind) navigator.back();
            },
            Qt::QueuedConnection);
    };
}

}  // namespace zorbel

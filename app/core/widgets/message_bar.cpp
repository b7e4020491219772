/*
 * Shows a passing message over the bottom of a window, with one bar that the first message creates
 * and later ones reuse. showIn() finds or makes the bar, gives it the text, places it and starts
 * the timer that hides it. The bar is in no layout, so it filters the window's events and places
 * itself again on a resize.
 */
#include "core/widgets/message_bar.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include "core/theme/app_theme.h"

namespace zorbel {
namespace {

constexpr int kMargin = 16;

}  // namespace

MessageBar::MessageBar(QWidget* window) : QFrame(window), _label(new QLabel(this)), _timer(new QTimer(this)) {
    setObjectName(QStringLiteral("messageBar"));
    // Light on the dark theme, so it stands out from every screen beneath it.
    setStyleSheet(AppTheme::sheet(u"#messageBar { background: {inverseSurface}; border-radius: {radius.chip}; }"
                                  "#messageBar QLabel { color: {onInverseSurface}; }"));
    _label->setObjectName(QStringLiteral("messageText"));
    _label->setFont(AppTheme::font(TextRole::bodyMedium));
    _label->setWordWrap(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(_label);
    _timer->setSingleShot(true);
    connect(_timer, &QTimer::timeout, this, &QWidget::hide);
    window->installEventFilter(this);
}

MessageBar* MessageBar::showIn(QWidget& within, const QString& text, std::chrono::milliseconds duration) {
    QWidget* window = within.window();
    // Looks at direct children only, so a bar in another window parented beneath this one is not
    // taken for this window's.
    auto* bar = window->findChild<MessageBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar) bar = new MessageBar(window);
    bar->_label->setText(text);
    bar->setAccessibleName(text);
    bar->_label->setAccessibleName(text);
    // Comes after the text is set, because the height of the wrapped label depends on it.
    bar->_place();
    bar->QWidget::show();
    bar->raise();
    bar->_timer->start(duration);
    QAccessibleEvent alert(bar, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    return bar;
}

QString MessageBar::text() const { return _label->text(); }

bool MessageBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) _place();
    return QFrame::eventFilter(watched, event);
}

void MessageBar::_place() {
    const QWidget* window = parentWidget();
    const int width = window->width() - 2 * kMargin;
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    // In a window of 400 by 300, a bar 48 high gets x 16, y 300 - 16 - 48 = 236 and width 368.
    setGeometry(kMargin, window->height() - kMargin - height, width, height);
}

}  // namespace zorbel

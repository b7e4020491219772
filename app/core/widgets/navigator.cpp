#include "core/widgets/navigator.h"

#include <QKeySequence>
#include <QMetaObject>
#include <QShortcut>

#include "core/widgets/modal_dialog.h"
#include "core/widgets/screen_scope.h"

namespace zorbel {

Navigator::Navigator(QWidget* parent) : QStackedWidget(parent) {
    // Escape leaves a pushed screen, as its back button does. Queued: the key may come from a
    // control of the very screen that goes.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("backShortcut"));
    connect(escape, &QShortcut::activated, this,
            [this] { QMetaObject::invokeMethod(this, &Navigator::back, Qt::QueuedConnection); });
}

Navigator::~Navigator() {
    // Also under a dialog still open as the window goes.
    while (_entries.size() > 1) pop();
}

QWidget* Navigator::buildIn(Entry& entry) {
    QWidget* widget = entry.build(*this);
    widget->setObjectName(widget->objectName().isEmpty() ? entry.kind : widget->objectName());
    return widget;
}

void Navigator::setHome(const QString& kind, Builder build) {
    Q_ASSERT(_entries.empty());
    // The first screen pushed is the home screen.
    pushEntry(std::make_unique<Entry>(Entry{kind, nullptr, std::move(build)}));
}

void Navigator::push(const QString& kind, Route route) {
    if (ModalDialogScope::anyOpen()) return;
    if (!_entries.empty() && _entries.back()->kind == kind) return;
    // Also a child, so the screen's controllers show in the object tree under the navigator.
    auto scope = std::make_unique<ScreenScope>(this);
    Builder build = route(*scope);
    pushEntry(std::make_unique<Entry>(Entry{kind, std::move(scope), std::move(build)}));
}

void Navigator::pushEntry(std::unique_ptr<Entry> pushed) {
    _entries.push_back(std::move(pushed));
    Entry& entry = *_entries.back();
    entry.widget = buildIn(entry);
    addWidget(entry.widget);
    setCurrentWidget(entry.widget);
    Q_EMIT changed();
}

void Navigator::back() {
    if (!ModalDialogScope::anyOpen()) pop();
}

void Navigator::pop() {
    if (_entries.size() <= 1) return;
    std::unique_ptr<Entry> top = std::move(_entries.back());
    _entries.pop_back();
    removeWidget(top->widget);
    delete top->widget;
    // Screens first, then the controllers they observed.
    top->scope.reset();
    setCurrentWidget(_entries.back()->widget);
    Q_EMIT changed();
}

void Navigator::rebuildAll() {
    for (auto& entry : _entries) {
        QWidget* old = entry->widget;
        entry->widget = buildIn(*entry);
        insertWidget(indexOf(old), entry->widget);
        removeWidget(old);
        old->deleteLater();
    }
    setCurrentWidget(_entries.back()->widget);
    Q_EMIT changed();
}

}  // namespace zorbel

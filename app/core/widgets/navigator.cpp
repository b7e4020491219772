#include "core/widgets/navigator.h"

#include <QKeySequence>
#include <QMetaObject>
#include <QShortcut>

#include "core/di/service_registry.h"
#include "core/widgets/modal_dialog.h"

namespace zorbel {

Navigator::Navigator(ServiceRegistry& registry, QWidget* parent) : QStackedWidget(parent), _registry(registry) {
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
    // The home screen has no scope: what it looks up lives as long as the process.
    const bool isHome = !_entries.empty() && _entries.front().get() == &entry;
    _registry.setCurrentScope(isHome ? nullptr : &entry);
    QWidget* widget = entry.build(*this);
    widget->setObjectName(widget->objectName().isEmpty() ? entry.kind : widget->objectName());
    return widget;
}

void Navigator::setHome(const QString& kind, Builder build) {
    Q_ASSERT(_entries.empty());
    // The first screen pushed is the home screen.
    pushEntry(kind, std::move(build));
}

void Navigator::push(const QString& kind, Builder build) {
    if (ModalDialogScope::anyOpen()) return;
    pushEntry(kind, std::move(build));
}

void Navigator::pushEntry(const QString& kind, Builder build) {
    if (!_entries.empty() && _entries.back()->kind == kind) return;
    _entries.push_back(std::make_unique<Entry>(Entry{kind, std::move(build), nullptr}));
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
    _registry.disposeScope(top.get());
    _registry.setCurrentScope(_entries.size() > 1 ? _entries.back().get() : nullptr);
    setCurrentWidget(_entries.back()->widget);
    Q_EMIT changed();
}

void Navigator::rebuildAll() {
    const auto scope = _registry.currentScope();
    for (auto& entry : _entries) {
        QWidget* old = entry->widget;
        entry->widget = buildIn(*entry);
        insertWidget(indexOf(old), entry->widget);
        removeWidget(old);
        old->deleteLater();
    }
    _registry.setCurrentScope(scope);
    setCurrentWidget(_entries.back()->widget);
    Q_EMIT changed();
}

}  // namespace zorbel

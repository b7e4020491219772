#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace zorbel {

class Navigator;

// The header row of a pushed screen: a back arrow (named `backLabel`), the title cut to the
// width left, and an optional control at the right end.
QWidget* pageHeader(const QString& backLabel, const QString& title, std::function<void()> back,
                    QWidget* trailing = nullptr);

// The navigator that shows `widget`, or null outside one.
Navigator* navigatorOf(QWidget& widget);

// Goes back from the screen of `kind` if it is still on top, after the press that asked for it
// has returned (going back deletes the button).
std::function<void()> backFrom(Navigator& navigator, QString kind);

}  // namespace zorbel

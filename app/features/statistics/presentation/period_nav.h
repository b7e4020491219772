#pragma once

#include <functional>

#include <QWidget>

class QLabel;
class QToolButton;

namespace zorbel {

class AppLocalizations;

// Previous arrow, the range label, next arrow; next is dimmed and inert while disabled.
class PeriodNav : public QWidget {
    Q_OBJECT
public:
    PeriodNav(const AppLocalizations& l10n, std::function<void()> previous, std::function<void()> next,
              QWidget* parent = nullptr);

    void setLabel(const QString& label);
    void setNextEnabled(bool enabled);

private:
    QLabel* _label;
    QToolButton* _next;
};

}  // namespace zorbel

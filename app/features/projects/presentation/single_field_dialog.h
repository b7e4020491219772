#pragma once

#include <functional>

#include <QDialog>
#include <QString>

#include "core/utils/qcoro_task.h"

class QLineEdit;

namespace zorbel {

// A modal dialog with a title, one empty line field holding the hint and the focus, and the
// cancel and confirm buttons in that order. Enter in the field confirms; Escape, cancel and
// closing it give no result.
class SingleFieldDialog : public QDialog {
    Q_OBJECT
public:
    SingleFieldDialog(const QString& cancelLabel, const QString& confirmLabel, const QString& hint,
                      const QString& title, QWidget* parent = nullptr);
    QString text() const;

private:
    QLineEdit* _field;
};

// Shows the dialog over `context`'s window; once it closes with a text (possibly blank),
// runs `onSubmit` with it and waits for it. With no result it does nothing.
QCoro::Task<void> showSingleFieldDialog(QWidget& context, QString cancelLabel, QString confirmLabel, QString hint,
                                        std::function<QCoro::Task<void>(QString)> onSubmit, QString title);

}  // namespace zorbel

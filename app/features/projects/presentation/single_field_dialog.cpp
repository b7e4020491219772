/*
 * Asks for one line of text in a modal dialog and passes it to a submit coroutine. The buttons and
 * the Enter key end the dialog through accept or reject, and showSingleFieldDialog waits for that
 * result, reads the text, disposes of the dialog and only then submits. The text is passed on as
 * typed, so a blank name is for the submit function to handle.
 */
#include "features/projects/presentation/single_field_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/widgets/dialog_style.h"
#include "core/widgets/modal_dialog.h"
#include "features/projects/domain/names.h"

namespace zorbel {

SingleFieldDialog::SingleFieldDialog(const QString& cancelLabel, const QString& confirmLabel, const QString& hint,
                                     const QString& title, QWidget* parent)
    : QDialog(parent), _field(new QLineEdit(this)) {
    setObjectName(QStringLiteral("singleFieldDialog"));
    setWindowTitle(title);
    setModal(true);
    setMinimumWidth(340);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);
    styleDialog(*this);
    layout->addWidget(dialogHeading(title, *this));
    _field->setObjectName(QStringLiteral("nameField"));
    _field->setPlaceholderText(hint);
    // The field itself cuts typed or pasted text at this length, so no longer name reaches the
    // submit function.
    _field->setMaxLength(kMaxNameLength);
    _field->setAccessibleName(hint);
    layout->addWidget(_field);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(cancelLabel, this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Push buttons in a dialog are auto-default, and would become the default button on taking the
    // focus; this leaves confirm as the default.
    cancel->setAutoDefault(false);
    auto* confirm = new QPushButton(confirmLabel, this);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    confirm->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(_field, &QLineEdit::returnPressed, this, &QDialog::accept);
    _field->setFocus();
}

QString SingleFieldDialog::text() const { return _field->text(); }

// The strings and onSubmit are taken by value because they must live in the coroutine across its
// waits. The context is a reference and is used only before the first wait, so it may be gone
// afterwards.
QCoro::Task<void> showSingleFieldDialog(QWidget& context, QString cancelLabel, QString confirmLabel, QString hint,
                                        std::function<QCoro::Task<void>(QString)> onSubmit, QString title) {
    // Owned by the window, so it goes with it if that closes first.
    QPointer<SingleFieldDialog> dialog = new SingleFieldDialog(cancelLabel, confirmLabel, hint, title,
                                                               context.window());
    // The dialog has to survive its closing, because its text is read after that; it is deleted
    // explicitly below.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    auto closing = awaitDialog(*dialog);
    const std::optional<int> result = co_await closing;
    // The pointer is null when the window was destroyed and took the dialog with it.
    if (!dialog || !result) co_return;
    const QString text = dialog->text();
    dialog->deleteLater();
    // Checked after deleteLater, so a cancelled dialog is disposed of too.
    if (*result != QDialog::Accepted) co_return;
    auto submitting = onSubmit(text);
    co_await submitting;
}

}  // namespace zorbel

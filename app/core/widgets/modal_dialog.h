#pragma once

#include <optional>

#include <QCoro/QCoroTask>

class QDialog;

namespace zorbel {

// While one lives, a modal dialog is open: the screens beneath it must stay where they are, so
// the Navigator neither pushes nor goes back (a screen reader can still press a control that
// the dialog covers, and a pointer cannot).
class ModalDialogScope {
public:
    ModalDialogScope();
    ~ModalDialogScope();
    ModalDialogScope(const ModalDialogScope&) = delete;
    ModalDialogScope& operator=(const ModalDialogScope&) = delete;

    // A scope is open, or Qt shows a modal window of its own (a message box run in place).
    static bool anyOpen();
};

// The one way a modal dialog is run: opened window-modal, without a nested event loop, so
// whoever opened it gets control back at once, and awaited. It gives the dialog's result, read
// while the dialog still stands (so its fields can be read right after), or nothing when the
// dialog went before it was answered (its window closed, the program quits); then it resumes
// only once that deletion is over. Whoever awaits it must check that what it uses afterwards
// (a screen, a controller) is still there, with a QPointer taken before the dialog opened.
QCoro::Task<std::optional<int>> awaitDialog(QDialog& dialog);

}  // namespace zorbel

#include "core/widgets/modal_dialog.h"

#include <coroutine>
#include <utility>

#include <QApplication>
#include <QDialog>
#include <QMetaObject>

namespace zorbel {
namespace {

int openScopes = 0;

// Resumes the awaiting coroutine in the dialog's `finished`, or after the event that deleted it.
// Listens from its construction on, so an answer that comes before the await is not missed.
class DialogClosed {
public:
    explicit DialogClosed(QDialog& dialog) {
        _finished = QObject::connect(&dialog, &QDialog::finished, [this](int result) {
            _result = result;
            settle();
        });
        _destroyed = QObject::connect(&dialog, &QObject::destroyed, [this] {
            // Not inside the destruction: the window that owned the dialog may be half gone, its
            // widgets still answering to a QPointer.
            QMetaObject::invokeMethod(
                qApp, [this] { settle(); }, Qt::QueuedConnection);
            QObject::disconnect(_finished);
            QObject::disconnect(_destroyed);
        });
    }
    DialogClosed(const DialogClosed&) = delete;
    DialogClosed& operator=(const DialogClosed&) = delete;
    ~DialogClosed() {
        QObject::disconnect(_finished);
        QObject::disconnect(_destroyed);
    }

    bool await_ready() const noexcept { return _settled; }
    void await_suspend(std::coroutine_handle<> waiting) noexcept { _waiting = waiting; }
    std::optional<int> await_resume() const noexcept { return _result; }

private:
    void settle() {
        if (_settled) return;
        _settled = true;
        QObject::disconnect(_finished);
        QObject::disconnect(_destroyed);
        if (_waiting) std::exchange(_waiting, {}).resume();
    }

    std::optional<int> _result;
    bool _settled = false;
    std::coroutine_handle<> _waiting;
    QMetaObject::Connection _finished;
    QMetaObject::Connection _destroyed;
};

}  // namespace

ModalDialogScope::ModalDialogScope() { ++openScopes; }

ModalDialogScope::~ModalDialogScope() { --openScopes; }

bool ModalDialogScope::anyOpen() { return openScopes > 0 || QApplication::activeModalWidget() != nullptr; }

QCoro::Task<std::optional<int>> awaitDialog(QDialog& dialog) {
    const ModalDialogScope modal;
    DialogClosed closed(dialog);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.open();
    co_return co_await closed;
}

}  // namespace zorbel

/*
 * Wraps Qt's file dialogs in coroutines that never suspend: the static call returns once the
 * dialog closes, and the empty string it gives on cancel becomes no value.
 */
#include "core/platform/file_dialog_service.h"

#include <QApplication>
#include <QFileDialog>

namespace zorbel {
namespace {

std::optional<QString> chosen(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    return path;
}

}  // namespace

QCoro::Task<std::optional<QString>> QtFileDialogService::saveFile(QString suggestedName) {
    co_return chosen(QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), suggestedName));
}

QCoro::Task<std::optional<QString>> QtFileDialogService::openFile() {
    co_return chosen(QFileDialog::getOpenFileName(QApplication::activeWindow()));
}

}  // namespace zorbel

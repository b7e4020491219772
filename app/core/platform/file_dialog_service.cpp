#include "core/platform/file_dialog_service.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>

#include "core/widgets/modal_dialog.h"

namespace zorbel {
namespace {

// The active window, else the program's main window: a screen reader can press a button of a
// window that is not the active one.
QWidget* ownerWindow() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowType() == Qt::Window && widget->isVisible()) return widget;
    return nullptr;
}

// Owned by that window, so it goes with it (a quit) and is then answered as cancelled.
QCoro::Task<std::optional<QString>> choose(QFileDialog::AcceptMode mode, QFileDialog::FileMode files,
                                           QString suggestedName) {
    QPointer<QFileDialog> dialog = new QFileDialog(ownerWindow());
    dialog->setAcceptMode(mode);
    dialog->setFileMode(files);
    if (files == QFileDialog::Directory) dialog->setOption(QFileDialog::ShowDirsOnly);
    if (!suggestedName.isEmpty()) dialog->selectFile(suggestedName);
    auto closing = awaitDialog(*dialog);
    const std::optional<int> result = co_await closing;
    if (!dialog) co_return std::nullopt;
    dialog->deleteLater();
    const QStringList chosen = dialog->selectedFiles();
    if (result != QDialog::Accepted || chosen.isEmpty() || chosen.front().isEmpty()) co_return std::nullopt;
    co_return chosen.front();
}

}  // namespace

QCoro::Task<std::optional<QString>> QtFileDialogService::saveFile(QString suggestedName) {
    return choose(QFileDialog::AcceptSave, QFileDialog::AnyFile, std::move(suggestedName));
}

QCoro::Task<std::optional<QString>> QtFileDialogService::openFile() {
    return choose(QFileDialog::AcceptOpen, QFileDialog::ExistingFile, QString());
}

QCoro::Task<std::optional<QString>> chooseFolderDialog() {
    return choose(QFileDialog::AcceptOpen, QFileDialog::Directory, QString());
}

}  // namespace zorbel

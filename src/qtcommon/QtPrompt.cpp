#include "qtcommon/QtPrompt.h"

#include <QApplication>
#include <QMessageBox>

namespace qv::qtcommon {

void QtPrompt::message(MessageKind kind, const std::string& text) {
    const auto icon = kind == MessageKind::Error     ? QMessageBox::Critical
                      : kind == MessageKind::Warning ? QMessageBox::Warning
                                                     : QMessageBox::NoIcon;
    QMessageBox box(icon, QApplication::applicationDisplayName(), QString::fromStdString(text), QMessageBox::Ok);
    box.exec();
}

bool QtPrompt::ask(const std::string& question) {
    return QMessageBox::question(nullptr, QApplication::applicationDisplayName(), QString::fromStdString(question),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace qv::qtcommon

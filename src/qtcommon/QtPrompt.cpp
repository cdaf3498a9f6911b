/*
 * Messages and questions become modal message boxes, and file requests become one configured file
 * dialog, each parented to the active window. Both file choosers go through runFileDialog, which
 * turns the request's filter string into Qt's form with qtNameFilters. A cancelled dialog comes
 * back as an empty list, which chooseFile turns into nullopt and chooseFiles into an empty vector.
 */
#include "qtcommon/QtPrompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace qv::qtcommon {

namespace {

// Information leaves the switch and gets no icon, as does a value outside the enum.
QMessageBox::Icon iconOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Error: return QMessageBox::Critical;
        case MessageKind::Warning: return QMessageBox::Warning;
        case MessageKind::Confirmation: return QMessageBox::Question;
        case MessageKind::Information: break;
    }
    return QMessageBox::NoIcon;
}

// Runs the dialog a request describes; the chosen files, empty on cancel.
QStringList runFileDialog(const FileDialogRequest& r, bool several) {
    QFileDialog dlg(QApplication::activeWindow(), QString::fromStdString(r.title), QString::fromStdString(r.folder));
    // The same widgets on every desktop, so that every run looks and reacts
    // alike; and the caller asks about overwriting, in its own words.
    dlg.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    // Save mode overrides both several and mustExist. When opening, several comes first, so
    // mustExist counts only for a single file.
    const bool save = r.mode == FileDialogRequest::Mode::Save;
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save)
        dlg.setFileMode(QFileDialog::AnyFile);
    else if (several)
        dlg.setFileMode(QFileDialog::ExistingFiles);
    else
        dlg.setFileMode(r.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = qtNameFilters(r.filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // filterIndex counts from 1: with two filters, 2 selects filters[1]. A value of 0 or one
        // past the end selects nothing here and leaves the dialog's own choice.
        const int index = r.filterIndex - 1;
        if (index >= 0 && index < filters.size()) dlg.selectNameFilter(filters[index]);
    }
    if (!r.defaultExt.empty()) dlg.setDefaultSuffix(QString::fromStdString(r.defaultExt));
    if (!r.fileName.empty()) dlg.selectFile(QString::fromStdString(r.fileName));
    if (dlg.exec() != QDialog::Accepted) return {};
    return dlg.selectedFiles();
}

// A description that lists its patterns in brackets already, with either
// separator, loses that list: the dialog shows the patterns once, after it.
QString withoutListedPatterns(const QString& description, const QString& patterns) {
    // For "Images (*.a;*.b)" the last bracket is at 7 and the size is 16, so mid(8, 7) gives
    // "*.a;*.b". With a blank for the semicolon it equals the patterns "*.a *.b", and "Images" is
    // returned. A bracket with other text, as in "Images (old)", stays.
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    if (open < 0 || !description.endsWith(QLatin1Char(')'))) return description;
    QString listed = description.mid(open + 1, description.size() - open - 2);
    listed.replace(QLatin1Char(';'), QLatin1Char(' '));
    if (listed.simplified() != patterns.simplified()) return description;
    return description.left(open).trimmed();
}

}  // namespace

void QtPrompt::message(MessageKind kind, const std::string& text) {
    titledMessage(QApplication::applicationDisplayName().toStdString(), kind, text);
}

void QtPrompt::titledMessage(const std::string& title, MessageKind kind, const std::string& text) {
    QMessageBox box(iconOf(kind), QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

// byDefault only picks the button that is preselected; the result is true for Yes alone.
bool QtPrompt::ask(const std::string& question, DefaultButton byDefault) {
    return QMessageBox::question(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                                 QString::fromStdString(question), QMessageBox::Yes | QMessageBox::No,
                                 byDefault == DefaultButton::No ? QMessageBox::No : QMessageBox::Yes) ==
           QMessageBox::Yes;
}

std::optional<std::string> QtPrompt::chooseFile(const FileDialogRequest& request) {
    const QStringList files = runFileDialog(request, false);
    if (files.isEmpty()) return std::nullopt;
    return files.front().toStdString();
}

std::vector<std::string> QtPrompt::chooseFiles(const FileDialogRequest& request) {
    std::vector<std::string> out;
    for (const QString& f : runFileDialog(request, true)) out.push_back(f.toStdString());
    return out;
}

QStringList qtNameFilters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList out;
    // Parts are taken in pairs, and a last part without a partner is dropped. "A|*.a|" splits into
    // three parts, the last one empty, so the loop ends after one pair; an empty filter gives one
    // part and no pair.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        if (description.isEmpty() && patterns.isEmpty()) continue;
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // The patterns already have blanks here, as withoutListedPatterns expects. Passing both
        // values in one arg call keeps a "%2" inside a description from being replaced.
        out << QStringLiteral("%1 (%2)").arg(withoutListedPatterns(description, patterns), patterns);
    }
    return out;
}

}  // namespace qv::qtcommon

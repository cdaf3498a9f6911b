/*
 * Lays out a project page's group box and ties its author and description editors to the project's
 * settings. An edit runs a handler that asks hasName, then either stores the text or empties the
 * editor. The quiet setters let code fill an editor without running these handlers, and the
 * description changes line ends on its way to the record.
 */
#include "designer/ProjectFields.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include "designer/Named.h"

namespace qv::designer {

QString textFromRecord(const std::string& s) {
    QString t = QString::fromStdString(s);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

std::string textToRecord(const QString& s) {
    QString t = s;
    // Expects bare "\n", as toPlainText() gives: "a\nb" becomes "a\r\nb".
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return t.toStdString();
}

void setTextQuietly(QLineEdit* e, const QString& text) {
    QSignalBlocker block(e);
    e->setText(text);
}

void setTextQuietly(QPlainTextEdit* e, const QString& text) {
    QSignalBlocker block(e);
    e->setPlainText(text);
}

QLabel* label(const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); }

ProjectFields addProjectFields(QGroupBox* box, QWidget* name, QWidget* button, const ProjectFieldsSpec& spec,
                               project::TSSConfig& config, std::function<bool()> hasName) {
    auto* grid = new QGridLayout(box);
    grid->addWidget(label(spec.nameLabel, box), 0, 0, 1, 2);
    grid->addWidget(name, 1, 0);
    grid->addWidget(button, 1, 1);
    const int row = 2;
    grid->addWidget(label(spec.authorLabel, box), row, 0, 1, 2);
    auto* author = named(new QLineEdit(box), spec.authorName);
    grid->addWidget(author, row + 1, 0, 1, 2);
    grid->addWidget(label(spec.descriptionLabel, box), row + 2, 0, 1, 2);
    auto* description = named(new QPlainTextEdit(box), spec.descriptionName);
    grid->addWidget(description, row + 3, 0, 1, 2);
    // The handler keeps a reference to config, so config must outlive box, while hasName is
    // copied. Emptying goes through setTextQuietly, otherwise the change would call this handler
    // again.
    QObject::connect(author, &QLineEdit::textChanged, box, [author, &config, hasName](const QString& t) {
        if (!hasName())
            setTextQuietly(author, QString());
        else
            config.Author = t.toStdString();
    });
    QObject::connect(description, &QPlainTextEdit::textChanged, box, [description, &config, hasName] {
        if (!hasName())
            setTextQuietly(description, QString());
        else
            config.AppDsp = textToRecord(description->toPlainText());
    });
    return {author, description};
}

}  // namespace qv::designer

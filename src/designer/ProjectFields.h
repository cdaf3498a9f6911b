#pragma once
// What the create, select and delete pages share: the project's author and
// description fields under its name, and the record's CR LF texts.
#include <QString>
#include <functional>
#include <string>

#include "project/Project.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace qv::designer {

// Multi-line texts are kept with CR LF line ends; editors use "\n".
QString textFromRecord(const std::string& s);
std::string textToRecord(const QString& s);

// Shows a text without it counting as an edit.
void setTextQuietly(QLineEdit* e, const QString& text);
void setTextQuietly(QPlainTextEdit* e, const QString& text);

QLabel* label(const char* text, QWidget* parent);

struct ProjectFields {
    QLineEdit* author;
    QPlainTextEdit* description;
};

// The rows of a project page's group box: the labelled name box with its
// button beside it, then the author and description fields. Those follow
// the project's Author and AppDsp while hasName() holds; without a project
// name they are emptied instead.
struct ProjectFieldsSpec {
    const char* nameLabel;
    const char* authorLabel;
    const char* descriptionLabel;
    const char* authorName;
    const char* descriptionName;
};
ProjectFields addProjectFields(QGroupBox* box, QWidget* name, QWidget* button, const ProjectFieldsSpec& spec,
                               project::TSSConfig& config, std::function<bool()> hasName);

}  // namespace qv::designer

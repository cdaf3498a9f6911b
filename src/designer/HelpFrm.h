#pragma once
// THelpFrm: the Designer's help window, showing the help set's page for a
// topic (res/help/TOPIC.html) with its links to the other topics.
#include <QWidget>
#include <filesystem>

class QTextBrowser;

namespace qv::designer {

class THelpFrm : public QWidget {
    Q_OBJECT
public:
    THelpFrm(std::filesystem::path helpDir, QWidget* parent = nullptr);
    // Shows a topic; an unknown topic shows "Overview".
    void showTopic(const QString& topic);
    const QString& topic() const { return topic_; }

    QTextBrowser* memHelp = nullptr;

private:
    std::filesystem::path helpDir_;
    QString topic_;
};

}  // namespace qv::designer

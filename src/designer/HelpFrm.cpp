/*
 * Shows local HTML topic pages in a text browser and keeps track of the topic on view. That name
 * is updated from two sides: by showTopic when the program picks a page, and by sourceChanged when
 * the user follows a link.
 */
#include "designer/HelpFrm.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace qv::designer {

THelpFrm::THelpFrm(std::filesystem::path helpDir, QWidget* parent)
    : QWidget(parent, Qt::Window), helpDir_(std::move(helpDir)) {
    setObjectName(QStringLiteral("THelpFrm"));
    setWindowTitle(QStringLiteral("Quorvel Builder Help"));
    resize(560, 480);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    memHelp = new QTextBrowser(this);
    memHelp->setObjectName(QStringLiteral("memHelp"));
    memHelp->setSearchPaths({QString::fromStdString(helpDir_.string())});
    // Links to other topics stay in the window; web addresses do not open
    // from the help.
    memHelp->setOpenLinks(true);
    memHelp->setOpenExternalLinks(false);
    v->addWidget(memHelp);
    connect(memHelp, &QTextBrowser::sourceChanged, this,
            [this](const QUrl& url) { topic_ = QFileInfo(url.path()).completeBaseName(); });
}

void THelpFrm::showTopic(const QString& topic) {
    auto file = helpDir_ / (topic.toStdString() + ".html");
    std::error_code ec;
    // An existence check that fails with an error also ends at the overview page, since the error
    // code overload returns false instead of throwing.
    if (!std::filesystem::exists(file, ec)) file = helpDir_ / "Overview.html";
    memHelp->setSource(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    // Taken from the file finally chosen, so an unknown topic is recorded as "Overview" and not as
    // the name asked for.
    topic_ = QString::fromStdString(file.stem().string());
}

}  // namespace qv::designer

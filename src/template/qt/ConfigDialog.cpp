/*
 * Builds the widgets of the settings dialog and the readme window, and carries values between
 * those widgets and a ConfigForm. The layout constructor makes the controls and wires clicks to
 * virtual handlers, which the derived dialog fills in. formShow should run before the dialog is
 * used: it passes the dialog to form_ as a ConfigView, whose setters fill the controls. OK hands
 * the same view to form_ for saving, then closes the dialog.
 */
#include "template/qt/ConfigDialog.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "engine/qt/TrPicWidget.h"
#include "project/Prompt.h"

namespace qv::tmpl::qt {

// Only the pair is replaced: "a\r\nb" becomes "a\nb", while a lone CR or LF stays as it is. The
// bytes are read as UTF-8.
QString plainText(const std::string& text) {
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

TReadmeFrm::TReadmeFrm(const QString& text, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Screen Saver Readme"));
    // The window frees itself when closed, so it must be created with new, and no pointer to it
    // may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* mmFileExit = file->addAction(QStringLiteral("&Exit"));
    connect(mmFileExit, &QAction::triggered, this, &QWidget::close);
    memReadme = new QPlainTextEdit(this);
    memReadme->setReadOnly(true);
    memReadme->setLineWrapMode(QPlainTextEdit::NoWrap);
    memReadme->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memReadme->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(13);
    memReadme->setFont(f);
    memReadme->setPlainText(text);
    setCentralWidget(memReadme);
    resize(480, 360);
}

TConfigFrmLayout::TConfigFrmLayout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Screen Saver Config"));
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(12);
    setFont(font);

    auto* root = new QVBoxLayout(this);
    panBanner = new QWidget(this);
    // The 50-pixel banner plus the layout's margins of 1 above and 1 below gives 52; change these
    // numbers together.
    panBanner->setFixedHeight(52);
    auto* bannerLayout = new QHBoxLayout(panBanner);
    bannerLayout->setContentsMargins(0, 1, 0, 1);
    imgBanner = new QLabel(panBanner);
    imgBanner->setFixedSize(400, 50);
    imgBanner->setScaledContents(true);
    imgBanner->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the dialog watches the label's events and eventFilter turns
    // a button release into a click.
    imgBanner->installEventFilter(this);
    bannerLayout->addWidget(imgBanner, 0, Qt::AlignCenter);
    root->addWidget(panBanner);

    PageControl1 = new QTabWidget(this);
    auto* TabSheet1 = new QWidget;
    auto* general = new QVBoxLayout(TabSheet1);
    auto* GroupBox1 = new QGroupBox(QStringLiteral("How to exit?"));
    auto* g1 = new QVBoxLayout(GroupBox1);
    chkMouseMove = new QCheckBox(QStringLiteral("Mouse move"));
    chkMouseClick = new QCheckBox(QStringLiteral("Mouse click"));
    chkAnyKey = new QCheckBox(QStringLiteral("Press any key"));
    chkEscKey = new QCheckBox(QStringLiteral("Press \"Esc\" key"));
    for (auto* c : {chkMouseMove, chkMouseClick, chkAnyKey, chkEscKey}) g1->addWidget(c);
    auto* GroupBox2 = new QGroupBox(QStringLiteral("Sound"));
    auto* g2 = new QVBoxLayout(GroupBox2);
    chkMuteSound = new QCheckBox(QStringLiteral("Mute sound"));
    g2->addWidget(chkMuteSound);
    auto* GroupBox3 = new QGroupBox(QStringLiteral("Cursor"));
    auto* g3 = new QVBoxLayout(GroupBox3);
    chkShowCursor = new QCheckBox(QStringLiteral("Show cursor"));
    g3->addWidget(chkShowCursor);
    general->addWidget(GroupBox1);
    general->addWidget(GroupBox2);
    general->addWidget(GroupBox3);
    PageControl1->addTab(TabSheet1, QStringLiteral("General"));

    auto* TabSheet3 = new QWidget;
    auto* about = new QVBoxLayout(TabSheet3);
    auto* authorRow = new QHBoxLayout;
    authorRow->addWidget(new QLabel(QStringLiteral("Author:")));
    labAuthor = new QLabel;
    authorRow->addWidget(labAuthor, 1);
    about->addLayout(authorRow);
    auto* webRow = new QHBoxLayout;
    webRow->addWidget(new QLabel(QStringLiteral("Website:")));
    labWebsite = new QLabel;
    labWebsite->setStyleSheet(QStringLiteral("color: blue"));
    labWebsite->setCursor(Qt::PointingHandCursor);
    labWebsite->installEventFilter(this);
    webRow->addWidget(labWebsite, 1);
    about->addLayout(webRow);
    about->addWidget(new QLabel(QStringLiteral("Description:")));
    memDescription = new QPlainTextEdit;
    memDescription->setReadOnly(true);
    memDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    about->addWidget(memDescription);
    btnReadme = new QPushButton(QStringLiteral("&Readme"));
    about->addWidget(btnReadme, 0, Qt::AlignRight);
    PageControl1->addTab(TabSheet3, QStringLiteral("About"));
    root->addWidget(PageControl1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("&OK"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"));
    btnOK->setDefault(true);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);
    // Ties the dialog to its layout's size hint: the user cannot resize it, and it shrinks by
    // itself when showBanner hides the panel.
    root->setSizeConstraint(QLayout::SetFixedSize);

    // The lambdas call virtual methods at click time, when the derived object is complete, so its
    // overrides run although the base constructor makes the connections.
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnReadme, &QPushButton::clicked, this, [this] { btnReadmeClick(); });
}

TConfigFrm::TConfigFrm(PackageAccess& package, std::filesystem::path configFile, Prompt& prompt, QWidget* parent)
    : TConfigFrmLayout(parent), form_(package, std::move(configFile), prompt) {}

bool TConfigFrm::formShow() {
    if (form_.formShow(*this)) return true;
    // Sets the result to Rejected and hides the dialog; the caller must test the return value and
    // not run the dialog after false.
    reject();
    return false;
}

// The table is indexed by the value of ConfigCheck, so its order must match the enumerators: 0
// gives chkMouseMove, 4 gives chkMuteSound. If kConfigCheckCount grows without a new entry here,
// the added slot is null and setChecked or isChecked would dereference it.
QCheckBox* TConfigFrm::check(ConfigCheck box) const {
    QCheckBox* const boxes[kConfigCheckCount] = {chkMouseMove, chkMouseClick, chkAnyKey,
                                                 chkEscKey,    chkMuteSound,  chkShowCursor};
    return boxes[static_cast<int>(box)];
}

void TConfigFrm::setChecked(ConfigCheck box, bool on) { check(box)->setChecked(on); }

bool TConfigFrm::isChecked(ConfigCheck box) const { return check(box)->isChecked(); }

void TConfigFrm::showBanner(const gfx::Bitmap* picture, const std::string& tips) {
    if (picture) {
        // copy() gives the image its own pixels, so the banner does not depend on the caller's
        // bitmap after the call.
        imgBanner->setPixmap(QPixmap::fromImage(engine::qt::wrapBitmap(*picture).copy()));
        imgBanner->setToolTip(QString::fromStdString(tips));
    }
    panBanner->setVisible(picture != nullptr);
}

void TConfigFrm::showAbout(const ConfigInfo& info) {
    btnReadme->setVisible(info.isUseGeneral);
    labWebsite->setVisible(info.isUseGeneral);
    labAuthor->setText(QString::fromStdString(info.author));
    labWebsite->setText(QString::fromStdString(info.yourUrl));
    memDescription->setPlainText(plainText(info.description));
}

void TConfigFrm::btnOKClick() {
    form_.save(*this);
    accept();
}

void TConfigFrm::btnReadmeClick() {
    // Without a parent this is a top-level window that can outlive the dialog; closing it frees
    // it.
    auto* readme = new TReadmeFrm(plainText(info().readme));
    readme->show();
}

void TConfigFrmLayout::openAddress(const std::string& address) {
    // openUrl starts whatever program the desktop ties to the address's scheme, so the check must
    // come before the call. A refused address is dropped without a message.
    if (isSafeWebAddress(address)) QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

bool TConfigFrmLayout::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == imgBanner) imgBannerClick();
        if (watched == labWebsite) labWebsiteClick();
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace qv::tmpl::qt
